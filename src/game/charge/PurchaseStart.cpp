#include "src/game/charge/PurchaseStart.h"

#include "native/net/TranscodingSend.h"
#include "native/sdk/SdkApi.h"
#include "native/store/GlobalData.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

void startPurchase(const std::string& kind, int index) {
    GlobalData* store = GlobalData::getInstance();
    ChargeXmlData* tier = store->getChargeXmlData(kind, index);
    if (!tier) {
        showRichTips(tipsType::System, "充值数据有误");
        return;
    }
    // Remembered on every channel: Tencent's payment asks for no tier of its own.
    store->setChargeData(tier);
    if (!SdkApi::getInstance()->isTencentSdk()) {
        TranscodingSend::getInstance()->createOrder(tier->getChargeCode(), tier->getMoney());
    } else {
        TranscodingSend::getInstance()->tencentPay();
    }
}

}  // namespace mora

#include "src/game/map/PKSpeedUpTips.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/NetSupport.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

namespace {
constexpr long long kSecondsPerGem = 120;
}

engine::RefPtr<PKSpeedUpTips> PKSpeedUpTips::create() {
    return engine::RefPtr<PKSpeedUpTips>(new PKSpeedUpTips());
}

long long PKSpeedUpTips::priceFor(long long secondsLeft) {
    if (secondsLeft <= 0) return 0;
    return (secondsLeft + kSecondsPerGem - 1) / kSecondsPerGem;
}

void PKSpeedUpTips::setup(long long price) {
    price_ = price;
    loadLayout(kLayout);
    seek<engine::ui::Text>("use_gem")->setString(std::to_string(price));
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
    onClick("Finish_Button", [this] { finish(); })->setPressedActionEnabled(true);
}

void PKSpeedUpTips::finish() {
    GlobalData* store = GlobalData::getInstance();
    const RoleData* role = store->getRoleData();
    if (!role) return;
    if (store->getRoleGem() < price_) {
        showRichTips(tipsType::System, "元宝不足");
        return;
    }
    const std::string text = NetPackage::create().add("role_id", role->getRoleId()).encode();
    TranscodingSend::getInstance()->luaSend(text, ePCJiasuExploration);
    // Said before the answer comes, whatever it will be; a refusal arrives as its own tip.
    showRichTips(tipsType::System, "加速完成");
    close();
}

}  // namespace mora

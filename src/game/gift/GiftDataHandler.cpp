#include "src/game/gift/GiftDataHandler.h"

#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/DispatchEvent.h"
#include "src/Formatted.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

engine::RefPtr<GiftDataHandler>& instance() {
    static engine::RefPtr<GiftDataHandler> handler;
    return handler;
}

}  // namespace

GiftDataHandler* GiftDataHandler::getInstance() {
    if (!instance()) instance() = engine::RefPtr<GiftDataHandler>(new GiftDataHandler());
    return instance().get();
}

void GiftDataHandler::destroyInstance() {
    if (!instance()) return;
    instance()->removeListeners();
    instance().reset();
}

GiftDataHandler::GiftDataHandler() {
    listen("Get_FinishAwardState", [this] { onFinishAwardState(); });
    listen("Get_FinishAward", [this] { onFinishAward(); });
    listen("Open_DiscountShop", [this] { onOpenDiscountShop(); });
}

std::vector<IdCountEntry> GiftDataHandler::parseAwardStr(std::string_view text) {
    return readIdCountAward(text);
}

void GiftDataHandler::creditClaimAward() {
    GlobalData* store = GlobalData::getInstance();
    // A copy: the toasts and "Update_Main" listeners run before the last entry is read.
    const std::string award = store->getAchieveAward();
    for (const IdCountEntry& entry : parseAwardStr(award)) {
        const bool money = entry.itemType == rewardItemType::MAIL_GEM ||
                           entry.itemType == rewardItemType::MAIL_MONEY;
        if (money) {
            store->addMoneyToRole(entry.itemType, entry.itemCount);
            dispatchEvent("Update_Main");
        } else {
            store->addItem(entry.itemType, entry.itemCount);
        }
        showReceivedItem(formatted(money ? "4#%d|%d" : "1#%d|%d", entry.itemType, entry.itemCount));
    }
}

void GiftDataHandler::onFinishAward() {
    creditClaimAward();
    dispatchEvent("Get_Award");
}

void GiftDataHandler::requestFinishAwardState() {
    TranscodingSend::getInstance()->getFinishAwardState();
}

}  // namespace mora

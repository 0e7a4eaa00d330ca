/*
 * Stands between the global store and the gift screens. When an answer's event comes, the handler
 * rebuilds the matching list from the store and then raises its own update event, on which the
 * screens read that list. Lists are replaced whole, so a reference to an entry holds only until
 * the next answer. The listeners are added in the constructor: no answer is processed before the
 * first getInstance() call.
 */
#include "src/game/gift/GiftDataHandler.h"

#include <algorithm>

#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/DispatchEvent.h"
#include "src/Formatted.h"
#include "src/MapName.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

// Holds the single handler; it starts null and is built on first use, which keeps it clear of the
// order of static initialisation.
engine::RefPtr<GiftDataHandler>& instance() {
    static engine::RefPtr<GiftDataHandler> handler;
    return handler;
}

}  // namespace

GiftDataHandler* GiftDataHandler::getInstance() {
    // Also runs after destroyInstance(), giving a fresh handler with empty lists.
    if (!instance()) instance() = engine::RefPtr<GiftDataHandler>(new GiftDataHandler());
    return instance().get();
}

void GiftDataHandler::destroyInstance() {
    if (!instance()) return;
    // The listeners capture the handler by pointer and go first, so it stops reacting even if
    // another reference keeps it alive past the reset.
    instance()->removeListeners();
    instance().reset();
}

GiftDataHandler::GiftDataHandler() {
    initData();
    listen("Get_FinishAwardState", [this] { onFinishAwardState(); });
    listen("Get_FinishAward", [this] { onFinishAward(); });
    listen("Open_DiscountShop", [this] { onOpenDiscountShop(); });
}

void GiftDataHandler::initData() {
    achieveList_.clear();
    discountItemList_.clear();
    // The boss template takes a string and the others an integer. titleOf() chooses its argument
    // by that split, so a new template has to fit the branch it will go through.
    achieveDes_ = {{VIP, "VIP等级达到%d级"},   {Level, "玩家等级达到%d级"},
                   {FightPower, "战力达到%d"}, {Tripod, "龙鼎等级达到%d级"},
                   {Arena, "竞技排名达到%d"},  {Login, "登陆奖励（第%d天)"},
                   {boss, "战胜%sboss"}};
    typeStr_ = {{0, "未达成"}, {1, ""}, {2, "已领取"}};
}

// The view points into the map and is valid only while the handler lives and the map is not
// refilled.
std::string_view GiftDataHandler::achieveDes(int type) const {
    auto it = achieveDes_.find(type);
    return it == achieveDes_.end() ? std::string_view() : it->second;
}

std::string_view GiftDataHandler::getTypeStr(int state) const {
    auto it = typeStr_.find(state);
    return it == typeStr_.end() ? std::string_view() : it->second;
}

std::string GiftDataHandler::titleOf(int type, int condition) const {
    // A type without a template has no title rather than a guessed one.
    auto it = achieveDes_.find(type);
    if (it == achieveDes_.end()) return {};
    if (type == boss) {
        // The condition counts from 1 and the map lookup from 0, so condition 3 asks for map 2. A
        // map without a name leaves the title as "战胜boss".
        const std::string name = mapNameOf(condition - 1).value_or("");
        return formatted(it->second.c_str(), name.c_str());
    }
    return formatted(it->second.c_str(), condition);
}

void GiftDataHandler::onFinishAwardState() {
    achieveList_.clear();
    const GlobalData* store = GlobalData::getInstance();
    for (int i = 0; i < store->getShowAchieveItemCount(); ++i) {
        const AchieveItem* row = store->getShowAchieveItem(i);
        if (!row) continue;
        AchieveEntry entry;
        entry.id = row->getAchieveId();
        entry.type = row->getAchieveType();
        const AchieveItem* shown = row;
        entry.state = row->getAchieveState();
        // Id 0 stands for no single achievement, so the title and award have to come from the
        // table instead of the row.
        if (entry.id == 0) {
            // A type claimed whole shows its last achievement as claimed.
            shown = store->getLastAchieveItemInXmlByType(entry.type);
            entry.state = 2;
        }
        // Taken after the override above, so a fully claimed type gets the caption of state 2.
        entry.stateStr = std::string(getTypeStr(entry.state));
        // A type with no last achievement in the table still gets its row, with the caption but
        // without title or awards.
        if (shown) {
            entry.title = titleOf(entry.type, shown->getAchieveCondiction());
            entry.awardList = parseAwardStr(shown->getAchieveAward());
        }
        achieveList_.push_back(std::move(entry));
    }
    // Raised once the list is complete, because the screen reads it inside its listener.
    dispatchEvent("Update_AchieveList");
}

void GiftDataHandler::onOpenDiscountShop() {
    discountItemList_.clear();
    const GlobalData* store = GlobalData::getInstance();
    for (int i = 0; i < store->getDiscountShowListCount(); ++i) {
        const DiscountShowItem* row = store->getDiscountShowItem(i);
        if (!row) continue;
        DiscountEntry entry;
        entry.id = row->getDiscountId();
        entry.title = row->getName();
        // A limit of 5 with 2 bought leaves 3; with 7 bought the -2 becomes 0. The shop tests for
        // exactly 0 to call an offer sold out, so a negative number must not get through.
        entry.number = std::max(row->getLimitNumber() - row->getHadBuyNum(), 0);
        entry.price = row->getPrice();
        entry.discountPrice = row->getDiscountPrice();
        entry.item = engine::RefPtr<ToolsItem>(store->getToolsItemInXml(row->getItemId()));
        discountItemList_.push_back(std::move(entry));
    }
    dispatchEvent("Update_DiscountList");
}

std::vector<IdCountEntry> GiftDataHandler::parseAwardStr(std::string_view text) {
    return readIdCountAward(text);
}

void GiftDataHandler::creditClaimAward() {
    GlobalData* store = GlobalData::getInstance();
    // A copy: the toasts and "Update_Main" listeners run before the last entry is read.
    const std::string award = store->getAchieveAward();
    for (const IdCountEntry& entry : parseAwardStr(award)) {
        // For "1|100,1020|5" the first entry adds 100 gems, raises "Update_Main" and shows
        // "4#1|100"; the second puts five of tool 1020 in the bag and shows "1#1020|5", without
        // that event.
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
    // Credited before the event, so listeners of "Get_Award" find the store already updated.
    creditClaimAward();
    dispatchEvent("Get_Award");
}

void GiftDataHandler::requestFinishAwardState() {
    TranscodingSend::getInstance()->getFinishAwardState();
}

void GiftDataHandler::requestGetFinishAward(int awardId) {
    TranscodingSend::getInstance()->getFinishAward(awardId);
}

void GiftDataHandler::requestOpenDiscountShop() {
    TranscodingSend::getInstance()->openDiscountShop();
}

// The shop passes the offer's id from getDiscountId() here, not the tools id of the goods. The
// handler has no listener for the answer; the shop screen takes "Buy_DiscountItem" itself.
void GiftDataHandler::requestBuyDiscountItem(int itemId) {
    TranscodingSend::getInstance()->buyDiscountItem(itemId);
}

}  // namespace mora

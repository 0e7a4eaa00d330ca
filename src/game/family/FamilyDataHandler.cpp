/*
 * Sends the family screens' requests to the server and turns the answers, once they lie in
 * GlobalData, into entry lists the screens can draw. Requests return nothing; an answer arrives
 * later as an event, and the relay listening for it rebuilds its list and then dispatches an
 * update event of its own. The relays clear before they fill and dispatch last, so a screen that
 * reads on the update event finds the complete new list. A join request also leaves its row and
 * family id here, which setHadJoinTag later matches against an acknowledged row.
 */
#include "src/game/family/FamilyDataHandler.h"

#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/AwardString.h"
#include "src/DispatchEvent.h"
#include "src/Formatted.h"
#include "src/game/family/moraFamilyConfig.h"
#include "src/moraDefine.h"

namespace mora {
namespace {

// Holds the one handler in a function-local static, so it starts out empty and is first built when
// getInstance finds nothing here. Handing out a reference lets getInstance fill the slot and
// destroyInstance empty it.
engine::RefPtr<FamilyDataHandler>& instance() {
    static engine::RefPtr<FamilyDataHandler> handler;
    return handler;
}

TranscodingSend* sender() {
    return TranscodingSend::getInstance();
}

}  // namespace

// The returned pointer is borrowed: the static keeps its reference until destroyInstance. A call
// after that builds a fresh handler with empty lists and no remembered join request.
FamilyDataHandler* FamilyDataHandler::getInstance() {
    if (!instance()) instance() = engine::RefPtr<FamilyDataHandler>(new FamilyDataHandler());
    return instance().get();
}

void FamilyDataHandler::destroyInstance() {
    if (!instance()) return;
    // The listeners capture this, so they are removed while the handler still exists; otherwise a
    // later event could call into a dead object.
    instance()->removeListeners();
    instance().reset();
}

// Ties the five answer events to their relays. The captured this stays valid because
// destroyInstance removes the listeners before it drops its reference.
FamilyDataHandler::FamilyDataHandler() {
    listen("Get_All_FamilyInfo", [this] { onAllFamilyInfo(); });
    listen("Get_Family_MemberList", [this] { onMemberList(); });
    listen("Get_Family_ApplyerList", [this] { onApplyerList(); });
    listen("Open_Family_Shop", [this] { onFamilyShop(); });
    listen("Open_Family_Card", [this] { onFamilyCard(); });
}

void FamilyDataHandler::requestOpenFamily() {
    sender()->openFamily();
}
void FamilyDataHandler::requestGetAllFamilyInfo() {
    sender()->getAllFamilyInfo();
}
void FamilyDataHandler::requestCreateFamily(const std::string& familyName) {
    sender()->createFamily(familyName);
}
// Both values are stored before the send, so they are in place whenever the answer comes. One pair
// is kept: a second request overwrites the first, and getJoinTag then gives the row of the newer
// one.
void FamilyDataHandler::requestJoinFamily(int familyId, int joinTag) {
    joinTag_ = joinTag;
    joinFamilyId_ = familyId;
    sender()->joinFamily(familyId);
}
void FamilyDataHandler::requestUpgradeFamily() {
    sender()->upgradeFamily();
}
void FamilyDataHandler::requestChangeNotice(int noticeType, const std::string& msg) {
    sender()->changeFamilyNotice(noticeType, msg);
}
void FamilyDataHandler::requestDissolveFamily() {
    sender()->dissolveFamily();
}
void FamilyDataHandler::requestExitFamily() {
    // Leaving and kicking out are the same operation, setting a role's job to FAM_NO; here the
    // target is the player's own role id, in requestKickout it is another member's.
    sender()->operateFamily(GlobalData::getInstance()->getRoleId(), familyOperateType::FAM_NO);
}
void FamilyDataHandler::requestImpeachChairman(int chairmanId) {
    sender()->operateFamily(chairmanId, familyOperateType::IMPEACH_FATH);
}
void FamilyDataHandler::requestGetFamilyMemberList() {
    sender()->getFamilyMemberInfo();
}
void FamilyDataHandler::requestApplyerList() {
    sender()->getFamilyApplyerList();
}
void FamilyDataHandler::requestHandleApply(int targetId, int operateType) {
    sender()->operateFamily(targetId, operateType);
}
void FamilyDataHandler::requestKickout(int memberId) {
    sender()->operateFamily(memberId, familyOperateType::FAM_NO);
}
void FamilyDataHandler::requestChangeChairman(int id) {
    // Handing over the chair uses the same message with the new chairman as target; only that
    // role's id is sent, not the old chairman's.
    sender()->operateFamily(id, familyOperateType::FAM_FATH);
}
void FamilyDataHandler::requestHandleViceChairman(int id, int type) {
    sender()->operateFamily(id, type);
}
void FamilyDataHandler::requestOpenFamilyShop() {
    sender()->openFamilyShop();
}
void FamilyDataHandler::requestBuyShopItem(int itemId) {
    sender()->buyFamilyShopItem(itemId);
}
void FamilyDataHandler::requestRefreshFamilyShop() {
    sender()->refreshFamilyShop();
}
void FamilyDataHandler::requestOpenFamilyCard() {
    sender()->openFamilyCard();
}
void FamilyDataHandler::requestGetFamilyGem(bool freeTag) {
    sender()->getFamilyGem(freeTag);
}
void FamilyDataHandler::requestBuyCishu() {
    sender()->buyFamilyBatTimes();
}
void FamilyDataHandler::requestGetFamilyBossBox() {
    sender()->getFamilyBossBox();
}
void FamilyDataHandler::requestfamilyBattleInit() {
    sender()->familyBattleInit();
}
void FamilyDataHandler::requestApplyFamilyBattle(int id) {
    sender()->familyBattleApply(id);
}
void FamilyDataHandler::requestJoinFamilyBattle() {
    sender()->familyBattleJoin();
}
void FamilyDataHandler::requestGetFamilyBattlePay() {
    sender()->familyBattleGetPay();
}
void FamilyDataHandler::requestGetFamilyBattleDate() {
    sender()->familyBattleGetDate();
}

std::string FamilyDataHandler::getChangeNoticeMsgByType(int changeType) const {
    // Looks up with find because operator[] would insert an empty notice for an unknown type, and
    // could not be called from a const method.
    auto it = changeNotice_.find(changeType);
    return it == changeNotice_.end() ? std::string() : it->second;
}

void FamilyDataHandler::setHadJoinTag(int hadJoinTag) {
    hadJoinTag_ = hadJoinTag;
    // joinTag_ is empty before the first join request, and an empty optional equals no number, so
    // the family id then stays unset. With a last request for row 3 and family 57, an acknowledged
    // 3 stores 57, while a 4 leaves the earlier family id in place.
    if (joinTag_ == hadJoinTag) hadJoinFamilyId_ = joinFamilyId_;
}

// Reads just one entry, however many the string holds. When nothing can be parsed the caller gets
// default goods, so a shop row is still listed.
FamilyGoods FamilyDataHandler::parseItemStr(std::string_view str) {
    FamilyGoods goods;
    std::size_t pos = 0;
    auto entry = nextAwardEntry(str, pos);
    if (!entry) return goods;
    goods.itemType = entry->type;
    goods.itemId = entry->id;
    goods.itemCount = entry->count;
    const GlobalData* store = GlobalData::getInstance();
    // Tools and equipment live in separate tables, so the type picks the lookup. For other types,
    // or an id without a row, item keeps its default while type, id and count are still filled in;
    // users of the goods must check item.
    if (entry->type == ItemType::Tools) {
        if (ToolsItem* row = store->getToolsItemInXml(entry->id))
            goods.item = engine::RefPtr<ToolsItem>(row);
    } else if (entry->type == ItemType::Equip) {
        if (EquipItem* row = store->getEquipItemInXml(entry->id))
            goods.item = engine::RefPtr<EquipItem>(row);
    }
    return goods;
}

// Picks the largest whole unit and rounds down: 7200 seconds give 2 hours, 90000 give 1 day, and
// 59 give 0 minutes, which still counts as offline.
std::string FamilyDataHandler::onlineText(int offlineSeconds) {
    // A negative time is nonsense from outside; it reads as no time offline.
    if (offlineSeconds <= 0) return "在线";
    const int days = offlineSeconds / (24 * 3600);
    if (days == 0) {
        const int hours = offlineSeconds / 3600;
        if (hours == 0) return formatted("离线%d分钟", offlineSeconds / 60);
        return formatted("离线%d小时", hours);
    }
    // The day count is already rounded down, so 7 days and 23 hours still read as 7 days; the last
    // text starts at 8 full days, 691200 seconds.
    if (days <= 7) return formatted("离线%d天", days);
    return "离线7天以上";
}

// Fills two lists from one pass. An open family's entry is shared by both lists, not copied, so a
// change to it through one list shows in the other.
void FamilyDataHandler::onAllFamilyInfo() {
    const GlobalData* store = GlobalData::getInstance();
    familyList_ = {};
    canJoinFamilyList_ = {};
    for (int i = 0; i < store->getFamilyListSize(); ++i) {
        const FamilyItem* item = store->getFamilyItem(i);
        auto entry = std::make_shared<FamilyListEntry>();
        // The rank is the place in the store's full list, counted from 1. It is fixed before
        // filtering, so the fourth family keeps rank 4 even as the first row of the joinable list.
        entry->rank = i + 1;
        entry->id = item->getFamilyId();
        entry->name = item->getName();
        entry->chairmanName = item->getChaimanName();
        entry->level = item->getLevel();
        entry->curMemberCount = item->getCurrentCount();
        entry->fullMemberCount = item->getLimitCount();
        entry->job = item->getMyJob();
        entry->declaration = item->getDeclaration();
        familyList_.push_back(entry);
        // Full families are left out: 29 of 30 members gets in, 30 of 30 does not.
        if (entry->curMemberCount < entry->fullMemberCount) canJoinFamilyList_.push_back(entry);
    }
    dispatchEvent("Update_FamilyList");
}

void FamilyDataHandler::onMemberList() {
    const GlobalData* store = GlobalData::getInstance();
    memberList_ = {};
    // The officers are cleared along with the list, so a chairman or vice chairman from an earlier
    // answer does not survive when the new list has none.
    chairmanId_.reset();
    viceChairmanId_.reset();
    for (int i = 0; i < store->getFamilyMemberListSize(); ++i) {
        const FamilyMemberItem* item = store->getFamilyMemberItem(i);
        FamilyMemberEntry entry;
        entry.id = item->getRoleId();
        entry.level = item->getLevel();
        entry.contribute = item->getContribute();
        entry.fightPower = item->getFightPower();
        entry.vipLevel = item->getVipLevel();
        entry.name = item->getName();
        entry.job = item->getJob();
        entry.sex = item->getSex();
        entry.occupation = item->getOccupation();
        // A job that jobName has no text for gives an empty string instead of failing.
        entry.jobStr = std::string(jobName.lookup(entry.job).value_or(""));
        entry.offlineTime = onlineText(item->getOfflineTime());
        // Should several members carry the same officer job, the last one in the list wins.
        if (entry.job == familyJobType::Family_Father) chairmanId_ = entry.id;
        if (entry.job == familyJobType::Family_Mother) viceChairmanId_ = entry.id;
        memberList_.push_back(std::move(entry));
    }
    dispatchEvent("Update_MemberList");
}

void FamilyDataHandler::onApplyerList() {
    const GlobalData* store = GlobalData::getInstance();
    // An answer without applicants leaves the list empty, and the event below still goes out, so
    // the screen can drop its old rows.
    applyerList_ = {};
    for (int i = 0; i < store->getFamilyApplyerListSize(); ++i) {
        const FamilyMemberItem* item = store->getFamilyApplyerItem(i);
        FamilyApplyerEntry entry;
        entry.id = item->getRoleId();
        entry.level = item->getLevel();
        entry.fightPower = item->getFightPower();
        entry.vipLevel = item->getVipLevel();
        entry.name = item->getName();
        entry.sex = item->getSex();
        entry.occupation = item->getOccupation();
        entry.offlineTime = onlineText(item->getOfflineTime());
        applyerList_.push_back(std::move(entry));
    }
    dispatchEvent("Update_ApplyerList");
}

void FamilyDataHandler::onFamilyShop() {
    const GlobalData* store = GlobalData::getInstance();
    shopShowList_ = {};
    for (int i = 0; i < store->getFamilyShopShowListSize(); ++i) {
        const FamilyShopShowItem* item = store->getFamilyShopShowItem(i);
        // The braces fill the shop entry by position: item id, contribution, then the goods parsed
        // from the item string. The order must match the fields of FamilyShopEntry.
        shopShowList_.push_back(
            {item->getItemId(), item->getContribute(), parseItemStr(item->getItemString())});
    }
    dispatchEvent("Update_ShopList");
}

void FamilyDataHandler::onFamilyCard() {
    const FamilyCard* card = GlobalData::getInstance()->getMyFamilyCard();
    buyNameList_ = {};
    // Reset up front so that a null card leaves no stale one behind: getMyFamilyCardInfo then
    // returns nullptr and the buyer names are empty, yet the screen is still told.
    familyCard_.reset();
    if (card) {
        for (int i = 0; i < card->getBuyerListCount(); ++i)
            buyNameList_.push_back(*card->getBuyerName(i));
        FamilyCardEntry entry;
        // A family that bought no card yet is shown the first one.
        entry.cardLevel = card->getCardLevel() == 0 ? 1 : card->getCardLevel();
        // Uses the adjusted level, so a stored level 0 gets the name of level 1. A level outside
        // the table gives an empty name.
        entry.cardName = std::string(cardName.lookup(entry.cardLevel).value_or(""));
        entry.buyState = card->getBuyState();
        entry.allGem = card->getAllGem();
        entry.myGem = card->getMyGem();
        entry.allgetState = card->getAllGetState();
        entry.myGetState = card->getMyGetState();
        familyCard_ = entry;
    }
    dispatchEvent("Update_Welfare_View");
}

}  // namespace mora

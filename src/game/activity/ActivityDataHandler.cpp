/*
 * Stands between the native layer and the activity screens. On construction it reads the award
 * tables into lists and subscribes to the native answers. A screen calls a request method, the
 * answer arrives later as a native event, and the handler copies what is needed and raises the
 * event that the screen listens to. The answer about award states does not say which activity it
 * is for, so the id of the last request is kept and picks the event to raise.
 */
#include "src/game/activity/ActivityDataHandler.h"

#include <cmath>

#include "engine/core/Director.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/AwardString.h"
#include "src/DispatchEvent.h"

namespace mora {
namespace {

engine::RefPtr<ActivityDataHandler>& instance() {
    // The function-local static is built on first use, so the handler does not depend on the
    // initialization order of other globals.
    static engine::RefPtr<ActivityDataHandler> handler;
    return handler;
}

TranscodingSend* sender() {
    return TranscodingSend::getInstance();
}

}  // namespace

ActivityDataHandler* ActivityDataHandler::getInstance() {
    if (!instance()) instance() = engine::RefPtr<ActivityDataHandler>(new ActivityDataHandler());
    return instance().get();
}

void ActivityDataHandler::destroyInstance() {
    if (!instance()) return;
    // The listeners capture this, so they go before the reference does; if someone else still
    // holds the handler, it no longer reacts to events. A later getInstance builds a new one and
    // reads the tables again.
    instance()->removeListeners();
    instance().reset();
}

ActivityDataHandler::ActivityDataHandler() {
    readTables();
    listen("Get_Acitivity_Award_State", [this] { onActivityAwardState(); });
    listen("Get_MonthCard_Award_State", [] { dispatchEvent("Update_MonthCard_View"); });
    listen("Open_Luck_Award", [this] { onOpenLuckAward(); });
    listen("Get_Luck_Award", [this] { onGetLuckAward(); });
    listen("Get_Start_State", [this] { onStartState(); });
    listen("Get_OpenAct_Data", [] { dispatchEvent("Update_OpenActData"); });
}

void ActivityDataHandler::readTables() {
    // An empty list is made for each known id before any row is read. The loops below add only to
    // lists that exist, so rows of other activities are skipped, and a known activity without rows
    // yields an empty list, not nullptr.
    for (const auto& [id, event] : awardEventList) awardList_[id];
    for (int type = openActivityType::ChargeDay; type <= openActivityType::AreneRank; ++type)
        openActAwardList_[type];

    GlobalData* store = GlobalData::getInstance();
    for (int i = 0; i < store->getActivityXmlSize(); ++i) {
        const ActivityItem* row = store->getActivityItem(i);
        auto list = awardList_.find(row->getActivityId());
        if (list == awardList_.end()) continue;
        list->second.push_back(ActivityAward{row->getID(), row->getActivityId(),
                                             row->getCondition(), parseAwardStr(row->getAward()),
                                             std::nullopt});
    }
    for (int i = 0; i < store->getLotteryXmlSize(); ++i) {
        // The lottery list keeps the table's order and takes every row, without the filter used
        // for the other two tables.
        lotteryList_.push_back(
            LotterySlot{store->getLotteryItemId(i), parseAwardStr(store->getLotteryItemAward(i))});
    }
    for (int i = 0; i < store->getOpenActXmlSize(); ++i) {
        const OpenActItem* row = store->getOpenActItem(i);
        auto list = openActAwardList_.find(row->getActivityType());
        if (list == openActAwardList_.end()) continue;
        list->second.push_back(OpenActAward{row->getID(), row->getActivityType(),
                                            row->getCondition(), row->getAwardType(),
                                            parseAwardStr(row->getAwardStr())});
    }
}

AwardItemList ActivityDataHandler::parseAwardStr(std::string_view text) {
    AwardItemList items;
    forEachAwardEntry(text, [&](const AwardEntry& e) {
        items.push_back(AwardItem{e.type, e.id, e.count});
    });
    return items;
}

// The lists are filled in the constructor and not resized afterwards, so the pointer stays good
// until the handler is destroyed. What a screen writes into a row is seen by the next reader.
std::vector<ActivityAward>* ActivityDataHandler::getAwardListByActivityId(int activityId) {
    auto it = awardList_.find(activityId);
    return it == awardList_.end() ? nullptr : &it->second;
}

const std::vector<OpenActAward>* ActivityDataHandler::getAwardListByOpenActType(int actType) const {
    auto it = openActAwardList_.find(actType);
    return it == openActAwardList_.end() ? nullptr : &it->second;
}

bool ActivityDataHandler::isActivityOpen(int activityId) const {
    const GlobalData* store = GlobalData::getInstance();
    const long long start = store->getActivityStartTime(activityId);
    // Only the start is tested for 0; an activity with a start but an end of 0 counts as closed.
    if (start == 0) return true;
    const long long end = store->getActivityEndTime(activityId);
    const long long now = serverNow();
    return start <= now && now <= end;
}

long long ActivityDataHandler::serverNow() {
    const auto device =
        static_cast<long long>(std::floor(engine::Director::getInstance()->getEpochSeconds()));
    // The difference is device time minus server time: with the device at 1000 and a difference of
    // 30, the server's now is 970.
    return device - GlobalData::getInstance()->getLoginTimeDifference();
}

void ActivityDataHandler::requestActivityAwardState(int activityId) {
    // Noted before sending, because onActivityAwardState needs the id to choose the event for the
    // answer.
    requestId_ = activityId;
    sender()->getActivityAwardstate(activityId);
}

void ActivityDataHandler::updataAwardState() {
    // Repeats the last state request, for instance after a claim. Before the first request there
    // is nothing to repeat, so it does nothing.
    if (!requestId_) return;
    GlobalData::getInstance()->setAwardUpdateId(*requestId_);
    sender()->getActivityAwardstate(*requestId_);
}

void ActivityDataHandler::requestGetAward(int activityId, int awardId) {
    sender()->getActivityAward(activityId, awardId);
}

void ActivityDataHandler::requestBuyFund() {
    sender()->buyGrowGem();
}

void ActivityDataHandler::requestGetMonthCardState() {
    sender()->getMonthCardAwardState();
}

void ActivityDataHandler::requestGetMonthCardAward(int cardType) {
    sender()->getMonthCardAward(cardType);
}

void ActivityDataHandler::requestOpenLottery() {
    sender()->openLuckAward();
}

void ActivityDataHandler::requestLuckDraw() {
    sender()->getLuckAward();
}

void ActivityDataHandler::requestStartActivityState() {
    sender()->getStartActivityState();
}

void ActivityDataHandler::requestStartActivityAward(int id, int awardId) {
    sender()->getStartActivityAward(id, awardId);
}

void ActivityDataHandler::requestOpenActData() {
    sender()->getOpenActData();
}

void ActivityDataHandler::requestOpenActAward(int id, int awardId) {
    sender()->getOpenActAward(id, awardId);
}

void ActivityDataHandler::onActivityAwardState() {
    // The answer names no activity: it belongs to the one asked last, if any was.
    if (!requestId_) return;
    for (const auto& [id, event] : awardEventList) {
        if (id == *requestId_) dispatchEvent(event);
    }
}

void ActivityDataHandler::onOpenLuckAward() {
    const GlobalData* store = GlobalData::getInstance();
    // Both values are copied before the event goes out, since its listeners read them through the
    // getters.
    freeCount_ = store->getLotteryFreeNum();
    freeTime_ = store->getLotteryFreeTime();
    dispatchEvent("Update_Free_Count");
}

void ActivityDataHandler::onGetLuckAward() {
    lotteryId_ = GlobalData::getInstance()->getLotteryId();
    dispatchEvent("Play_Lottery_Action");
}

void ActivityDataHandler::onStartState() {
    const GlobalData* store = GlobalData::getInstance();
    std::vector<SevenDayTask> tasks;
    for (int i = 0; i < store->getSevenDayXmlSize(); ++i) {
        const SevenDayItem* row = store->getSevenDayItem(i);
        tasks.push_back(SevenDayTask{row->getID(), row->getPlaces(), row->getCurrentPlace(),
                                     row->getAwardType(), row->getConditionStr(), row->getState(),
                                     parseAwardStr(row->getAwardStr())});
    }
    // The new list is built aside and then replaces the old one whole, so references to earlier
    // tasks end here. From the first answer on getSevenDayList is no longer nullptr, even if the
    // table had no rows.
    sevenDayList_ = std::move(tasks);
    dispatchEvent("Update_SevenDayList");
}

}  // namespace mora

/*
 * Shows one event tab at a time and builds its rows from the handler's lists and the store's
 * figures. Selecting a tab requests its data, swaps the tab's event subscriptions and empties the
 * rows, which are filled when the matching event arrives. A claim follows the same loop: its
 * answer requests the states again, and their arrival redraws the rows. Ranking rows draw their
 * holders from the store's event list or, when that is empty, from rankList_, the last board
 * received. selectTag_ steers all of this, so old subscriptions are removed before it changes.
 */
#include "src/game/activity/OpenActScene.h"

#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/CountdownText.h"
#include "src/DispatchEvent.h"
#include "src/Formatted.h"
#include "src/game/activity/ActivityAwardCell.h"
#include "src/game/activity/ActivityDataHandler.h"
#include "src/game/activity/SelectAwardLayer.h"
#include "src/game/activity/SevenDayRow.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

namespace ui = engine::ui;

namespace {

constexpr const char* kOverText = "活动时间结束";
constexpr const char* kEmptyPlace = "虚位以待";
constexpr const char* kDayCaptions[] = {"累计第一天充值", "累计第二天充值", "累计第三天充值",
                                        "累计第四天充值", "累计第五天充值", "累计第六天充值",
                                        "累计第七天充值"};
// The level and the arena boards of "getRankingList".
constexpr int kLevelBoard = 1;
constexpr int kArenaBoard = 3;

bool isRankTab(int tab) {
    return tab == openActivityType::LevelRank || tab == openActivityType::AreneRank;
}

int windowDays(int tab) {
    return isRankTab(tab) ? OpenActScene::kRankDays : OpenActScene::kEventDays;
}

ActivityDataHandler* handler() {
    return activityHandler.get();
}

// The opening figures count from 0; the store already reads a negative one as 0.
int figure(int value) {
    return std::max(value, 0);
}

}  // namespace

engine::RefPtr<OpenActScene> OpenActScene::create() {
    engine::RefPtr<OpenActScene> scene(new OpenActScene());
    scene->createLayerMenu();
    return scene;
}

// With a window of 3 days and 1 day gone, 2 days in seconds are left. A finished window gives 0,
// and so does an opening time later than the server's clock.
long long OpenActScene::timeLeft(int days, long long serverNow, long long openTime) {
    const long long elapsed = serverNow - openTime;
    if (elapsed < 0) return 0;
    return std::max(days * kDaySeconds - elapsed, 0LL);
}

// Whole days are truncated, so 1 day and 23 hours reads as 1 day; only the last day counts down by
// the clock.
std::string OpenActScene::leftTimeText(long long seconds, const std::string& lead) {
    const long long days = seconds / kDaySeconds;
    if (days > 0) return lead + formatted("%lld天", days);
    return lead + countdownText(seconds % kDaySeconds);
}

// The widgets are looked up before showSubView draws into them. The first tab sends no request
// from here; its rows wait for its event.
void OpenActScene::createLayerMenu() {
    loadLayout(kLayout);
    rows_ = seek<ui::ListView>("ListView_Info");
    timeLabel_ = seek<ui::Text>("Time_Label");
    timeLabelOther_ = seek<ui::Text>("Time_Label_Other");
    progressLabel_ = seek<ui::Text>("Time_Label_Other1");
    descLabel_ = seek<ui::Text>("Decs_Label");
    onClick("Button_Close", [this] { clear(); })->setPressedActionEnabled(true);
    listen("Get_Item_Msg",
           [] { showReceivedItem(GlobalData::getInstance()->getMessage("Get_Item_Msg")); });
    listen("Ranking_List", [this] { onRankingList(); });
    buildTabs();
    showSubView();
}

void OpenActScene::buildTabs() {
    auto* list = seek<ui::ListView>("ListView_Btns");
    const GlobalData* store = GlobalData::getInstance();
    // Both ranking tabs share one window, so a single test, made when the tabs are built, serves
    // them both.
    const bool ranksOver =
        timeLeft(kRankDays, ActivityDataHandler::serverNow(), store->getServerOpenTime()) == 0;
    for (int tab = openActivityInfo.firstKey; tab <= openActivityInfo.lastKey(); ++tab) {
        const OpenActivityInfo* info = openActivityInfo.find(tab);
        if (!info->shown) continue;
        auto node = ui::LayoutReader::load(kTabLayout);
        auto* button = seek<ui::Button>(node.get(), "Button_Item");
        button->setTitleText(std::string(info->text));
        button->setTag(tab);
        button->addClickEventListener([this, tab](ui::Widget*) { selectTab(tab); });
        seek<engine::Node>(node.get(), "Panel_Mask")->setVisible(tab != selectTag_);
        seek<engine::Node>(node.get(), "Over_Sprite")->setVisible(ranksOver && isRankTab(tab));
        tabNodes_[tab] = node.get();
        list->pushBackCustomItem(node.get());
    }
}

// Choosing the tab already shown does nothing, not even a new request. A ranking tab sends two
// requests, one for the award states and one for the board, because holderOf may need either
// source.
void OpenActScene::selectTab(int tab) {
    if (tab == selectTag_) return;
    if (auto it = tabNodes_.find(selectTag_); it != tabNodes_.end())
        seek<engine::Node>(it->second, "Panel_Mask")->setVisible(true);
    if (auto it = tabNodes_.find(tab); it != tabNodes_.end())
        seek<engine::Node>(it->second, "Panel_Mask")->setVisible(false);
    if (ActivityDataHandler* activities = handler()) {
        if (tab == openActivityType::SevenDay) {
            activities->requestStartActivityState();
        } else {
            activities->requestOpenActData();
        }
    }
    if (tab == openActivityType::LevelRank)
        TranscodingSend::getInstance()->getRankingList(kLevelBoard);
    if (tab == openActivityType::AreneRank)
        TranscodingSend::getInstance()->getRankingList(kArenaBoard);
    // Left in place, the old subscriptions would add to those of the next tab, and one event would
    // rebuild the rows twice.
    tabListeners_.removeAll();
    selectTag_ = tab;
    showSubView();
}

// Empties the rows and shows just the labels this tab uses. The subscriptions come last and depend
// on selectTag_, so the caller has to set it first.
void OpenActScene::showSubView() {
    rows_->removeAllItems();
    seek<engine::Sprite>("Sprite_Title")
        ->setSpriteFrame(formatted("open_activity_title%d.png", selectTag_));
    updateLeftTime();
    const bool sevenDay = selectTag_ == openActivityType::SevenDay;
    const bool rank = isRankTab(selectTag_);
    seek<engine::Node>("Panel_1")->setVisible(sevenDay);
    timeLabel_->setVisible(sevenDay);
    timeLabelOther_->setVisible(!sevenDay);
    progressLabel_->setVisible(!sevenDay && !rank);
    descLabel_->setVisible(rank);
    const GlobalData* store = GlobalData::getInstance();
    if (selectTag_ == openActivityType::ChargeDay) {
        progressLabel_->setString(
            formatted("已累计天数：%d天", figure(store->getOpenActRechargeDay())));
    } else if (selectTag_ == openActivityType::ChargeAct) {
        progressLabel_->setString(
            formatted("已充值：%d元宝", figure(store->getOpenActRechargeAmount())));
    } else if (selectTag_ == openActivityType::ConsumeAct) {
        progressLabel_->setString(
            formatted("已消费：%d元宝", figure(store->getOpenActConsumeAmount())));
    } else if (selectTag_ == openActivityType::LevelRank) {
        descLabel_->setString("活动内容：活动结束时，取等级前五的勇士们发放奖励，需手动领取");
    } else if (selectTag_ == openActivityType::AreneRank) {
        descLabel_->setString("活动内容：活动结束时，取竞技前五的勇士们发放奖励，需手动领取");
    }
    listenToTab();
}

void OpenActScene::listenToTab() {
    if (selectTag_ == openActivityType::SevenDay) {
        tabListeners_.add("Update_SevenDayList", [this] {
            // The extra reference keeps the scene alive until the callback returns, even if the
            // redraw leads others to release it.
            engine::RefPtr<OpenActScene> keep(this);
            onSevenDayList();
        });
        // A claimed award does not touch the rows directly: fresh states are requested, and their
        // event rebuilds the list.
        tabListeners_.add("Get_Start_Award", [] {
            if (ActivityDataHandler* activities = handler())
                activities->requestStartActivityState();
        });
    } else {
        tabListeners_.add("Update_OpenActData", [this] {
            engine::RefPtr<OpenActScene> keep(this);
            onOpenActData();
        });
        tabListeners_.add("Get_OpenAct_Award", [] {
            if (ActivityDataHandler* activities = handler()) activities->requestOpenActData();
        });
    }
}

// Restarts the countdown for the selected tab, whose window may differ from the last one's. The
// old timer stops first, or two would lower left_, and isOverTime_ is cleared because the previous
// tab may have set it.
void OpenActScene::updateLeftTime() {
    stopTracked(tickSchedule_);
    isOverTime_ = false;
    left_ = timeLeft(windowDays(selectTag_), ActivityDataHandler::serverNow(),
                     GlobalData::getInstance()->getServerOpenTime());
    if (left_ == 0) {
        showOver();
        return;
    }
    const std::string text = leftTimeText(left_);
    timeLabel_->setString(text);
    timeLabelOther_->setString(text);
    tickSchedule_ = repeatTracked([this](float) { tick(); }, 1.f);
}

// The turn that finds 0 ends the timer and sets isOverTime_, which opens ranking rows already on
// screen to claims without a rebuild.
void OpenActScene::tick() {
    if (left_ <= 0) {
        stopTracked(tickSchedule_);
        showOver();
        return;
    }
    const std::string text = leftTimeText(left_);
    timeLabel_->setString(text);
    timeLabelOther_->setString(text);
    left_ = std::max(left_ - 1, 0LL);
}

void OpenActScene::showOver() {
    timeLabel_->setString(kOverText);
    timeLabelOther_->setString(kOverText);
    isOverTime_ = true;
}

// The timer and the tab's subscriptions go before the base class closes, so no tick or tab event
// draws into a closed scene.
void OpenActScene::close() {
    stopTracked(tickSchedule_);
    tabListeners_.removeAll();
    ScreenLayer::close();
}

void OpenActScene::fillCells(ui::ListView* list, const AwardItemList& awards) {
    SevenDayRow::fillCells(list, awards, ActivityAwardCell::Options{}, this);
}

void OpenActScene::onSevenDayList() {
    rows_->removeAllItems();
    const ActivityDataHandler* activities = handler();
    const std::vector<SevenDayTask>* tasks = activities ? activities->getSevenDayList() : nullptr;
    // Without a list the rows stay empty, as they were just cleared.
    if (!tasks) return;
    const float width = rows_->getContentSize().width;
    for (const SevenDayTask& task : *tasks)
        rows_->pushBackCustomItem(SevenDayRow::task(task, width, {}, this).get());
}

void OpenActScene::onOpenActData() {
    if (selectTag_ == openActivityType::SevenDay) return;
    rows_->removeAllItems();
    const ActivityDataHandler* activities = handler();
    // Award types run one behind the tab numbers, so tab 3 reads type 2.
    const std::vector<OpenActAward>* awards =
        activities ? activities->getAwardListByOpenActType(selectTag_ - 1) : nullptr;
    if (!awards) return;
    const GlobalData* store = GlobalData::getInstance();
    // Claim states by award id; emplace keeps the first entry of a repeated id. An award with no
    // entry counts as unclaimed, and only state 1 counts as claimed.
    std::map<int, int> claims;
    for (int i = 0; i < store->getOpenActStatuListSize(); ++i) {
        const OpenActStatuItem* claim = store->getOpenActStatuList(i);
        claims.emplace(claim->getID(), claim->getState());
    }
    // In a ranking tab the first award belongs to place 1, the second to place 2 and so on, so the
    // order of the handler's list matters.
    int place = 1;
    for (const OpenActAward& award : *awards) {
        std::optional<Holder> holder;
        bool met = false;
        if (isRankTab(selectTag_)) {
            holder = holderOf(place);
            // A placeholder holder has no role id and so can't match the player.
            met = holder && holder->roleId && *holder->roleId == store->getRoleId();
        } else {
            met = conditionMet(award);
        }
        auto claim = claims.find(award.id);
        eventRow(award, place, holder, met, claim != claims.end() && claim->second == 1);
        ++place;
    }
}

// The store's event list wins as soon as it has entries. It is searched by rank, not by position,
// and a gap is not filled from the board: ranks 1 and 3 leave place 2 without a holder. Only an
// empty list turns to rankList_, which is read by position.
std::optional<OpenActScene::Holder> OpenActScene::holderOf(int place) const {
    const GlobalData* store = GlobalData::getInstance();
    const bool level = selectTag_ == openActivityType::LevelRank;
    const int size = level ? store->getOpenActLevelListSize() : store->getOpenActRankListSize();
    if (size == 0) {
        if (place < 1 || place > static_cast<int>(rankList_.size())) return std::nullopt;
        return rankList_[static_cast<size_t>(place - 1)];
    }
    for (int i = 0; i < size; ++i) {
        const OpenActRankItem* item =
            level ? store->getOpenActLevelList(i) : store->getOpenActRankList(i);
        if (item->getRank() == place) return Holder{item->getRoleId(), item->getRoleNameStr()};
    }
    return std::nullopt;
}

// Reaching the condition exactly is enough: 300 against 300 is met. Ranking tabs don't come here,
// since onOpenActData compares the role instead.
bool OpenActScene::conditionMet(const OpenActAward& award) const {
    const GlobalData* store = GlobalData::getInstance();
    switch (selectTag_) {
        case openActivityType::ChargeDay:
            return figure(store->getOpenActRechargeDay()) >= award.condition;
        case openActivityType::ChargeAct:
            return figure(store->getOpenActRechargeAmount()) >= award.condition;
        case openActivityType::ConsumeAct:
            return figure(store->getOpenActConsumeAmount()) >= award.condition;
        default:
            return false;
    }
}

// The row layout also serves the seven-day tab, so the optional parts are blanked or hidden first
// and those that fit this tab are then shown again.
void OpenActScene::eventRow(const OpenActAward& award, int place,
                            const std::optional<Holder>& holder, bool met, bool claimed) {
    SevenDayRow::Widgets row = SevenDayRow::load(rows_->getContentSize().width);
    row.name->setString("");
    row.left->setVisible(false);
    row.leftCaption->setVisible(false);
    row.title->setVisible(false);
    row.wdc->setVisible(false);
    row.cannotGet->setVisible(false);
    row.full->setVisible(false);
    const bool rank = isRankTab(selectTag_);
    row.condition->setVisible(!rank);
    row.name->setVisible(rank);
    if (selectTag_ == openActivityType::ChargeDay) {
        // Keeps the index inside the captions: condition 3 reads entry 2, and one outside 1 to 7
        // gets blank text.
        const bool captioned = award.condition >= 1 && award.condition <= 7;
        row.condition->setString(captioned ? kDayCaptions[award.condition - 1] : "");
    } else if (selectTag_ == openActivityType::ChargeAct) {
        row.condition->setString(formatted("累计充值\n%d元宝", award.condition));
    } else if (selectTag_ == openActivityType::ConsumeAct) {
        row.condition->setString(formatted("累计消费\n%d元宝", award.condition));
    } else {
        row.title->setSpriteFrame(formatted(selectTag_ == openActivityType::LevelRank
                                                ? "open_activity_level%d.png"
                                                : "open_activity_arene%d.png",
                                            place));
        row.title->setVisible(true);
    }
    if (holder) row.name->setString(holder->name);

    // One of the four state widgets ends up visible. A claimed award shows hadGet even if its
    // condition is not met now; an unclaimed one shows get when met, else wdc in a ranking tab and
    // cannotGet in the others.
    row.get->setVisible(!claimed && met);
    row.hadGet->setVisible(claimed);
    if (!claimed && !met) {
        row.wdc->setVisible(rank);
        row.cannotGet->setVisible(!rank);
    }
    row.cannotGet->addClickEventListener(
        [](ui::Widget*) { showRichTips(tipsType::System, "领取条件不足"); });
    const bool held = holder.has_value();
    // The award is copied, so a click doesn't depend on the handler's list, while isOverTime_ is
    // read at the click itself. A holder exists only in ranking rows, which therefore wait for the
    // end of the window; other rows can be claimed during it.
    row.get->addClickEventListener([this, award, held](ui::Widget*) {
        if (held && !isOverTime_) {
            showRichTips(tipsType::System, "活动尚未结束哦");
            return;
        }
        claimEvent(award);
    });
    fillCells(row.items, award.awardList);
    rows_->pushBackCustomItem(row.node.get());
}

// Type 1 is requested at once. Any other type opens the picker with the award's id and entries,
// and no request is sent from here.
void OpenActScene::claimEvent(const OpenActAward& award) {
    if (award.awardType != 1) {
        openPicker(award.id, award.awardList);
    } else if (ActivityDataHandler* activities = handler()) {
        activities->requestOpenActAward(award.id, 0);
    }
}

void OpenActScene::openPicker(int id, const AwardItemList& awards) {
    auto picker = SelectAwardLayer::create();
    picker->createLayerMenu(id, awards);
    picker->setIsSevenBool(false);
    addChild(picker.get());
}

// Rebuilds rankList_ with one entry for each of the kRankPlaces places. A place with no entry in
// the store gets the placeholder name and no role id, so positions still match places.
void OpenActScene::onRankingList() {
    const GlobalData* store = GlobalData::getInstance();
    rankList_.clear();
    for (int place = 1; place <= kRankPlaces; ++place) {
        if (const GladiatorData* entry = store->getGladiatorData(place - 1)) {
            rankList_.push_back(Holder{entry->getRoleId(), entry->getName()});
        } else {
            rankList_.push_back(Holder{std::nullopt, kEmptyPlace});
        }
    }
    // Sent after the list is complete, so an open ranking tab redraws with the new holders. The
    // seven-day tab doesn't subscribe to this event.
    dispatchEvent("Update_OpenActData");
}

}  // namespace mora

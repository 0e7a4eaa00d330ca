/*
 * Shows the activities as a column of tabs with one content panel beside it. Choosing a tab
 * empties the panel and sends a request; the view is drawn only when the answer comes back as an
 * event, through drawMonthCards for the month cards or onAwardView for the activities with award
 * rows. Claims and purchases take the same way: their success event asks for the states again, and
 * that answer redraws the view. Two flags carry information between events: getAward_ marks a
 * claim after which the tabs must be rebuilt, and fundBoxOpened_ marks that the fund's purchase
 * box was opened here.
 */
#include "src/game/activity/ActivityLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/LocalCalendar.h"
#include "src/game/activity/ActivityDataHandler.h"
#include "src/game/activity/SevenDayRow.h"
#include "src/game/charge/ChargeLayer.h"
#include "src/game/charge/PurchaseStart.h"
#include "src/game/effect/Effect.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"
#include "src/tips/TipsBoxLayer.h"

namespace mora {

namespace ui = engine::ui;

namespace {

constexpr long long kDaySeconds = 24LL * 3600;
constexpr float kRowHeight = 120;
constexpr int kGold = ColorType::GOLD;
constexpr const char* kFundTitle = "activity_subtitle_buyfund.png";
// The order matters: the position is the index for both the store's card item and the purchase,
// while the value names the card's node and goes out with the claim. Card 250 is index 0, card 500
// index 1.
constexpr int kCardTypes[] = {250, 500};

struct ViewLayouts {
    int activityId;
    const char* event;
    const char* view;
    const char* row;
};
constexpr ViewLayouts kViews[] = {
    {ActivityDataHandler::activityId::Fund, "Update_Fund_View", "ui/activity/ActivityFundNode",
     "ui/activity/ActivityFundSubNode"},
    {ActivityDataHandler::activityId::Charge, "Update_Charge_View",
     "ui/activity/ActivityChargeNode", "ui/activity/ActivityChargeSubNode"},
    {ActivityDataHandler::activityId::Consume, "Update_Consume_View",
     "ui/activity/ActivityConsumeNode", "ui/activity/ActivityComsumeSubNode"},
    {ActivityDataHandler::activityId::Login, "Update_Login_View", "ui/activity/ActivityLoginNode",
     "ui/activity/ActivityLoginSubNode"},
};

// Gives nullptr for an activity without a row view, which drawAwardView takes as nothing to draw.
const ViewLayouts* viewOf(int activityId) {
    for (const ViewLayouts& v : kViews)
        if (v.activityId == activityId) return &v;
    return nullptr;
}

ActivityDataHandler* handler() {
    return activityHandler.get();
}

std::string localDate(long long epoch) {
    const std::tm t = LocalCalendar::fields(epoch);
    // tm_year counts from 1900 and tm_mon from 0, so 124, 0 and 5 give "2024.01.05".
    return formatted("%04d.%02d.%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

}  // namespace

engine::RefPtr<ActivityLayer> ActivityLayer::create() {
    engine::RefPtr<ActivityLayer> layer(new ActivityLayer());
    layer->createLayerMenu();
    return layer;
}

int ActivityLayer::monthCardDaysLeft(long long buyTime, long long now) {
    // Counting from today's local midnight makes the number drop once a day, at midnight, and not
    // at the hour of purchase. For a card bought at 18:00, that day's midnight lies 0.75 days
    // before the purchase, so kCardDays + 0.75 truncates to kCardDays; the next midnight lies 0.25
    // days after it, so kCardDays - 0.25 truncates to one day less. An expired card stays at 0.
    const long long midnight = LocalCalendar::timeOfDay(now, 0, 0, 0);
    const double left = kCardDays - static_cast<double>(midnight - buyTime) / kDaySeconds;
    return std::max(0, static_cast<int>(std::trunc(left)));
}

void ActivityLayer::createLayerMenu() {
    loadLayout(kLayout);
    tabs_ = seek<ui::ListView>("Button_ListView");
    content_ = seek<engine::Node>("Content_Panel");
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
    // The listeners are in place before buildTabs at the end, because buildTabs already sends the
    // request for the first view and its answer arrives through them. The panel and the list must
    // be found before that too.
    listen("Update_MonthCard_View", [this] { drawMonthCards(); });
    // A claimed card only triggers a new state request; the redraw follows with
    // "Update_MonthCard_View".
    listen("Get_MonthCard_Award", [] {
        if (ActivityDataHandler* activities = handler()) activities->requestGetMonthCardState();
    });
    listen("Update_Fund_View", [this] { onAwardView(ActivityDataHandler::activityId::Fund); });
    listen("Buy_Grow_Gem", [this] { onBuyFund(); });
    listen("Update_Charge_View", [this] { onAwardView(ActivityDataHandler::activityId::Charge); });
    listen("Update_Consume_View",
           [this] { onAwardView(ActivityDataHandler::activityId::Consume); });
    listen("Update_Login_View", [this] { onAwardView(ActivityDataHandler::activityId::Login); });
    listen("Get_Activity_Award", [this] {
        if (ActivityDataHandler* activities = handler()) activities->updataAwardState();
        // The claim may have changed which tabs carry a badge, so the next award view also
        // rebuilds the tabs.
        getAward_ = true;
    });
    listen("Get_Item_Msg",
           [] { showReceivedItem(GlobalData::getInstance()->getMessage("Get_Item_Msg")); });
    buildTabs();
}

void ActivityLayer::buildTabs() {
    tabs_->removeAllItems();
    // The map holds plain pointers to nodes owned by the list's buttons, so it must be emptied
    // together with the list.
    tabNodes_.clear();
    const GlobalData* store = GlobalData::getInstance();
    const RoleData* role = store->getRoleData();
    // The role's summary flag comes first: when it is 0, no tab gets a badge, whatever the store
    // says about the single activities.
    const bool anyNew = role && role->getNewActivity() != 0;
    const ActivityDataHandler* activities = handler();
    for (int tab = activityInfo.firstKey; tab <= activityInfo.lastKey(); ++tab) {
        const ActivityInfo* info = activityInfo.find(tab);
        if (!info->isShow) continue;
        // A tab with id 0 has no time window and is not checked. The others need the handler to
        // tell whether they are open, and stay out without it.
        if (info->id != 0 && !(activities && activities->isActivityOpen(info->id))) continue;
        auto button = ui::Button::create(kTabFrame, kTabFrame);
        button->setTag(tab);
        const engine::Size size = button->getContentSize();
        auto node = ui::LayoutReader::load(kTabLayout, size);
        node->setTag(tab);
        button->addChild(node.get());
        seek<engine::Sprite>(node.get(), "Button_Title")->setSpriteFrame(std::string(info->png));
        // Despite its name, this sprite is visible on the tabs that are not chosen and hidden on
        // the chosen one; selectTab keeps to the same rule.
        seek<engine::Node>(node.get(), "Select_Sprite")->setVisible(tab != selectTag_);
        if (anyNew && store->getActivityIsNewById(info->id)) {
            auto badge = engine::Sprite::createWithSpriteFrameName("newTips_01.png");
            badge->setName("Tips_Effect");
            badge->setPosition(0, size.height);
            badge->setVisible(false);
            button->addChild(badge.get());
            showNewTipsEffect(badge.get());
        }
        button->addClickEventListener([this, tab](ui::Widget*) { selectTab(tab); });
        tabNodes_[tab] = node.get();
        tabs_->pushBackCustomItem(button.get());
    }
    // A rebuild also empties the panel and asks again for the chosen tab's state.
    showSubView();
}

void ActivityLayer::selectTab(int tab) {
    // A tap on the chosen tab sends no second request and leaves the view as it is.
    if (tab == selectTag_) return;
    // Either tab may be absent from the map, since buildTabs leaves out hidden and closed
    // activities.
    if (auto it = tabNodes_.find(selectTag_); it != tabNodes_.end())
        seek<engine::Node>(it->second, "Select_Sprite")->setVisible(true);
    if (auto it = tabNodes_.find(tab); it != tabNodes_.end())
        seek<engine::Node>(it->second, "Select_Sprite")->setVisible(false);
    // Must be set before showSubView, which reads it to choose the request.
    selectTag_ = tab;
    showSubView();
}

void ActivityLayer::showSubView() {
    // The old view goes at once, so the panel stays empty until the answer arrives.
    content_->removeAllChildren();
    ActivityDataHandler* activities = handler();
    const ActivityInfo* info = activityInfo.find(selectTag_);
    if (!activities || !info) return;
    if (selectTag_ == activityType::MonthCard) {
        activities->requestGetMonthCardState();
    } else {
        activities->requestActivityAwardState(info->id);
    }
}

engine::Node* ActivityLayer::loadView(const char* layout) {
    // Cleared here as well, because an answer can follow a claim without a tab change and would
    // otherwise draw a second view over the first. The returned node belongs to content_ and lasts
    // until the panel is next cleared.
    content_->removeAllChildren();
    const engine::Size size = content_->getContentSize();
    auto node = ui::LayoutReader::load(layout, size);
    seek<ui::Widget>(node.get(), "Main_Panel")->setContentSize(size);
    content_->addChild(node.get());
    return node.get();
}

void ActivityLayer::drawMonthCards() {
    engine::Node* view = loadView("ui/activity/ActivityMonthCardNode");
    const GlobalData* store = GlobalData::getInstance();
    for (int i = 1; i <= 2; ++i) {
        auto* card = seek<engine::Node>(view, formatted("MonthCard_%d", kCardTypes[i - 1]));
        const MonthCardItem* item = store->getMonthCardItem(i - 1);
        // A missing item counts as Unreach and thus as not bought. The days-left text below relies
        // on this: it reads item only when bought is true, which rules out null.
        const int state = item ? item->getActivityState() : awardState::Unreach;
        const bool bought = state == awardState::CanGet || state == awardState::HadGet;
        seek<engine::Node>(card, "Buy_Button")->setVisible(!bought);
        seek<engine::Node>(card, "Get_Button")->setVisible(bought);
        auto* left = seek<ui::Text>(card, "Left_Label");
        left->setVisible(bought);
        // A card taken today keeps its claim button beside the mark; the service refuses.
        seek<engine::Node>(card, "HadGet_Sprite")->setVisible(state == awardState::HadGet);
        if (bought)
            left->setString(formatted("剩余天数：%d天",
                                      monthCardDaysLeft(item->getBuyTime(), LocalCalendar::now())));
        seek<ui::Button>(card, "Get_Button")
            ->addClickEventListener([type = kCardTypes[i - 1]](ui::Widget*) {
                if (ActivityDataHandler* activities = handler())
                    activities->requestGetMonthCardAward(type);
            });
        seek<ui::Button>(card, "Buy_Button")->addClickEventListener([index = i - 1](ui::Widget*) {
            startPurchase("month_card", index);
        });
    }
}

void ActivityLayer::onAwardView(int activityId) {
    // The flag is cleared before the rebuild because buildTabs sends a new state request through
    // showSubView. With the flag still set, that answer would rebuild the tabs and ask again
    // without end. The view is then drawn from the states already received, since the rebuild has
    // emptied the panel, and is drawn once more when the new answer comes.
    if (getAward_) {
        getAward_ = false;
        buildTabs();
    }
    drawAwardView(activityId);
}

void ActivityLayer::drawAwardView(int activityId) {
    const ViewLayouts* layouts = viewOf(activityId);
    if (!layouts) return;
    engine::Node* view = loadView(layouts->view);
    const GlobalData* store = GlobalData::getInstance();
    using Id = ActivityDataHandler::activityId;
    // The same button name serves two purposes: in the fund's view it opens the purchase box, in
    // the charge and consume views it leads to the charge screen. The login view gets no handler
    // for it.
    if (activityId == Id::Fund) {
        seek<ui::Button>(view, "GoCharge_Button")->addClickEventListener([this](ui::Widget*) {
            buyFund();
        });
    } else if (activityId == Id::Charge || activityId == Id::Consume) {
        seek<ui::Button>(view, "GoCharge_Button")->addClickEventListener([this](ui::Widget*) {
            openCharge();
        });
    }
    if (activityId == Id::Charge)
        seek<ui::Text>(view, "Charge_Label")
            ->setString(formatted("累计充值：%d 元宝", store->getTotalCharge()));
    // The dates are shown in the device's local calendar, whereas isActivityOpen compares epoch
    // seconds.
    if (activityId == Id::Consume)
        seek<ui::Text>(view, "Time_Label")
            ->setString(formatted("活动时间：%s - %s",
                                  localDate(store->getActivityStartTime(activityId)).c_str(),
                                  localDate(store->getActivityEndTime(activityId)).c_str()));
    drawRows(view, activityId, layouts->row);
}

void ActivityLayer::drawRows(engine::Node* view, int activityId, const char* rowLayout) {
    auto* list = seek<ui::ListView>(view, "Content_ListView");
    ActivityDataHandler* activities = handler();
    std::vector<ActivityAward>* rows =
        activities ? activities->getAwardListByActivityId(activityId) : nullptr;
    if (!rows) return;
    const float width = list->getContentSize().width;
    // Taken by reference on purpose: the state is written into the handler's own record, not into
    // a copy.
    for (ActivityAward& row : *rows) {
        auto node = ui::LayoutReader::load(rowLayout, engine::Size(width, kRowHeight));
        auto* panel = seek<ui::Widget>(node.get(), "Main_Panel");
        panel->setContentSize(engine::Size(width, kRowHeight));
        // Lets a drag that starts on a row reach the list, so that it still scrolls.
        panel->setSwallowTouches(false);
        row.state = GlobalData::getInstance()->getAwardState(row.id);
        fillRow(activityId, row, node.get());
        list->pushBackCustomItem(node.get());
    }
}

void ActivityLayer::fillRow(int activityId, const ActivityAward& row, engine::Node* node) {
    // A row without a state is shown as not reached. Exactly one of the two buttons and the mark
    // is visible for each of the three states.
    const int state = row.state.value_or(awardState::Unreach);
    auto* cannot = seek<ui::Button>(node, "CannotGet_Button");
    auto* get = seek<ui::Button>(node, "Get_Button");
    cannot->setVisible(state == awardState::Unreach);
    get->setVisible(state == awardState::CanGet);
    seek<engine::Node>(node, "HadGet_Sprite")->setVisible(state == awardState::HadGet);
    // Both claim: the service decides whether the award can be taken.
    for (ui::Button* button : {cannot, get}) {
        // The ids are captured by value, so a later tap does not depend on the row still being
        // there.
        button->addClickEventListener([activity = row.activityId, id = row.id](ui::Widget*) {
            if (ActivityDataHandler* activities = handler())
                activities->requestGetAward(activity, id);
        });
    }
    using Id = ActivityDataHandler::activityId;
    if (activityId == Id::Fund) {
        seek<ui::TextAtlas>(node, "Level_Label")->setString(formatted("%d", row.condition));
        auto* content = seek<ui::Text>(node, "Content_Label");
        auto* icon = seek<engine::Sprite>(node, "Tools_Sprite");
        auto* frame = seek<engine::Sprite>(node, "Color_Sprite");
        auto* number = seek<ui::Text>(node, "Number_Label");
        // A fund row shows just the first entry of its award. Without one the four widgets are
        // hidden and the function returns, so front() is not called on an empty list. With
        // condition 30 and count 500 the text reads "达到30级即可领取500元宝".
        const bool award = !row.awardList.empty();
        for (engine::Node* n :
             {static_cast<engine::Node*>(content), static_cast<engine::Node*>(icon),
              static_cast<engine::Node*>(frame), static_cast<engine::Node*>(number)})
            n->setVisible(award);
        if (!award) return;
        const AwardItem& first = row.awardList.front();
        content->setString(formatted("达到%d级即可领取%d元宝", row.condition, first.itemCount));
        icon->setSpriteFrame(formatted("%d.png", first.itemId));
        frame->setSpriteFrame(formatted("%02d.png", kGold));
        number->setString(formatted("%d", first.itemCount));
        return;
    }
    if (activityId == Id::Charge) {
        seek<ui::Text>(node, "Number_Label")->setString(formatted("%d元宝", row.condition));
    } else if (activityId == Id::Consume) {
        seek<ui::Text>(node, "Number_Label")->setString(formatted("累计消费%d元宝", row.condition));
        // The total is shown as it is, not capped at the goal: 120 spent towards 500 gives
        // "【120/500】", and 800 gives "【800/500】".
        seek<ui::Text>(node, "CurrentNum_Label")
            ->setString(
                formatted("【%d/%d】", GlobalData::getInstance()->getTotalCost(), row.condition));
    } else if (activityId == Id::Login) {
        seek<ui::Text>(node, "Title_Label")->setString(formatted("第%d天登录", row.condition));
    }
    // Fund rows have returned above, so this list is looked up only in the other rows. The default
    // options leave equipTemplateColor off.
    SevenDayRow::fillCells(seek<ui::ListView>(node, "Item_ListView"), row.awardList,
                           ActivityAwardCell::Options{}, this);
}

void ActivityLayer::buyFund() {
    const std::vector<PieceList> lines{
        {"是否花", formatted("{y=[%d元宝]}", kFundPrice), "购买成长基金"}};
    // Nothing is bought yet: the request goes out from the box's callback. It captures nothing of
    // this screen and looks the handler up when it runs.
    addChild(TipsBoxLayer::create(kFundTitle, lines, [] {
                 if (ActivityDataHandler* activities = handler()) activities->requestBuyFund();
             }).get());
    fundBoxOpened_ = true;
}

void ActivityLayer::onBuyFund() {
    // Another screen's purchase of the fund is none of this one's business.
    if (!fundBoxOpened_) return;
    // Reset first, so one opened box accounts for one success message. The state request then
    // redraws the view with the fund's new states; getAward_ is not set here, so the tabs stay as
    // they are.
    fundBoxOpened_ = false;
    showRichTips(tipsType::System, "购买成功");
    if (ActivityDataHandler* activities = handler()) activities->updataAwardState();
}

void ActivityLayer::openCharge() {
    // The charge screen is added to the parent, not to this layer, so that it does not go away
    // with it. This has to happen before close(), after which the layer may no longer have a
    // parent.
    if (engine::Node* parent = getParent()) parent->addChild(ChargeLayer::create().get());
    close();
}

}  // namespace mora

#pragma once
// The activity hall: the month cards, the growth fund and the award rows of the recharge,
// spending and login activities under one list of tabs. Each tab asks the activity handler
// for its states and draws its view when the answer's event comes, whatever tab is
// selected by then. After a claimed award the next view first rebuilds the tab list, which
// tests again which activities are open. The service decides every claim.
#include <map>

#include "src/ScreenLayer.h"
#include "src/game/activity/ActivityAward.h"

namespace engine::ui {
class ListView;
}

namespace mora {

class ActivityLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/activity/ActivityScene";
    static constexpr const char* kTabLayout = "ui/activity/ActivityBtnNode";
    static constexpr const char* kTabFrame = "family_temple_button.png";
    static constexpr int kCardDays = 30;
    static constexpr int kFundPrice = 1000;

    static engine::RefPtr<ActivityLayer> create();

    // The days a month card bought at buyTime has left on the device's local day of now:
    // 30 less the days from the purchase to today's midnight, truncated, never below 0.
    static int monthCardDaysLeft(long long buyTime, long long now);

    int selectedTab() const { return selectTag_; }

protected:
    ActivityLayer() = default;

private:
    void createLayerMenu();
    void buildTabs();
    void selectTab(int tab);
    void showSubView();
    // Empties the content panel and puts the view's node there, fitted to it.
    engine::Node* loadView(const char* layout);

    void drawMonthCards();
    void onAwardView(int activityId);
    void drawAwardView(int activityId);
    void drawRows(engine::Node* view, int activityId, const char* rowLayout);
    void fillRow(int activityId, const ActivityAward& row, engine::Node* node);
    void buyFund();
    void openCharge();
    void onBuyFund();

    int selectTag_ = 1;
    bool getAward_ = false;
    // The fund's confirm box was opened here and its purchase is not answered yet (the box
    // itself closes on confirm).
    bool fundBoxOpened_ = false;
    std::map<int, engine::Node*> tabNodes_;
    engine::ui::ListView* tabs_ = nullptr;
    engine::Node* content_ = nullptr;
};

}  // namespace mora

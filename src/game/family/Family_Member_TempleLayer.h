#pragma once
// The temple, the third of the own family's tabs. Three tab buttons (the family guard, the
// family shop, the city war) share one content panel, into which the family card is drawn
// too whenever its data arrives. The host owns the tabs and their switching, the screen's
// listeners and those the tabs register, the war tab's countdown, the ways out, and the
// family shop: offer n can be bought from family level n on, for contribution.
#include "engine/core/Scheduler.h"
#include "src/ListenerList.h"
#include "src/game/family/FamilyEntry.h"
#include "src/game/family/FamilyGuardView.h"
#include "src/game/family/FamilyMineTab.h"
#include "src/game/family/FamilyWarView.h"

namespace engine::ui {
class Button;
class ListView;
}  // namespace engine::ui

namespace mora {

class Family_Member_TempleLayer : public FamilyMineTab {
public:
    static constexpr const char* kLayout = "ui/family/Family_Mine_Temple_Scene";
    static constexpr const char* kTabNodeLayout = "ui/family/Family_Temple_BtnNode";
    static constexpr const char* kShopLayout = "ui/family/Family_Temple_ShopNode";
    static constexpr const char* kWelfareLayout = "ui/family/Family_Temple_WelfareNode";
    static constexpr const char* kTabFrame = "family_btn.png";
    static constexpr float kTabWidth = 180, kTabHeight = 75;
    static constexpr float kSelectedScale = 1.1f;
    // The refresh's price, fixed on the client.
    static constexpr int kRefreshGems = 20;

    static engine::RefPtr<Family_Member_TempleLayer> create();

    // Empties the content panel and fills it with tab 1, 2 or 3.
    void showSubView(int tab);
    // Closes the screen, by every way out.
    void clear();
    void close() override;

    void updateShopView();
    void updateWelfareView();
    void updateGuardView();
    // Draws the city war tab from the store, replacing the listeners and the countdown of an
    // earlier drawing.
    void updateBattleView();

    int selectedTab() const { return selectTag_; }

protected:
    Family_Member_TempleLayer() = default;

    // What the guard and war tabs hear while they are shown; a tab switch and the close
    // remove it.
    ListenerList& tabListeners() { return tabListeners_; }

private:
    void createLayerMenu();
    void addTabs();
    void onTab(int tab);
    engine::Node* emptyContent();

    void layOutOffers(engine::Node* shop);
    void openItemCard(const FamilyShopEntry& offer);
    void openExchange(const FamilyShopEntry& offer);
    void openRefresh();
    void onRefreshed();
    void onBought();
    void onGemTaken();
    void onWarTick();
    engine::Node* shownShop() const;

    engine::ui::ListView* tabList_ = nullptr;
    engine::Node* content_ = nullptr;
    int selectTag_ = 1;
    // The war tab's countdown.
    engine::TimerHandle timeSchedule_ = 0;
    FamilyWarState warState_;
    engine::WeakPtr<FamilyWarView> warView_;
    ListenerList tabListeners_;
    engine::WeakPtr<engine::Node> refreshLayer_;
    engine::WeakPtr<engine::Node> exchangeLayer_;
    engine::WeakPtr<engine::Node> shopView_;
    FamilyGuardView guard_{*this};
};

}  // namespace mora

#pragma once
// The elite boss ladder: the boss challenges left with their buy button, and 24 bosses on
// three pages of eight, open up to the one after the role's boss id. A swipe of more than 60
// points turns a page; a tap on an open boss, with a challenge left, opens its challenge
// card. A chosen fight goes to the opener's fight queue (the battle layer's setBossFight)
// and the screen closes.
#include <string>

#include "engine/core/Ref.h"
#include "src/ScreenLayer.h"

namespace engine::ui {
class ScrollView;
class Text;
}  // namespace engine::ui

namespace mora {

class Family_MessageBox_Layer;

class BossEliteLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/boss/BossEliteScene";
    static constexpr const char* kPageLayout = "ui/boss/BossLayer";
    static constexpr int kPages = 3;
    static constexpr int kBossesPerPage = 8;
    static constexpr int kChallengePrice = 20;
    // A swipe turns the page when it travelled further than this.
    static constexpr float kPageTurnDistance = 60.f;
    static constexpr float kStartJumpSeconds = 0.1f;
    static constexpr float kPageScrollSeconds = 0.7f;

    static engine::RefPtr<BossEliteLayer> create();

    // The page shown or being scrolled to, 1 to 3.
    int getPage() const { return page_; }

protected:
    BossEliteLayer() = default;

private:
    void build();
    void addPage(int page, int openUpTo);
    void showBoss(engine::Node* boss, int number, bool open);
    void onBossTapped(int number);
    void onTouchEnded();
    void scrollToPage(float seconds, bool attenuated);
    void openBuyDialog();
    void onBought();
    void onFight();
    void refreshNumber();

    engine::ui::ScrollView* scroll_ = nullptr;
    engine::ui::Text* number_ = nullptr;
    int page_ = 1;
    engine::WeakPtr<Family_MessageBox_Layer> buyDialog_;
    std::string fightName_;
    int fightLevel_ = 0;
};

}  // namespace mora

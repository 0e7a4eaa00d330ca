#pragma once
// The hub of the game. The loading scene replaces itself with it, and it stays the running
// scene until log-out. It shows the character's summary, opens each feature screen as its
// own child, keeps the idle battle running hidden behind every screen, and keeps itself
// current by listening to the native layer's events (summary, badges, gains, countdown).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "src/ListenerList.h"
#include "src/ScreenLayer.h"
#include "src/game/battle/BattleHost.h"

namespace engine {
class Sprite;
namespace ui {
class Button;
class LoadingBar;
class Text;
class TextAtlas;
}  // namespace ui
}  // namespace engine

namespace mora {

class BattleLayer;
class ChatTicker;
class RoleData;

// World position of the hub's bag button, written by the hub's build; the lottery flies the
// items it hands out to it.
inline engine::Vec2 packageBtnPos;

class MainScene : public ScreenLayer<engine::Scene>, public BattleHost {
public:
    static constexpr const char* kLayout = "ui/main/MainScene";
    static constexpr int kUpdateCheckZOrder = 10;
    static constexpr int kAlertZOrder = 11;
    static constexpr int kNewcomerGiftCount = 5;
    static constexpr long long kSevenDayWindow = 6LL * 24 * 3600;
    static constexpr float kGainShown = 2, kGainFade = 2;

    // Built and ready: the battle already runs hidden behind it.
    static engine::RefPtr<MainScene> create();
    ~MainScene() override;

    void createLayerMenu();

    // Makes level the hub's map and shows the battle layer on it; the first call (the
    // build's) creates the layer hidden, with the offline summary beside it.
    void showBattleLayer(int level, bool isBossFight = false) override;
    // Rewrites the map text: idling there, or on the way while the battle layer has not yet
    // fought on the chosen map.
    void hangsMapStatus() override;
    BattleLayer* getBattleLayer() const override { return battleLayer.get(); }

    // Hand a fight over to the battle layer for its next turn and show it. They never make a
    // battle layer: the build has made the one there is.
    void setArenaBattle(int ranking, const std::string& name, int level);
    // level and hp (the guard's full hp) as the guard card shows them.
    void setFamilyBossBattle(int ranking, const std::string& name, const std::string& level,
                             const std::string& hp);
    void setRevengeFight(bool flag);
    void setPKFight(bool flag, const std::string& name, int level);

    void showChatLayer();
    // The power ranking board calls it after drawing itself; the hub has nothing to do.
    void setRanking() {}
    void checkUpdate();
    void setFlyAnimation(engine::Node* node);
    void keypadEvent();

    // Summary refresh (also on "Update_Main") and the badge check (also on "Check_New_Tip").
    void updateData();
    void checkNewFlag();

    // The hub's state; the child screens named beside a field read or set it.
    engine::Size visibleSize;
    engine::Vec2 origin;
    engine::WeakPtr<BattleLayer> battleLayer;       // the map screen
    engine::WeakPtr<engine::Node> chatWholeLayer;   // the chat screens
    engine::WeakPtr<engine::Node> chatSystemLayer;  // the chat screens
    engine::WeakPtr<engine::Node> familyMineLayer;  // the family screens
    engine::WeakPtr<engine::Node> familyListLayer;
    int mapLevel = 0;
    engine::ui::Text* mapLabel = nullptr;
    bool newQuick = false;
    bool newBoss = false;
    long long chatTime = 0;
    bool firstEnter = true;

protected:
    MainScene();

private:
    using Handler = void (MainScene::*)();

    void bindSummary();
    void bindButtons();
    void startLoopAnimations();
    void chargeButtonSwap();
    void setupSevenDays();
    void registerListeners();

    void onRole();
    void onPackage();
    void onPkMap();
    void onBattle();
    void onNotOpenYet();
    void onShop();
    void onSkill();
    void onTripod();
    void onArena();
    void onMail();
    void onSoul();
    void onGuild();
    void onChat();
    void onSetting();
    void onRanking();
    void onCheckIn();
    void onCharge();
    void onFirstCharge();
    void onVip();
    void onSevenDays();
    void onGift();
    void onLottery();
    void onNewcomer();
    // The gate's message as an open tip when the feature is still locked.
    static bool passesGate(int key);

    void onBattleWin();
    void onChatMsg();
    void onHaveNotJoinFamily();
    void onOpenFamily();
    void onLoginAgain();

    void setupNewcomerGift();
    void readNewcomerProgress();
    void tickNewcomerGift();
    void stopNewcomerGift();

    long long deviceSeconds() const;

    engine::RefPtr<RoleData> role_;
    engine::Sprite* roleSprite_ = nullptr;
    engine::ui::Text* nameLabel_ = nullptr;
    engine::ui::TextAtlas* levelLabel_ = nullptr;
    engine::ui::TextAtlas* powerLabel_ = nullptr;
    engine::ui::TextAtlas* vipLabel_ = nullptr;
    engine::ui::Text* goldLabel_ = nullptr;
    engine::ui::Text* gemLabel_ = nullptr;
    engine::ui::LoadingBar* expProgress_ = nullptr;
    engine::ui::Text* expLabel_ = nullptr;
    engine::Node* chatBox_ = nullptr;
    std::unique_ptr<ChatTicker> chatTicker_;
    engine::ui::Button* firstChargeButton_ = nullptr;
    engine::ui::Button* chargeButton_ = nullptr;
    engine::ui::Button* newcomerButton_ = nullptr;
    engine::ui::Text* giftTime_ = nullptr;
    // Badge sprite by the name of the button that carries it.
    std::map<std::string, engine::Sprite*> badges_;

    int giftsClaimed_ = 0;
    std::optional<long long> giftEndTime_;
    engine::TimerHandle giftTimer_ = 0;
    // Listeners that go before the hub does: the gift's with the last gift, the alert's
    // after the first alert.
    ListenerList giftListener_;
    ListenerList loginAgainListener_;
};

}  // namespace mora

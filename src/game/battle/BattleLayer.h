#pragma once
// The idle battle screen and the clock of the game. It asks for one fight after another,
// replays each record as fighter panels and a scrolling log, shows the result, counts down
// ten seconds and asks again; special fights queued by other screens go out in place of the
// ordinary one. The hub builds one, keeps it for its whole life and only hides and shows
// it; it goes on fighting while hidden.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scheduler.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "src/ScreenLayer.h"
#include "src/game/battle/BattleFighterTable.h"
#include "src/game/battle/BattleLog.h"
#include "src/game/battle/FighterPanel.h"

namespace mora {

class BattleHost;
class BattleWordDataHandler;

class BattleLayer : public ScreenLayer<> {
public:
    static constexpr int kFontSize = 18;
    static constexpr float kTickInterval = 1.0f;
    static constexpr float kReplayInterval = 2.2f;
    static constexpr int kCountdown = 10;

    static engine::RefPtr<BattleLayer> create();

    // Builds the screen on the given map and starts asking for fights.
    void createLayerMenu(int level);

    // The fight queue. A name and a level put the coming opponent in the tip box.
    void setArenaBattle(int ranking, std::optional<std::string> name = std::nullopt,
                        std::optional<int> level = std::nullopt);
    void setRevengeFight(bool revengeFightFlag);
    // level and hp come as the guard screen shows them; hp is the boss's full HP.
    void setFamilyBossBattle(int ranking, std::optional<std::string> name = std::nullopt,
                             std::optional<std::string> level = std::nullopt,
                             std::optional<std::string> hp = std::nullopt);
    void setPKFight(bool pkFightFlag, std::optional<std::string> name = std::nullopt,
                    std::optional<int> level = std::nullopt);
    // bossFightType: 0 a daily free challenge, 1 a challenge token. The boss's map comes
    // first through setMapIndex(index, true).
    void setBossFight(bool bossFightFlag, int bossFightType,
                      std::optional<std::string> name = std::nullopt,
                      std::optional<int> level = std::nullopt);
    // An elite boss fight of that name and level; the boss data handler holds its number
    // and sends it.
    void setBossFight(bool eliteBossFlag, const std::string& name, int level);

    void setMapIndex(int index, bool isBossFight = false);
    // Badges of the quick-battle and boss buttons.
    void setNewTipsState(bool quickFlag, bool bossFlag);
    void gameTheEnd();

    // The fighter panels.
    void resetBuffLabel();
    void getRoleData();
    void showBattleEffect();
    void setBuffLabel();
    void setBuffRoundTime();
    void showChange(const BattleFighter& fighter);

    int getMapIndex() const { return index_; }
    int getBossFightIndex() const { return bossFightIndex_; }
    const BattleFighterTable& getBattleTable() const { return panel_->battleTable(); }
    FighterPanel* fighterPanel() const { return panel_.get(); }
    BattleLog* battleLog() const { return log_.get(); }

    // Sounds go through the audio handler, which plays them only while "Sound" is on.
    using EffectPlayer = std::function<void(std::string_view name)>;
    void setEffectPlayer(EffectPlayer player) { effectPlayer_ = std::move(player); }

protected:
    BattleLayer();

private:
    enum class Lines { Fight, End, Enemy, Tick };

    BattleHost* host() const;
    BattleWordDataHandler* sentences() const;
    void wireButtons();
    // The map choice, or the PK list while the character idles on a PK map; either goes to
    // the host and the layer hides.
    void openMapChoice();

    void startTickLoop();
    void tick();
    void sendNextRequest();
    void onStartBattle();
    void onOfflineData();
    void replayTick();
    void endFight();

    void showLines(Lines kind);
    void showTip(const std::string& text);
    void refreshMapTitle();
    void setRoundShown(int round);
    void playPicture(const std::string& name);
    void startSearch();
    void stopSearch();
    void playHitSound();

    engine::Size visibleSize_;
    engine::Vec2 visibleOrigin_;

    int index_ = 0;
    int bossFightIndex_ = 0;
    int arenaRanking_ = 0;
    bool revengeFight_ = false;
    int familyBossBattle_ = 0;
    int familyBossHp_ = 0;
    bool bossFightFlag_ = false;
    int bossFightType_ = 0;
    // The boss id of the role when the map-boss request went out, until its record comes.
    std::optional<int> bossAwaited_;
    bool eliteBossFlag_ = false;
    bool pkFightFlag_ = false;
    bool isFamilyBoss_ = false;
    int round_ = 0;
    int attack_ = 0;
    int tickRound_ = 0;
    int fontSize_ = kFontSize;
    int roundShown_ = 0;

    engine::TimerHandle tickTimer_ = 0;
    engine::TimerHandle replayTimer_ = 0;

    engine::Sprite* mapTitle_ = nullptr;
    engine::ui::TextAtlas* roundLabel_ = nullptr;
    engine::Sprite* tipsBox_ = nullptr;
    engine::ui::Text* tipsText_ = nullptr;
    engine::Sprite* quickTips_ = nullptr;
    engine::Sprite* bossTips_ = nullptr;
    engine::RefPtr<engine::Sprite> searchSprite_;
    engine::RefPtr<engine::Sprite> pictureSprite_;
    engine::RefPtr<engine::Sprite> reciprocalSprite_;
    std::unique_ptr<FighterPanel> panel_;
    std::unique_ptr<BattleLog> log_;
    EffectPlayer effectPlayer_;
};

}  // namespace mora

#pragma once
// The fighter panels of the battle screen: two fighter widgets per side, each with head,
// dead mark, name, level, HP and MP, and a buff label. It builds the fighters of a record,
// keeps their HP and MP through the replay and plays the effects of each replayed action.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "src/game/battle/BattleActionInfo.h"
#include "src/game/battle/BattleFighterTable.h"
#include "src/game/battle/FighterBuffs.h"

namespace mora {

class BattleWordDataHandler;
class GlobalData;

class FighterPanel {
public:
    struct Widgets {
        engine::Node* widget = nullptr;
        engine::Sprite* head = nullptr;
        engine::Sprite* dead = nullptr;
        engine::ui::Text* name = nullptr;
        engine::ui::TextAtlas* level = nullptr;
        engine::ui::TextAtlas* hp = nullptr;
        engine::ui::TextAtlas* mp = nullptr;
        engine::ui::LoadingBar* hpBar = nullptr;
        engine::ui::LoadingBar* mpBar = nullptr;
        engine::ui::Text* buffLabel = nullptr;
        engine::Vec2 home;
    };

    // ownPanel and enemyPanel each hold "battle_player0" and "battle_player1".
    FighterPanel(engine::Node* ownPanel, engine::Node* enemyPanel);

    // Started twice per hit.
    void setHitSound(std::function<void()> sound) { hitSound_ = std::move(sound); }
    // The HP maximum monsters show instead of their own (the family guard boss's full HP),
    // or nothing.
    void setMonsterHpMaximum(std::function<std::optional<int>()> maximum) {
        monsterHpMaximum_ = std::move(maximum);
    }

    void resetBuffLabel();
    // Builds the fighters of the store's record; every enemy's name goes to the sentences.
    const BattleFighterTable& getRoleData(const GlobalData& store,
                                          BattleWordDataHandler* sentences);
    void showBattleEffect(const std::vector<BattleActionInfo>& infos);
    void setBuffLabel();
    void setBuffRoundTime();
    void showChange(const BattleFighter& fighter);

    const BattleFighterTable& battleTable() const { return battleTable_; }
    const FighterBuffs* buffsOf(int pos) const;
    // Null for a position code that has no widget.
    const Widgets* widgetsOf(int pos) const;
    int lastUseSkill() const { return lastUseSkill_; }

private:
    Widgets* slot(int pos);
    void applyEffect(const BattleActionInfo& info);
    void startMove(Widgets& fighter, engine::RefPtr<engine::Action> move);

    std::array<std::array<Widgets, 2>, 2> widgets_{};  // by team, then member
    BattleFighterTable battleTable_;
    std::map<int, FighterBuffs> buffs_;
    int lastUseSkill_ = 0;
    std::function<void()> hitSound_;
    std::function<std::optional<int>()> monsterHpMaximum_;
};

}  // namespace mora

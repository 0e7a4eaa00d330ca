#pragma once
// The numbers that float up from a fighter when it loses or gains HP, and the skill name
// that drifts away from it.
#include <optional>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Types.h"
#include "src/game/battle/BattleActionInfo.h"

namespace mora {

class FloatingNumber {
public:
    // The number an action shows on its target, when its kind shows one.
    static std::optional<FloatingNumber> forAction(const BattleActionInfo& info, bool enemyTarget);

    // A hidden group of the word and the number, placed on the target; it shows after the
    // delay, rises and removes itself.
    engine::RefPtr<engine::Node> makeNode() const;

    std::string word;
    std::string number;
    engine::Color3B color;
    engine::Vec2 position;
    float delay = 0;
};

// The yellow skill name that drifts outwards from the target and removes itself.
engine::RefPtr<engine::Node> makeSkillNameLabel(const std::string& name, bool enemyTarget);

}  // namespace mora

#pragma once

#include "server/net/Answer.h"
#include "server/net/Request.h"
#include "server/storage/Storage.h"

namespace mserver {

class GameConfig;

// The skill requests of a game server. An upgrade spends skill drugs for proficiency, 100 a
// drug; a full level rises to the line's next id while the role's level allows it, and the
// step to the top level takes one advancement drug instead. The battle order holds up to
// four learned active skills. A refused request gets an error answer and changes nothing.
class SkillRules {
public:
    static constexpr int kSkillDrug = 1024;
    static constexpr int kAdvancedDrug = 1025;
    static constexpr int kProficiencyPerDrug = 100;
    static constexpr int kTopLevel = 21;

    explicit SkillRules(const GameConfig& config) : config_(config) {}

    // Each fills the answer and returns true when the role's state changed and must be saved.
    bool upSkillLevel(const Request& request, RoleRow& role, Answer& answer) const;
    bool setSkillUse(const Request& request, RoleRow& role, Answer& answer) const;

private:
    const GameConfig& config_;
};

}  // namespace mserver

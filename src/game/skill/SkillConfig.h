#pragma once
// Constants of the skill screens and the skill data handler.
#include "src/moraDefine.h"

namespace mora {

// Top level of a skill line: shown as "神级", nothing above it.
inline constexpr int FULL_LEVEL = 21;
inline constexpr int SKILL_UPGRADE_DRUG_ID = ItemId::SkillDrug;
// The drug of the step from level 20 to the top level.
inline constexpr int SKILL_ADVANCED_DRUG_ID = 1025;
// Ids of one skill line lie closer than this; lines of a class lie at least this far apart.
inline constexpr int SKILL_LINE_SPAN = 30;

namespace UpgradeType {
inline constexpr int eUpgrade = 1;
inline constexpr int eAutoUpgrade = 2;
}  // namespace UpgradeType

// Drugs that one request of each upgrade kind asks to spend.
namespace UseDurgNumber {
inline constexpr int eOnce = 1;
inline constexpr int eAuto = 10;
}  // namespace UseDurgNumber

inline bool isSameSkillLine(int a, int b) {
    const long long d = static_cast<long long>(a) - b;
    return d > -SKILL_LINE_SPAN && d < SKILL_LINE_SPAN;
}

}  // namespace mora

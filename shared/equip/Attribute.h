#pragma once
// The 25 fighting attributes of a role record, in the order both sides count them: each has
// the key of the role record (and of the class growth table) and the name a player reads.
// The first 14 are the main attributes an equipment template carries.
#include <array>
#include <optional>
#include <string_view>

namespace mshared {

class Attribute {
public:
    enum Id {
        Hp,
        Mp,
        PAttackMin,
        PAttackMax,
        MAttackMin,
        MAttackMax,
        TAttackMin,
        TAttackMax,
        PDefenceMin,
        PDefenceMax,
        MDefenceMin,
        MDefenceMax,
        TDefenceMin,
        TDefenceMax,
        Luck,
        Accuracy,
        Dodge,
        Crit,
        CritDam,
        Vertigo,
        Manaprevent,
        Reincarnate,
        Drainlife,
        Honor,
        Kill,
        Count
    };
    static constexpr int kMainCount = TDefenceMax + 1;

    // Role record key ("hp", "pAttack_min", ...); empty for an id outside the table.
    static std::string_view recordKey(int id);
    // What the player reads ("血量", "最小物攻", ...); empty outside the table.
    static std::string_view name(int id);
    static std::optional<Id> byName(std::string_view name);
    static std::optional<Id> byRecordKey(std::string_view key);
};

}  // namespace mshared

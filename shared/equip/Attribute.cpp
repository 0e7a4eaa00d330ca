/*
 * One table serves both directions: an id indexes straight into it, while a key or name is
 * searched for row by row and the row's position becomes the id. The views handed out point at
 * string literals, so they stay valid for the whole run.
 */
#include "shared/equip/Attribute.h"

namespace mshared {
namespace {

struct Row {
    std::string_view key;
    std::string_view name;
};

// Rows must keep the order of Attribute::Id. One row too many does not compile, but a missing one
// would silently leave an empty row at the end.
constexpr std::array<Row, Attribute::Count> kRows = {{
    {"hp", "血量"},
    {"mp", "魔法值"},
    {"pAttack_min", "最小物攻"},
    {"pAttack_max", "最大物攻"},
    {"mAttack_min", "最小魔攻"},
    {"mAttack_max", "最大魔攻"},
    {"tAttack_min", "最小道攻"},
    {"tAttack_max", "最大道攻"},
    {"pDefence_min", "最小物防"},
    {"pDefence_max", "最大物防"},
    {"mDefence_min", "最小魔防"},
    {"mDefence_max", "最大魔防"},
    {"tDefence_min", "最小道防"},
    {"tDefence_max", "最大道防"},
    {"luck", "幸运"},
    {"accuracy", "准确"},
    {"dodge", "闪避"},
    {"crit", "暴击"},
    {"critDam", "暴击伤害"},
    {"vertigo", "眩晕"},
    {"manaprevent", "护体"},
    {"reincarnate", "重生"},
    {"drainlife", "吸血"},
    {"honor", "荣耀值"},
    {"kill", "杀戮值"},
}};

// Field is a pointer to a member of Row, which lets one loop search either column for an exact
// match.
template <class Field>
std::optional<Attribute::Id> find(Field field, std::string_view value) {
    for (size_t i = 0; i < kRows.size(); ++i) {
        if (kRows[i].*field == value) return static_cast<Attribute::Id>(i);
    }
    return std::nullopt;
}

}  // namespace

std::string_view Attribute::recordKey(int id) {
    return id >= 0 && id < Count ? kRows[static_cast<size_t>(id)].key : std::string_view();
}

std::string_view Attribute::name(int id) {
    return id >= 0 && id < Count ? kRows[static_cast<size_t>(id)].name : std::string_view();
}

std::optional<Attribute::Id> Attribute::byName(std::string_view name) {
    return find(&Row::name, name);
}

std::optional<Attribute::Id> Attribute::byRecordKey(std::string_view key) {
    return find(&Row::key, key);
}

}  // namespace mshared

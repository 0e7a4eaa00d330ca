#include "server/game/role/ClassGrowth.h"

#include <array>
#include <cstdint>

namespace mserver {
namespace {

struct Growth {
    const char* key;
    std::array<int64_t, 3> base;  // warrior, magician, taoist at level 1
    std::array<int64_t, 3> gain;  // added per level above 1
};

// Warriors take and deal physical blows, magicians trade life for mana and magic, taoists
// sit between with taoist attack and even defences.
constexpr Growth kGrowth[] = {
    {"hp", {220, 160, 190}, {40, 28, 34}},
    {"mp", {40, 90, 70}, {6, 14, 10}},
    {"pAttack_min", {9, 0, 0}, {2, 0, 0}},
    {"pAttack_max", {15, 0, 0}, {3, 0, 0}},
    {"mAttack_min", {0, 10, 0}, {0, 2, 0}},
    {"mAttack_max", {0, 17, 0}, {0, 4, 0}},
    {"tAttack_min", {0, 0, 8}, {0, 0, 2}},
    {"tAttack_max", {0, 0, 14}, {0, 0, 3}},
    {"pDefence_min", {4, 2, 3}, {1, 1, 1}},
    {"pDefence_max", {8, 5, 6}, {2, 1, 1}},
    {"mDefence_min", {2, 4, 3}, {1, 1, 1}},
    {"mDefence_max", {4, 7, 6}, {1, 2, 1}},
    {"tDefence_min", {2, 2, 3}, {1, 1, 1}},
    {"tDefence_max", {4, 4, 6}, {1, 1, 1}},
    {"accuracy", {10, 10, 10}, {1, 1, 1}},
    {"dodge", {5, 6, 6}, {1, 1, 1}},
    {"luck", {0, 0, 0}, {0, 0, 0}},
    {"honor", {0, 0, 0}, {0, 0, 0}},
    {"kill", {0, 0, 0}, {0, 0, 0}},
    // Rates in hundredths of a percent: 5 % critical rate, 50 % critical damage.
    {"crit", {500, 500, 500}, {0, 0, 0}},
    {"critDam", {5000, 5000, 5000}, {0, 0, 0}},
    {"vertigo", {0, 0, 0}, {0, 0, 0}},
    {"manaprevent", {0, 0, 0}, {0, 0, 0}},
    {"reincarnate", {0, 0, 0}, {0, 0, 0}},
    {"drainlife", {0, 0, 0}, {0, 0, 0}},
};

constexpr int kMaxLevel = 1000;

}  // namespace

std::optional<nlohmann::json> ClassGrowth::attributes(int occupation, int level) {
    if (occupation < 1 || occupation > 3 || level < 1 || level > kMaxLevel) return std::nullopt;
    const auto c = static_cast<size_t>(occupation - 1);
    nlohmann::json fields = nlohmann::json::object();
    for (const auto& g : kGrowth) fields[g.key] = g.base[c] + g.gain[c] * (level - 1);
    return fields;
}

}  // namespace mserver

/*
 * Computes in whole numbers what a soul adds, with percents in units of one ten-thousandth. A
 * fixed table pairs the low and high ends of each main attribute and names the figure that decides
 * whether the pair gives a line; both ends then go through the same ceiling. Two separate lookups
 * map property kinds to role attributes, and the spirit share rounds down where engraving rounds
 * up. Nothing is kept between calls.
 */
#include "shared/soul/SoulEngraving.h"

namespace mshared {
namespace {

constexpr int64_t kWhole = 10000;

struct Row {
    // Low and high are indices into the caller's main array, so both must stay below kMainCount. A
    // single figure repeats its id in all three places.
    Attribute::Id low;
    Attribute::Id high;
    Attribute::Id tested;
    bool range;
};
// The order here is the order of the lines returned.
constexpr Row kRows[] = {
    {Attribute::Hp, Attribute::Hp, Attribute::Hp, false},
    {Attribute::Mp, Attribute::Mp, Attribute::Mp, false},
    // Attacks are tested on their maximum, defences on their minimum.
    {Attribute::PAttackMin, Attribute::PAttackMax, Attribute::PAttackMax, true},
    {Attribute::MAttackMin, Attribute::MAttackMax, Attribute::MAttackMax, true},
    {Attribute::TAttackMin, Attribute::TAttackMax, Attribute::TAttackMax, true},
    {Attribute::PDefenceMin, Attribute::PDefenceMax, Attribute::PDefenceMin, true},
    {Attribute::MDefenceMin, Attribute::MDefenceMax, Attribute::MDefenceMin, true},
    {Attribute::TDefenceMin, Attribute::TDefenceMax, Attribute::TDefenceMin, true},
};

// Division in C++ cuts toward zero, so a negative inexact quotient needs one less. For -8400 /
// 10000 it gives 0 with a remainder, and the result is -1; engraved negates that to get the
// ceiling 1.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

int64_t SoulEngraving::engraved(int64_t value, int64_t percent) {
    // Whole numbers throughout: 100 x 700 / 10000 is 7, where 100 x 0.07 in floating point
    // rounds up to 8.
    return -floorDiv(-value * percent, kWhole);
}

std::vector<SoulEngraving::Line> SoulEngraving::lines(
    const std::array<int, Attribute::kMainCount>& main, int64_t percent) {
    std::vector<Line> out;
    for (const Row& row : kRows) {
        if (main[static_cast<size_t>(row.tested)] == 0) continue;
        // Once the tested figure passes, both ends are kept even if the other one is 0.
        out.push_back({row.low, row.high, engraved(main[static_cast<size_t>(row.low)], percent),
                       engraved(main[static_cast<size_t>(row.high)], percent), row.range});
    }
    return out;
}

std::optional<Attribute::Id> SoulEngraving::randomInto(int kind) {
    constexpr Attribute::Id kInto[] = {
        Attribute::Accuracy, Attribute::Dodge,       Attribute::CritDam,    Attribute::Drainlife,
        Attribute::Vertigo,  Attribute::Reincarnate, Attribute::Manaprevent};
    // Kinds count from 1 while the array counts from 0; kind 8 has no entry and ends here too.
    if (kind < 1 || kind > 7) return std::nullopt;
    return kInto[kind - 1];
}

std::vector<Attribute::Id> SoulEngraving::spiritInto(int kind) {
    switch (kind) {
        case 1:
            return {Attribute::Hp};
        case 2:
            return {Attribute::Mp};
        case 3:
            return {Attribute::PAttackMin, Attribute::PAttackMax};
        case 4:
            return {Attribute::MAttackMin, Attribute::MAttackMax};
        case 5:
            return {Attribute::TAttackMin, Attribute::TAttackMax};
        case 6:
            return {Attribute::PDefenceMin, Attribute::PDefenceMax};
        case 7:
            return {Attribute::MDefenceMin, Attribute::MDefenceMax};
        case 8:
            return {Attribute::TDefenceMin, Attribute::TDefenceMax};
        default:
            return {};
    }
}

// Each step drops its fraction, so the raise works on a whole share: 199 x 100 / 10000 gives 1,
// and a power of 10000 doubles that to 2, not to 3 as 3.98 cut once would give.
int64_t SoulEngraving::spiritShare(int64_t base, int64_t value, int64_t gradePercent) {
    // In two steps so that no product leaves 64 bits for figures of the wire's range.
    const int64_t share = floorDiv(base * value, kWhole);
    return floorDiv(share * (kWhole + gradePercent), kWhole);
}

}  // namespace mshared

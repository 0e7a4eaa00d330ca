#pragma once
// What a worn soul adds, as its card lists it and the service counts it: a share of the main
// attributes of the piece worn on its slot, its random properties onto the rates, and its
// spirit properties, each unlocked at ten levels a position, as a percent of the role's own
// attribute raised by the guide-soul power. Percents are in hundredths of a percent.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "shared/equip/Attribute.h"

namespace mshared {

class SoulEngraving {
public:
    static constexpr int kKinds = 8;
    static constexpr int kLevelsPerPosition = 10;

    // One engraved line: life and mana stand alone (high == low), the attacks and defences
    // as a range.
    struct Line {
        Attribute::Id low;
        Attribute::Id high;
        int64_t lowValue = 0;
        int64_t highValue = 0;
        bool range = false;
    };

    // ceil(value x percent / 10000), in whole numbers.
    static int64_t engraved(int64_t value, int64_t percent);
    // The lines of a piece's main attributes (Attribute order Hp .. TDefenceMax) at that
    // percent: life and mana when not 0, the attacks when their maximum is not 0, the
    // defences when their minimum is not 0.
    static std::vector<Line> lines(const std::array<int, Attribute::kMainCount>& main,
                                   int64_t percent);

    // Whether the spirit property at position 1-8 works at that soul level.
    static bool spiritUnlocked(int level, int position) {
        return level >= kLevelsPerPosition * position;
    }
    // The role attribute a random property kind 1-8 raises; none for the experience bonus
    // and for kinds outside the table.
    static std::optional<Attribute::Id> randomInto(int kind);
    // The role attributes a spirit kind 1-8 raises (both ends of a range); empty outside.
    static std::vector<Attribute::Id> spiritInto(int kind);
    // What a spirit value adds to a base figure: base x value / 10000 x (1 + power / 10000),
    // rounded down.
    static int64_t spiritShare(int64_t base, int64_t value, int64_t gradePercent);
};

}  // namespace mshared

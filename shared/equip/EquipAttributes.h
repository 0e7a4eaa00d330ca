#pragma once
// What one piece of equipment adds to its wearer: its template's main attributes, raised by
// the strengthen steps up to its strengthen level, then its best attributes, raised by its
// refining. The card lists these lines and the service adds them to the role, so both take
// them from here.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shared/equip/Attribute.h"

namespace mshared {

class EquipAttributes {
public:
    // What one strengthen step may add; both sides refuse table rows beyond it.
    static constexpr int kMaxStepPercent = 1000;

    struct Best {
        std::string name;
        int value = 0;
    };
    struct Piece {
        // The template's, in Attribute order Hp .. TDefenceMax.
        std::array<int, Attribute::kMainCount> main{};
        std::vector<Best> best;
        // The five refine tiers together, in percent.
        int refinePercent = 0;
    };
    struct Line {
        // Empty for a best attribute whose name no attribute has: shown, but adding nothing.
        std::optional<Attribute::Id> attr;
        std::string name;
        int value = 0;
        bool best = false;
    };

    // The strengthen table as (level, percent) rows, made into steps: steps[l] is what the
    // step from level l to l + 1 adds, in percent. Rows count from level 0 without a gap;
    // rows past a gap, and a second row of a level, are dropped.
    static std::vector<int> steps(std::vector<std::pair<int, int>> rows);
    // How much the main attributes are raised at a strengthen level, in percent: every step
    // below it (a level past the table counts them all, one below 1 none).
    static int64_t strengthenPercent(const std::vector<int>& steps, int level);
    // The piece at that strengthen level: each main attribute that is not 0, raised and
    // rounded down, then every best attribute with ceil(value x refine / 100) added.
    static std::vector<Line> lines(const Piece& piece, const std::vector<int>& steps, int level);
};

}  // namespace mshared

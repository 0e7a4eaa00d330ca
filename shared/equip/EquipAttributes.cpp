/*
 * Computes the lines of one piece in 64-bit arithmetic and narrows each value to int only at the
 * end. The strengthen table is first made into gapless steps, whose sum up to the level raises the
 * main attributes. The best attributes take no part in that and grow by the refine percent alone.
 */
#include "shared/equip/EquipAttributes.h"

#include <algorithm>
#include <climits>

namespace mshared {
namespace {

int clampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

std::vector<int> EquipAttributes::steps(std::vector<std::pair<int, int>> rows) {
    // The stable sort keeps rows of one level in their given order, so the first wins: (0,5),
    // (0,8), (1,6) becomes 5, 6.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> out;
    for (const auto& [level, percent] : rows) {
        if (level == static_cast<int>(out.size())) {
            out.push_back(percent);
        } else if (level > static_cast<int>(out.size())) {
            break;
        }
    }
    return out;
}

int64_t EquipAttributes::strengthenPercent(const std::vector<int>& steps, int level) {
    int64_t sum = 0;
    const size_t upTo = std::min<size_t>(steps.size(), static_cast<size_t>(std::max(level, 0)));
    for (size_t l = 0; l < upTo; ++l) sum += steps[l];
    return sum;
}

std::vector<EquipAttributes::Line> EquipAttributes::lines(const Piece& piece,
                                                          const std::vector<int>& steps,
                                                          int level) {
    std::vector<Line> out;
    const int64_t percent = 100 + strengthenPercent(steps, level);
    for (int id = 0; id < Attribute::kMainCount; ++id) {
        const int64_t base = piece.main[static_cast<size_t>(id)];
        if (base == 0) continue;
        // For example, 27 at 150 percent is 4050 / 100, so 40.
        out.push_back({static_cast<Attribute::Id>(id), std::string(Attribute::name(id)),
                       clampToInt(base * percent / 100), false});
    }
    for (const Best& best : piece.best) {
        const int64_t v = best.value;
        const int64_t raised = v * piece.refinePercent;
        // Adding 99 rounds up: 10 at 27 percent is (270 + 99) / 100, so 3. A product of 0 or less
        // adds nothing.
        const int64_t bonus = raised > 0 ? (raised + 99) / 100 : 0;
        out.push_back({Attribute::byName(best.name), best.name, clampToInt(v + bonus), true});
    }
    return out;
}

}  // namespace mshared

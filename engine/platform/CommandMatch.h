#pragma once
// Which commands of this frame repeat a command of the last one, in the same order: the
// longest common subsequence of the two lists (Myers' difference, trimmed of the common
// start and end), so that a draw inserted, removed or changed leaves every other draw matched.
#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

class CommandMatch {
public:
    // `same(i, j)`: old command i draws what new command j draws. Returns false when more
    // than `maxEdits` insertions and removals separate the lists (then nothing is matched).
    static bool run(size_t oldCount, size_t newCount,
                    const std::function<bool(size_t, size_t)>& same, size_t maxEdits,
                    std::vector<bool>& oldMatched, std::vector<bool>& newMatched);
};

}  // namespace engine

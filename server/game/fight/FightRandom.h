#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

namespace mserver {

// The one source of chance in fights, so a fight repeats exactly for a given seed. Chances
// are in hundredths of a percent, like the role's rate attributes.
class FightRandom {
public:
    static constexpr int64_t kCertain = 10000;

    explicit FightRandom(uint64_t seed) : engine_(seed) {}

    // A whole number in [lo, hi]; lo when hi < lo.
    int64_t between(int64_t lo, int64_t hi) {
        if (hi <= lo) return lo;
        const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
        // Rejection keeps every value equally likely.
        const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        uint64_t draw = engine_();
        while (draw >= limit) draw = engine_();
        return lo + static_cast<int64_t>(draw % span);
    }
    bool chance(int64_t rate) {
        if (rate <= 0) return false;
        if (rate >= kCertain) return true;
        return between(1, kCertain) <= rate;
    }
    uint64_t next() { return engine_(); }
    // The index of an entry drawn by the weights (each 0 or more, their total above 0); the
    // last index when the total is not positive.
    template <class List, class Weight>
    size_t byWeight(const List& list, Weight weightOf) {
        int64_t total = 0;
        for (const auto& entry : list) total += weightOf(entry);
        if (list.empty()) return 0;
        int64_t pick = between(1, total);
        size_t at = 0;
        for (const auto& entry : list) {
            pick -= weightOf(entry);
            if (pick <= 0) return at;
            ++at;
        }
        return list.size() - 1;
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace mserver

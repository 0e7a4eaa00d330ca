#pragma once

#include <cstdint>
#include <unordered_map>

namespace mserver {

// At most one fight answer per request phase of a role. The client's battle layer asks once
// a second until a record comes, replays it one attack per tick, rests and asks again;
// requests it sent before the record arrived must not bring a second record that cuts the
// first one short. So after a record of n ticks sent at second t, the role's fight requests
// before t + floor(n * tick) + pause are dropped. The pause is a second shorter than the
// client's rest, for the whole-second clock. The window belongs to the role, not to the
// connection: a new connection, or several at once, fight no faster.
class FightPacer {
public:
    FightPacer(int64_t tenthsPerTick, int64_t pauseSeconds)
        : tenthsPerTick_(tenthsPerTick), pauseSeconds_(pauseSeconds) {}

    bool admits(int64_t roleId, int64_t now) const;
    void sent(int64_t roleId, int64_t now, int64_t ticks);

private:
    int64_t tenthsPerTick_;
    int64_t pauseSeconds_;
    std::unordered_map<int64_t, int64_t> until_;
};

}  // namespace mserver

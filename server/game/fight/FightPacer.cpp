#include "server/game/fight/FightPacer.h"

namespace mserver {

bool FightPacer::admits(int64_t roleId, int64_t now) const {
    auto it = until_.find(roleId);
    return it == until_.end() || now >= it->second;
}

void FightPacer::sent(int64_t roleId, int64_t now, int64_t ticks) {
    // Windows that have closed are forgotten now and then, so the table stays as large as the
    // roles fighting at the moment.
    if (until_.size() >= 1024 && until_.size() % 256 == 0) {
        std::erase_if(until_, [now](const auto& entry) { return entry.second <= now; });
    }
    until_[roleId] = now + ticks * tenthsPerTick_ / 10 + pauseSeconds_;
}

}  // namespace mserver

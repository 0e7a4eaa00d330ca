#include "server/game/fight/FightPacer.h"

namespace mserver {

bool FightPacer::admits(const void* session, int64_t now) const {
    auto it = until_.find(session);
    return it == until_.end() || now >= it->second;
}

void FightPacer::sent(const void* session, int64_t now, int64_t ticks) {
    until_[session] = now + ticks * tenthsPerTick_ / 10 + pauseSeconds_;
}

}  // namespace mserver

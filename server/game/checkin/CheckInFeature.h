#pragma once

#include "server/game/GameFeature.h"

namespace mserver {

// The daily check-in (package 105): three check-ins a day, one in each slot of the server's
// day (to 12:00, to 18:00, to 24:00 in the zone of daily_reset.json), each worth level × 1000
// × its number in gold, the third also 100 gems. The day's counters go back to "0" with the
// daily reset.
class CheckInFeature : public GameFeature {
public:
    static constexpr int kCode = 105;
    static constexpr int kSlots = 3;
    static constexpr int64_t kGoldPerLevel = 1000;
    static constexpr int64_t kLastCheckInGems = 100;

    using GameFeature::GameFeature;

    void registerRequests(RequestRouter& router) override;

    // The slot (1 to 3) of a second of the day.
    static int slotOf(int64_t secondOfDay);

private:
    void signedReward(const ConnectionPtr& connection, const Request& request);
};

}  // namespace mserver

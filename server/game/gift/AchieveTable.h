#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/game/giftcode/GiftAward.h"

namespace mserver {

// The achievements of achievement.json, shipped with the client too: an id, a type 1-7
// (VIP level, level, power, tripod level, arena rank, login days, map boss), the threshold
// and an id-count award ("1|50,1020|2": id 1 gems, 2 gold, else a tools id). A type's rows
// are reached one after another in table order.
class AchieveTable {
public:
    static constexpr int kTypes = 7;

    struct Achievement {
        int id = 0;
        int type = 0;
        int64_t condition = 0;
        std::string idCount;  // as the client reads and credits it
        GiftAward award;      // the same, as the service credits it
    };

    // Every row must read whole, with a unique id, a known type and an award of tools the
    // tables hold, gems or gold.
    static std::optional<AchieveTable> load(const std::filesystem::path& dir, std::string& error);

    // The rows of a type 1-7 in their order; none for another.
    const std::vector<Achievement>& ofType(int type) const;
    const Achievement* byId(int id) const;

private:
    std::vector<std::vector<Achievement>> types_ = std::vector<std::vector<Achievement>>(kTypes);
};

}  // namespace mserver

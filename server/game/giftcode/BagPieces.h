#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace mserver {

// New pieces for a role's bags outside fights: equipment templates become fresh pieces in
// the equipment bag, soul ids fresh souls (level 0, no properties yet) in the soul bag. Gift
// codes are the first to hand pieces out; once the equipment and soul features make pieces
// of their own, this is the one place to hand over to them.
class BagPieces {
public:
    // (template or soul id, how many)
    using Order = std::vector<std::pair<int, int64_t>>;

    // Adds the pieces to the state. Refused with 3005, the state untouched, when the
    // equipment does not fit the bag ("packageCapacity" of the record). newEquipment gets
    // the bag entries made.
    static std::optional<int> add(const nlohmann::json& record, nlohmann::json& state,
                                  const Order& equipment, const Order& souls,
                                  const std::function<int64_t()>& nextEquipId,
                                  const std::function<int64_t()>& nextSoulId,
                                  nlohmann::json& newEquipment);
};

}  // namespace mserver

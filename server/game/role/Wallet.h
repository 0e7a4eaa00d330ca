#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "server/game/activity/OpeningFigures.h"

namespace mserver {

struct GameContext;

// The one way the service takes gems from a role. Every request that costs gems prices its
// purchase with cost() and pays with spendGems() on the role's record, so that what a role
// spends is reckoned in one place: the role's "totalCost" and, in its game server's first
// six days, the server-opening events' spending.
class Wallet {
public:
    using When = OpeningFigures::When;

    // unitPrice × count in 64 bits; empty when either is negative or the product does not
    // fit, which no role can pay.
    static std::optional<int64_t> cost(int64_t unitPrice, int64_t count);
    // Takes amount gems from the record's "gem" and adds them to its totals. False, leaving
    // the record as it was, when the role holds fewer gems or the amount is negative.
    static bool spendGems(nlohmann::json& record, int64_t amount, const When& when);
    // Adds gems to the record the way awards are credited, so the wire's range holds: empty,
    // or the refusal (3022 past the range) with the record as it was.
    static std::optional<int> creditGems(nlohmann::json& record, nlohmann::json& state,
                                         int64_t gems);
    // Now, on the game server of the context.
    static When now(const GameContext& context);
    // What a spend changed in the record, for the answer's "roleMerge": the gems left and
    // the spending total the client shows.
    static nlohmann::json spent(const nlohmann::json& record);
};

}  // namespace mserver

#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

namespace mserver {

// The one way the service takes gems from a role. Every request that costs gems (the mall
// first, then each feature that sells or charges for gems) prices its purchase with cost()
// and pays with spendGems() on the role's record, so that what a role spends is reckoned in
// one place: a feature that keeps spending totals adds them here, not at each spender.
class Wallet {
public:
    // unitPrice × count in 64 bits; empty when either is negative or the product does not
    // fit, which no role can pay.
    static std::optional<int64_t> cost(int64_t unitPrice, int64_t count);
    // Takes amount gems from the record's "gem". False, leaving the record as it was, when
    // the role holds fewer gems or the amount is negative.
    static bool spendGems(nlohmann::json& record, int64_t amount);
};

}  // namespace mserver

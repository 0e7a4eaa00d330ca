/*
 * Prices purchases, takes gems and credits them on a role's record. A purchase runs cost(), then
 * spendGems() with the time from now(), then spent() for the answer; saving the record is left to
 * the caller.
 */
#include "server/game/role/Wallet.h"

#include "server/game/GameContext.h"
#include "server/game/StoredJson.h"
#include "server/game/giftcode/GiftAward.h"
#include "server/net/ErrorCode.h"

namespace mserver {

std::optional<int64_t> Wallet::cost(int64_t unitPrice, int64_t count) {
    int64_t total = 0;
    // The builtin returns true when the product does not fit in 64 bits, so total is used only
    // when exact.
    if (unitPrice < 0 || count < 0 || __builtin_mul_overflow(unitPrice, count, &total)) {
        return std::nullopt;
    }
    return total;
}

bool Wallet::spendGems(nlohmann::json& record, int64_t amount, const When& when) {
    const int64_t held = StoredJson::integer(record, "gem");
    // Both checks come before the first write, so a refusal leaves the gems and totals untouched.
    if (amount < 0 || held < amount) return false;
    record["gem"] = held - amount;
    // Spent gems were held gems, so the total stays within what a role ever held.
    record["totalCost"] = StoredJson::integer(record, "totalCost") + amount;
    OpeningFigures::addSpent(record, amount, when);
    return true;
}

nlohmann::json Wallet::spent(const nlohmann::json& record) {
    return {{"gem", StoredJson::integer(record, "gem")},
            {"totalCost", StoredJson::integer(record, "totalCost")}};
}

std::optional<int> Wallet::creditGems(nlohmann::json& record, nlohmann::json& state, int64_t gems) {
    // Credited as an award text, so GiftAward's own checks apply; a text it cannot parse is
    // refused before the record is touched.
    auto award = GiftAward::parse("4#1|" + std::to_string(gems));
    if (!award) return ErrorCode::eREC_ItemError;
    GiftAward::Credited credited;
    return award->credit(
        record, state, [] { return int64_t{0}; }, [] { return int64_t{0}; }, credited);
}

Wallet::When Wallet::now(const GameContext& context) {
    return When{context.clock(), context.info.openedAt};
}

}  // namespace mserver

/*
 * Turns the JSON reward table into bands and looks ranks up in them. Parsing refuses the whole
 * table at the first bad row, so a table it returns has at least one band and strictly rising
 * bounds. The lookup relies on that order.
 */
#include "shared/arena/ArenaBands.h"

#include <limits>

namespace mshared {
namespace {

// Reading as long long lets 2147483648 be refused instead of wrapping into an int. A value such as
// 5.0 or "5" is no JSON integer and is refused too.
std::optional<int> count(const nlohmann::json& row, const char* key, int min) {
    auto it = row.find(key);
    if (it == row.end() || !it->is_number_integer()) return std::nullopt;
    const auto value = it->get<long long>();
    if (value < min || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

std::optional<ArenaBands> ArenaBands::fromJson(const nlohmann::json& rows, std::string& error) {
    if (!rows.is_array() || rows.empty()) {
        error = "arena_rewards.json: not a list of bands";
        return std::nullopt;
    }
    ArenaBands out;
    for (const auto& row : rows) {
        // Each field is read only when the one before it was good, so yinhun alone tells whether
        // all five can be dereferenced.
        auto upTo = row.is_object() ? count(row, "upTo", 1) : std::nullopt;
        auto stones = upTo ? count(row, "stones", 0) : std::nullopt;
        auto gems = stones ? count(row, "gems", 0) : std::nullopt;
        auto tiangong = gems ? count(row, "tiangong", 0) : std::nullopt;
        auto yinhun = tiangong ? count(row, "yinhun", 0) : std::nullopt;
        if (!yinhun) {
            error = "arena_rewards.json: a band needs upTo (1 or more) and four counts";
            return std::nullopt;
        }
        if (!out.bands_.empty() && *upTo <= out.bands_.back().upTo) {
            error = "arena_rewards.json: the upper bounds must rise";
            return std::nullopt;
        }
        out.bands_.push_back(Band{*upTo, *stones, *gems, *tiangong, *yinhun});
    }
    return out;
}

// With bounds 5 and 20, rank 6 fails the first test and gets the second band.
ArenaBands::Band ArenaBands::of(long long rank) const {
    if (rank < 1) return Band{};
    for (const Band& band : bands_)
        if (rank <= band.upTo) return band;
    return Band{};
}

}  // namespace mshared

/*
 * Loads the wheel's slots and rules and turns a random number into a slot. load() joins the rows
 * of lottery.json with the weights of lottery_rules.json by position, adds the weights up and
 * returns tables only when every row has passed. slotAt() then walks the same weights, so the
 * numbers it is given must come from 1 to that total.
 */
#include "server/game/lottery/LotteryTables.h"

#include <climits>

#include "server/game/GameConfig.h"
#include "server/game/StoredJson.h"

namespace mserver {
namespace {

using nlohmann::json;

// Well below the wire's range, so the total of the weights cannot overflow.
constexpr int64_t kMaxWeight = 1000000;

// Bounds are inclusive, and an absent value stays absent, so one test covers both.
std::optional<int64_t> within(std::optional<int64_t> value, int64_t min, int64_t max) {
    return value && *value >= min && *value <= max ? value : std::nullopt;
}

}  // namespace

std::optional<LotteryTables> LotteryTables::load(const std::filesystem::path& dir,
                                                 std::string& error) {
    auto catalogue = GiftAward::Catalogue::load(dir, error);
    if (!catalogue) return std::nullopt;
    auto rows = GameConfig::loadTable(dir, "lottery");
    auto rules = StoredJson::file(dir / "lottery_rules.json");
    if (!rows || !rules || !rules->is_object()) {
        error = "lottery.json or lottery_rules.json is missing or not JSON";
        return std::nullopt;
    }
    LotteryTables tables;
    auto freeDraws = within(StoredJson::findInteger(*rules, "freeDraws"), 0, 1000);
    auto price = within(StoredJson::findInteger(*rules, "drawPrice"), 0, INT32_MAX);
    auto weights = rules->find("weights");
    if (!freeDraws || !price || weights == rules->end() || !weights->is_array() ||
        weights->size() != rows->size() || rows->empty()) {
        error = "lottery_rules.json needs the free draws, the price and one weight per slot";
        return std::nullopt;
    }
    for (size_t i = 0; i < rows->size(); ++i) {
        const json& row = (*rows)[i];
        const std::string where = "lottery.json row " + std::to_string(i + 1);
        auto id = within(StoredJson::findInteger(row, "id"), 1, INT32_MAX);
        auto text = row.is_object() ? row.find("award") : row.end();
        // A bad id also leaves award empty, so the test below covers it without naming it.
        auto award = id && text != row.end() && text->is_string()
                         ? GiftAward::parse(text->get<std::string>())
                         : std::nullopt;
        const json& weight = (*weights)[i];
        // The type is tested before get(), so a weight given as text or a fraction ends in the
        // error message.
        if (!award || award->entries().empty() || !weight.is_number_integer() ||
            weight.get<int64_t>() < 0 || weight.get<int64_t>() > kMaxWeight) {
            error = where + ": needs an id, an award and a weight of 0 to " +
                    std::to_string(kMaxWeight);
            return std::nullopt;
        }
        // Only this first entry is kept and checked against the catalogue; later entries of the
        // row need to parse but are never given.
        GiftAward prize = GiftAward::single(award->entries().front());
        if (auto refusal = catalogue->refusal(prize)) {
            error = where + ": " + *refusal;
            return std::nullopt;
        }
        tables.slots_.push_back({static_cast<int>(*id), prize, weight.get<int64_t>()});
        tables.totalWeight_ += weight.get<int64_t>();
    }
    // Without any weight there would be no number from 1 to the total to draw.
    if (tables.totalWeight_ <= 0) {
        error = "lottery_rules.json: every weight is 0";
        return std::nullopt;
    }
    tables.freeDraws_ = *freeDraws;
    tables.drawPrice_ = *price;
    return tables;
}

// Takes the weights off the mark until it is used up. With weights 10, 0 and 5, mark 10 gives slot
// 1, while mark 11 leaves 1 after the first slot, still 1 after the second, and ends in slot 3. A
// slot of weight 0 is never chosen.
int LotteryTables::slotAt(int64_t mark) const {
    for (size_t i = 0; i < slots_.size(); ++i) {
        mark -= slots_[i].weight;
        if (mark <= 0) return static_cast<int>(i + 1);
    }
    // Reached only by a mark above the total weight.
    return static_cast<int>(slots_.size());
}

}  // namespace mserver

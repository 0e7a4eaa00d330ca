/*
 * Turns the two exploration files into lookups by city and by option, and rolls a city's reward.
 * load() reads the files and fromJson() checks them, refusing the whole table at the first bad
 * row, so no half-read table comes into use. A city is kept only with at least one reward entry of
 * positive weight, which roll() relies on when it draws.
 */
#include "server/game/exploration/ExplorationTables.h"

#include "server/game/StoredJson.h"
#include "server/game/fight/FightRandom.h"
#include "server/game/giftcode/GiftAward.h"

namespace mserver {
namespace {

using nlohmann::json;

constexpr int64_t kWireMax = INT32_MAX;
constexpr int64_t kHour = 3600;

// The entries of a weighted award string with a positive count and weight, of the kinds the
// service credits; false when none is left.
bool readReward(const std::string& text, std::vector<ExplorationTables::Weighted>& out) {
    std::size_t pos = 0;
    while (auto entry = mshared::nextAwardEntry(text, pos)) {
        // nextAwardEntry has moved the position past the entry, and the weight is read from there,
        // so the two calls must stay in this order.
        auto weight = mshared::awardWeightAt(text, pos);
        const bool creditable = entry->type == GiftAward::Tools ||
                                (entry->type == GiftAward::Special &&
                                 (entry->id == GiftAward::kGems || entry->id == GiftAward::kGold));
        // Entries that fail are dropped without refusing the row, and the chances shift to the
        // rest: of weights 10 and 90 with the 90 dropped, the other entry is drawn each time.
        if (weight && *weight > 0 && entry->count > 0 && creditable)
            out.push_back({*entry, *weight});
    }
    return !out.empty();
}

}  // namespace

std::optional<ExplorationTables> ExplorationTables::load(const std::filesystem::path& dir,
                                                         std::string& error) {
    auto cities = StoredJson::file(dir / "exploration_map.json");
    auto costs = StoredJson::file(dir / "exploration_cost.json");
    if (!cities || !costs) {
        error = "exploration_map.json or exploration_cost.json is missing or not JSON";
        return std::nullopt;
    }
    return fromJson(*cities, *costs, error);
}

std::optional<ExplorationTables> ExplorationTables::fromJson(const json& cities, const json& costs,
                                                             std::string& error) {
    if (!cities.is_array() || !costs.is_array()) {
        error = "exploration_map.json and exploration_cost.json must be lists of rows";
        return std::nullopt;
    }
    ExplorationTables out;
    for (const json& row : cities) {
        City city;
        auto id = StoredJson::findIntegerWithin(row, "map_id", 111, 118);
        auto level = StoredJson::findIntegerWithin(row, "level", 0, kWireMax);
        auto fight = StoredJson::findIntegerWithin(row, "fight", 0, kWireMax);
        // Established first because indexing a constant json object with a missing key is
        // undefined; the condition below tests this flag before it touches the reward.
        const bool text = row.is_object() && row.contains("reward") && row["reward"].is_string();
        if (!id || !level || !fight || !text ||
            !readReward(row["reward"].get<std::string>(), city.reward)) {
            error = "exploration_map.json has a row without a city 111-118, its needs or a reward";
            return std::nullopt;
        }
        city.id = static_cast<int>(*id);
        city.level = *level;
        city.fight = *fight;
        // A second row for the same city replaces the first.
        out.cities_[*id] = std::move(city);
    }
    for (const json& row : costs) {
        auto number = StoredJson::findIntegerWithin(row, "option", 1, 3);
        // Thirty days are 720 hours, so this limit also bounds one collection to 720 draws.
        auto needTime = StoredJson::findIntegerWithin(row, "need_time", 1, 30LL * 24 * kHour);
        auto cost = StoredJson::findIntegerWithin(row, "cost", 0, kWireMax);
        if (!number || !needTime || !cost) {
            error = "exploration_cost.json has a row without an option 1-3, a time or a cost";
            return std::nullopt;
        }
        // A cost of 0 is accepted and makes the option free. Options without a row are not an
        // error here; option() gives null for them.
        out.options_[*number] = {*needTime, *cost};
    }
    return out;
}

// The pointer leads into this table and must not outlive it; null means that the table has no such
// city.
const ExplorationTables::City* ExplorationTables::city(int64_t id) const {
    auto it = cities_.find(id);
    return it == cities_.end() ? nullptr : &it->second;
}

const ExplorationTables::Option* ExplorationTables::option(int64_t number) const {
    auto it = options_.find(number);
    return it == options_.end() ? nullptr : &it->second;
}

std::vector<mshared::AwardEntry> ExplorationTables::roll(const City& city, const Option& option,
                                                         FightRandom& random) const {
    std::vector<mshared::AwardEntry> rolled;
    // Rounds up to started hours: 3600 s give 7199 / 3600 = 1 draw, and 5400 s give 8999 / 3600 =
    // 2. The shortest time allowed, one second, still gives one.
    const int64_t hours = (option.needTime + kHour - 1) / kHour;
    // Each draw uses the full list again, so the same entry can come up several times; awardText
    // adds such repeats together.
    for (int64_t i = 0; i < hours; ++i)
        rolled.push_back(
            city.reward[random.byWeight(city.reward, [](const Weighted& w) { return w.weight; })]
                .award);
    return rolled;
}

}  // namespace mserver

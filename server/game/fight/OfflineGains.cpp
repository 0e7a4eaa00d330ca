/*
 * Replays a stretch of time as a series of fights and sums up what they brought, and converts that
 * summary to and from JSON. OfflineGains::run asks the runner for one fight after another on the
 * same record and state, adding experience, gold and loot to the totals. The loot figures are
 * copied into the summary only after the last fight, once the loot is complete.
 */
#include "server/game/fight/OfflineGains.h"

#include <algorithm>

#include "server/game/fight/FightRunner.h"

namespace mserver {
namespace {

using nlohmann::json;

constexpr int64_t kWireMax = INT32_MAX;

// Keeps a number within 0 and the 32-bit maximum; a larger total is sent as that maximum, and
// reads back as such.
int64_t capped(int64_t value) {
    return std::clamp<int64_t>(value, 0, kWireMax);
}

}  // namespace

json OfflineGains::Summary::toJson() const {
    json out = {{"offlineTime", capped(seconds)},  {"battleNumber", capped(fights)},
                {"fallExperience", capped(exp)},   {"money", capped(gold)},
                {"fallItemNumber", capped(items)}, {"equipCountByColor", json::array()},
                {"equipSellNumber", capped(sold)}, {"equipSellPrice", capped(saleGold)}};
    for (int64_t count : byColor) out["equipCountByColor"].push_back(capped(count));
    if (level) out["level"] = *level;
    return out;
}

// All or nothing: one missing or non-integer number, or a colour list of another length, rejects
// the whole value. Only the level may be absent. The table points into s, so the loop fills the
// summary directly.
std::optional<OfflineGains::Summary> OfflineGains::Summary::fromJson(const json& value) {
    if (!value.is_object()) return std::nullopt;
    Summary s;
    struct Field {
        const char* key;
        int64_t* to;
    } fields[] = {{"offlineTime", &s.seconds},    {"battleNumber", &s.fights},
                  {"fallExperience", &s.exp},     {"money", &s.gold},
                  {"fallItemNumber", &s.items},   {"equipSellNumber", &s.sold},
                  {"equipSellPrice", &s.saleGold}};
    for (const auto& f : fields) {
        auto it = value.find(f.key);
        if (it == value.end() || !it->is_number_integer()) return std::nullopt;
        *f.to = it->get<int64_t>();
    }
    auto colors = value.find("equipCountByColor");
    if (colors == value.end() || !colors->is_array() || colors->size() != s.byColor.size()) {
        return std::nullopt;
    }
    for (size_t i = 0; i < s.byColor.size(); ++i) {
        if (!(*colors)[i].is_number_integer()) return std::nullopt;
        s.byColor[i] = (*colors)[i].get<int64_t>();
    }
    if (auto level = value.find("level"); level != value.end()) {
        if (!level->is_number_integer()) return std::nullopt;
        s.level = level->get<int64_t>();
    }
    return s;
}

void OfflineGains::Summary::add(const Summary& later) {
    seconds += later.seconds;
    fights += later.fights;
    // The level is a state, not an amount: the later one replaces the earlier, and without a later
    // one the earlier stays.
    if (later.level) level = later.level;
    exp += later.exp;
    gold += later.gold;
    items += later.items;
    for (size_t i = 0; i < byColor.size(); ++i) byColor[i] += later.byColor[i];
    sold += later.sold;
    saleGold += later.saleGold;
}

OfflineGains::Gains OfflineGains::run(const FightRunner& runner, json& record, json& state,
                                      int mapIndex, int64_t seconds, FightRandom& random) {
    const auto& n = runner.rules().numbers();
    Gains gains;
    gains.summary.seconds = seconds;
    int64_t used = 0;
    // The time is checked before a fight, so the last one may run past the end. At 12 seconds a
    // fight, 100 seconds allow nine: after eight, 96 are used and one more starts.
    while (used < seconds && gains.summary.fights < n.offlineMaxFights) {
        auto outcome = runner.fight(record, state, mapIndex, FightRunner::Foe::Monsters, random);
        if (!outcome) break;
        ++gains.summary.fights;
        // Ticks become tenths of a second, then whole seconds rounded down: 45 ticks of 2 tenths
        // are 9 seconds, plus the rest.
        used += outcome->record.replayTicks() * n.tenthsPerTick / 10 + n.restSeconds;
        gains.summary.exp += outcome->exp;
        gains.summary.gold += outcome->gold;
        if (outcome->levelled) {
            // Read right after the fight that raised it, so the last rise is the one that stands.
            gains.summary.level = record.value("level", json(1)).get<int64_t>();
        }
        gains.learned |= outcome->learned;
        gains.loot.add(outcome->loot);
    }
    gains.summary.items = gains.loot.toolCount();
    gains.summary.byColor = gains.loot.byColor;
    gains.summary.sold = static_cast<int64_t>(gains.loot.sold.size());
    gains.summary.saleGold = gains.loot.saleGold;
    return gains;
}

}  // namespace mserver

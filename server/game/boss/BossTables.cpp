/*
 * Turns the boss, tools and rules tables into checked values that the rest of the server can look
 * up by boss number. load passes each boss row to fighterOf for the fighting values and to dropsOf
 * for the loot, and accepts the result only when every row is usable and no boss is missing. A
 * failure at any step gives up the whole load with a short reason, so a partly filled BossTables
 * is never returned.
 */
#include "server/game/boss/BossTables.h"

#include <algorithm>

#include "server/game/GameConfig.h"
#include "server/game/StoredJson.h"
#include "shared/boss/BossDrops.h"

namespace mserver {
namespace {

using nlohmann::json;

// Accepts 0 to 2147483647. The narrowing casts to int further down rely on this check.
bool fitsWire(int64_t v) {
    return v >= 0 && v <= INT32_MAX;
}

std::optional<BattleRules::Monster> fighterOf(const json& row) {
    BattleRules::Monster m;
    auto name = row.find("name");
    if (name == row.end() || !name->is_string()) return std::nullopt;
    m.name = name->get<std::string>();
    struct Field {
        const char* key;
        int64_t* out;
    };
    int64_t head = 0, level = 0;
    // Pairing each key with its target puts all the numbers through the same check; one that is
    // missing, negative or too large refuses the row.
    for (const Field& f :
         {Field{"head", &head}, Field{"level", &level}, Field{"hp", &m.hp}, Field{"mp", &m.mp},
          Field{"attack_min", &m.attackMin}, Field{"attack_max", &m.attackMax},
          Field{"defence_min", &m.defenceMin}, Field{"defence_max", &m.defenceMax},
          Field{"exp", &m.exp}, Field{"gold", &m.gold}}) {
        auto value = StoredJson::findInteger(row, f.key);
        if (!value || !fitsWire(*value)) return std::nullopt;
        *f.out = *value;
    }
    // Zero passes the check above, so hit points and level need their own lower bound. A minimum
    // equal to its maximum is allowed and gives a fixed value.
    if (m.hp < 1 || level < 1 || m.attackMin > m.attackMax || m.defenceMin > m.defenceMax)
        return std::nullopt;
    m.id = static_cast<int>(head);
    m.level = static_cast<int>(level);
    return m;
}

// Every entry the client's reader finds must be a known tools item with a count and a
// chance, and the reader must find one per separated entry: a row the two sides would read
// differently is refused.
std::optional<std::vector<BossTables::Drop>> dropsOf(const json& row, const json& tools) {
    auto text = row.find("drops");
    if (text == row.end() || !text->is_string()) return std::nullopt;
    const std::string& s = text->get_ref<const std::string&>();
    const auto entries = mshared::readBossDrops(s);
    // Entries are separated by commas, so two commas mean three entries. An empty text needs its
    // own case, as the sum would give 1 for it.
    const size_t written =
        s.empty() ? 0 : static_cast<size_t>(std::count(s.begin(), s.end(), ',')) + 1;
    if (entries.size() != written) return std::nullopt;
    std::vector<BossTables::Drop> drops;
    for (const auto& e : entries) {
        // A tools row without an id matches nothing, because an empty optional never equals a
        // number.
        const bool known = std::any_of(tools.begin(), tools.end(), [&](const json& t) {
            return StoredJson::findInteger(t, "id") == e.id;
        });
        // The probability is tested for presence before it is compared. Zero and 10000 are both
        // accepted.
        if (!known || e.count < 1 || !e.probability || *e.probability > 10000) return std::nullopt;
        drops.push_back({e.id, e.count, *e.probability});
    }
    return drops;
}

}  // namespace

std::optional<BossTables> BossTables::load(const std::filesystem::path& dir, std::string& error) {
    auto rows = GameConfig::loadTable(dir, "boss");
    auto tools = GameConfig::loadTable(dir, "tools");
    if (!rows || !tools) {
        error = "boss.json or tools.json";
        return std::nullopt;
    }
    BossTables tables;
    for (const auto& row : *rows) {
        auto number = StoredJson::findInteger(row, "number");
        auto fighter = fighterOf(row);
        auto drops = dropsOf(row, *tools);
        // The order matters: number, fighter and drops are dereferenced in try_emplace, so they
        // must be tested first. A number seen before is not inserted, which refuses the table as
        // well.
        if (!number || *number < 1 || *number > kBossCount || !fighter || !drops ||
            !tables.bosses_.try_emplace(*number, Boss{static_cast<int>(*number), *fighter, *drops})
                 .second) {
            error = "boss.json has an unusable row";
            return std::nullopt;
        }
    }
    // The numbers are distinct and within 1 to kBossCount by now, so the right size proves that
    // there is no gap.
    if (tables.bosses_.size() != kBossCount) {
        error = "boss.json must hold the bosses 1 to 24";
        return std::nullopt;
    }

    auto rules = StoredJson::file(dir / "boss_rules.json");
    // A rules file that cannot be read leaves both values empty, and the one check below covers
    // that case too.
    auto price = rules ? StoredJson::findInteger(*rules, "challengePrice") : std::nullopt;
    auto purchases = rules ? StoredJson::findInteger(*rules, "dailyPurchases") : std::nullopt;
    if (!price || !purchases || !fitsWire(*price) || !fitsWire(*purchases)) {
        error = "boss_rules.json";
        return std::nullopt;
    }
    tables.challengePrice_ = *price;
    tables.dailyPurchases_ = *purchases;
    return tables;
}

// The pointer refers to the table's own entry, so it must not outlive this object. A number that
// is not in the table gives null.
const BossTables::Boss* BossTables::boss(int64_t number) const {
    auto it = bosses_.find(number);
    return it == bosses_.end() ? nullptr : &it->second;
}

}  // namespace mserver

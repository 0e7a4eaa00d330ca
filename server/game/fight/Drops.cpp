/*
 * Loads the drop tables and produces loot in two steps. roll() only decides: it finds the band for
 * the map level, draws a colour by weight and then a template of that colour, and draws the tools.
 * credit() then writes such a roll into the record and state, selling a piece when its colour is
 * set to be sold or the bag is full, and notes the outcome in a Loot, which add() can merge into
 * another. fromJson() checks each template id of the bands, which is what lets both steps look
 * templates up without a test for null.
 */
#include "server/game/fight/Drops.h"

#include <algorithm>

#include "server/game/StoredJson.h"
#include "server/game/equip/EquipTables.h"
#include "server/game/fight/FightRandom.h"
#include "server/game/role/RoleProgress.h"

namespace mserver {
namespace {

using nlohmann::json;

constexpr int64_t kWireMax = INT32_MAX;

constexpr auto intOf = StoredJson::findInteger;

bool readTools(const json& list, const json& tools, std::vector<Drops::ToolChance>& out,
               std::string& error, const char* where) {
    if (!list.is_array()) {
        error = std::string("battle_drops.tools.") + where + " is not an array";
        return false;
    }
    for (const auto& row : list) {
        auto id = intOf(row, "toolsId"), chance = intOf(row, "chance");
        auto min = intOf(row, "min"), max = intOf(row, "max");
        // id is tested first because two empty optionals compare equal: a row without toolsId
        // would otherwise match a tools row without an id.
        const bool known = id && std::any_of(tools.begin(), tools.end(),
                                             [&](const json& t) { return intOf(t, "id") == id; });
        if (!known || !chance || !min || !max || *chance < 0 || *chance > 10000 || *min < 1 ||
            *max < *min || *max > 1000) {
            error = std::string("battle_drops.tools.") + where + ": a row is unusable";
            return false;
        }
        out.push_back({static_cast<int>(*id), *chance, *min, *max});
    }
    return true;
}

// Exactly one weight per colour, and at least one above 0. roll() can still end with a total of 0
// when the colours that have weight hold no fitting template.
bool readWeights(const json& list, std::array<int64_t, Drops::kDropColours>& out) {
    if (!list.is_array() || list.size() != out.size()) return false;
    int64_t total = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (!list[i].is_number_integer()) return false;
        out[i] = list[i].get<int64_t>();
        if (out[i] < 0 || out[i] > 10000) return false;
        total += out[i];
    }
    return total > 0;
}

}  // namespace

// other must be a different Loot, since appending to kept while looping over the same list would
// break the loop. Tools with the same id are summed.
void Drops::Loot::add(const Loot& other) {
    for (const auto& e : other.kept) kept.push_back(e);
    for (const auto& e : other.sold) sold.push_back(e);
    for (const auto& [id, count] : other.tools) tools[id] += count;
    saleGold += other.saleGold;
    for (size_t i = 0; i < byColor.size(); ++i) byColor[i] += other.byColor[i];
}

int64_t Drops::Loot::toolCount() const {
    int64_t count = 0;
    for (const auto& [id, n] : tools) count += n;
    return count;
}

std::optional<Drops> Drops::load(const std::filesystem::path& dir, std::string& error) {
    auto drops = StoredJson::file(dir / "battle_drops.json");
    auto equipment = StoredJson::file(dir / "equipment.json");
    auto tools = StoredJson::file(dir / "tools.json");
    if (!drops || !equipment || !tools) {
        error = "battle_drops.json, equipment.json or tools.json is missing or not JSON";
        return std::nullopt;
    }
    return fromJson(*drops, *equipment, *tools, error);
}

// Equipment rows come first because the bands check their ids against them. An unusable equipment
// row is skipped, but a fault found in battle_drops.json refuses everything.
std::optional<Drops> Drops::fromJson(const json& drops, const json& equipment, const json& tools,
                                     std::string& error) {
    error.clear();
    if (!drops.is_object() || !equipment.is_array() || !tools.is_array()) {
        error = "battle_drops.json is not an object, or a shared table not an array";
        return std::nullopt;
    }
    Drops out;
    for (const auto& row : equipment) {
        auto id = intOf(row, "id"), color = intOf(row, "color");
        if (!id || !color || *id <= 0 || *id > kWireMax || *color < 1 || *color > 6) continue;
        Template t;
        t.id = static_cast<int>(*id);
        t.color = static_cast<int>(*color);
        t.occupation =
            static_cast<int>(std::clamp<int64_t>(intOf(row, "occupation").value_or(0), 0, 3));
        t.price = std::clamp<int64_t>(intOf(row, "price").value_or(0), 0, kWireMax);
        out.templates_[t.id] = t;
    }
    const json& equip = drops.value("equipment", json());
    auto monsterChance = intOf(equip, "monsterChance"), bossChance = intOf(equip, "bossChance");
    auto bossPieces = intOf(equip, "bossPieces");
    if (!monsterChance || !bossChance || !bossPieces || *monsterChance < 0 ||
        *monsterChance > 10000 || *bossChance < 0 || *bossChance > 10000 || *bossPieces < 1 ||
        *bossPieces > 10 || !equip.contains("bands") || !equip["bands"].is_array()) {
        error = "battle_drops.equipment is unusable";
        return std::nullopt;
    }
    out.monsterChance_ = *monsterChance;
    out.bossChance_ = *bossChance;
    out.bossPieces_ = *bossPieces;
    for (const auto& row : equip["bands"]) {
        auto minLevel = intOf(row, "minMapLevel");
        if (!minLevel || !row.contains("templates") || !row["templates"].is_array()) {
            error = "battle_drops.equipment.bands: a band is unusable";
            return std::nullopt;
        }
        Band band;
        band.minMapLevel = static_cast<int>(std::clamp<int64_t>(*minLevel, 0, 1000));
        if (!readWeights(row.value("weights", json()), band.weights)) {
            error = "battle_drops.equipment.bands: the band from map level " +
                    std::to_string(band.minMapLevel) +
                    " needs \"weights\", five whole numbers from 0 to 10000 (white to gold), "
                    "not all 0";
            return std::nullopt;
        }
        // The default makes the key optional. value() returns a copy, and the reference keeps it
        // alive for the rest of this pass, as the loop below takes its address.
        const json& bossRow = row.value("bossTemplates", json::array());
        if (!bossRow.is_array()) {
            error = "battle_drops.equipment.bands: bossTemplates is not a list";
            return std::nullopt;
        }
        for (auto [list, ids] : {std::pair{&band.templates, &row["templates"]},
                                 std::pair{&band.bossTemplates, &bossRow}}) {
            for (const auto& id : *ids) {
                if (!id.is_number_integer() || !out.equipment(id.get<int>())) {
                    error = "battle_drops.equipment.bands: template " + id.dump() +
                            " has no row in equipment.json";
                    return std::nullopt;
                }
                list->push_back(id.get<int>());
            }
        }
        out.bands_.push_back(std::move(band));
    }
    // band() takes the last one that fits, so the order by level is required.
    std::sort(out.bands_.begin(), out.bands_.end(),
              [](const Band& a, const Band& b) { return a.minMapLevel < b.minMapLevel; });
    const json& toolRows = drops.value("tools", json());
    if (!toolRows.is_object() ||
        !readTools(toolRows.value("monster", json()), tools, out.monsterTools_, error, "monster") ||
        !readTools(toolRows.value("boss", json()), tools, out.bossTools_, error, "boss")) {
        // readTools() sets its own message whenever it fails, so an empty error here means that
        // the tools section itself was not an object.
        if (error.empty()) error = "battle_drops.tools is not an object";
        return std::nullopt;
    }
    return out;
}

const Drops::Template* Drops::equipment(int id) const {
    auto it = templates_.find(id);
    return it == templates_.end() ? nullptr : &it->second;
}

// With bands from 0, 10 and 20, map level 15 gives the band from 10. Below the lowest band the
// answer is null, and roll() then gives tools only.
const Drops::Band* Drops::band(int mapLevel) const {
    const Band* found = nullptr;
    for (const auto& b : bands_) {
        if (b.minMapLevel <= mapLevel) found = &b;
    }
    return found;
}

Drops::Roll Drops::roll(FightRandom& random, int mapLevel, bool boss, int occupation) const {
    Roll roll;
    const Band* from = band(mapLevel);
    std::array<std::vector<int>, kDropColours> fitting;
    int64_t total = 0;
    auto addFitting = [&](const std::vector<int>& ids) {
        for (int id : ids) {
            const Template& t = *equipment(id);
            if (t.color > static_cast<int>(kDropColours)) continue;
            if (t.occupation == 0 || t.occupation == occupation) {
                fitting[static_cast<size_t>(t.color - 1)].push_back(id);
            }
        }
    };
    if (from) {
        addFitting(from->templates);
        if (boss) addFitting(from->bossTemplates);
        // A colour without a fitting template adds nothing, so its share passes to the others:
        // weights 60, 30, 10, 0, 0 with nothing fitting in the second colour give a total of 70.
        for (size_t c = 0; c < kDropColours; ++c) {
            if (!fitting[c].empty()) total += from->weights[c];
        }
    }
    const int64_t pieces = boss ? bossPieces_ : 1;
    const int64_t chance = boss ? bossChance_ : monsterChance_;
    for (int64_t i = 0; i < pieces && total > 0; ++i) {
        if (!random.chance(chance)) continue;
        // Each weight is taken off until pick is no longer above 0. With the total of 70 above, a
        // pick of 65 leaves 5 after the first colour, passes over the empty second and falls to -5
        // at the third, which wins. A fitting colour of weight 0 can never win, as pick is still
        // above 0 there.
        int64_t pick = random.between(1, total);
        for (size_t c = 0; c < kDropColours; ++c) {
            if (fitting[c].empty()) continue;
            pick -= from->weights[c];
            if (pick > 0) continue;
            roll.equips.push_back(fitting[c][static_cast<size_t>(
                random.between(0, static_cast<int64_t>(fitting[c].size()) - 1))]);
            break;
        }
    }
    for (const auto& t : boss ? bossTools_ : monsterTools_) {
        if (random.chance(t.chance)) roll.tools[t.toolsId] += random.between(t.min, t.max);
    }
    return roll;
}

// roll must come from this same table, as its ids are looked up without a null test. newPiece is
// called only for pieces that go into the bag.
void Drops::credit(const Roll& roll, json& record, json& state,
                   const std::function<json(int templateId)>& newPiece, Loot& loot) const {
    json& bag = state["equipBag"];
    if (!bag.is_array()) bag = json::array();
    const json& flags = state.value("colorSettings", json::array());
    // Without a capacity in the record the limit is 0 and every piece is sold.
    const int64_t capacity = intOf(record, "packageCapacity").value_or(0);
    for (int id : roll.equips) {
        const Template& t = *equipment(id);
        if (t.color <= 5) ++loot.byColor[static_cast<size_t>(t.color - 1)];
        const size_t flag = static_cast<size_t>(t.color - 1);
        // flags[0] belongs to colour 1. Colours 5 and above ignore the setting and are sold only
        // when the bag is full.
        const bool autoSell = t.color <= 4 && flags.is_array() && flag < flags.size() &&
                              flags[flag].is_number_integer() && flags[flag].get<int64_t>() > 0;
        // The size is read afresh for each piece, so earlier ones count: with capacity 50 and 49
        // in the bag, the first of two unflagged pieces is kept and the second sold.
        if (autoSell || static_cast<int64_t>(bag.size()) >= capacity) {
            loot.sold.push_back(EquipTables::entry(id, 0));
            loot.saleGold += t.price;
            RoleProgress::addCount(record, "gold", t.price);
            continue;
        }
        json entry = newPiece(id);
        bag.push_back(entry);
        loot.kept.push_back(std::move(entry));
    }
    json& stacks = state["tools"];
    if (!stacks.is_array()) stacks = json::array();
    for (const auto& [id, count] : roll.tools) {
        // The loot reports the full count even when the stack is cut at kWireMax: 2147483600 plus
        // 100 is stored as 2147483647.
        loot.tools[id] += count;
        auto it = std::find_if(stacks.begin(), stacks.end(),
                               [id = id](const json& s) { return intOf(s, "toolsId") == id; });
        if (it == stacks.end()) {
            stacks.push_back({{"toolsId", id}, {"quantity", std::min(count, kWireMax)}});
        } else {
            (*it)["quantity"] = std::min(intOf(*it, "quantity").value_or(0) + count, kWireMax);
        }
    }
}

}  // namespace mserver

/*
 * Loads three JSON tables into maps keyed by id, looks rows up in them, and rolls item contents
 * and new souls. load only reads the files; fromJson does the checking, so tables built in memory
 * pass the same tests. The two tables are held to different standards: an item row without a
 * usable id is skipped, while one bad compound row fails the whole load. Lookups return pointers
 * into the maps, which must not outlive the tables object.
 */
#include "server/game/tools/ToolsTables.h"

#include <algorithm>
#include <string_view>

#include "server/game/StoredJson.h"
#include "server/game/fight/FightRandom.h"

namespace mserver {
namespace {

using nlohmann::json;

constexpr auto intOf = StoredJson::findInteger;
constexpr int64_t kWireMax = INT32_MAX;

// An absent value fails too. Passing this test is what makes the later casts to int lossless.
bool inWire(const std::optional<int64_t>& v, int64_t lo = 0) {
    return v && *v >= lo && *v <= kWireMax;
}

std::vector<ToolsTables::Content> contentsOf(std::string_view text) {
    std::vector<ToolsTables::Content> out;
    std::size_t pos = 0;
    // The weight is looked for where the entry's scan stopped, so it has to be read before the
    // next entry is scanned. "1#1020|5:1" gives five of 1020 with weight 1; "4#2|7" has no weight
    // and is given every time.
    while (auto entry = mshared::nextAwardEntry(text, pos)) {
        ToolsTables::Content c{*entry, std::nullopt};
        if (auto weight = mshared::awardWeightAt(text, pos)) c.weight = *weight;
        if (entry->count > 0) out.push_back(c);
    }
    return out;
}

}  // namespace

std::optional<ToolsTables> ToolsTables::load(const std::filesystem::path& dir, std::string& error) {
    auto tools = StoredJson::file(dir / "tools.json");
    auto compounds = StoredJson::file(dir / "soul_compound.json");
    auto souls = StoredJson::file(dir / "dict_soul.json");
    if (!tools || !compounds || !souls) {
        error = "tools.json, soul_compound.json or dict_soul.json is missing or not JSON";
        return std::nullopt;
    }
    return fromJson(*tools, *compounds, *souls, error);
}

std::optional<ToolsTables> ToolsTables::fromJson(const json& tools, const json& compounds,
                                                 const json& souls, std::string& error) {
    error.clear();
    if (!tools.is_array() || !compounds.is_array() || !souls.is_array()) {
        error = "tools.json, soul_compound.json and dict_soul.json must be arrays";
        return std::nullopt;
    }
    ToolsTables out;
    for (const auto& row : tools) {
        auto id = intOf(row, "id"), type = intOf(row, "type"), level = intOf(row, "level");
        if (!inWire(id, 1)) continue;
        Item item;
        item.id = static_cast<int>(*id);
        // A type or level out of range becomes 0 and the row stays; with type 0 the item is known
        // but does not count as usable.
        item.type = inWire(type) ? static_cast<int>(*type) : 0;
        item.level = inWire(level) ? static_cast<int>(*level) : 0;
        if (row.contains("contents") && row["contents"].is_string())
            item.contents = contentsOf(row["contents"].get<std::string>());
        out.items_[item.id] = std::move(item);
    }
    // Souls must be filled before the compounds, whose rows are each checked against them.
    out.souls_ = SoulTables::readKinds(souls);
    for (const auto& row : compounds) {
        auto toolsId = intOf(row, "toolsId"), count = intOf(row, "count");
        auto soulId = intOf(row, "soulId");
        if (!inWire(toolsId, 1) || !inWire(count, 1) || !inWire(soulId, 1) ||
            !out.soul(static_cast<int>(*soulId))) {
            error = "soul_compound.json: a row is unusable (" + row.dump() + ")";
            return std::nullopt;
        }
        // A later row with the same toolsId replaces the earlier one, as with items.
        out.compounds_[static_cast<int>(*toolsId)] = {static_cast<int>(*toolsId), *count,
                                                      static_cast<int>(*soulId)};
    }
    return out;
}

const ToolsTables::Item* ToolsTables::item(int toolsId) const {
    auto it = items_.find(toolsId);
    return it == items_.end() ? nullptr : &it->second;
}

const ToolsTables::Compound* ToolsTables::compound(int toolsId) const {
    auto it = compounds_.find(toolsId);
    return it == compounds_.end() ? nullptr : &it->second;
}

const ToolsTables::Soul* ToolsTables::soul(int soulId) const {
    auto it = souls_.find(soulId);
    return it == souls_.end() ? nullptr : &it->second;
}

std::vector<mshared::AwardEntry> ToolsTables::roll(const Item& item, FightRandom& random) const {
    std::vector<mshared::AwardEntry> out;
    int64_t total = 0;
    for (const auto& c : item.contents) {
        if (!c.weight) out.push_back(c.entry);
        total += c.weight.value_or(0);
    }
    if (total <= 0) return out;
    // Weights 1, 0 and 3 add up to 4: a pick of 1 ends on the first entry, 2 to 4 on the third.
    // Weight 0 never brings the pick down to 0, so that entry cannot be drawn.
    int64_t pick = random.between(1, total);
    for (const auto& c : item.contents) {
        if (!c.weight) continue;
        pick -= *c.weight;
        if (pick <= 0) {
            out.push_back(c.entry);
            break;
        }
    }
    return out;
}

json ToolsTables::newSoul(const Soul& soul, int64_t serverId, FightRandom& random) const {
    json rand, basic;
    SoulTables::roll(soul, random, rand, basic);
    return {{"serverId", serverId}, {"soulId", soul.id}, {"slot", 0},     {"level", 0}, {"exp", 0},
            {"soulGrade", 0},       {"rand", rand},      {"basic", basic}};
}

}  // namespace mserver

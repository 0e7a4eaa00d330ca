/*
 * Reads the equipment tables from JSON and works out from them what a stored piece adds to its
 * wearer and which best attributes a new piece draws. load() reads the files, passes them to
 * fromJson() for checking and then attaches the soul tables. A bad template or strengthen row is
 * skipped, while a fault in the best-attribute table refuses the whole load, because drawBest()
 * counts on its sizes and distinct names. Drawing takes its randomness from the caller and leaves
 * the tables unchanged.
 */
#include "server/game/equip/EquipTables.h"

#include <algorithm>
#include <charconv>

#include "server/ServerLog.h"
#include "server/game/StoredJson.h"
#include "server/game/fight/FightRandom.h"
#include "server/game/soul/SoulTables.h"

namespace mserver {
namespace {

using mshared::Attribute;
using mshared::EquipAttributes;
using nlohmann::json;

constexpr auto intOf = StoredJson::findInteger;

// The template keys of the main attributes, in Attribute order.
constexpr const char* kMainKeys[Attribute::kMainCount] = {
    "hp",          "mp",          "pAttackMin",  "pAttackMax",  "mAttackMin",
    "mAttackMax",  "tAttackMin",  "tAttackMax",  "pDefenceMin", "pDefenceMax",
    "mDefenceMin", "mDefenceMax", "tDefenceMin", "tDefenceMax"};

// The upper bound for numbers that end up in an int, so the casts below lose nothing.
constexpr int64_t kWireMax = INT32_MAX;

// A number out of range is treated like a missing one, not clamped. Since the result is cast, hi
// must fit an int.
std::optional<int> within(const json& row, const char* key, int64_t lo, int64_t hi) {
    auto v = intOf(row, key);
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<EquipTables::Template> readTemplate(const json& row) {
    EquipTables::Template t;
    auto id = within(row, "id", 1, kWireMax), color = within(row, "color", 1, 6);
    auto quality = within(row, "quality", 1, 10), level = within(row, "level", 1, 1000);
    auto region = within(row, "region", 1, 7);
    // Absent, the class is 0: every class.
    const int64_t occupation = intOf(row, "occupation").value_or(0);
    // These keys are required, and a bad one drops the row. The class is not read through
    // within(): an out-of-range class would then look absent, and the piece would be open to every
    // class.
    if (!id || !color || !quality || !level || !region || occupation < 0 || occupation > 3) {
        return std::nullopt;
    }
    t.id = *id;
    t.color = *color;
    t.quality = *quality;
    t.level = *level;
    t.occupation = static_cast<int>(occupation);
    t.region = *region;
    // From here on a missing or out-of-range number becomes 0 and the row is kept.
    t.power = within(row, "power", 0, kWireMax).value_or(0);
    t.price = within(row, "price", 0, kWireMax).value_or(0);
    for (size_t a = 0; a < t.main.size(); ++a) {
        t.main[a] = within(row, kMainKeys[a], 0, kWireMax).value_or(0);
    }
    return t;
}

}  // namespace

std::optional<EquipTables> EquipTables::load(const std::filesystem::path& dir, std::string& error) {
    // A table that is not there holds nothing (no piece then adds anything, none gets best
    // attributes); one that is there must be readable.
    json tables[3] = {json::array(), json::array(), {{"counts", {0}}, {"pool", json::array()}}};
    // In the order of the tables above. The third default passes the checks of fromJson(), as its
    // single count of 0 does not exceed the empty pool.
    const char* names[3] = {"equipment.json", "strengthen.json", "equipment_best.json"};
    for (size_t i = 0; i < 3; ++i) {
        std::error_code ec;
        // With an error code exists() does not throw; a path that cannot be examined counts as
        // absent.
        if (!std::filesystem::exists(dir / names[i], ec)) continue;
        auto doc = StoredJson::file(dir / names[i]);
        if (!doc) {
            error = std::string(names[i]) + " is not JSON";
            return std::nullopt;
        }
        tables[i] = std::move(*doc);
    }
    auto out = fromJson(tables[0], tables[1], tables[2], error);
    if (!out) return out;
    // Kept apart from error: unusable soul tables are only logged, and the load still succeeds.
    std::string soulError;
    if (auto souls = SoulTables::load(dir, soulError)) {
        out->setSouls(std::make_shared<const SoulTables>(std::move(*souls)));
    } else {
        ServerLog::warn("the soul tables are unusable (" + soulError +
                        "); worn souls add nothing to a role");
    }
    return out;
}

std::optional<EquipTables> EquipTables::fromJson(const json& equipment, const json& strengthen,
                                                 const json& best, std::string& error) {
    error.clear();
    if (!equipment.is_array() || !strengthen.is_array() || !best.is_object()) {
        error =
            "equipment.json or strengthen.json is not an array, or equipment_best.json "
            "not an object";
        return std::nullopt;
    }
    EquipTables out;
    for (const auto& row : equipment) {
        // try_emplace keeps the first row when an id stands twice.
        if (auto t = readTemplate(row)) out.templates_.try_emplace(t->id, *t);
    }
    std::vector<std::pair<int, int>> steps;
    for (const auto& row : strengthen) {
        // The same level range to which lines() clamps a piece's strengthen level.
        auto level = within(row, "level", 0, 1000);
        auto value = within(row, "value", 0, EquipAttributes::kMaxStepPercent);
        if (level && value) steps.emplace_back(*level, *value);
    }
    out.steps_ = EquipAttributes::steps(std::move(steps));

    // A missing key gives null, which fails the array check below instead of throwing.
    const json& counts = best.value("counts", json());
    const json& pool = best.value("pool", json());
    if (!counts.is_array() || counts.empty() || !pool.is_array()) {
        error = "equipment_best.json needs a counts list and a pool";
        return std::nullopt;
    }
    // Counts are compared with the raw pool, which holds for bestPool_ too: each pool row below is
    // either added or fails the load. With a pool of 8 rows, counts from 0 to 8 pass.
    for (const auto& count : counts) {
        if (!count.is_number_integer() || count.get<int64_t>() < 0 ||
            count.get<int64_t>() > static_cast<int64_t>(pool.size())) {
            error = "equipment_best.json: a count is not between 0 and the pool's size";
            return std::nullopt;
        }
        out.bestCounts_.push_back(count.get<int>());
    }
    for (const auto& row : pool) {
        BestRow r;
        auto perLevel = within(row, "perLevel", 1, 10000);
        const json& name = row.value("name", json());
        if (!perLevel || !name.is_string() || !Attribute::byName(name.get<std::string>())) {
            error = "equipment_best.json: a pool row needs an attribute's name and a perLevel";
            return std::nullopt;
        }
        r.name = name.get<std::string>();
        r.perLevel = *perLevel;
        // Names must differ here because drawBest() only keeps rows apart, not names.
        if (std::any_of(out.bestPool_.begin(), out.bestPool_.end(),
                        [&](const BestRow& b) { return b.name == r.name; })) {
            error = "equipment_best.json: " + r.name + " stands twice in the pool";
            return std::nullopt;
        }
        out.bestPool_.push_back(std::move(r));
    }
    return out;
}

int64_t EquipTables::refineValue(const json& value) {
    if (value.is_number_integer()) return std::max<int64_t>(0, value.get<int64_t>());
    if (!value.is_string()) return 0;
    const auto& text = value.get_ref<const std::string&>();
    int v = 0;
    // The whole text must be a number that fits an int: "12" gives 12, while "12a", " 12" and
    // "99999999999" give 0. A negative one is raised to 0.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? std::max(0, v) : 0;
}

const EquipTables::Template* EquipTables::equipment(int templateId) const {
    auto it = templates_.find(templateId);
    return it == templates_.end() ? nullptr : &it->second;
}

std::vector<EquipAttributes::Line> EquipTables::lines(const json& piece) const {
    const auto id = intOf(piece, "equipId");
    const Template* t =
        id && *id > 0 && *id <= kWireMax ? equipment(static_cast<int>(*id)) : nullptr;
    // Without a template nothing is added, not even the best attributes stored on the piece.
    if (!t) return {};
    EquipAttributes::Piece p;
    p.main = t->main;
    if (auto it = piece.find("bestAttrs"); it != piece.end() && it->is_array()) {
        for (const auto& b : *it) {
            const auto value = intOf(b, "value");
            const json& name = b.is_object() ? b.value("name", json()) : json();
            // Skips only this entry; the other best attributes still count. Negative values within
            // the int range are let through.
            if (!value || !name.is_string() || *value < INT32_MIN || *value > kWireMax) continue;
            p.best.push_back({name.get<std::string>(), static_cast<int>(*value)});
        }
    }
    if (auto it = piece.find("extend"); it != piece.end() && it->is_object()) {
        int64_t refine = 0;
        for (const char* tier : {"xue1", "xue2", "xue3", "xue4", "xue5"}) {
            // The tiers add up: "10", 5 and an unreadable text make 15 percent. The sum is capped
            // below so that it fits an int.
            if (auto v = it->find(tier); v != it->end()) refine += refineValue(*v);
        }
        p.refinePercent = static_cast<int>(std::min(refine, kWireMax));
    }
    // A stored -1 counts as 0 and 5000 as 1000, so a damaged level still gives a usable one.
    const int level =
        static_cast<int>(std::clamp<int64_t>(intOf(piece, "strengthenLevel").value_or(0), 0, 1000));
    return EquipAttributes::lines(p, steps_, level);
}

json EquipTables::entry(int templateId, int64_t serverId) {
    json piece = {
        {"equipId", templateId}, {"slot", 0},       {"strengthenLevel", 0},      {"locked", 0},
        {"swallowLevel", 1},     {"swallowExp", 0}, {"bestAttrs", json::array()}};
    // Without an extend object, which is not made here, lines() counts no refinement.
    if (serverId > 0) piece["serverId"] = serverId;
    return piece;
}

json EquipTables::newPiece(int templateId, int64_t serverId, FightRandom& random) const {
    json piece = entry(templateId, serverId);
    drawBest(piece, random);
    return piece;
}

void EquipTables::drawBest(json& piece, FightRandom& random) const {
    const auto id = intOf(piece, "equipId");
    const Template* t =
        id && *id > 0 && *id <= kWireMax ? equipment(static_cast<int>(*id)) : nullptr;
    // Emptied first, so a new draw replaces the old attributes instead of adding to them. A piece
    // whose template is unknown ends with an empty list.
    piece["bestAttrs"] = json::array();
    if (!t || bestCounts_.empty()) return;
    // Quality 1 takes the first count; with five counts, quality 7 takes the fifth. A template's
    // quality is at least 1, so q - 1 stays a valid index.
    const size_t q = std::min<size_t>(static_cast<size_t>(t->quality), bestCounts_.size());
    const size_t count = static_cast<size_t>(bestCounts_[q - 1]);
    // A shuffle of row indices that stops after count steps. Each round picks from position i
    // onward and swaps the pick into i, where later rounds no longer reach, so no row is drawn
    // twice.
    std::vector<size_t> order(bestPool_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (size_t i = 0; i < count && i < order.size(); ++i) {
        const auto pick = static_cast<size_t>(
            random.between(static_cast<int64_t>(i), static_cast<int64_t>(order.size()) - 1));
        std::swap(order[i], order[pick]);
        const BestRow& row = bestPool_[order[i]];
        // With perLevel 3 and a level 10 template, top is 30 and the value is drawn between 15 and
        // 30. With both at 1, half of top would be 0, so the lower end is raised to 1 and an
        // attribute is never worth nothing.
        const int64_t top = std::max<int64_t>(1, row.perLevel * t->level);
        const int64_t value = random.between(std::max<int64_t>(1, top / 2), top);
        piece["bestAttrs"].push_back({{"name", row.name}, {"value", std::min(value, kWireMax)}});
    }
}

}  // namespace mserver

/*
 * Turns three JSON configuration documents into one checked set of tables and answers lookups on
 * it. load reads the files and passes them to fromJson, which fills a local object section by
 * section and gives up at the first bad row, so a caller gets a complete set or none. The order
 * and range checks made there are what let the lookups turn a level or tier into a vector index by
 * subtracting one. record then joins a level's row with its successor's into the JSON form of the
 * tripod.
 */
#include "server/game/tripod/TripodTables.h"

#include <algorithm>
#include <cstdio>

#include "server/game/StoredJson.h"

namespace mserver {
namespace {

using nlohmann::json;

// Cap for amounts read from the tables and for computed experience. It is 64-bit so that std::min
// can take it beside 64-bit sums, which are worked out in full before being cut down.
constexpr int64_t kWireMax = INT32_MAX;

// Both bounds are inclusive. A key findInteger cannot supply and a number out of range both come
// back empty, so callers need one test for either.
std::optional<int64_t> within(const json& row, const char* key, int64_t lo, int64_t hi) {
    auto v = StoredJson::findInteger(row, key);
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return v;
}

// "1#<toolsId>|<count>", the one kind of award a melting hands back.
bool toolsAward(const std::string& text, int& toolsId, int64_t& count) {
    int type = 0, id = 0;
    long long n = 0;
    char rest = 0;
    // The final %c catches leftovers: "1#1022|3" fills three fields and passes, while "1#1022|3x"
    // fills four and is refused. The outputs are written only after every check has passed.
    if (std::sscanf(text.c_str(), "%d#%d|%lld%c", &type, &id, &n, &rest) != 3) return false;
    if (type != 1 || id <= 0 || n <= 0 || n > kWireMax) return false;
    toolsId = id;
    count = n;
    return true;
}

}  // namespace

std::optional<TripodTables> TripodTables::load(const std::filesystem::path& dir,
                                               std::string& error) {
    // The order matters: docs[i] comes from names[i], and the three documents are passed to
    // fromJson by position.
    const char* names[3] = {"tripod.json", "equipmentrefine2.json", "equip_swallow.json"};
    json docs[3];
    for (int i = 0; i < 3; ++i) {
        auto doc = StoredJson::file(dir / names[i]);
        if (!doc) {
            error = std::string(names[i]) + " is missing or not JSON";
            return std::nullopt;
        }
        docs[i] = std::move(*doc);
    }
    return fromJson(docs[0], docs[1], docs[2], error);
}

std::optional<TripodTables> TripodTables::fromJson(const json& tripod, const json& refine,
                                                   const json& swallow, std::string& error) {
    TripodTables t;
    // A document that is not an object counts as having no levels and is refused just below. The
    // later value and find calls on tripod depend on that, since json::value throws on anything
    // but an object.
    const json levels = tripod.is_object() ? tripod.value("levels", json()) : json();
    if (!levels.is_array() || levels.size() != kTopLevel) {
        error = "tripod.json needs 80 levels";
        return std::nullopt;
    }
    for (const auto& row : levels) {
        Level l;
        auto level = within(row, "level", 1, kTopLevel);
        auto exp = within(row, "exp", 0, kWireMax);
        auto power = within(row, "power", 0, kWireMax);
        // The expected level is the number of rows stored so far plus one, so a gap, a repeat or a
        // swapped pair fails. Row n therefore ends up at index n - 1, which level() relies on.
        bool ok = level && exp && power && *level == static_cast<int64_t>(t.levels_.size()) + 1;
        for (size_t a = 0; ok && a < l.attrs.size(); ++a) {
            auto v = within(row, kAttrKeys[a], 0, kWireMax);
            ok = v.has_value();
            if (ok) l.attrs[a] = *v;
        }
        // exp and level are dereferenced only once ok has shown that they hold values. An exp of 0
        // is accepted in the top row alone.
        if (!ok || (*level < kTopLevel && *exp == 0)) {
            error =
                "tripod.json: level rows 1 to 80 in order, each with exp (above 0 below "
                "the top), power and the six attributes";
            return std::nullopt;
        }
        l.level = static_cast<int>(*level);
        l.exp = *exp;
        l.power = *power;
        t.levels_.push_back(l);
    }
    const json melting = tripod.value("melting", json());
    const json colors = melting.is_object() ? melting.value("colorExp", json()) : json();
    if (!colors.is_array()) {
        error = "tripod.json needs melting.colorExp";
        return std::nullopt;
    }
    // A colour may be left out, in which case meltingExp gives 0 for it, and a second row for the
    // same colour replaces the first.
    for (const auto& row : colors) {
        auto color = within(row, "color", 1, 6);
        auto base = within(row, "base", 0, kWireMax);
        auto perLevel = within(row, "perLevel", 0, kWireMax);
        if (!color || !base || !perLevel) {
            error = "tripod.json: a colorExp row needs color 1-6, base and perLevel";
            return std::nullopt;
        }
        t.colorExp_[static_cast<int>(*color)] = {*base, *perLevel};
    }
    // Hand-backs are optional: without "returns" the item list stays empty and the equipment
    // members keep their defaults.
    const json returns = tripod.value("returns", json::object());
    for (const auto& row : returns.value("items", json::array())) {
        ItemBack back;
        auto chance = within(row, "chance", 0, 10000);
        const json award = row.is_object() ? row.value("award", json()) : json();
        if (!chance || !award.is_string() ||
            !toolsAward(award.get<std::string>(), back.toolsId, back.count)) {
            error = "tripod.json: a returned item needs a tools award \"1#id|count\" and a chance";
            return std::nullopt;
        }
        back.chance = *chance;
        t.itemsBack_.push_back(back);
    }
    if (auto equip = returns.find("equipment"); equip != returns.end()) {
        // fromColor may be 7, one above the highest colour a colorExp row can have; 7 with chance
        // 0 is also the default when this entry is absent.
        auto from = within(*equip, "fromColor", 1, 7);
        auto chance = within(*equip, "chance", 0, 10000);
        if (!from || !chance) {
            error = "tripod.json: returns.equipment needs fromColor and chance";
            return std::nullopt;
        }
        t.equipBackFromColor_ = static_cast<int>(*from);
        t.equipBackChance_ = *chance;
    }

    if (!refine.is_array() || refine.size() != kTiers) {
        error = "equipmentrefine2.json needs the five tiers";
        return std::nullopt;
    }
    // Tier rows may come in any order, so the slots are made first and each row is placed by its
    // own number. Five rows with no number used twice leave no slot unfilled.
    t.tiers_.resize(kTiers);
    std::vector<bool> seen(kTiers, false);
    for (const auto& row : refine) {
        auto tier = within(row, "tier", 1, kTiers);
        auto cost = within(row, "cost", 0, kWireMax);
        auto lo = within(row, "min_value", 0, 100);
        auto hi = within(row, "max_value", 1, 100);
        if (!tier || !cost || !lo || !hi || *lo > *hi || seen[static_cast<size_t>(*tier - 1)]) {
            error =
                "equipmentrefine2.json: tiers 1-5 once each, with cost and min_value up to "
                "max_value (at most 100)";
            return std::nullopt;
        }
        seen[static_cast<size_t>(*tier - 1)] = true;
        t.tiers_[static_cast<size_t>(*tier - 1)] = {*cost, *lo, *hi};
    }

    if (!swallow.is_array() || swallow.size() != kTopSpirit) {
        error = "equip_swallow.json needs the ten spirit levels";
        return std::nullopt;
    }
    for (const auto& row : swallow) {
        auto level = within(row, "level", 1, kTopSpirit);
        auto need = within(row, "needExp", 0, kWireMax);
        auto total = within(row, "totalExp", 0, kWireMax);
        // Same ordering rule as the tripod levels: with two rows stored, the next must be level 3.
        if (!level || !need || !total || *level != static_cast<int64_t>(t.spirits_.size()) + 1 ||
            (*level < kTopSpirit && *need == 0)) {
            error =
                "equip_swallow.json: levels 1 to 10 in order, each with needExp (above 0 "
                "below the top) and totalExp";
            return std::nullopt;
        }
        t.spirits_.push_back({*need, *total});
    }
    return t;
}

const TripodTables::Level* TripodTables::level(int level) const {
    if (level < 1 || level > static_cast<int>(levels_.size())) return nullptr;
    return &levels_[static_cast<size_t>(level - 1)];
}

// Colours outside 1-6 take the nearest end and a negative level counts as 0. With base 10 and
// perLevel 2, a level 30 piece gives 10 + 2 x 30 = 70. Base and perLevel are at most INT32_MAX and
// level is an int, so the 64-bit sum cannot overflow before it is capped.
int64_t TripodTables::meltingExp(int color, int level) const {
    auto it = colorExp_.find(std::clamp(color, 1, 6));
    if (it == colorExp_.end()) return 0;
    return std::min(it->second.base + it->second.perLevel * std::max(level, 0), kWireMax);
}

const TripodTables::Tier* TripodTables::tier(int tier) const {
    if (tier < 1 || tier > static_cast<int>(tiers_.size())) return nullptr;
    return &tiers_[static_cast<size_t>(tier - 1)];
}

const TripodTables::Spirit* TripodTables::spirit(int level) const {
    if (level < 1 || level > static_cast<int>(spirits_.size())) return nullptr;
    return &spirits_[static_cast<size_t>(level - 1)];
}

// A level outside 1-80 gives an empty object. Experience is capped from above only and is not
// compared with maxExp, so levelling up has to happen before this call.
json TripodTables::record(int level, int64_t exp, int64_t changeExp) const {
    const Level* now = this->level(level);
    if (!now) return json::object();
    const Level* next = this->level(level + 1);
    json r = {{"level", now->level},
              {"exp", std::min(exp, kWireMax)},
              {"maxExp", now->exp},
              {"changeExp", std::min(changeExp, kWireMax)},
              {"power", now->power}};
    for (size_t a = 0; a < now->attrs.size(); ++a) {
        std::string key = kAttrKeys[a];
        r[key] = now->attrs[a];
        // Raises the first letter to build the next-level key: "hp" gives "nextHp" and
        // "attack_min" gives "nextAttack_min". The arithmetic needs keys that start with a
        // lowercase letter, as those in kAttrKeys do. At level 80 there is no next row, so the
        // current value is repeated.
        key[0] = static_cast<char>(key[0] - 'a' + 'A');
        r["next" + key] = next ? next->attrs[a] : now->attrs[a];
    }
    return r;
}

}  // namespace mserver

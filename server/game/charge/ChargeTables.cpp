/*
 * Loads the recharge tiers and VIP levels and answers lookups on them. load checks each row and
 * gives up at the first unusable one, so a ChargeTables that it returns is complete. It sorts the
 * VIP levels and makes sure that a level's number equals its place in the vector, which
 * vipLevelFor relies on to step from level to level by index. The lookups return pointers into the
 * object's own vectors, valid as long as it lives unchanged.
 */
#include "server/game/charge/ChargeTables.h"

#include <algorithm>
#include <map>
#include <set>

#include "server/game/StoredJson.h"

namespace mserver {

using nlohmann::json;

namespace {

// Zero passes too unless the caller asks for a min of 1. The upper bound of INT32_MAX leaves room
// for later 64-bit arithmetic, such as doubling the gems and adding the bonus.
std::optional<int64_t> positive(const json& row, const char* key, int64_t min = 0) {
    auto v = StoredJson::findInteger(row, key);
    if (!v || *v < min || *v > INT32_MAX) return std::nullopt;
    return v;
}

}  // namespace

std::optional<ChargeTables> ChargeTables::load(const std::filesystem::path& dir,
                                               std::string& error) {
    auto charge = StoredJson::file(dir / "charge.json");
    auto vip = StoredJson::file(dir / "vip.json");
    if (!charge || !vip || !charge->is_array() || !vip->is_array()) {
        error = "charge.json or vip.json is missing or not an array";
        return std::nullopt;
    }
    ChargeTables tables;
    std::map<std::string, int> perKind;
    std::set<int64_t> codes;
    for (const json& row : *charge) {
        Tier t;
        auto kind = row.is_object() ? row.find("kind") : row.end();
        auto code = positive(row, "code", 1);
        auto money = positive(row, "money", 1);
        auto gems = positive(row, "getGem");
        auto bonus = positive(row, "giveGem");
        auto twice = positive(row, "doubleGive");
        // The insert stands last, so it runs only when the row has all its fields; it reports
        // false for a code that an earlier row already took.
        if (!row.is_object() || kind == row.end() || !kind->is_string() || !code || !money ||
            !gems || !bonus || !twice || !codes.insert(*code).second) {
            error = "charge.json has a row without kind, code or price, or a code twice";
            return std::nullopt;
        }
        t.kind = kind->get<std::string>();
        // Counts per kind in file order: rows gem, month_card, gem get 0, 0, 1. The card features
        // are given this index, so reordering the rows of one kind changes which card a code
        // delivers.
        t.index = perKind[t.kind]++;
        t.code = *code;
        t.money = *money;
        t.gems = *gems;
        t.bonus = *bonus;
        t.doubleGive = *twice != 0;
        tables.tiers_.push_back(std::move(t));
    }
    for (const json& row : *vip) {
        auto level = positive(row, "level");
        auto maxExp = positive(row, "maxExp");
        auto item = positive(row, "itemId", 1);
        auto price = positive(row, "discountPrice");
        if (!level || !maxExp || !item || !price) {
            error = "vip.json has a row without level, maxExp, itemId or discountPrice";
            return std::nullopt;
        }
        tables.vip_.push_back({*level, *maxExp, *item, *price});
    }
    std::sort(tables.vip_.begin(), tables.vip_.end(),
              [](const VipLevel& a, const VipLevel& b) { return a.level < b.level; });
    // After the sort this catches gaps and repeats alike: levels 0, 2 fail at place 1, and levels
    // 0, 1, 1 at place 2. An empty table passes.
    for (size_t i = 0; i < tables.vip_.size(); ++i) {
        if (tables.vip_[i].level != static_cast<int64_t>(i)) {
            error = "vip.json must hold the levels from 0 without a gap";
            return std::nullopt;
        }
    }
    return tables;
}

const ChargeTables::Tier* ChargeTables::tierByCode(int64_t code) const {
    auto it =
        std::find_if(tiers_.begin(), tiers_.end(), [&](const Tier& t) { return t.code == code; });
    return it == tiers_.end() ? nullptr : &*it;
}

const ChargeTables::VipLevel* ChargeTables::vipByItem(int64_t itemId) const {
    auto it = std::find_if(vip_.begin(), vip_.end(),
                           [&](const VipLevel& v) { return v.itemId == itemId; });
    return it == vip_.end() ? nullptr : &*it;
}

// With maxExp 100 at level 0 and 300 at level 1, a role at level 0 with 250 points rises to 1 and
// stops, as 250 is below 300. The level is not lowered when the points are too few for it, and a
// negative one counts as 0. With an empty table top is -1 and the loop does not run.
int64_t ChargeTables::vipLevelFor(int64_t level, int64_t points) const {
    const int64_t top = static_cast<int64_t>(vip_.size()) - 1;
    level = std::max<int64_t>(level, 0);
    while (level < top && points >= vip_[static_cast<size_t>(level)].maxExp) ++level;
    return level;
}

}  // namespace mserver

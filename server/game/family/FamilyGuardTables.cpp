/*
 * Turns family_guard.json and family.json into one map from family level to bosses, pay and chest.
 * load first collects the bosses by level, then walks the family levels and joins each with its
 * bosses, so a level of family.json without bosses fails the load, while bosses of a level that
 * family.json lacks are dropped. The helpers report a bad row by an empty or false result, and
 * load turns that into the error text. One bad row rejects everything, so callers never see half a
 * table.
 */
#include "server/game/family/FamilyGuardTables.h"

#include "server/game/GameConfig.h"
#include "server/game/StoredJson.h"

namespace mserver {
namespace {

using nlohmann::json;

// The upper bound also makes the casts to int in bossOf lossless.
bool fitsWire(int64_t v) {
    return v >= 0 && v <= INT32_MAX;
}

// Gives nothing for a missing value, one below from or one above INT32_MAX, so callers test a
// single condition.
std::optional<int64_t> number(const json& row, const char* key, int64_t from) {
    auto v = StoredJson::findInteger(row, key);
    if (!v || *v < from || !fitsWire(*v)) return std::nullopt;
    return v;
}

std::optional<FamilyGuardTables::Boss> bossOf(const json& row) {
    if (!row.is_object() || !row.contains("name") || !row["name"].is_string()) return std::nullopt;
    auto id = number(row, "id", 1);
    auto level = number(row, "level", 1);
    auto hp = number(row, "hp", 1);
    auto mp = number(row, "mp", 0);
    auto attackMin = number(row, "attack_min", 0);
    auto attackMax = number(row, "attack_max", 0);
    auto defenceMin = number(row, "defence_min", 0);
    auto defenceMax = number(row, "defence_max", 0);
    auto head = number(row, "head", 0);
    // The minimum may equal the maximum, which gives a fixed figure; a reversed range is rejected.
    if (!id || !level || !hp || !mp || !attackMin || !attackMax || !defenceMin || !defenceMax ||
        !head || *attackMax < *attackMin || *defenceMax < *defenceMin)
        return std::nullopt;
    FamilyGuardTables::Boss boss;
    boss.id = static_cast<int>(*id);
    // The values are matched by position, so their order has to follow the fields of
    // BattleRules::Monster.
    boss.fighter = {static_cast<int>(*head),
                    row["name"].get<std::string>(),
                    static_cast<int>(*level),
                    *hp,
                    *mp,
                    *attackMin,
                    *attackMax,
                    *defenceMin,
                    *defenceMax,
                    0,
                    0};
    return boss;
}

// The chest holds tools and contribution only: what the guard's chest card can show.
bool readChest(const std::string& text, FamilyGuardTables::Level& out) {
    // Splits the award in two: contribution entries are summed into a number, and the tools are
    // written out again as an award of their own, so that crediting it cannot touch the
    // contribution. Two of tool 5 and one of tool 9 become "1#5|2,1#9|1".
    auto award = GiftAward::parse(text);
    if (!award) return false;
    std::string tools;
    for (const auto& e : award->entries()) {
        if (e.type == GiftAward::Special && e.id == FamilyGuardTables::kContributionId) {
            out.chestContribution += e.count;
        } else if (e.type == GiftAward::Tools) {
            if (!tools.empty()) tools += ',';
            tools += "1#" + std::to_string(e.id) + "|" + std::to_string(e.count);
        } else {
            // Other entry types, and special entries with another id, make the chest unusable
            // instead of being left out.
            return false;
        }
    }
    // Checked on the sum, as several entries may each fit and together exceed the limit.
    if (!fitsWire(out.chestContribution)) return false;
    if (!tools.empty()) out.tools = GiftAward::parse(tools);
    return true;
}

}  // namespace

std::optional<FamilyGuardTables> FamilyGuardTables::load(const std::filesystem::path& dir,
                                                         std::string& error) {
    auto guard = GameConfig::loadTable(dir, "family_guard");
    auto family = GameConfig::loadTable(dir, "family");
    if (!guard || !family) {
        // When both files are missing, family_guard.json is the one named.
        error = guard ? "family.json" : "family_guard.json";
        return std::nullopt;
    }
    std::map<int64_t, std::array<Boss, kBosses>> bosses;
    for (const auto& row : *guard) {
        auto level = number(row, "level", 1);
        // The key is tested first because reading a missing key of a const json object with [] is
        // undefined.
        const json* list = row.is_object() && row.contains("bosses") ? &row["bosses"] : nullptr;
        if (!level || !list || !list->is_array() || list->size() != kBosses) {
            error = "family_guard.json needs five bosses a level";
            return std::nullopt;
        }
        std::array<Boss, kBosses> five;
        for (size_t i = 0; i < five.size(); ++i) {
            auto boss = bossOf((*list)[i]);
            if (!boss) {
                error = "family_guard.json has an unusable boss";
                return std::nullopt;
            }
            five[i] = *boss;
        }
        // A level that is listed twice keeps its last row; the same holds for levels_ below.
        bosses[*level] = five;
    }
    FamilyGuardTables tables;
    for (const auto& row : *family) {
        auto level = number(row, "level", 1);
        auto contribution = number(row, "contribution", 0);
        const bool chestText =
            row.is_object() && row.contains("packageString") && row["packageString"].is_string();
        // Fresh for each row, since readChest adds to chestContribution and would otherwise carry
        // over the previous level's sum.
        Level out;
        if (!level || !contribution || !chestText ||
            !readChest(row["packageString"].get<std::string>(), out)) {
            error = "family.json has an unusable guard chest or contribution";
            return std::nullopt;
        }
        auto five = bosses.find(*level);
        if (five == bosses.end()) {
            error = "family_guard.json lacks the bosses of family level " + std::to_string(*level);
            return std::nullopt;
        }
        out.bosses = five->second;
        out.contribution = *contribution;
        tables.levels_[*level] = std::move(out);
    }
    return tables;
}

// The pointer stays good as long as this table object does; map entries do not move.
const FamilyGuardTables::Level* FamilyGuardTables::level(int64_t level) const {
    auto it = levels_.find(level);
    return it == levels_.end() ? nullptr : &it->second;
}

}  // namespace mserver

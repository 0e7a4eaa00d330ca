/*
 * Turns the two JSON tables into checked vectors, all or nothing: load stops at the first row that
 * does not read, leaves the row and the reason in error and returns nullopt. The gift catalogue is
 * loaded before the rows because each award string is checked against it. Once loaded, rows are
 * found by a walk through the vector.
 */
#include "server/game/activity/OpeningTables.h"

#include <climits>
#include <map>
#include <set>

#include "server/game/GameConfig.h"

namespace mserver {
namespace {

using nlohmann::json;

// A missing key, a string, a fraction and a value outside min to max all give nullopt, so the
// caller reports them alike. 3.0 is refused too, since it is not stored as an integer.
std::optional<int64_t> integer(const json& row, const char* key, int64_t min, int64_t max) {
    auto it = row.find(key);
    if (it == row.end() || !it->is_number_integer()) return std::nullopt;
    const auto v = it->get<int64_t>();
    if (v < min || v > max) return std::nullopt;
    return v;
}

std::optional<std::string> text(const json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// The spellings accepted under "kind". A kind without an entry here fails the whole load, so a new
// Need has to be added here as well.
const std::map<std::string, OpeningTables::Need> kNeeds = {{"level", OpeningTables::Need::Level},
                                                           {"power", OpeningTables::Need::Power},
                                                           {"vip", OpeningTables::Need::Vip},
                                                           {"bosses", OpeningTables::Need::Bosses}};

// Fails in two ways with different messages: the string does not parse, or it parses but the
// catalogue refuses what it names. The row's label is put before both.
std::optional<GiftAward> readAward(const json& row, const GiftAward::Catalogue& catalogue,
                                   const std::string& where, std::string& error) {
    auto awardText = text(row, "award");
    auto parsed = awardText ? GiftAward::parse(*awardText) : std::nullopt;
    if (!parsed) {
        error = where + ": the award string does not read";
        return std::nullopt;
    }
    if (auto refusal = catalogue.refusal(*parsed)) {
        error = where + ": " + *refusal;
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

std::optional<OpeningTables> OpeningTables::load(const std::filesystem::path& dir,
                                                 std::string& error) {
    auto catalogue = GiftAward::Catalogue::load(dir, error);
    if (!catalogue) return std::nullopt;
    OpeningTables tables;
    auto tasks = GameConfig::loadTable(dir, "seven_day");
    auto awards = GameConfig::loadTable(dir, "open_activity");
    if (!tasks || !awards) {
        error = "seven_day.json or open_activity.json is missing or not a JSON array";
        return std::nullopt;
    }
    std::set<int64_t> ids;
    for (const json& row : *tasks) {
        // Each earlier row was appended or ended the load, so the size plus one is the number of
        // this row, counted from 1.
        const std::string where = "seven_day.json row " + std::to_string(tables.tasks_.size() + 1);
        if (!row.is_object()) {
            error = where + ": not an object";
            return std::nullopt;
        }
        auto id = integer(row, "id", 1, INT32_MAX);
        auto places = integer(row, "places", 0, INT32_MAX);
        auto type = integer(row, "awardType", INT32_MIN, INT32_MAX);
        auto need = row.find("need");
        std::optional<std::string> kind;
        std::optional<int64_t> value;
        // A missing need, or one that is not an object, leaves kind and value empty, and the check
        // below refuses the row.
        if (need != row.end() && need->is_object()) {
            kind = text(*need, "kind");
            value = integer(*need, "value", 0, INT64_MAX);
        }
        // The order of the tests matters: kind and id are dereferenced only after they are known
        // to be set. The insert fails on a duplicate id, and the count makes the later kNeeds.at
        // certain to find its entry.
        if (!id || !places || !type || !text(row, "condition") || !kind || !kNeeds.count(*kind) ||
            !value || !ids.insert(*id).second) {
            error = where + ": needs a new id, places, an award type, a condition and a need";
            return std::nullopt;
        }
        auto gift = readAward(row, *catalogue, where, error);
        if (!gift) return std::nullopt;
        tables.tasks_.push_back({static_cast<int>(*id), *places, static_cast<int>(*type),
                                 kNeeds.at(*kind), *value, *gift});
    }
    // Ids are unique within one table only, so a task and an award may share a number.
    ids.clear();
    for (const json& row : *awards) {
        const std::string where =
            "open_activity.json row " + std::to_string(tables.awards_.size() + 1);
        if (!row.is_object()) {
            error = where + ": not an object";
            return std::nullopt;
        }
        auto id = integer(row, "id", 1, INT32_MAX);
        // The bounds are the first and last values of Type, so a type added after ArenaPlace also
        // needs a new upper bound here.
        auto type = integer(row, "type", RechargeDays, ArenaPlace);
        auto condition = integer(row, "condition", 0, INT32_MAX);
        auto awardType = integer(row, "awardType", INT32_MIN, INT32_MAX);
        if (!id || !type || !condition || !awardType || !ids.insert(*id).second) {
            error = where + ": needs a new id, a type 1 to 5, a condition and an award type";
            return std::nullopt;
        }
        auto gift = readAward(row, *catalogue, where, error);
        if (!gift) return std::nullopt;
        tables.awards_.push_back({static_cast<int>(*id), static_cast<int>(*type), *condition,
                                  static_cast<int>(*awardType), *gift});
    }
    return tables;
}

// The pointer leads into tasks_, so it must not outlive these tables; null means an unknown id.
const OpeningTables::Task* OpeningTables::task(int64_t id) const {
    for (const Task& t : tasks_)
        if (t.id == id) return &t;
    return nullptr;
}

const OpeningTables::Award* OpeningTables::award(int64_t id) const {
    for (const Award& a : awards_)
        if (a.id == id) return &a;
    return nullptr;
}

}  // namespace mserver

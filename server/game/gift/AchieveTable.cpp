/*
 * Reads the achievement table into one list per type and answers lookups by type or by id. Each
 * award is kept twice: as the text from the file and as a gift award converted from it, which is
 * checked against the catalogue of known goods. Loading stops at the first bad row with its number
 * in the error, so a caller gets a complete table or none.
 */
#include "server/game/gift/AchieveTable.h"

#include <climits>
#include <set>

#include "server/game/GameConfig.h"
#include "server/game/StoredJson.h"

namespace mserver {
namespace {

using nlohmann::json;

// The id-count award in the gift codes' form: gems and gold as specials, the rest as tools.
// Strict, unlike the client's reading: a table row is either whole or refused.
std::optional<GiftAward> asGiftAward(const std::string& idCount) {
    // Each entry gains a kind in front: "1|50,1020|2" becomes "4#1|50,1#1020|2".
    std::string text;
    size_t start = 0;
    // The <= lets the loop look once more after a final comma. An empty text or "1|50," therefore
    // yields an empty entry, which has no bar and is refused.
    while (start <= idCount.size()) {
        const size_t end = std::min(idCount.find(',', start), idCount.size());
        const std::string entry = idCount.substr(start, end - start);
        const size_t bar = entry.find('|');
        if (bar == std::string::npos || bar == 0) return std::nullopt;
        const std::string id = entry.substr(0, bar);
        const bool money = id == "1" || id == "2";
        if (!text.empty()) text += ',';
        text += (money ? "4#" : "1#") + entry;
        start = end + 1;
    }
    return GiftAward::parse(text);
}

}  // namespace

std::optional<AchieveTable> AchieveTable::load(const std::filesystem::path& dir,
                                               std::string& error) {
    auto catalogue = GiftAward::Catalogue::load(dir, error);
    if (!catalogue) return std::nullopt;
    auto rows = GameConfig::loadTable(dir, "achievement");
    if (!rows) {
        error = "achievement.json is missing or not a list";
        return std::nullopt;
    }
    AchieveTable table;
    std::set<int64_t> ids;
    for (size_t i = 0; i < rows->size(); ++i) {
        const json& row = (*rows)[i];
        const std::string where = "achievement.json row " + std::to_string(i + 1);
        auto id = StoredJson::findInteger(row, "id");
        auto type = StoredJson::findInteger(row, "type");
        auto condition = StoredJson::findInteger(row, "condition");
        // A row that is not an object gives end(), so its award counts as missing and the check
        // below refuses the row.
        auto text = row.is_object() ? row.find("award") : row.end();
        std::optional<GiftAward> award;
        if (text != row.end() && text->is_string()) award = asGiftAward(text->get<std::string>());
        // The ranges are checked on the 64-bit values, before the casts to int further down could
        // cut them. A condition may be 0.
        if (!id || *id < 1 || *id > INT32_MAX || !type || *type < 1 || *type > kTypes ||
            !condition || *condition < 0 || *condition > INT32_MAX || !award) {
            error = where + ": needs an id, a type 1-7, a condition and an id-count award";
            return std::nullopt;
        }
        // Claims are stored by id alone, so two rows with one id would be claimed together.
        if (!ids.insert(*id).second) {
            error = where + ": the id " + std::to_string(*id) + " comes twice";
            return std::nullopt;
        }
        if (auto refusal = catalogue->refusal(*award)) {
            error = where + ": " + *refusal;
            return std::nullopt;
        }
        // Type 1 goes to index 0. Appending keeps the order of the file, which decides the
        // achievement a role is offered next.
        table.types_[static_cast<size_t>(*type - 1)].push_back({static_cast<int>(*id),
                                                                static_cast<int>(*type), *condition,
                                                                text->get<std::string>(), *award});
    }
    return table;
}

// The empty list is static so that the reference returned for an unknown type stays valid.
const std::vector<AchieveTable::Achievement>& AchieveTable::ofType(int type) const {
    static const std::vector<Achievement> kNone;
    return type >= 1 && type <= kTypes ? types_[static_cast<size_t>(type - 1)] : kNone;
}

const AchieveTable::Achievement* AchieveTable::byId(int id) const {
    for (const auto& rows : types_)
        for (const Achievement& a : rows)
            if (a.id == id) return &a;
    return nullptr;
}

}  // namespace mserver

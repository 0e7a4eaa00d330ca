/*
 * Loads the gift tiers and hands them out by number. Each row is checked for its form, then its
 * award text is parsed and held against the catalogue of what can be given. One bad row refuses
 * the whole table, because a tier's number is its position and skipping a row would renumber the
 * rest.
 */
#include "server/game/newcomer/NewcomerGiftTable.h"

#include "server/game/GameConfig.h"

namespace mserver {

using nlohmann::json;

std::optional<NewcomerGiftTable> NewcomerGiftTable::load(const std::filesystem::path& dir,
                                                         std::string& error) {
    auto rows = GameConfig::loadTable(dir, "xinshouhaoli");
    if (!rows || rows->empty()) {
        error = "xinshouhaoli.json is missing, empty or not a JSON array";
        return std::nullopt;
    }
    auto catalogue = GiftAward::Catalogue::load(dir, error);
    if (!catalogue) return std::nullopt;
    NewcomerGiftTable table;
    for (const json& row : *rows) {
        const std::string where =
            "xinshouhaoli.json row " + std::to_string(table.tiers_.size() + 1);
        // A row that is no object gets an empty iterator as a placeholder; the condition below
        // tests for an object first, so it is never compared or read.
        auto wait = row.is_object() ? row.find("time") : json::const_iterator();
        auto text = row.is_object() ? row.find("award") : json::const_iterator();
        if (!row.is_object() || wait == row.end() || !wait->is_number_integer() ||
            wait->get<int64_t>() < 0 || wait->get<int64_t>() > INT32_MAX || text == row.end() ||
            !text->is_string()) {
            error = where + ": needs a time from 0 and an award string";
            return std::nullopt;
        }
        auto award = GiftAward::parse(text->get<std::string>());
        if (!award) {
            error = where + ": the award string does not read";
            return std::nullopt;
        }
        if (auto refusal = catalogue->refusal(*award)) {
            error = where + ": " + *refusal;
            return std::nullopt;
        }
        table.tiers_.push_back({wait->get<int64_t>(), text->get<std::string>(), *award});
    }
    return table;
}

const NewcomerGiftTable::Tier* NewcomerGiftTable::tier(int64_t n) const {
    // The range is checked on the full 64-bit number before the cast. With five tiers, 5 gives the
    // element at index 4, while 0 and 6 give null.
    if (n < 1 || n > tiers()) return nullptr;
    return &tiers_[static_cast<size_t>(n - 1)];
}

}  // namespace mserver

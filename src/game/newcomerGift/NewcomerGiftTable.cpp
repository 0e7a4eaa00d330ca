/*
 * Looks up a gift tier by its number and turns a row it cannot use into an empty optional, so
 * callers have a single failure to check.
 */
#include "src/game/newcomerGift/NewcomerGiftTable.h"

#include "native/store/ConfigTables.h"
#include "native/store/JsonRead.h"

namespace mora {

std::optional<NewcomerGiftTable::Tier> NewcomerGiftTable::tier(int n) {
    auto rows = ConfigTables::loadTable(kTable);
    if (!rows || n < 1 || n > static_cast<int>(rows->size())) return std::nullopt;
    const Json& row = (*rows)[static_cast<size_t>(n - 1)];
    if (!row.is_object() || !row.contains("time")) return std::nullopt;
    auto wait = JsonRead::asInt(row["time"]);
    if (!wait || *wait < 0) return std::nullopt;
    Tier out;
    out.wait = *wait;
    // Unlike the wait, the award may be missing or of another type: the tier is still returned,
    // with an empty string.
    if (auto award = row.find("award"); award != row.end() && award->is_string())
        out.award = award->get<std::string>();
    return out;
}

}  // namespace mora

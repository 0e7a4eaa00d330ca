/*
 * Loads the discount shop's offers and finds one by its id. A row passes through three checks in
 * turn: its fields and their ranges, an id not used before, and a tool the catalogue accepts. The
 * first row that fails ends the load with its number and the reason, and no pool is returned.
 */
#include "server/game/gift/DiscountPool.h"

#include <climits>

#include "server/game/GameConfig.h"
#include "server/game/StoredJson.h"
#include "server/game/giftcode/GiftAward.h"

namespace mserver {

using nlohmann::json;

std::optional<DiscountPool> DiscountPool::load(const std::filesystem::path& dir,
                                               std::string& error) {
    auto catalogue = GiftAward::Catalogue::load(dir, error);
    if (!catalogue) return std::nullopt;
    auto rows = GameConfig::loadTable(dir, "discount_shop");
    if (!rows) {
        error = "discount_shop.json is missing or not a list";
        return std::nullopt;
    }
    DiscountPool pool;
    for (size_t i = 0; i < rows->size(); ++i) {
        const json& row = (*rows)[i];
        const std::string where = "discount_shop.json row " + std::to_string(i + 1);
        auto id = StoredJson::findInteger(row, "id");
        auto toolsId = StoredJson::findInteger(row, "toolsId");
        auto limit = StoredJson::findInteger(row, "limit");
        auto price = StoredJson::findInteger(row, "price");
        auto discount = StoredJson::findInteger(row, "discountPrice");
        auto name = row.is_object() ? row.find("name") : row.end();
        // A missing number fails as well as one out of range. The lower bound is the caller's: ids
        // and the limit start at 1, while both prices may be 0.
        const auto fits = [](const std::optional<int64_t>& v, int64_t min) {
            return v && *v >= min && *v <= INT32_MAX;
        };
        if (!fits(id, 1) || !fits(toolsId, 1) || !fits(limit, 1) || !fits(price, 0) ||
            !fits(discount, 0) || name == row.end() || !name->is_string()) {
            error = where + ": needs an id, a name, a tools id, a limit from 1 and both prices";
            return std::nullopt;
        }
        // Searches the offers read so far, so the later of two equal ids is the one reported.
        if (pool.byId(*id)) {
            error = where + ": the id " + std::to_string(*id) + " comes twice";
            return std::nullopt;
        }
        // Built just for the catalogue check, as one piece of the tool; the offer itself keeps the
        // plain tools id.
        const GiftAward goods =
            GiftAward::single({GiftAward::Tools, static_cast<int>(*toolsId), 1});
        if (auto refusal = catalogue->refusal(goods)) {
            error = where + ": " + *refusal;
            return std::nullopt;
        }
        pool.offers_.push_back({static_cast<int>(*id), name->get<std::string>(),
                                static_cast<int>(*toolsId), *limit, *price, *discount});
    }
    return pool;
}

// Takes the id in 64 bits, so an oversized one finds nothing. Cut to 32 bits, 4294967297 would
// turn into 1 and match a real offer.
const DiscountPool::Offer* DiscountPool::byId(int64_t id) const {
    for (const Offer& offer : offers_)
        if (offer.id == id) return &offer;
    return nullptr;
}

}  // namespace mserver

/*
 * Loads the offers per slot and keeps a role's draw inside its state JSON. today returns the
 * stored draw if it is of the given day and otherwise makes one, while redraw always makes one and
 * avoids the offers it replaces; both end in draw, which rewrites the whole stored entry. The
 * methods change just the JSON they are given, so the caller has to save the state, take the price
 * and hand over the goods. A stored draw that cannot be read counts as none.
 */
#include "server/game/family/FamilyShop.h"

#include <algorithm>

#include "server/game/StoredJson.h"
#include "server/game/giftcode/GiftAward.h"

namespace mserver {
namespace {

using nlohmann::json;

constexpr const char* kKey = "familyShop";

bool fitsWire(int64_t v) {
    return v >= 0 && v <= INT32_MAX;
}

// The slot's range is tested before it is narrowed to int. The id and the price are taken as
// stored.
std::optional<FamilyShop::Drawn> readDrawn(const json& row) {
    if (!row.is_object()) return std::nullopt;
    auto id = StoredJson::findInteger(row, "id");
    auto slot = StoredJson::findInteger(row, "slot");
    auto contribute = StoredJson::findInteger(row, "contribute");
    auto item = row.find("item");
    if (!id || !slot || !contribute || item == row.end() || !item->is_string() || *slot < 1 ||
        *slot > FamilyShop::kSlots)
        return std::nullopt;
    FamilyShop::Drawn d;
    d.id = *id;
    d.slot = static_cast<int>(*slot);
    d.offer = {item->get<std::string>(), *contribute};
    // A row without the mark counts as not bought.
    d.bought = row.value("bought", false);
    return d;
}

// The keys have to match those readDrawn looks for, or a draw just written would be unreadable and
// be replaced at the next request.
json writeDrawn(const FamilyShop::Drawn& d) {
    return {{"id", d.id},
            {"slot", d.slot},
            {"item", d.offer.item},
            {"contribute", d.offer.contribute},
            {"bought", d.bought}};
}

// The draw the state holds for that day; empty when it holds none of that day.
std::optional<std::vector<FamilyShop::Drawn>> stored(const json& state, int64_t day) {
    // A missing day is an empty optional, which equals no day, so it needs no test of its own.
    auto shop = state.find(kKey);
    if (shop == state.end() || !shop->is_object() || StoredJson::findInteger(*shop, "day") != day)
        return std::nullopt;
    auto offers = shop->find("offers");
    if (offers == shop->end() || !offers->is_array() ||
        offers->size() != static_cast<size_t>(FamilyShop::kSlots))
        return std::nullopt;
    std::vector<FamilyShop::Drawn> out;
    for (const auto& row : *offers) {
        auto d = readDrawn(row);
        // One bad row gives up the whole draw, as a partial one would leave slots without offers.
        if (!d) return std::nullopt;
        out.push_back(*d);
    }
    return out;
}

// Passes the stored day back to stored(), so the same checks apply whatever the day. An empty
// result tells draw that there is nothing to avoid.
std::vector<FamilyShop::Drawn> storedAnyDay(const json& state) {
    auto shop = state.find(kKey);
    if (shop == state.end() || !shop->is_object()) return {};
    auto day = StoredJson::findInteger(*shop, "day");
    return day ? stored(state, *day).value_or(std::vector<FamilyShop::Drawn>{})
               : std::vector<FamilyShop::Drawn>{};
}

}  // namespace

std::optional<FamilyShop> FamilyShop::load(const std::filesystem::path& dir, std::string& error) {
    auto table = StoredJson::file(dir / "family_shop.json");
    auto catalogue = GiftAward::Catalogue::load(dir, error);
    if (!catalogue) return std::nullopt;
    // Set after the catalogue has loaded, so the plain returns below name this file. An offer the
    // tables do not accept gets a longer text instead.
    error = "family_shop.json";
    if (!table || !table->is_object()) return std::nullopt;
    FamilyShop shop;
    auto gems = StoredJson::findInteger(*table, "refreshGems");
    auto slots = table->find("slots");
    if (!gems || !fitsWire(*gems) || slots == table->end() || !slots->is_array() ||
        slots->size() != static_cast<size_t>(kSlots))
        return std::nullopt;
    shop.refreshGems_ = *gems;
    for (int slot = 0; slot < kSlots; ++slot) {
        const json& pool = (*slots)[static_cast<size_t>(slot)];
        if (!pool.is_array() || pool.empty()) return std::nullopt;
        for (const auto& row : pool) {
            // find is called on objects alone; for other rows the end iterator stands in and the
            // next condition rejects them.
            auto item = row.is_object() ? row.find("item") : row.end();
            auto contribute = StoredJson::findInteger(row, "contribute");
            if (!row.is_object() || item == row.end() || !item->is_string() || !contribute ||
                !fitsWire(*contribute))
                return std::nullopt;
            auto award = GiftAward::parse(item->get<std::string>());
            // The count is tested before entry 0 is read. An award of several entries is refused
            // even if the tables know them all.
            if (!award || award->entries().size() != 1 || catalogue->refusal(*award) ||
                (award->entries()[0].type != GiftAward::Tools &&
                 award->entries()[0].type != GiftAward::Equip)) {
                error = "family_shop.json offers " + item->get<std::string>() +
                        ", which is no single tools or equipment entry the tables know";
                return std::nullopt;
            }
            shop.pools_[static_cast<size_t>(slot)].push_back(
                {item->get<std::string>(), *contribute});
        }
    }
    // Removes the file name that was set in advance, so success leaves no error behind.
    error.clear();
    return shop;
}

// Writes to the state only when it has to draw, so asking again on the same day gives the same
// offers, bought marks included.
std::vector<FamilyShop::Drawn> FamilyShop::today(json& state, int64_t day,
                                                 std::mt19937_64& rng) const {
    if (auto draw = stored(state, day)) return *draw;
    return draw(state, day, rng, {});
}

// The old offers are copied out before draw overwrites them. A draw of an earlier day counts too,
// so its offers are avoided as well.
std::vector<FamilyShop::Drawn> FamilyShop::redraw(json& state, int64_t day,
                                                  std::mt19937_64& rng) const {
    return draw(state, day, rng, storedAnyDay(state));
}

std::vector<FamilyShop::Drawn> FamilyShop::draw(json& state, int64_t day, std::mt19937_64& rng,
                                                const std::vector<Drawn>& before) const {
    // The [] creates the entry when it is missing; anything there that is not an object is
    // replaced by an empty one.
    json& shop = state[kKey];
    if (!shop.is_object()) shop = json::object();
    // The counter outlives the draws. A missing or lower value starts it at 1: the first draw
    // takes ids 1 to 7 and stores 8, the next one takes 8 to 14.
    int64_t next = std::max<int64_t>(StoredJson::integer(shop, "next"), 1);
    std::vector<Drawn> out;
    json rows = json::array();
    for (int slot = 1; slot <= kSlots; ++slot) {
        const auto& pool = pools_[static_cast<size_t>(slot - 1)];
        std::vector<const Offer*> choices;
        for (const Offer& offer : pool) {
            // Compares the item and not the price, so the same item at another price also counts
            // as the same offer. before is in slot order, which is how draw writes it.
            const bool same = static_cast<size_t>(slot) <= before.size() &&
                              before[static_cast<size_t>(slot - 1)].offer.item == offer.item;
            // A pool of one offer has to repeat it, or there would be nothing to pick from.
            if (!same || pool.size() == 1) choices.push_back(&offer);
        }
        // The bounds are inclusive, hence the - 1. The remaining choices have equal odds.
        std::uniform_int_distribution<size_t> pick(0, choices.size() - 1);
        Drawn d{next++, slot, *choices[pick(rng)], false};
        rows.push_back(writeDrawn(d));
        out.push_back(std::move(d));
    }
    // Replaces the entry as a whole, so nothing of the old draw, its bought marks included, is
    // carried over.
    shop = {{"day", day}, {"next", next}, {"offers", std::move(rows)}};
    return out;
}

// An id that is not in the present draw changes nothing and is not reported, so the caller has to
// check the offer beforehand.
void FamilyShop::markBought(json& state, int64_t offerId) {
    auto shop = state.find(kKey);
    if (shop == state.end() || !shop->is_object()) return;
    auto offers = shop->find("offers");
    if (offers == shop->end() || !offers->is_array()) return;
    for (auto& row : *offers)
        if (row.is_object() && StoredJson::findInteger(row, "id") == offerId) row["bought"] = true;
}

// The offer's id goes out as itemId, the number markBought looks for. The slot and the bought mark
// are not sent; the order of the rows still follows the slots.
json FamilyShop::wire(const std::vector<Drawn>& draw) {
    json rows = json::array();
    for (const Drawn& d : draw)
        rows.push_back(
            {{"itemId", d.id}, {"contribute", d.offer.contribute}, {"itemString", d.offer.item}});
    return rows;
}

}  // namespace mserver

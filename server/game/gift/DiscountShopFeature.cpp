/*
 * Answers the two discount shop requests from one record per role and service day, kept in the
 * role's state. Both requests reach that record through today(), which reuses it while the day
 * matches and otherwise replaces it. Opening the shop turns the record into the client's list.
 * Buying checks the offer against it, takes gems from the role's record, credits one tool and
 * raises the count in the same changeRole callback.
 */
#include "server/game/gift/DiscountShopFeature.h"

#include <algorithm>
#include <string>
#include <vector>

#include "server/ServerLog.h"
#include "server/game/DailyReset.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/fight/BattleTables.h"
#include "server/game/giftcode/GiftAward.h"
#include "server/game/role/Wallet.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

constexpr const char* kShop = "discount";
// Keeps the shop's draws apart from the fights' and the other features' of the same seed.
constexpr uint64_t kSeedMix = 0x9e3779b97f4a7c15ULL;

// JSON object keys are strings, so the count of offer 7 is stored under "7". An offer not bought
// yet has no entry and reads as 0, which is why a new day can start from an empty object.
int64_t bought(const json& day, int id) {
    auto counts = day.find("bought");
    if (counts == day.end() || !counts->is_object()) return 0;
    return StoredJson::integer(*counts, std::to_string(id).c_str());
}

// JSON numbers compare by value, so an id drawn as an int still matches an int64_t request
// argument, whichever integer type the stored list has.
bool offered(const json& day, int64_t id) {
    auto offers = day.find("offers");
    return offers != day.end() && offers->is_array() &&
           std::find(offers->begin(), offers->end(), json(id)) != offers->end();
}

}  // namespace

DiscountShopFeature::DiscountShopFeature(const GameContext& context)
    : GameFeature(context), random_(context.fightSeed ^ kSeedMix) {
    std::string error;
    // A table that fails to load does not stop the service: pool_ stays empty, list() then gives
    // an empty list and a purchase ends in eREC_DictDataError.
    pool_ = DiscountPool::load(context.configDir, error);
    if (!pool_)
        ServerLog::warn("the discount shop's table is unusable (" + error + "); nothing on sale");
}

void DiscountShopFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("openDiscountShop", Needs::Role, this, &DiscountShopFeature::openDiscountShop);
    router.add("buyDiscountItem", Needs::Role, this, &DiscountShopFeature::buyDiscountItem);
}

// The result refers into the given state, so what a caller writes through it lands in that state.
// On a new day the whole record is replaced, and the old counts go together with the old offers.
json& DiscountShopFeature::today(json& state) {
    const int64_t day = ctx_.battle.daily.day(ctx_.clock());
    json& shop = state[kShop];
    if (shop.is_object() && shop.contains("day") && StoredJson::integer(shop, "day") == day)
        return shop;
    // A partial shuffle: each pick is drawn from the ids not picked yet.
    std::vector<int> ids;
    if (pool_)
        for (const DiscountPool::Offer& offer : pool_->offers()) ids.push_back(offer.id);
    json offers = json::array();
    // The second bound lets a pool smaller than kOffers give what it has.
    for (size_t i = 0; i < kOffers && i < ids.size(); ++i) {
        const auto last = static_cast<int64_t>(ids.size() - 1);
        // With ids 1 2 3 4 5 and pick 3 for i = 0, the swap leaves 4 2 3 1 5 and offers 4. The
        // next pick starts at index 1, so 4 cannot come up twice.
        const auto pick = static_cast<size_t>(random_.between(static_cast<int64_t>(i), last));
        std::swap(ids[i], ids[pick]);
        offers.push_back(ids[i]);
    }
    shop = {{"day", day}, {"offers", offers}, {"bought", json::object()}};
    return shop;
}

// Needs a record made by today(), since at() throws when "offers" is absent. The entries keep the
// order of the draw.
json DiscountShopFeature::list(const json& day) const {
    json out = json::array();
    if (!pool_) return out;
    for (const json& id : day.at("offers")) {
        const DiscountPool::Offer* offer = id.is_number_integer() ? pool_->byId(id) : nullptr;
        // An id that the pool does not hold is left out, so a record drawn from another table only
        // makes the list shorter.
        if (!offer) continue;
        out.push_back({{"discountId", offer->id},
                       {"name", offer->name},
                       {"limitNumber", offer->limit},
                       {"hadBuyNum", bought(day, offer->id)},
                       {"price", offer->price},
                       {"discountPrice", offer->discountPrice},
                       {"itemId", offer->toolsId}});
    }
    return out;
}

void DiscountShopFeature::openDiscountShop(const ConnectionPtr& connection,
                                           const Request& request) {
    RoleSheet sheet;
    changeRole(*connection, sheet, true, [&](json&, json& state) {
        today(state);
        return 0;
    });
    Answer answer(request.seq);
    answer.change("discountList", list(sheet.state.at(kShop)));
    reply(connection, answer.event("Open_DiscountShop"));
}

void DiscountShopFeature::buyDiscountItem(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto id = args.integer("discountId", 1, INT32_MAX);
    const DiscountPool::Offer* offer = nullptr;
    GiftAward goods;
    GiftAward::Credited credited;
    RoleSheet sheet;
    // args.ok() is handed over because the callback reads *id with no check of its own. The offer
    // and its limit are tested before the gems are touched.
    const int code = changeRole(*connection, sheet, args.ok(), [&](json& record, json& state) {
        if (!pool_) return eREC_DictDataError;
        json& day = today(state);
        offer = pool_->byId(*id);
        if (!offer || !offered(day, *id)) return eREC_DiscountOfferUnknown;
        const int64_t count = bought(day, offer->id);
        if (count >= offer->limit) return eREC_DiscountSoldOut;
        if (!Wallet::spendGems(record, offer->discountPrice, Wallet::now(ctx_)))
            return eREC_NotEnoughGem;
        goods = GiftAward::single({GiftAward::Tools, offer->toolsId, 1});
        // The award is a single Tools entry, and BagPieces asks for ids only for equipment and
        // souls, so these two id sources are not called.
        if (auto error = goods.credit(
                record, state, [] { return int64_t{0}; }, [] { return int64_t{0}; }, credited))
            return *error;
        // credit() may have added keys to state since day was taken. The reference still holds,
        // because a JSON object keeps its values in place when others are inserted.
        day["bought"][std::to_string(offer->id)] = count + 1;
        return 0;
    });
    Answer answer(request.seq);
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    credited.addBagChanges(answer, sheet.state);
    // An award of tools leaves credited.money false, so the gems spent reach the client through
    // this comparison of the record before and after.
    answer.change("roleMerge", RoleMerge::between(sheet.before, sheet.record));
    answer.event("Buy_DiscountItem");
    goods.addItemMessages(credited, sheet.state, answer);
    credited.addBagEvents(answer);
    reply(connection, answer);
}

}  // namespace mserver

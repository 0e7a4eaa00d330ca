/*
 * Sells the catalogue's items for gems and counts each role's purchases per server day. A purchase
 * passes its checks, pays, and then updates the day's counts and the tool stack, all on parsed
 * copies of the role's record and state. The copies are written back into the RoleRow after the
 * payment has succeeded, and saving the row is left to the caller. openShop and buyItem both
 * report what is left through purchasesLeft, so the two answers agree.
 */
#include "server/game/shop/MallRules.h"

#include <algorithm>
#include <climits>
#include <string>

#include "server/game/DailyReset.h"
#include "server/game/GameConfig.h"
#include "server/game/StoredJson.h"
#include "server/game/role/ToolsBag.h"
#include "server/game/role/Wallet.h"
#include "server/net/ArgReader.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

constexpr const char* kBought = "mallBought";

// What the role bought of the item on the given day; purchases of an earlier day count
// for nothing.
int64_t boughtOn(const json& state, int id, int64_t day) {
    auto bought = state.find(kBought);
    if (bought == state.end() || !bought->is_object() ||
        StoredJson::findInteger(*bought, "day") != day) {
        return 0;
    }
    auto counts = bought->find("counts");
    if (counts == bought->end() || !counts->is_object()) return 0;
    // A negative stored count is read as 0; otherwise it would add to the day's limit.
    return std::max<int64_t>(StoredJson::integer(*counts, std::to_string(id).c_str()), 0);
}

// Adds to the count of the given day. If the stored day differs, the whole entry is replaced,
// which drops the counts of the other items too: 3 bought on day 10 and 2 on day 11 leave day 11
// with 2.
void addBought(json& state, int id, int64_t count, int64_t day) {
    const int64_t before = boughtOn(state, id, day);
    json& bought = state[kBought];
    if (!bought.is_object() || StoredJson::findInteger(bought, "day") != day) {
        bought = {{"day", day}, {"counts", json::object()}};
    }
    bought["counts"][std::to_string(id)] = before + count;
}

}  // namespace

json MallRules::purchasesLeft(const json& state, int64_t now) const {
    const int64_t today = daily_.day(now);
    json rows = json::array();
    for (const auto& offer : config_.mall()) {
        const int64_t left =
            std::max<int64_t>(offer.buyLimit - boughtOn(state, offer.id, today), 0);
        rows.push_back({{"mallItemId", offer.id}, {"leftNumber", left}});
    }
    return rows;
}

void MallRules::openShop(const RoleRow& role, int64_t now, Answer& answer) const {
    answer.change("hadBuy", purchasesLeft(StoredJson::object(role.state), now));
    answer.event("Open_Shop");
}

// The order of the checks decides which error is answered: an unknown item with count 0 gets
// eREC_ItemNotDefined, and a purchase over the limit is refused before the price is looked at.
bool MallRules::buyItem(const Request& request, RoleRow& role, const Wallet::When& when,
                        Answer& answer) const {
    const int64_t now = when.now;
    ArgReader args(request.args);
    auto id = args.integer("mallItemId", INT32_MIN, INT32_MAX);
    auto count = args.integer("count", INT32_MIN, INT32_MAX);
    if (!args.ok()) {
        answer.error(eREC_InvalidParameter);
        return false;
    }
    // The argument's range is that of a 32-bit int, so the cast cannot change the id.
    const GameConfig::MallOffer* offer = config_.mallOffer(static_cast<int>(*id));
    if (!offer) {
        answer.error(eREC_ItemNotDefined);
        return false;
    }
    if (*count < 1) {
        answer.error(eREC_InvalidParameter);
        return false;
    }
    json record = StoredJson::object(role.record);
    json state = StoredJson::object(role.state);
    const int64_t today = daily_.day(now);
    // With a limit of 5 and 3 bought today, a count of 2 passes and 3 is refused. Both sides are
    // 64-bit, so a huge count cannot wrap.
    if (*count > offer->buyLimit - boughtOn(state, offer->id, today)) {
        answer.error(eREC_BuyLimitReached);
        return false;
    }
    auto cost = Wallet::cost(offer->price, *count);
    // An empty cost, as for a product past 64 bits, is answered like too few gems. spendGems
    // changes the record, so it must come after every other check.
    if (!cost || !Wallet::spendGems(record, *cost, when)) {
        answer.error(eREC_NotEnoughGem);
        return false;
    }
    addBought(state, offer->id, *count, today);
    // The mall's item id is also the toolsId of the stack it credits. The new total is kept for
    // the toolsMerge change.
    const int64_t stack = ToolsBag::add(state, offer->id, *count);
    role.record = record.dump();
    role.state = state.dump();

    answer.change("roleMerge", Wallet::spent(record));
    answer.change("toolsMerge", json::array({{{"toolsId", offer->id}, {"quantity", stack}}}));
    // The state already holds this purchase, so the numbers are those left after it.
    answer.change("hadBuy", purchasesLeft(state, now));
    answer.event("Buy_Item");
    answer.event("Buy_Item_Count");
    answer.event("Get_Item_Msg", "1#" + std::to_string(offer->id) + "|" + std::to_string(*count));
    answer.event("Update_Tools");
    answer.event("Update_Role");
    answer.event("Update_Main");
    return true;
}

}  // namespace mserver

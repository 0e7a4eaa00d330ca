/*
 * Lists and sells the gifts of the VIP levels, each level's once per role. The levels already
 * bought are kept in the role's state under vipBought, which both requests read and a purchase
 * extends. buyVipItem makes all its checks, the payment and the credit inside one changeRole call,
 * then builds the answer from the changed sheet.
 */
#include "server/game/charge/VipFeature.h"

#include <algorithm>
#include <string>

#include "server/ServerLog.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/giftcode/GiftAward.h"
#include "server/game/role/Wallet.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {

using namespace ErrorCode;
using nlohmann::json;

namespace {

// A missing or malformed entry becomes an empty array, so callers can search it or push to it
// straight away.
json& boughtLevels(json& state) {
    json& list = state["vipBought"];
    if (!list.is_array()) list = json::array();
    return list;
}

}  // namespace

// Without the table the server still runs: buyVipItem answers eREC_DictDataError, while the list
// of bought levels needs no table and is still answered.
VipFeature::VipFeature(const GameContext& context) : GameFeature(context) {
    std::string error;
    tables_ = ChargeTables::load(context.configDir, error);
    if (!tables_) ServerLog::warn("the VIP table is unusable (" + error + "); no VIP gifts");
}

void VipFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("getVipItemList", Needs::Role, this, &VipFeature::getVipItemList);
    router.add("buyVipItem", Needs::Role, this, &VipFeature::buyVipItem);
}

void VipFeature::getVipItemList(const ConnectionPtr& connection, const Request& request) {
    // Works on a parsed copy that is not saved, so an empty list made here goes into the answer
    // and not into the role.
    json state = StoredJson::object(requireRole(*connection).state);
    Answer answer(request.seq);
    answer.change("vipBought", boughtLevels(state));
    reply(connection, answer.event("Update_Vip"));
}

void VipFeature::buyVipItem(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto itemId = args.integer("itemId", 1, INT32_MAX);
    std::string gift;
    std::optional<GiftAward> award;
    GiftAward::Credited credited;
    RoleSheet sheet;
    // Everything that can be checked without changing the role comes first: the table, the gift,
    // the role's level, an earlier purchase and the gift string. Gems are spent only after these
    // have passed.
    const int code = changeRole(*connection, sheet, args.ok(), [&](json& record, json& state) {
        if (!tables_) return eREC_DictDataError;
        const ChargeTables::VipLevel* level = tables_->vipByItem(*itemId);
        if (!level) return eREC_VipGiftUnknown;
        if (level->level > StoredJson::integer(record, "vip")) return eREC_VipGiftLocked;
        json& levels = boughtLevels(state);
        if (std::find(levels.begin(), levels.end(), json(level->level)) != levels.end())
            return eREC_VipGiftBought;
        // An itemId of 205 gives 1#205|1. The string is declared outside the lambda because the
        // Get_Item event sends it once the change is done.
        gift = "1#" + std::to_string(level->itemId) + "|1";
        award = GiftAward::parse(gift);
        if (!award) return eREC_DictDataError;
        if (!Wallet::spendGems(record, level->discountPrice, Wallet::now(ctx_)))
            return eREC_NotEnoughGem;
        // The two functions would supply ids for new equips and souls. The gift is a single tools
        // item, so both answer 0 and no id is drawn from storage.
        if (auto error = award->credit(
                record, state, [] { return int64_t{0}; }, [] { return int64_t{0}; }, credited))
            return *error;
        // Records the level and not the item id, matching the search above; levels refers into
        // state, so the entry belongs to the same change as the payment.
        levels.push_back(level->level);
        return 0;
    });
    Answer answer(request.seq);
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    // The sheet, the credited goods and the gift string are filled in by a purchase that went
    // through, so they are read only after the refusal has been dealt with.
    answer.change("vipBought", sheet.state["vipBought"]);
    credited.addBagChanges(answer, sheet.state);
    answer.change("roleMerge", RoleMerge::between(sheet.before, sheet.record));
    answer.event("Get_Item", gift);
    credited.addBagEvents(answer);
    reply(connection, answer);
}

}  // namespace mserver

/*
 * Takes recharge orders, credits each one once, and hands out the first-charge reward. createOrder
 * checks a request against the tables and stores an open order; confirm, called from outside or
 * straight from createOrder in auto mode, turns it into goods. Within one transaction confirm lets
 * deliver change copies of the role's record and state, marks the order credited, saves and
 * commits, and afterwards tells the live session. deliver raises the chargeFirst flag that
 * getFirstCharge later clears. connect has to run before card orders can be taken, since it finds
 * the features that deliver them.
 */
#include "server/game/charge/ChargeFeature.h"

#include <algorithm>

#include "server/ServerLog.h"
#include "server/game/GameFeatures.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/activity/OpeningFigures.h"
#include "server/game/family/FamilyTempleFeature.h"
#include "server/game/giftcode/GiftAward.h"
#include "server/game/hall/ActivityHallFeature.h"
#include "server/game/role/Wallet.h"
#include "server/game/soul/SoulBag.h"
#include "server/login/SessionRegistry.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"
#include "server/storage/Database.h"

namespace mserver {

using namespace ErrorCode;
using nlohmann::json;

namespace {

constexpr const char* kGem = "gem";
constexpr const char* kFamilyCard = "family_card";
constexpr const char* kMonthCard = "month_card";

// Gives the role's list of bought tier codes, putting an empty array in place of a missing or
// malformed one. The reference points into state, so pushing to it changes the role.
json& orderList(json& state) {
    json& list = state["orderList"];
    if (!list.is_array()) list = json::array();
    return list;
}

// Takes state as non-const because orderList may have to create the list even for a plain look.
bool bought(json& state, int64_t code) {
    const json& list = orderList(state);
    return std::find(list.begin(), list.end(), json(code)) != list.end();
}

// 64-bit sums of stored figures; a role's totals never come near the limit.
void add(json& record, const char* key, int64_t amount) {
    record[key] = StoredJson::integer(record, key) + amount;
}

}  // namespace

// A load failure doesn't stop the server: tables_ stays empty, createOrder then answers
// eREC_ChargeClosed and confirm refuses to deliver.
ChargeFeature::ChargeFeature(const GameContext& context)
    : GameFeature(context), orders_(context.storage.database()) {
    std::string error;
    tables_ = ChargeTables::load(context.configDir, error);
    if (!tables_) ServerLog::warn("the recharge tables are unusable (" + error + "); no orders");
}

void ChargeFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("createOrder", Needs::Role, this, &ChargeFeature::createOrder);
    router.add("getFirstCharge", Needs::Role, this, &ChargeFeature::getFirstCharge);
}

// A feature left null here closes its kind of tier: orderRefusal and deliver both answer
// eREC_ChargeKindClosed for it.
void ChargeFeature::connect(GameFeatures& features) {
    temple_ = features.find<FamilyTempleFeature>();
    hall_ = features.find<ActivityHallFeature>();
}

// Asks the feature that would deliver the tier, before any order is stored. A kind that no branch
// knows falls through to the closed answer. deliver has its own refusals, since the role may have
// changed by the time of the confirmation.
int ChargeFeature::orderRefusal(const ChargeTables::Tier& tier, int64_t roleId) {
    if (tier.kind == kGem) return 0;
    if (tier.kind == kFamilyCard) {
        if (!temple_) return eREC_ChargeKindClosed;
        return temple_->canTakeFamilyCard(roleId) ? 0 : eREC_FamilyNoRight;
    }
    if (tier.kind == kMonthCard && hall_) {
        auto role = ctx_.storage.findRoleById(roleId);
        if (!role) return eREC_ChargeKindClosed;
        return hall_->monthCardRefusal(StoredJson::object(role->state), tier.index);
    }
    return eREC_ChargeKindClosed;
}

// The checks build on one another: code and money may be read only once args.ok() holds, and
// tierByCode only once the tables are there. The first failing check gives the answer, and nothing
// is stored before all have passed.
void ChargeFeature::createOrder(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto code = args.integer("chargeCode", 1, INT32_MAX);
    auto money = args.integer("money", 1, INT32_MAX);
    Answer answer(request.seq);
    int refusal = 0;
    const ChargeTables::Tier* tier = nullptr;
    if (!args.ok()) {
        refusal = eREC_InvalidParameter;
    } else if (ctx_.payment == TestPayment::Off || !tables_) {
        refusal = eREC_ChargeClosed;
    } else if (!(tier = tables_->tierByCode(*code))) {
        refusal = eREC_ChargeUnknownTier;
    } else if (*money != tier->money) {
        // The price is the table's; the client's figure only has to agree with it.
        refusal = eREC_ChargeWrongPrice;
    } else {
        refusal = orderRefusal(*tier, connection->roleId);
    }
    if (refusal) {
        reply(connection, answer.error(refusal));
        return;
    }
    // The order keeps the tier's code, kind and price as they are now and starts uncredited.
    OrderStore::Order order{OrderStore::newId(), connection->roleId, tier->code,
                            tier->kind,          tier->money,        false,
                            ctx_.clock()};
    orders_.add(order);
    ServerLog::info("test payment: order " + order.orderId + " of role " +
                    std::to_string(order.roleId) + " for tier " + std::to_string(order.code) +
                    " awaits its confirmation");
    reply(connection, answer);
    // Comes after the reply, so the client has the answer to its order before the Update_Vip push.
    // If the delivery is refused here, the order stays open and can be confirmed again.
    if (ctx_.payment == TestPayment::Auto) confirm(order.orderId);
}

// Returns 0 or a refusal. The goods come first and the points, flags and order list after them, so
// a refused delivery earns no points. On a refusal the caller must drop record and state, which
// may be partly changed. familyId is set for family cards alone.
int ChargeFeature::deliver(const ChargeTables::Tier& tier, int64_t roleId, json& record,
                           json& state, int64_t& familyId) {
    if (tier.kind == kGem) {
        // Has to be read before the code joins the order list at the end. A tier of 100 gems with
        // a bonus of 10 and doubleGive pays 100 * 2 + 10 = 210 the first time and 110 afterwards;
        // the bonus is not doubled.
        const bool twice = tier.doubleGive && !bought(state, tier.code);
        if (auto error =
                Wallet::creditGems(record, state, tier.gems * (twice ? 2 : 1) + tier.bonus))
            return *error;
    } else if (tier.kind == kFamilyCard && temple_) {
        // tier.index counts from 0, so the first family card in the table is passed on as 1.
        auto card = temple_->creditFamilyCard(roleId, tier.index + 1, record, state);
        if (card.error) return card.error;
        familyId = card.familyId;
    } else if (tier.kind == kMonthCard && hall_) {
        if (const int refused = hall_->deliverMonthCard(state, tier.index)) return refused;
    } else {
        return eREC_ChargeKindClosed;
    }
    // A tier of 6 yuan brings 60 points, for the VIP level and the recharge totals alike.
    const int64_t points = tier.money * kPointsPerYuan;
    add(record, "vipExp", points);
    // vipExp already holds the new points here, so one large recharge can lift the role several
    // levels.
    record["vip"] = tables_->vipLevelFor(StoredJson::integer(record, "vip"),
                                         StoredJson::integer(record, "vipExp"));
    add(record, "totalCharge", points);
    OpeningFigures::addRecharge(record, points, Wallet::now(ctx_));
    // The first delivery ends the first-charge offer and leaves its reward to be claimed.
    if (StoredJson::integer(record, "chargeDouble") != 0) {
        record["chargeDouble"] = 0;
        record["chargeFirst"] = 1;
    }
    // Each code is listed once however often its tier is bought; its presence is what ends the
    // doubling.
    if (!bought(state, tier.code)) orderList(state).push_back(tier.code);
    return 0;
}

// Reads the order and the role inside the transaction that changes them. A missing order, a
// missing role and a role of another game server all give Unknown.
ChargeFeature::Confirmed ChargeFeature::confirm(const std::string& orderId) {
    Storage& storage = ctx_.storage;
    Database::Transaction tx(storage.database());
    auto order = orders_.find(orderId);
    auto role = order ? storage.findRoleById(order->roleId) : std::nullopt;
    if (!role || role->serverId != ctx_.info.serverId) return Confirmed::Unknown;
    if (order->credited) return Confirmed::AlreadyCredited;
    const ChargeTables::Tier* tier = tables_ ? tables_->tierByCode(order->code) : nullptr;
    if (!tier) {
        ServerLog::warn("test payment: order " + orderId + " names a tier the table lost");
        return Confirmed::Refused;
    }
    // Kept untouched so that the push can be worked out as the difference between the old and the
    // new record.
    const json before = StoredJson::object(role->record);
    json record = before;
    json state = StoredJson::object(role->state);
    int64_t familyId = 0;
    if (const int refusal = deliver(*tier, role->roleId, record, state, familyId)) {
        ServerLog::warn("test payment: order " + orderId + " cannot be delivered (" +
                        std::to_string(refusal) + "); it stays open");
        return Confirmed::Refused;
    }
    // The move from open to credited is the guard: a second confirmation finds no open row.
    if (!orders_.markCredited(orderId, ctx_.clock())) return Confirmed::AlreadyCredited;
    // Runs before the dump, so whatever it changes in the two is saved, and the record's part
    // reaches the merge too.
    if (all_) all_->recordChanging(record, state);
    role->record = record.dump();
    role->state = state.dump();
    storage.saveRole(*role);
    tx.commit();

    // The push follows the commit, so the client hears of nothing that was not stored. Its
    // sequence 0 stands for no request, since none of the client's own is being answered.
    if (auto connection = ctx_.sessions.connectionOf(role->userId, role->roleId)) {
        Answer push(0);
        push.change("roleMerge", RoleMerge::between(before, record));
        push.change("orderList", state["orderList"]);
        reply(connection, push.event("Update_Vip"));
    }
    // A non-zero familyId comes only from the temple branch of deliver, so temple_ cannot be null
    // here.
    if (familyId) temple_->familyCardDelivered(familyId);
    return Confirmed::Credited;
}

// The award string is parsed once, at the first call, and the result is shared by all later ones.
// An award that does not parse answers eREC_DictDataError instead of clearing the flag.
void ChargeFeature::getFirstCharge(const ConnectionPtr& connection, const Request& request) {
    static const std::optional<GiftAward> award = GiftAward::parse(kFirstChargeAward);
    Storage& storage = ctx_.storage;
    RoleSheet sheet;
    GiftAward::Credited credited;
    const int code = changeRole(*connection, sheet, true, [&](json& record, json& state) {
        if (StoredJson::integer(record, "chargeFirst") == 0) return eREC_FirstChargeNone;
        if (!award) return eREC_DictDataError;
        // Gift credits leave the soul bag's room to their callers.
        if (!SoulBag::hasRoomFor(record, state, award->souls())) return eREC_SoulBagFull;
        if (auto error = award->credit(
                record, state, [&] { return storage.nextEquipServerId(); },
                [&] { return storage.nextSoulServerId(); }, credited))
            return *error;
        // Cleared in the same change that credits the award, so a second claim finds 0 and gets
        // eREC_FirstChargeNone.
        record["chargeFirst"] = 0;
        return 0;
    });
    Answer answer(request.seq);
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    answer.change("roleMerge", RoleMerge::between(sheet.before, sheet.record));
    credited.addBagChanges(answer, sheet.state);
    answer.event("Get_Item", kFirstChargeAward);
    credited.addBagEvents(answer);
    reply(connection, answer);
}

}  // namespace mserver

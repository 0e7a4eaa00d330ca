/*
 * Answers a player's claim of one gift tier. The request is checked against the connection's role,
 * then the tier against the progress and time stored in that role, and only then is the award
 * credited, saved and reported. Reading, checking and saving share one transaction, and every
 * refusal inside it returns before the save, so a claim is stored whole or not at all.
 */
#include "server/game/newcomer/NewcomerGiftFeature.h"

#include <climits>
#include <string>

#include "server/ServerLog.h"
#include "server/game/StoredJson.h"
#include "server/game/role/RoleExtend.h"
#include "server/game/soul/SoulBag.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {

using namespace ErrorCode;
using nlohmann::json;

NewcomerGiftFeature::NewcomerGiftFeature(const GameContext& context) : GameFeature(context) {
    std::string error;
    table_ = NewcomerGiftTable::load(context.configDir, error);
    if (!table_)
        ServerLog::warn("the newcomer gifts are unusable (" + error + "); none can be claimed");
}

void NewcomerGiftFeature::registerRequests(RequestRouter& router) {
    router.add("package:110", RequestRouter::Needs::Role, this, &NewcomerGiftFeature::onlineGift);
}

void NewcomerGiftFeature::onlineGift(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto askedRole = args.integer("role_id", 1, INT64_MAX);
    // Without a table the upper bound falls back to 1, so the arguments can still be read and the
    // missing table gets its own code below.
    auto tierNumber = args.integer("id", 1, table_ ? table_->tiers() : 1);
    Answer answer(request.seq, kCode);
    // The order matters: the role id may be read only once all arguments are known to be good.
    if (!args.ok() || *askedRole != connection->roleId) {
        reply(connection, answer.error(eREC_InvalidParameter));
        return;
    }
    if (!table_) {
        reply(connection, answer.error(eREC_DictNotFound));
        return;
    }

    Storage& storage = ctx_.storage;
    Database::Transaction tx(storage.database());
    RoleRow role = requireRole(*connection);
    json record = StoredJson::object(role.record);
    json state = StoredJson::object(role.state);
    // Kept unchanged so that the answer can be worked out as the difference to it.
    const json before = record;
    const int64_t now = ctx_.clock();
    // Cannot be null, since the number was read within 1 and the count of tiers.
    const NewcomerGiftTable::Tier& tier = *table_->tier(*tierNumber);
    // With 2 stored only tier 3 passes; a repeated tier 2 and a skipped-to tier 4 get the same
    // code.
    if (*tierNumber != RoleExtend::number(record, "online_gift") + 1) {
        reply(connection, answer.error(eREC_NewcomerGiftOutOfOrder));
        return;
    }
    if (now < RoleExtend::number(record, "online_gift_time") + tier.wait) {
        reply(connection, answer.error(eREC_NewcomerGiftTooEarly));
        return;
    }
    if (!SoulBag::hasRoomFor(record, state, tier.award.souls())) {
        reply(connection, answer.error(eREC_SoulBagFull));
        return;
    }
    GiftAward::Credited credited;
    // Works on the local copies of the role, so a refusal here drops them and the stored role
    // stays as it was.
    if (auto refused = tier.award.credit(
            record, state, [&] { return storage.nextEquipServerId(); },
            [&] { return storage.nextSoulServerId(); }, credited)) {
        reply(connection, answer.error(*refused));
        return;
    }
    RoleExtend::set(record, "online_gift", *tierNumber);
    // The next tier's wait runs from this claim.
    RoleExtend::set(record, "online_gift_time", now);
    role.record = record.dump();
    role.state = state.dump();
    storage.saveRole(role);
    tx.commit();

    answer.change("roleMerge",
                  RoleExtend::merge(before, record, {"online_gift", "online_gift_time"}));
    credited.addBagChanges(answer, state);
    answer.event("get_newcomer_gift");
    credited.addBagEvents(answer);
    reply(connection, answer);
}

}  // namespace mserver

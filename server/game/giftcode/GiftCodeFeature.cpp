/*
 * Answers the exchange of a gift code for its award. One transaction covers the whole exchange:
 * the code and the role are read in it, the award is credited to parsed copies of the role's
 * record and state, and then the role and the code's use are saved together. Each refusal returns
 * before the commit, so the role and the code cannot change one without the other. The answer with
 * its changes and events is built after the commit.
 */
#include "server/game/giftcode/GiftCodeFeature.h"

#include "server/ServerLog.h"
#include "server/game/StoredJson.h"
#include "server/game/giftcode/GiftAward.h"
#include "server/game/giftcode/GiftCodeStore.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {

using namespace ErrorCode;
using nlohmann::json;

void GiftCodeFeature::registerRequests(RequestRouter& router) {
    router.add("getAwardCdk", RequestRouter::Needs::Role, this, &GiftCodeFeature::getAwardCdk);
}

void GiftCodeFeature::getAwardCdk(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto code = args.text("code", GiftCodeStore::kMaxCodeBytes);
    Answer answer(request.seq);
    if (!args.ok() || !GiftCodeStore::acceptableCode(*code)) {
        reply(connection, answer.error(eREC_InvalidParameter));
        return;
    }

    Storage& storage = ctx_.storage;
    // Opened ahead of the reads, so that the checks and the writes that rest on them belong to the
    // same transaction.
    Database::Transaction tx(storage.database());
    GiftCodeStore codes(storage.database());
    RoleRow role = requireRole(*connection);
    auto gift = codes.find(*code);
    std::optional<GiftAward> award;
    if (gift) award = GiftAward::parse(gift->award);
    int refused = 0;
    // The order decides which refusal is sent: a role that took the last use of a code gets
    // eREC_GiftCodeReused on a second try, not eREC_GiftCodeUsedUp.
    if (!gift) {
        refused = eREC_GiftCodeUnknown;
    } else if (codes.usedBy(*code, role.roleId)) {
        refused = eREC_GiftCodeReused;
    } else if (gift->usesLeft && *gift->usesLeft <= 0) {
        refused = eREC_GiftCodeUsedUp;
    } else if (!award) {
        // Codes are checked when they are added; one that reads wrong now was changed since.
        ServerLog::warn("gift code with an unreadable award: " + gift->award);
        refused = eREC_DictDataError;
    }
    if (refused) {
        reply(connection, answer.error(refused));
        return;
    }

    json record = StoredJson::object(role.record);
    json state = StoredJson::object(role.state);
    GiftAward::Credited credited;
    // The credit goes to the parsed copies, so after a refusal role.record and role.state still
    // hold their old text.
    if (auto error = award->credit(
            record, state, [&] { return storage.nextEquipServerId(); },
            [&] { return storage.nextSoulServerId(); }, credited)) {
        reply(connection, answer.error(*error));
        return;
    }
    role.record = record.dump();
    role.state = state.dump();
    storage.saveRole(role);
    codes.recordUse(*code, role.roleId, ctx_.clock());
    tx.commit();

    GiftAward::addChanges(credited, record, state, answer);
    answer.event("Get_Item", gift->award);
    GiftAward::addEvents(credited, answer);
    reply(connection, answer);
}

}  // namespace mserver

/*
 * Answers the two requests a user without a role needs: a random name suggestion and the creation
 * itself. Creation checks the arguments, then that the user has no role, then that the name is
 * free, and answers with the first refusal it meets. After that it inserts the role, builds its
 * record, lets the features add to it and saves, all in one transaction. The connection and the
 * answer get the role once that is committed.
 */
#include "server/game/role/RoleFeature.h"

#include "server/game/GameConfig.h"
#include "server/game/GameFeatures.h"
#include "server/game/RoleLoad.h"
#include "server/game/role/NameGenerator.h"
#include "server/game/role/RoleFactory.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"
#include "server/net/TextRules.h"

namespace mserver {
namespace {

using namespace ErrorCode;

constexpr size_t kReadLimit = 1024;
constexpr int kRandomNameTries = 32;

}  // namespace

void RoleFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("getRandName", Needs::User, this, &RoleFeature::getRandName);
    router.add("setCharactor", Needs::User, this, &RoleFeature::setCharactor);
}

void RoleFeature::getRandName(const ConnectionPtr& connection, const Request& request) {
    Answer answer(request.seq);
    answer.change("randName", freeRandomName());
    reply(connection, answer.event("Get_Rand_Name"));
}

// Draws up to 32 names and stops at the first free one. The last draw is returned unchecked, and a
// suggestion reserves nothing, so setCharactor() tests the name again.
std::string RoleFeature::freeRandomName() {
    std::string name = ctx_.names.next();
    for (int i = 1; i < kRandomNameTries && ctx_.storage.roleNameTaken(ctx_.info.serverId, name);
         ++i) {
        name = ctx_.names.next();
    }
    return name;
}

void RoleFeature::setCharactor(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto name = args.text("name", kReadLimit);
    auto job = args.text("job", 8);
    auto sex = args.text("sex", 8);
    Answer answer(request.seq);
    int occupation = 0;
    if (args.ok()) {
        // The codes are compared as exact text: "1" or "04" gives 0, which is refused below.
        occupation = *job == "01" ? 1 : *job == "02" ? 2 : *job == "03" ? 3 : 0;
    }
    // args.ok() has to be tested first, because the values dereferenced after it may be empty.
    if (!args.ok() || occupation == 0 || (*sex != "M" && *sex != "F") ||
        !TextRules::roleName(*name)) {
        reply(connection, answer.error(eREC_InvalidParameter));
        return;
    }
    auto& storage = ctx_.storage;
    const int serverId = ctx_.info.serverId;
    // The storage lookup also finds a role that this connection does not know of yet.
    if (connection->roleId != 0 || storage.findRole(serverId, connection->userId)) {
        reply(connection, answer.error(eREC_RoleExist));
        return;
    }
    if (storage.roleNameTaken(serverId, *name)) {
        reply(connection, answer.error(eREC_RoleNameExist));
        return;
    }

    int64_t now = ctx_.clock();
    Database::Transaction tx(storage.database());
    RoleFactory::NewRole fresh;
    fresh.serverId = serverId;
    fresh.userId = connection->userId;
    fresh.name = *name;
    fresh.occupation = occupation;
    fresh.sex = *sex == "F" ? 1 : 0;
    // A newcomer ranks just below the last: with a lowest rank of 7 it gets 8.
    fresh.arenaRank = storage.lowestArenaRank(serverId) + 1;
    fresh.now = now;
    // Inserted before the record is built, because the record carries the id that the insert
    // returns.
    fresh.roleId = storage.insertRole(serverId, connection->userId, *name, now);
    RoleRow role = RoleFactory::create(ctx_.config, fresh);
    // Runs before saveRole() so that what the features put into the row is stored with it.
    features_->roleCreated(role);
    storage.saveRole(role);
    tx.commit();

    // Set after the commit, so a creation that throws earlier leaves the connection without a
    // role.
    connection->roleId = role.roleId;
    RoleLoad::append(answer, role, ctx_);
    features_->roleLoaded(role, answer);
    reply(connection, answer.event("Start_Main"));
}

}  // namespace mserver

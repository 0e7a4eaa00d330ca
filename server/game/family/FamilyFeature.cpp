#include "server/game/family/FamilyFeature.h"

#include "server/game/role/Wallet.h"

#include "server/ServerLog.h"
#include "server/game/StoredJson.h"
#include "server/game/role/RoleProgress.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"
#include "server/net/TextRules.h"
#include "server/storage/Database.h"

namespace mserver {

using namespace ErrorCode;
using nlohmann::json;

FamilyFeature::FamilyFeature(const GameContext& context)
    : GameFeature(context), families_(context.storage.database()) {
    std::string error;
    tables_ = FamilyTables::load(context.configDir, error);
    if (!tables_)
        ServerLog::warn("the family tables are unusable (" + error + "); families are off");
}

void FamilyFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("getAllFamilyInfo", Needs::Role, this, &FamilyFeature::getAllFamilyInfo);
    router.add("openFamily", Needs::Role, this, &FamilyFeature::openFamily);
    router.add("createFamily", Needs::Role, this, &FamilyFeature::createFamily);
    router.add("joinFamily", Needs::Role, this, &FamilyFeature::joinFamily);
}

bool FamilyFeature::refusedUpFront(const ConnectionPtr& connection, const Request& request,
                                   bool argsOk) {
    int refusal = 0;
    if (!argsOk)
        refusal = eREC_InvalidParameter;
    else if (!tables_)
        refusal = eREC_DictNotFound;
    if (refusal) reply(connection, Answer(request.seq).error(refusal));
    return refusal != 0;
}

int FamilyFeature::newcomerRefusal(const RoleRow& role) {
    if (role.level < tables_->openLevel()) return eREC_NotEnoughLevel;
    if (families_.membershipOf(role.roleId)) return eREC_FamilyAlreadyJoined;
    return 0;
}

int64_t FamilyFeature::limitOf(int64_t level) const {
    const FamilyTables::Level* row = tables_->level(level);
    return row ? row->limitCount : 0;
}

json FamilyFeature::directoryEntry(const FamilyStore::Family& family, int myJob) const {
    return {{"familyId", family.familyId},
            {"name", family.name},
            {"chaimanName", family.chairmanName},
            {"level", family.level},
            {"currentCount", family.memberCount},
            {"limitCount", limitOf(family.level)},
            {"myJob", myJob},
            {"declaration", family.declaration}};
}

void FamilyFeature::getAllFamilyInfo(const ConnectionPtr& connection, const Request& request) {
    if (refusedUpFront(connection, request, true)) return;
    RoleRow role = requireRole(*connection);
    const auto membership = families_.membershipOf(role.roleId);
    const auto applied = families_.appliedFamilies(role.roleId);
    json list = json::array();
    for (const auto& family : families_.families(role.serverId, kDirectorySize)) {
        int myJob = 0;
        if (membership && membership->familyId == family.familyId)
            myJob = membership->job;
        else if (applied.count(family.familyId))
            myJob = FamilyStore::Applicant;
        list.push_back(directoryEntry(family, myJob));
    }
    Answer answer(request.seq);
    answer.change("familyList", std::move(list));
    reply(connection, answer.event("Get_All_FamilyInfo"));
}

void FamilyFeature::openFamily(const ConnectionPtr& connection, const Request& request) {
    if (refusedUpFront(connection, request, true)) return;
    RoleRow role = requireRole(*connection);
    Answer answer(request.seq);
    const auto membership = families_.membershipOf(role.roleId);
    const auto family = membership ? families_.family(membership->familyId) : std::nullopt;
    if (!family) {
        answer.change("myFamily", nullptr);
        reply(connection, answer.event("Have_Not_Join_Family"));
        return;
    }
    json own = directoryEntry(*family, membership->job);
    const FamilyTables::Level* level = tables_->level(family->level);
    own.update({{"chairmanId", family->chairmanId},
                {"rank", families_.rankOf(*family)},
                {"announcement", family->announcement},
                {"contribute", membership->contribution},
                {"curExperience", family->experience},
                {"fullExperience", level ? level->experience : 0},
                {"bossId", family->guardBoss},
                {"bossBlood", family->guardBlood},
                {"boxStatus", family->guardBox},
                {"fightCityId", family->warCity},
                {"fightCityActor", family->warActors}});
    answer.change("myFamily", std::move(own));
    answer.change("roleGuard", {{"cishu", membership->guardLeft},
                                {"buyCishu", membership->guardBought},
                                {"gift", membership->guardGift},
                                {"fightCityGift", membership->warPay}});
    reply(connection, answer.event("Open_Family"));
}

void FamilyFeature::createFamily(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto name = args.text("name", kMaxNameBytes);
    if (refusedUpFront(connection, request, args.ok())) return;
    RoleRow role = requireRole(*connection);
    json record = StoredJson::object(role.record);
    int refusal = newcomerRefusal(role);
    if (!refusal && !TextRules::familyName(*name)) refusal = eREC_FamilyNameInvalid;
    if (!refusal && families_.nameTaken(role.serverId, *name)) refusal = eREC_FamilyNameTaken;
    if (!refusal && !Wallet::spendGems(record, tables_->foundGems())) refusal = eREC_NotEnoughGem;
    Answer answer(request.seq);
    if (refusal) {
        reply(connection, answer.error(refusal));
        return;
    }

    record["extend"]["family_name"] = *name;
    Database::Transaction tx(ctx_.storage.database());
    if (!families_.found(role.serverId, *name, role.roleId, ctx_.clock())) {
        reply(connection, answer.error(eREC_FamilyNameTaken));
        return;
    }
    role.record = record.dump();
    ctx_.storage.saveRole(role);
    tx.commit();

    answer.change("roleMerge", {{"gem", record["gem"]}, {"extend", {{"family_name", *name}}}});
    reply(connection, answer.event("Create_Family"));
}

void FamilyFeature::joinFamily(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto familyId = args.integer("familyId", 1, INT32_MAX);
    if (refusedUpFront(connection, request, args.ok())) return;
    RoleRow role = requireRole(*connection);
    // The directory names only families of this server; another id is not one it sent.
    const auto family = families_.family(*familyId);
    int refusal = newcomerRefusal(role);
    if (!refusal && (!family || family->serverId != role.serverId)) refusal = eREC_InvalidParameter;
    if (!refusal && family->memberCount >= limitOf(family->level)) refusal = eREC_FamilyFull;
    if (!refusal && families_.appliedFamilies(role.roleId).count(family->familyId))
        refusal = eREC_FamilyAlreadyApplied;
    Answer answer(request.seq);
    if (refusal) {
        reply(connection, answer.error(refusal));
        return;
    }
    families_.apply(family->familyId, role.roleId, ctx_.clock());
    reply(connection, answer.event("Join_Family"));
}

}  // namespace mserver

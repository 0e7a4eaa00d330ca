/*
 * Answers the family requests of game clients, from browsing and founding to running a family.
 * Every handler first lets refusedUpFront turn away bad arguments or unusable tables, because the
 * code after it dereferences both without looking again. It then loads the role, makes its own
 * checks and writes only when they pass. Families, jobs and applications live in families_, while
 * each member's role record carries a copy of the family's name. Founding, admitting, expelling
 * and dissolving touch both, so each does so in one transaction and answers after the commit.
 */
#include "server/game/family/FamilyFeature.h"

#include <algorithm>

#include "server/ServerLog.h"
#include "server/game/StoredJson.h"
#include "server/game/role/RoleProgress.h"
#include "server/game/role/Wallet.h"
#include "server/login/SessionRegistry.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"
#include "server/net/TextRules.h"
#include "server/storage/Database.h"

namespace mserver {

using namespace ErrorCode;
using nlohmann::json;

namespace {

// Counts that go out as the wire's ints.
int64_t wireInt(int64_t value) {
    // Clamping keeps a large value from wrapping in a narrower int: 3000000000 goes out as
    // 2147483647, and -5 as 0.
    return std::clamp<int64_t>(value, 0, INT32_MAX);
}

}  // namespace

// A failed load does not stop the server. tables_ stays empty, and refusedUpFront then answers
// each family request with eREC_DictNotFound.
FamilyFeature::FamilyFeature(const GameContext& context)
    : GameFeature(context), families_(context.storage.database()) {
    std::string error;
    tables_ = FamilyTables::load(context.configDir, error);
    if (!tables_)
        ServerLog::warn("the family tables are unusable (" + error + "); families are off");
}

// All of them are registered with Needs::Role, since each handler goes on to take the role from
// the connection with requireRole.
void FamilyFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("getAllFamilyInfo", Needs::Role, this, &FamilyFeature::getAllFamilyInfo);
    router.add("openFamily", Needs::Role, this, &FamilyFeature::openFamily);
    router.add("createFamily", Needs::Role, this, &FamilyFeature::createFamily);
    router.add("joinFamily", Needs::Role, this, &FamilyFeature::joinFamily);
    router.add("upgradeFamily", Needs::Role, this, &FamilyFeature::upgradeFamily);
    router.add("changeFamilyNotice", Needs::Role, this, &FamilyFeature::changeFamilyNotice);
    router.add("dissolveFamily", Needs::Role, this, &FamilyFeature::dissolveFamily);
    router.add("getFamilyMemberInfo", Needs::Role, this, &FamilyFeature::getFamilyMemberInfo);
    router.add("getFamilyApplyerList", Needs::Role, this, &FamilyFeature::getFamilyApplyerList);
    router.add("operateFamily", Needs::Role, this, &FamilyFeature::operateFamily);
}

// True means the error has already been sent, so the caller must return without replying again.
// Bad arguments are reported ahead of missing tables.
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

// Reads tables_ unchecked, so it may run only after refusedUpFront. A role that is both too low
// and already in a family hears about the level.
int FamilyFeature::newcomerRefusal(const RoleRow& role) {
    if (role.level < tables_->openLevel()) return eREC_NotEnoughLevel;
    if (families_.membershipOf(role.roleId)) return eREC_FamilyAlreadyJoined;
    return 0;
}

// A level without a row gives 0, which makes such a family count as full: joinFamily refuses it
// and operateCase sees no room.
int64_t FamilyFeature::limitOf(int64_t level) const {
    const FamilyTables::Level* row = tables_->level(level);
    return row ? row->limitCount : 0;
}

// ownRecord starts from this entry too, so a field added or renamed here changes both the
// directory and the own-family answer.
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
    // The role's membership and applications are fetched once, so the loop over as many as
    // kDirectorySize families needs no further query for them.
    const auto membership = families_.membershipOf(role.roleId);
    const auto applied = families_.appliedFamilies(role.roleId);
    json list = json::array();
    for (const auto& family : families_.families(role.serverId, kDirectorySize)) {
        // 0 stands for a family the role has no tie to. Membership is looked at before an
        // application, so a member's real job wins.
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

// Being in no family is an ordinary outcome here, not an error: the client gets a null myFamily
// and an event of its own.
void FamilyFeature::openFamily(const ConnectionPtr& connection, const Request& request) {
    if (refusedUpFront(connection, request, true)) return;
    RoleRow role = requireRole(*connection);
    Answer answer(request.seq);
    if (!addOwnFamily(role.roleId, answer)) {
        answer.change("myFamily", nullptr);
        reply(connection, answer.event("Have_Not_Join_Family"));
        return;
    }
    reply(connection, answer.event("Open_Family"));
}

// The listener may change the stored counters, so the membership is read a second time after it;
// the first copy could send outdated values in roleGuard.
bool FamilyFeature::addOwnFamily(int64_t roleId, Answer& answer) {
    auto membership = families_.membershipOf(roleId);
    if (membership && openListener_) {
        openListener_(membership->familyId, roleId);
        membership = families_.membershipOf(roleId);
    }
    // The family is read after the listener for the same reason. A membership whose family cannot
    // be found counts as no family.
    const auto family = membership ? families_.family(membership->familyId) : std::nullopt;
    if (!family) return false;
    answer.change("myFamily", ownRecord(*family, *membership));
    answer.change("roleGuard", guardRecord(*membership));
    return true;
}

// The directory fields come first and the members' view is laid over them. At a level without a
// row, fullExperience goes out as 0.
json FamilyFeature::ownRecord(const FamilyStore::Family& family,
                              const FamilyStore::Membership& membership) {
    json own = directoryEntry(family, membership.job);
    const FamilyTables::Level* level = tables_ ? tables_->level(family.level) : nullptr;
    own.update({{"chairmanId", family.chairmanId},
                {"rank", families_.rankOf(family)},
                {"announcement", family.announcement},
                {"contribute", membership.contribution},
                {"curExperience", family.experience},
                {"fullExperience", level ? level->experience : 0},
                {"bossId", family.guardBoss},
                {"bossBlood", family.guardBlood},
                {"boxStatus", family.guardBox},
                {"fightCityId", family.warCity},
                {"fightCityActor", family.warActors}});
    return own;
}

// These values come from the membership, so two members of one family can get different ones,
// unlike the boss and war city fields of ownRecord.
json FamilyFeature::guardRecord(const FamilyStore::Membership& membership) {
    return {{"cishu", membership.guardLeft},
            {"buyCishu", membership.guardBought},
            {"gift", membership.guardGift},
            {"fightCityGift", membership.warPay}};
}

// The checks form a chain in which the first refusal wins. Payment comes last, so gems are taken
// only from a role that passed everything before it.
void FamilyFeature::createFamily(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto name = args.text("name", kMaxNameBytes);
    if (refusedUpFront(connection, request, args.ok())) return;
    RoleRow role = requireRole(*connection);
    json record = StoredJson::object(role.record);
    int refusal = newcomerRefusal(role);
    if (!refusal && !TextRules::familyName(*name)) refusal = eREC_FamilyNameInvalid;
    if (!refusal && families_.nameTaken(role.serverId, *name)) refusal = eREC_FamilyNameTaken;
    // This changes only the local record. Nothing is stored until saveRole below, so a return
    // before that costs the role nothing.
    if (!refusal && !Wallet::spendGems(record, tables_->foundGems(), Wallet::now(ctx_)))
        refusal = eREC_NotEnoughGem;
    Answer answer(request.seq);
    if (refusal) {
        reply(connection, answer.error(refusal));
        return;
    }

    record["extend"]["family_name"] = *name;
    // found has the last word on the name: it can fail although nameTaken found it free. The
    // return then skips both saveRole and the commit, so the gems are not spent.
    Database::Transaction tx(ctx_.storage.database());
    if (!families_.found(role.serverId, *name, role.roleId, ctx_.clock())) {
        reply(connection, answer.error(eREC_FamilyNameTaken));
        return;
    }
    role.record = record.dump();
    ctx_.storage.saveRole(role);
    tx.commit();

    // The answer carries just the spent gems and the new name, not the whole role record.
    json merge = Wallet::spent(record);
    merge["extend"] = {{"family_name", *name}};
    answer.change("roleMerge", std::move(merge));
    reply(connection, answer.event("Create_Family"));
}

// This only files an application; the role becomes a member when operateFamily runs Accept. A role
// may have applications at several families, since only a second one to the same family is
// refused.
void FamilyFeature::joinFamily(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto familyId = args.integer("familyId", 1, INT32_MAX);
    if (refusedUpFront(connection, request, args.ok())) return;
    RoleRow role = requireRole(*connection);
    // The directory names only families of this server; another id is not one it sent.
    const auto family = families_.family(*familyId);
    // Each later check runs only while refusal is 0. That keeps a missing family from being
    // dereferenced, because the check after this one has already refused it.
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

// An empty result means eREC_FamilyNoRight has already been sent, so callers just return. The same
// code covers having no family and lacking the post.
std::optional<FamilyFeature::Own> FamilyFeature::ownFamily(const ConnectionPtr& connection,
                                                           const Request& request,
                                                           const RoleRow& role, bool officers) {
    const auto membership = families_.membershipOf(role.roleId);
    const auto family = membership ? families_.family(membership->familyId) : std::nullopt;
    // Chairman and vice chairman pass alike; a request open to only one of them needs a further
    // check of its own.
    const bool officer = membership && (membership->job == FamilyStore::Chairman ||
                                        membership->job == FamilyStore::ViceChairman);
    if (!family || (officers && !officer)) {
        reply(connection, Answer(request.seq).error(eREC_FamilyNoRight));
        return std::nullopt;
    }
    return Own{*membership, *family};
}

// A role in play counts as 0 whatever its seenAt says. The lower bound covers a seenAt later than
// the clock, which would otherwise give a negative time.
int64_t FamilyFeature::awaySeconds(const FamilyStore::Person& person) const {
    if (ctx_.sessions.playsRole(person.userId, person.roleId)) return 0;
    return std::max<int64_t>(0, ctx_.clock() - person.seenAt);
}

// Level and power come from the person's own fields, while vip, occupation and sex are dug out of
// the stored record. Job and contribution are added for members only, as an applicant has neither
// in this family.
json FamilyFeature::personEntry(const FamilyStore::Person& person, bool member) const {
    const json record = StoredJson::object(person.record);
    json entry = {{"roleId", person.roleId},
                  {"name", person.name},
                  {"level", wireInt(person.level)},
                  {"vipLevel", wireInt(StoredJson::integer(record, "vip"))},
                  {"fightPower", wireInt(person.power)},
                  {"occupation", wireInt(StoredJson::integer(record, "occupation"))},
                  {"sex", wireInt(StoredJson::integer(record, "sex"))},
                  {"offlineTime", wireInt(awaySeconds(person))}};
    if (member) {
        entry["job"] = person.job;
        entry["contribute"] = wireInt(person.contribution);
    }
    return entry;
}

// A role that no longer exists is skipped, so it cannot hold up the dissolving of a family.
// Callers run this inside their transaction, which keeps the name in step with the membership.
void FamilyFeature::recordFamilyName(int64_t roleId, const std::string& name) {
    auto row = ctx_.storage.findRoleById(roleId);
    if (!row) return;
    json record = StoredJson::object(row->record);
    // Indexing a value such as a string by key would throw, so anything but an object is replaced
    // by an empty one first.
    if (!record["extend"].is_object()) record["extend"] = json::object();
    record["extend"]["family_name"] = name;
    row->record = record.dump();
    ctx_.storage.saveRole(*row);
}

void FamilyFeature::upgradeFamily(const ConnectionPtr& connection, const Request& request) {
    if (refusedUpFront(connection, request, true)) return;
    RoleRow role = requireRole(*connection);
    auto own = ownFamily(connection, request, role, true);
    if (!own) return;
    const FamilyStore::Family& family = own->family;
    // This row gives the price, and the next level's row shows that there is a level to rise to.
    // At the top level the refusal is the same as for too little experience.
    const FamilyTables::Level* level = tables_->level(family.level);
    Answer answer(request.seq);
    // The experience the level needs is spent; the member limit follows the new level.
    if (!level || !tables_->level(family.level + 1) || family.experience < level->experience) {
        reply(connection, answer.error(eREC_FamilyNotYet));
        return;
    }
    // What is left over is kept: 620 experience at a level needing 500 starts the next one with
    // 120. One request raises one level, even if the rest would pay for another.
    families_.setLevel(family.familyId, family.level + 1, family.experience - level->experience);
    reply(connection, answer.event("Upgrade_Family"));
}

void FamilyFeature::changeFamilyNotice(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto type = args.integer("noticeType", 1, 2);
    auto msg = args.text("msg", kMaxNoticeReadBytes);
    if (refusedUpFront(connection, request, args.ok())) return;
    RoleRow role = requireRole(*connection);
    auto own = ownFamily(connection, request, role, true);
    if (!own) return;
    Answer answer(request.seq);
    // The limit counts bytes, not characters: 120 bytes hold 40 Chinese characters of three bytes
    // each. The check follows ownFamily, so a role without the post is refused for that first.
    if (msg->size() > kMaxNoticeBytes || TextRules::hasControlCharacters(*msg)) {
        reply(connection, answer.error(eREC_FamilyNoticeInvalid));
        return;
    }
    // The argument was limited to 1 or 2 above, so the cast sees only those. A further kind of
    // notice would need that range widened and the choice of event below extended.
    const auto notice = static_cast<FamilyStore::Notice>(*type);
    families_.setNotice(own->family.familyId, notice, *msg);
    reply(connection,
          answer.event(notice == FamilyStore::Notice::Announcement ? "Announcement_Change"
                                                                   : "Declaration_Change"));
}

void FamilyFeature::dissolveFamily(const ConnectionPtr& connection, const Request& request) {
    if (refusedUpFront(connection, request, true)) return;
    RoleRow role = requireRole(*connection);
    auto own = ownFamily(connection, request, role, true);
    if (!own) return;
    // The names must be cleared before dissolve, while the members can still be listed. The
    // transaction keeps a failure halfway from leaving some members with a name and others
    // without.
    Database::Transaction tx(ctx_.storage.database());
    for (const auto& member : families_.members(own->family.familyId))
        recordFamilyName(member.roleId, "");
    families_.dissolve(own->family.familyId);
    tx.commit();
    Answer answer(request.seq);
    // Only the caller gets this change. The other members' stored records were cleared above, but
    // nothing is sent to them here.
    answer.change("roleMerge", {{"extend", {{"family_name", ""}}}});
    reply(connection, answer.event("Dissolve_Family"));
}

void FamilyFeature::getFamilyMemberInfo(const ConnectionPtr& connection, const Request& request) {
    sendPeople(connection, request, false);
}

void FamilyFeature::getFamilyApplyerList(const ConnectionPtr& connection, const Request& request) {
    sendPeople(connection, request, true);
}

// The one flag decides three things: applicants are shown to officers only, come without job and
// contribution, and go out under their own key and event.
void FamilyFeature::sendPeople(const ConnectionPtr& connection, const Request& request,
                               bool applicants) {
    if (refusedUpFront(connection, request, true)) return;
    RoleRow role = requireRole(*connection);
    auto own = ownFamily(connection, request, role, applicants);
    if (!own) return;
    const int64_t familyId = own->family.familyId;
    json list = json::array();
    for (const auto& person :
         applicants ? families_.applicants(familyId) : families_.members(familyId))
        list.push_back(personEntry(person, !applicants));
    Answer answer(request.seq);
    answer.change(applicants ? "familyApplyers" : "familyMembers", std::move(list));
    reply(connection,
          answer.event(applicants ? "Get_Family_ApplyerList" : "Get_Family_MemberList"));
}

// Gathers facts and decides nothing; FamilyOperateRules::refusal judges them. What is not looked
// up keeps the default of the Case.
FamilyOperateRules::Case FamilyFeature::operateCase(const Own& own, const RoleRow& role,
                                                    int64_t targetId, int op) {
    const int64_t familyId = own.family.familyId;
    FamilyOperateRules::Case c;
    c.op = op;
    c.callerJob = own.membership.job;
    c.self = targetId == role.roleId;
    const auto target = families_.membershipOf(targetId);
    // targetJob is set only for a member of this family, whereas targetInFamily is true for a
    // member of any. An applicant who has since joined elsewhere can thus be told apart.
    if (target && target->familyId == familyId) c.targetJob = target->job;
    c.targetInFamily = target.has_value();
    c.targetApplied = families_.hasApplied(familyId, targetId);
    c.viceTaken = families_.viceChairmanOf(familyId).has_value();
    c.room = own.family.memberCount < limitOf(own.family.level);
    // The time away needs a pass over the members, so it is worked out only for an impeachment
    // aimed at the chairman. Exactly 604800 seconds, seven days, is already enough.
    if (op == FamilyOperateRules::Impeach && c.targetJob == FamilyStore::Chairman) {
        for (const auto& member : families_.members(familyId))
            if (member.roleId == targetId)
                c.chairmanAway = awaySeconds(member) >= kImpeachAfterSeconds;
    }
    return c;
}

void FamilyFeature::operateFamily(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto targetId = args.integer("roleId", 1, INT32_MAX);
    auto op = args.integer("operateType", 1, 7);
    if (refusedUpFront(connection, request, args.ok())) return;
    RoleRow role = requireRole(*connection);
    // Plain members are let in here because they may act too: a role leaves its family through
    // Expel with its own id. Whether the job suffices for the operation is left to the rules.
    auto own = ownFamily(connection, request, role, false);
    if (!own) return;
    Answer answer(request.seq);
    if (int refusal = FamilyOperateRules::refusal(
            operateCase(*own, role, *targetId, static_cast<int>(*op)))) {
        reply(connection, answer.error(refusal));
        return;
    }

    using Rules = FamilyOperateRules;
    // Several operations take two writes, so they are committed together. A handover stored
    // halfway would leave the family with two chairmen.
    Database::Transaction tx(ctx_.storage.database());
    switch (*op) {
        case Rules::HandOver:
            families_.setJob(*targetId, FamilyStore::Chairman);
            families_.setJob(role.roleId, FamilyStore::Member);
            break;
        case Rules::Appoint:
            families_.setJob(*targetId, FamilyStore::ViceChairman);
            break;
        case Rules::Recall:
            families_.setJob(*targetId, FamilyStore::Member);
            break;
        case Rules::Expel:
            families_.leave(*targetId);
            recordFamilyName(*targetId, "");
            // Only a role that removes itself needs its own name cleared in the answer; an officer
            // expelling someone else keeps the family name.
            if (*targetId == role.roleId)
                answer.change("roleMerge", {{"extend", {{"family_name", ""}}}});
            break;
        case Rules::Accept:
            // Admission and name go together. The applicant may be offline, so the name is written
            // to the stored role, not sent in this answer.
            families_.admit(own->family.familyId, *targetId, ctx_.clock());
            recordFamilyName(*targetId, own->family.name);
            break;
        case Rules::Refuse:
            families_.refuse(own->family.familyId, *targetId);
            break;
        case Rules::Impeach:
            // The reverse of HandOver: here the caller takes the chair and the target falls back
            // to plain member.
            families_.setJob(role.roleId, FamilyStore::Chairman);
            families_.setJob(*targetId, FamilyStore::Member);
            break;
    }
    tx.commit();
    reply(connection, answer.event("Operate_Family"));
}

}  // namespace mserver

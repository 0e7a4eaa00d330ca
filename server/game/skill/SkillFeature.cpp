/*
 * Answers the skill requests of a connection that has a role. getAllSkill just reads the stored
 * list, while the two changing requests share skillRequest, which hands a loaded RoleRow to
 * SkillRules and saves it if the rules report a change. The reply follows the save.
 */
#include "server/game/skill/SkillFeature.h"

#include "server/game/StoredJson.h"
#include "server/game/skill/SkillRules.h"
#include "server/net/Connection.h"

namespace mserver {

using nlohmann::json;

void SkillFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("getAllSkill", Needs::Role, this, &SkillFeature::getAllSkill);
    router.add("upSkillLevel", Needs::Role, this, &SkillFeature::skillRequest);
    router.add("setSkillUse", Needs::Role, this, &SkillFeature::skillRequest);
}

void SkillFeature::getAllSkill(const ConnectionPtr& connection, const Request& request) {
    RoleRow role = requireRole(*connection);
    json state = StoredJson::object(role.state);
    Answer answer(request.seq);
    // A role without a stored list gets an empty array, so the change is present either way.
    answer.change("skillList", state.value("skillList", json::array()));
    reply(connection, answer.event("Skill_GetAllCanUseSkill"));
}

void SkillFeature::skillRequest(const ConnectionPtr& connection, const Request& request) {
    RoleRow role = requireRole(*connection);
    SkillRules rules(ctx_.config);
    Answer answer(request.seq);
    // Every operation other than upSkillLevel ends in setSkillUse, so a further request routed
    // here needs its own branch.
    const bool changed = request.op == "upSkillLevel" ? rules.upSkillLevel(request, role, answer)
                                                      : rules.setSkillUse(request, role, answer);
    if (changed) ctx_.storage.saveRole(role);
    reply(connection, answer);
}

}  // namespace mserver

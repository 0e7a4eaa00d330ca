#pragma once

#include "server/game/GameFeature.h"

namespace mserver {

// The skill requests: the learned skills, their upgrades and the battle order, by the rules
// of SkillRules.
class SkillFeature : public GameFeature {
public:
    using GameFeature::GameFeature;

    void registerRequests(RequestRouter& router) override;

private:
    void getAllSkill(const ConnectionPtr& connection, const Request& request);
    // upSkillLevel and setSkillUse.
    void skillRequest(const ConnectionPtr& connection, const Request& request);
};

}  // namespace mserver

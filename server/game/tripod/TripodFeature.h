#pragma once

#include <optional>

#include "server/game/GameFeature.h"
#include "server/game/fight/FightRandom.h"
#include "server/game/tripod/TripodTables.h"

namespace mserver {

// The tripod's requests: melting bag pieces into tripod experience, rerolling and refining a
// piece's best attributes, and raising a worn artifact's spirit with bag artifacts, by the
// rules of TripodRules. Each request reads and saves the role in one transaction; a refusal
// is the error alone and changes nothing. Every role carries its tripod from creation on
// (older roles get theirs when they enter), and entering sends it.
class TripodFeature : public GameFeature {
public:
    explicit TripodFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;
    void roleCreated(RoleRow& role) override;
    void roleEntered(RoleRow& role, bool away) override;

private:
    // Gives the row its tripod, its attributes counted in the role's; true when it changed.
    bool settle(RoleRow& role);
    // The error of the request when the tables are unusable, or of its arguments.
    bool refusedUpFront(const ConnectionPtr& connection, const Request& request, bool argsOk);
    // A piece's change answered: the piece where it is, the role, and for a worn piece the
    // wear events.
    void answerPiece(const ConnectionPtr& connection, const Request& request, int64_t serverId,
                     const char* eventName, bool toolsChanged, const RoleRule& rule);

    void setTripodMelting(const ConnectionPtr& connection, const Request& request);
    void setEquipSmeltingChange(const ConnectionPtr& connection, const Request& request);
    void setEquipSmeltingUp(const ConnectionPtr& connection, const Request& request);
    void setTripodSwallow(const ConnectionPtr& connection, const Request& request);

    std::optional<TripodTables> tables_;
    FightRandom random_;
};

}  // namespace mserver

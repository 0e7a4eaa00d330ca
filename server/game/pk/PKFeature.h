#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "server/game/GameFeature.h"
#include "server/game/pk/PKRules.h"

namespace mserver {

class FightRandom;
class FightService;
class MailFeature;

// PK fights between the players of a game server, by the numbers of pk_rules.json.
// - getPKFightPlayer lists up to 20 player roles from the PK level, nearest to the own level
//   first, with their kill value as PK value, their family and their drop protection.
// - attackPKMapPlayer fights such an unprotected candidate from both records for one of the
//   day's attempts, paced and answered as a map fight; the attacker's kill value rises by a
//   step, win or lose. A win may draw one unlocked worn piece of the defender (likelier
//   against a red name), who is then protected for a while. Both sides get a record.
// - buyPkFightCount sells one more attempt for 20 × (bought today + 1) gems within a daily
//   limit; its answer leaves the bought count to the client, which adds it itself.
// - getPKRecord answers the role's records, newest first, with the service's time.
// A refusal is the error alone and changes nothing.
class PKFeature : public GameFeature {
public:
    explicit PKFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;
    void connect(GameFeatures& features) override;

    // What a won PK fight would hand over: the winner's id and the defender's worn piece that
    // the draw picked. The piece changes hands only through the PK mail's delivery.
    struct Spoils {
        int64_t winnerId = 0;
        int64_t loserId = 0;
        nlohmann::json piece;
    };
    // The win's draw over the defender's unlocked worn pieces; nothing when the chance fails
    // or the defender wears nothing it could lose.
    static std::optional<Spoils> drawSpoils(const PKRules& rules, int64_t winnerId, int64_t loserId,
                                            const nlohmann::json& loserRecord,
                                            const nlohmann::json& loserState, FightRandom& random);

private:
    void getPKFightPlayer(const ConnectionPtr& connection, const Request& request);
    void attackPKMapPlayer(const ConnectionPtr& connection, const Request& request);
    void buyPkFightCount(const ConnectionPtr& connection, const Request& request);
    void getPKRecord(const ConnectionPtr& connection, const Request& request);

    bool protectedNow(const nlohmann::json& state) const;
    // Whether the row may be attacked by the role of that id: another player role of this
    // server at the PK level (the refusal's code, or 0).
    int candidateRefusal(int64_t attackerId, const std::optional<RoleRow>& target) const;
    // The record of one fight, newest first, the oldest past the limit dropped.
    void addRecord(nlohmann::json& state, int kind, const std::string& otherName, int64_t mapId,
                   const nlohmann::json* piece = nullptr) const;
    // Writes both sides' records of a fight that was fought, and the loser's protection
    // when the win drew a piece; the drawn piece leaves the loser as the winner's PK mail,
    // and an online loser is told of its worn pieces.
    void recordFight(int64_t attackerId, int64_t defenderId, bool won,
                     const std::optional<Spoils>& spoils, int64_t mapId);

    std::optional<PKRules> rules_;
    FightService* fights_ = nullptr;
    MailFeature* mail_ = nullptr;
};

}  // namespace mserver

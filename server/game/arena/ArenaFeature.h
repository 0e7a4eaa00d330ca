#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "server/game/GameFeature.h"
#include "server/game/arena/ArenaLadder.h"
#include "shared/arena/ArenaBands.h"

namespace mserver {

class FightService;
class MailFeature;

// The arena of a game server.
// - getArenaList offers up to five roles ranked just above the own rank (the top of the
//   ladder sees its neighbours), drawn afresh at each call and kept for the session.
// - setArenaBattle fights the holder of a rank from both records, for one of the day's
//   challenges, paced and answered as a map fight. A win credits the rank's 黑铁矿石; a win
//   over a better rank also swaps the two ranks, and a loser who is online is told its new
//   rank at once.
// - buyArenaChallenge sells one more challenge for 20 gems while the day's purchases last
//   (five, one more per VIP level), then offers the session's opponents again.
// A refusal is the error alone and changes nothing.
class ArenaFeature : public GameFeature {
public:
    static constexpr int kOpponents = 5;
    static constexpr int64_t kChallengePrice = 20;
    static constexpr int kStrengthenStone = 1020;

    explicit ArenaFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;
    void connect(GameFeatures& features) override;
    void roleEntered(RoleRow& role, bool away) override;
    void sessionLeft(const Connection& connection) override;

    // The reward bands; empty when the table is unusable.
    const std::optional<mshared::ArenaBands>& bands() const { return bands_; }
    bool isGladiator(int64_t roleId) { return ladder_.isGladiator(roleId); }

private:
    void getArenaList(const ConnectionPtr& connection, const Request& request);
    void setArenaBattle(const ConnectionPtr& connection, const Request& request);
    void buyArenaChallenge(const ConnectionPtr& connection, const Request& request);

    // The day's counts given back and the purchases left worked out for the VIP level.
    void settleDay(nlohmann::json& record, nlohmann::json& state) const;
    int buy(nlohmann::json& record, nlohmann::json& state) const;
    std::vector<int64_t> drawOpponents(int64_t roleId, int64_t ownRank);
    nlohmann::json gladiators(const std::vector<int64_t>& roleIds) const;
    void answerList(const ConnectionPtr& connection, Answer answer, const RoleSheet& sheet,
                    const std::vector<int64_t>& opponents);

    std::optional<mshared::ArenaBands> bands_;
    ArenaLadder ladder_;
    FightService* fights_ = nullptr;
    MailFeature* mail_ = nullptr;
    std::mt19937_64 random_;
    std::map<int64_t, std::vector<int64_t>> offered_;  // by role id: the session's opponents
};

}  // namespace mserver

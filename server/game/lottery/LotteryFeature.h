#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "server/game/GameFeature.h"
#include "server/game/fight/FightRandom.h"
#include "server/game/lottery/LotteryTables.h"

namespace mserver {

// The lottery wheel, by the rules of LotteryTables.
// - openLuckAward: the role's free draws left today and the countdown (the seconds to the
//   day change of daily_reset.json while none is left, else 0).
// - getLuckAward: a free draw while one is left, else one for the price in gems; a slot
//   drawn by weight, whose prize is credited whole (equipment as a new piece and souls into
//   the soul bag, refused when they do not fit). A refusal changes nothing.
// The badge flag "newLuck" of the role record is 1 while a free draw is left; entering and
// both requests bring it up to date.
class LotteryFeature : public GameFeature {
public:
    static constexpr int64_t kDaySeconds = 24 * 3600;

    explicit LotteryFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;
    void roleCreated(RoleRow& role) override;
    void roleEntered(RoleRow& role, bool away) override;

private:
    void openLuckAward(const ConnectionPtr& connection, const Request& request);
    void getLuckAward(const ConnectionPtr& connection, const Request& request);

    int64_t freeLeft(const nlohmann::json& state) const;
    int64_t countdown(const nlohmann::json& state) const;
    // Sets "newLuck" by the free draws left; true when it changed.
    bool markBadge(nlohmann::json& record, const nlohmann::json& state) const;
    nlohmann::json counters(const nlohmann::json& state) const;
    int draw(nlohmann::json& record, nlohmann::json& state, int& slot,
             GiftAward::Credited& credited);

    std::optional<LotteryTables> tables_;
    FightRandom random_;
};

}  // namespace mserver

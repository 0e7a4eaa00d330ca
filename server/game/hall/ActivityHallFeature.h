#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "server/game/GameFeature.h"
#include "server/game/hall/HallTables.h"

namespace mserver {

// The activity hall: the two month cards, the growth fund and the award rows of the fund,
// the accumulated recharge, the accumulated spending and the login days (HallTables).
// - getActivityAwardstate(activityId): the states of that activity's rows (-1 not reached,
//   0 taken, 1 can take): the fund bought and the level reached, "totalCharge" or
//   "totalCost" at the condition, or that many days with an entry.
// - getActivityAward(activityId, awardId): a row of that activity, open on the service's
//   clock, in state 1: its whole award is credited after a room check.
// - buyGrowGem: the fund, once, for 1000 gems.
// - getMonthCardAwardState / getMonthCardAward(250|500): a card bought through the payment
//   runs 30 of the service's days from its purchase day and gives its daily gems once a day.
// The role's hall state sits in its state's "hall" object. At entry and after each of these
// requests the service sends the activities' windows with their "is new" flags (a row to
// take in an open activity; for the month cards, id 0, gems waiting), and the hub's
// "newActivity" flag unless the service keeps it quiet.
class ActivityHallFeature : public GameFeature {
public:
    static constexpr int64_t kFundPrice = 1000;
    static constexpr int64_t kCardDays = 30;
    static constexpr int kCardTypes[2] = {250, 500};
    enum State { Unreach = -1, HadGet = 0, CanGet = 1 };

    explicit ActivityHallFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;
    void roleCreated(RoleRow& role) override;
    void roleEntered(RoleRow& role, bool away) override;
    void roleLoaded(const RoleRow& role, Answer& answer) override;

    // For the payment, inside its transaction: 0 when an order of the month card at that
    // index (0 the card of 250) may be taken for the state's role, else the refusal (the
    // card still runs).
    int monthCardRefusal(const nlohmann::json& state, int index) const;
    // The delivery of a paid month card: it runs from now.
    int deliverMonthCard(nlohmann::json& state, int index) const;

private:
    void getActivityAwardstate(const ConnectionPtr& connection, const Request& request);
    void getActivityAward(const ConnectionPtr& connection, const Request& request);
    void buyGrowGem(const ConnectionPtr& connection, const Request& request);
    void getMonthCardAwardState(const ConnectionPtr& connection, const Request& request);
    void getMonthCardAward(const ConnectionPtr& connection, const Request& request);

    bool isOpen(int activityId) const;
    int rowState(const HallTables::Row& row, const nlohmann::json& record,
                 const nlohmann::json& state) const;
    int cardState(const nlohmann::json& state, int index) const;
    bool cardRuns(const nlohmann::json& state, int index) const;
    int64_t today() const;
    // The windows with their flags, and the record's "newActivity" set to match.
    nlohmann::json markBadges(nlohmann::json& record, const nlohmann::json& state) const;
    void countLoginDay(nlohmann::json& state) const;
    // The answer's ending common to the hall's requests: the role's changes, then events.
    void addRoleChanges(Answer& answer, const RoleSheet& sheet) const;

    std::optional<HallTables> tables_;
};

}  // namespace mserver

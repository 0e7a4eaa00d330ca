#pragma once

#include <optional>

#include "server/game/GameFeature.h"
#include "server/game/exploration/ExplorationTables.h"
#include "server/game/fight/FightRandom.h"

namespace mserver {

// Exploring the PK cities (packages 106 to 108): a start pays the option's gems and sends the
// role to a city it is strong enough for, ending need_time seconds later by the service's
// clock; a speed-up ends it now for one gem per started 120 s left; a collection after the
// end rolls the city's weighted reward once per started hour of the option's time and
// credits it. The role extend keys "map", "end_time" and "finish" hold the state the client
// shows; a start is refused while one runs or its reward waits, so no reward is lost. Each
// request reads and saves the role in one transaction; a refusal changes nothing.
class ExplorationFeature : public GameFeature {
public:
    static constexpr int kStartCode = 106;
    static constexpr int kSpeedUpCode = 107;
    static constexpr int kCollectCode = 108;
    static constexpr int64_t kSecondsPerGem = 120;

    explicit ExplorationFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;

private:
    // The exploration a record holds: a city of the table with "finish" 0.
    struct Current {
        const ExplorationTables::City* city = nullptr;
        int64_t end = 0;
    };
    Current current(const nlohmann::json& record) const;

    // A start or a speed-up: the rule on the role, then the refusal or the state's answer.
    void changeState(const ConnectionPtr& connection, Answer& answer, bool argsOk,
                     const RoleRule& rule);
    void start(const ConnectionPtr& connection, const Request& request);
    void speedUp(const ConnectionPtr& connection, const Request& request);
    void collect(const ConnectionPtr& connection, const Request& request);

    std::optional<ExplorationTables> tables_;
    FightRandom random_;
};

}  // namespace mserver

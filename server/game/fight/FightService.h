#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "server/Clock.h"
#include "server/game/fight/BattleTables.h"
#include "server/game/fight/FightPacer.h"
#include "server/game/fight/FightRandom.h"
#include "server/game/fight/FightRunner.h"
#include "server/game/fight/Fighter.h"
#include "server/net/Answer.h"
#include "server/net/Request.h"
#include "server/storage/Storage.h"

namespace mserver {

class GameConfig;

// The game server's fights: ordinary fights on a map, map-boss fights, quick battles and
// the auto-sell settings, the daily reset and the gains of the time away. Every answer is
// built here.
class FightService {
public:
    struct Context {
        Storage& storage;
        const GameConfig& config;
        const BattleTables& tables;
        Clock clock;
        uint64_t seed;
    };

    explicit FightService(Context context);

    // A role enters: the daily counts are given back when the day changed, and, when it was
    // away, the fights of its time away are credited; the row is saved and updated in place.
    // Their summary goes out with the session's first fight answer, once the battle layer
    // listens. An entry that takes over a session still playing the role is not away.
    void entered(RoleRow& role, bool away);
    // A new role's first day: its daily counts count as given today. Writes the row's record
    // and state; the caller saves it.
    void created(RoleRow& role);
    // A session of the role ends: the role is last seen now.
    void left(int64_t roleId);

    // Hears what each map fight and map-boss fight dropped on its map, after it was saved.
    using LootListener =
        std::function<void(const RoleRow& role, int mapIndex, const Drops::Loot& loot)>;
    void setLootListener(LootListener listener) { lootListener_ = std::move(listener); }
    // Runs on a fight's record and state just before they are saved.
    using RecordHook = std::function<void(nlohmann::json& record, const nlohmann::json& state)>;
    void setRecordHook(RecordHook hook) { recordHook_ = std::move(hook); }

    // A fight of another feature against foes of its own table, paced and answered as a map
    // fight. pay checks and takes what the fight costs, win or lose (0, or the refusal's
    // code having changed nothing); won adds what a win brings beyond the foes' experience
    // and gold, into the role and the loot.
    struct FoeFight {
        std::vector<Fighter> enemies;
        std::function<int(nlohmann::json& record, nlohmann::json& state)> pay;
        std::function<void(nlohmann::json& record, nlohmann::json& state, FightRandom& random,
                           Drops::Loot& loot)>
            won;
    };
    Answer foeFight(int64_t roleId, const Request& request, const FoeFight& fight);

    Answer mapFight(int64_t roleId, const Request& request);
    Answer bossFight(int64_t roleId, const Request& request);
    Answer quickBattle(int64_t roleId, const Request& request);
    Answer battleSettings(int64_t roleId, const Request& request);

    // A fight that another feature plays with a foe of its own (the family guard) keeps the
    // same pace as the map fights: admits() before it, paced() once its record goes out.
    bool admits(int64_t roleId) const { return pacer_.admits(roleId, ctx_.clock()); }
    void paced(int64_t roleId, int64_t ticks) { pacer_.sent(roleId, ctx_.clock(), ticks); }
    const BattleRules& rules() const { return ctx_.tables.rules; }
    // A seed for such a fight, drawn from the service's own generator.
    uint64_t nextSeed() { return random_.next(); }

private:
    struct Sheet {
        RoleRow row;
        nlohmann::json record;
        nlohmann::json state;
    };
    // What one answer carries beyond the role's own changes.
    struct Delivery {
        std::optional<nlohmann::json> offline;
        std::optional<nlohmann::json> battle;
        nlohmann::json kept = nlohmann::json::array();
        std::vector<int> tools;  // stacks that changed
        bool learned = false;
    };

    Sheet load(int64_t roleId);
    static Sheet open(const RoleRow& row);
    void save(Sheet& sheet);
    bool mapOpen(const nlohmann::json& record, int64_t index) const;
    void takePendingOffline(Sheet& sheet, Delivery& delivery);
    void addOutcome(const FightRunner::Outcome& outcome, Delivery& delivery);
    static Answer compose(Answer answer, const Sheet& sheet, const nlohmann::json& before,
                          const Delivery& delivery);

    Context ctx_;
    FightRunner runner_;
    FightPacer pacer_;
    FightRandom random_;
    FightRandom pieceRandom_;
    LootListener lootListener_;
    RecordHook recordHook_;
};

}  // namespace mserver

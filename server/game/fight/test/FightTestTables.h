#pragma once

#include <nlohmann/json.hpp>

#include "server/game/GameConfig.h"
#include "server/game/fight/BattleTables.h"
#include "server/game/fight/FightRecord.h"

// The shipped tables, loaded once for the fight tests.
const mserver::BattleTables& fightTables();
const mserver::GameConfig& gameConfig();

// A role record of the class and level as a new role would grow it, named "勇者".
nlohmann::json grownRecord(int occupation, int level);

// Replays a record the way the client's fighter panels keep HP and MP, and fails the
// current test where the record contradicts itself.
void expectConsistent(const mserver::FightRecord& record, int maxRounds);

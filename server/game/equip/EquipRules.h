#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "server/game/equip/EquipTables.h"

namespace mserver {

// The rules of a role's pieces, on its record and state as stored: the bag is the state's
// "equipBag" list, the worn pieces its "wearEquip" list (each with its "slot"). Each rule
// returns 0 after changing what it changes, or the error code of the refusal, having
// changed nothing. Pieces are named by server id; one the role does not hold is refused
// whoever else holds it.
class EquipRules {
public:
    explicit EquipRules(const EquipTables& tables) : tables_(tables) {}

    // Puts a bag piece on the slot its region and the hand (1 right, 0 left) give, after the
    // class and level rules (up to five levels above the role); a piece on that slot goes
    // back to the bag. The attributes are worked out again.
    int wear(nlohmann::json& record, nlohmann::json& state, int64_t serverId, int hand) const;
    // A worn piece back into the bag while the bag has room.
    int takeOff(nlohmann::json& record, nlohmann::json& state, int64_t serverId) const;
    // An unlocked bag piece for its template's price in gold.
    int sell(nlohmann::json& record, nlohmann::json& state, int64_t serverId) const;
    // Sets a bag piece's lock (1 or 0).
    int lock(nlohmann::json& state, int64_t serverId, int locked) const;

    // Pieces stored under template ids that were renumbered get their new ids; true when
    // one did.
    static bool renameTemplates(nlohmann::json& state);
    // The bag or worn list of a state, made a list when it is none.
    static nlohmann::json& list(nlohmann::json& state, const char* key);
    // The piece of that server id in the state's list ("equipBag" or "wearEquip"); nullptr
    // when the list has none.
    static nlohmann::json* find(nlohmann::json& state, const char* key, int64_t serverId);
    // Why a piece is not in the bag: worn (3008), or the role has no such piece (3007).
    static int notInBag(nlohmann::json& state, int64_t serverId);

private:
    // nullptr for a piece whose template the tables lack.
    const EquipTables::Template* templateOf(const nlohmann::json& piece) const;

    const EquipTables& tables_;
};

}  // namespace mserver

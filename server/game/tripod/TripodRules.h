#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/game/role/Wallet.h"
#include "server/game/tripod/TripodTables.h"

namespace mserver {

class EquipTables;
class FightRandom;

// The tripod's rules on a role's record and state as stored. The tripod lives in the
// state's "tripod" as the wire's record of it (level, experience, power, the six attributes
// and their next-level values), so entering sends it as it is; RoleAttributes counts its six
// attributes in the role's. Like EquipRules, each rule returns 0 after changing what it changes, or
// the refusal's code having changed nothing; pieces are named by server id and one the role
// does not hold is refused whoever else holds it.
class TripodRules {
public:
    struct Melting {
        int64_t gain = 0;
        bool levelUp = false;
        std::vector<std::pair<int, int64_t>> items;  // tools handed back, id and count
        std::vector<nlohmann::json> pieces;          // equipment handed back, in the bag now
    };

    TripodRules(const TripodTables& tripod, const EquipTables& equipment, FightRandom& random)
        : tripod_(tripod), equipment_(equipment), random_(random) {}

    // Writes the state's tripod anew from the tables at its level and experience (level 1
    // when it has none), with the experience the last melting gave; true when that changed
    // the state.
    bool settle(nlohmann::json& state, int64_t changeExp = 0) const;

    // Six slots, each -1 or a distinct unlocked bag piece of the role not of quality 2, at
    // least one: the pieces go, the tripod gains their experience and levels up by the
    // table, and items and pieces may come back (new server ids from nextId).
    int melt(nlohmann::json& record, nlohmann::json& state, const std::vector<int64_t>& slots,
             const std::function<int64_t()>& nextId, Melting& out) const;
    // New best attributes for a bag or worn piece, for ceil(level x min(colour, 5) / 5)
    // change stones.
    int reroll(nlohmann::json& record, nlohmann::json& state, int64_t serverId) const;
    // Refines tier 1-5 of a bag or worn piece: the tier before is refined, this one is not
    // perfect, its cost is paid (gold for tiers 1-3, gems for 4 and 5); the roll in
    // [min, max] is kept when it is higher.
    // Gems are paid at `when`.
    int refine(nlohmann::json& record, nlohmann::json& state, int64_t serverId, int tier,
               const Wallet::When& when) const;
    // A worn artifact below spirit level 10 absorbs distinct unlocked bag artifacts (four
    // slots, -1 empty, at least one) for total x 20000 gold.
    int swallow(nlohmann::json& record, nlohmann::json& state, const std::vector<int64_t>& feeds,
                int64_t target) const;

    // The piece's spirit level, 1 to 10 (pieces stored before the tripod carry 0).
    static int spiritLevel(const nlohmann::json& piece);
    // What a piece is worth fed: its spirit experience and all its level is worth.
    int64_t feedValue(const nlohmann::json& piece) const;
    // Whether the piece is in the wearEquip list (after a rule found it).
    static bool worn(nlohmann::json& state, int64_t serverId);

    static constexpr int kChangeStone = 1022;
    static constexpr int64_t kGoldPerSpiritExp = 20000;

private:
    // The template's colour, quality and level; false for a template the tables lack.
    bool templateOf(const nlohmann::json& piece, int& color, int& quality, int& level) const;
    // A piece the role holds, in the bag or worn.
    nlohmann::json* held(nlohmann::json& state, int64_t serverId) const;

    const TripodTables& tripod_;
    const EquipTables& equipment_;
    FightRandom& random_;
};

}  // namespace mserver

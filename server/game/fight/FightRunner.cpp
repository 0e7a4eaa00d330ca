/*
 * Plays one fight of a role and writes what a win earns into the role's JSON record and state,
 * which the caller has to save. fight picks the foes from the map, lets against simulate the fight
 * and credit experience and gold, then rolls and credits the drops. The generator is shared by
 * these steps, so their order is part of how a seed plays out.
 */
#include "server/game/fight/FightRunner.h"

#include "server/game/fight/FightRandom.h"
#include "server/game/fight/FightSimulator.h"
#include "server/game/fight/FighterBuilder.h"
#include "server/game/role/RoleProgress.h"

namespace mserver {

std::optional<FightRunner::Outcome> FightRunner::fight(nlohmann::json& record,
                                                       nlohmann::json& state, int mapIndex, Foe foe,
                                                       FightRandom& random) const {
    const auto& rules = ctx_.rules;
    const auto* map = rules.map(mapIndex);
    if (!map) return std::nullopt;
    std::vector<Fighter> enemies;
    if (foe == Foe::Boss) {
        if (map->boss == 0) return std::nullopt;
        enemies.push_back(
            FighterBuilder::fromMonster(*rules.monster(map->boss), rules.numbers().boss));
    } else {
        if (map->monsters.empty()) return std::nullopt;
        const auto& n = rules.numbers();
        const bool pack = map->level >= n.secondMonsterFromMapLevel;
        // On maps below the level the short circuit skips the draw, so the generator does not move
        // for a second monster that cannot come.
        const int count = pack && random.chance(n.secondMonsterChance) ? 2 : 1;
        for (int i = 0; i < count; ++i) {
            // The picks are independent, so both foes may be the same monster; with three listed,
            // the index is 0 to 2.
            const auto pick = random.between(0, static_cast<int64_t>(map->monsters.size()) - 1);
            enemies.push_back(FighterBuilder::fromMonster(
                *rules.monster(map->monsters[static_cast<size_t>(pick)]), rules.numbers().monster));
        }
    }
    const int occupation = FighterBuilder::fromRole(record, state, rules).occupation;
    Outcome out = against(record, state, enemies, random);
    if (!out.won()) return out;
    const auto roll = ctx_.drops.roll(random, map->level, foe == Foe::Boss, occupation);
    ctx_.drops.credit(roll, record, state, ctx_.newPiece, out.loot);
    return out;
}

FightRunner::Outcome FightRunner::against(nlohmann::json& record, nlohmann::json& state,
                                          const std::vector<Fighter>& enemies,
                                          FightRandom& random) const {
    const Fighter self = FighterBuilder::fromRole(record, state, ctx_.rules);
    Outcome out;
    // The simulator gets a generator of its own from a single draw, so the length of the fight
    // does not shift the draws that follow here.
    out.record = FightSimulator(ctx_.rules, random.next()).run({self}, enemies);
    // A loss returns before anything is credited.
    if (!out.won()) return out;

    for (const auto& enemy : enemies) {
        out.exp += enemy.exp;
        out.gold += enemy.gold;
    }
    RoleProgress::addCount(record, "gold", out.gold);
    const auto progress = RoleProgress::addExp(record, state, out.exp, ctx_.config, ctx_.rules);
    out.levelled = progress.levelled;
    out.learned = progress.learned;
    return out;
}

}  // namespace mserver

/*
 * Runs the knockout for one city. fight() drops entrants without members, pairs the others round
 * after round and hands each pair to match(), which plays the duels through FightSimulator and
 * returns the match as JSON. The seeds of the duels all derive from seed_. Nothing is stored here:
 * the caller gets the holder and the match list.
 */
#include "server/game/family/FamilyWarBattle.h"

#include <algorithm>

#include "server/game/fight/FightSimulator.h"

namespace mserver {

using nlohmann::json;

namespace {

json fighterEntry(const FamilyWarBattle::Member& m) {
    const Fighter& f = m.fighter;
    return {{"id", m.roleId},
            {"hp", f.hp},
            {"mp", f.mp},
            {"level", f.level},
            {"nichname", f.name},
            {"sex", f.sex},
            {"occupation", f.occupation}};
}

}  // namespace

FamilyWarBattle::Outcome FamilyWarBattle::fight(const std::vector<Entrant>& entrants) const {
    std::vector<const Entrant*> standing;
    for (const auto& e : entrants)
        if (!e.members.empty()) standing.push_back(&e);
    Outcome out;
    uint64_t seed = seed_;
    // Each round halves the field, rounding up, and next keeps the order. Five families give two
    // matches and a bye, then one match and a bye, then the last match: four matches in all.
    while (standing.size() > 1) {
        std::vector<const Entrant*> next;
        for (size_t i = 0; i < standing.size(); i += 2) {
            if (i + 1 == standing.size()) {
                next.push_back(standing[i]);
                continue;
            }
            bool aWon = false;
            out.matches.push_back(match(*standing[i], *standing[i + 1], seed, aWon));
            // match() counts its own copy of the seed up by one per duel, so the large step keeps
            // the duel seeds of different matches apart.
            seed += 0x9E3779B97F4A7C15ULL;
            next.push_back(aWon ? standing[i] : standing[i + 1]);
        }
        standing = std::move(next);
    }
    if (!standing.empty()) out.holder = standing.front()->familyId;
    return out;
}

json FamilyWarBattle::match(const Entrant& a, const Entrant& b, uint64_t seed, bool& aWon) const {
    struct Side {
        const Entrant& entrant;
        size_t front = 0;
        int64_t hp = 0, mp = 0;  // what the front fighter has left
        json fighters = json::array();

        explicit Side(const Entrant& e) : entrant(e) {
            for (const auto& m : e.members) fighters.push_back(fighterEntry(m));
            enter();
        }
        bool done() const { return front >= entrant.members.size(); }
        const Member& member() const { return entrant.members[front]; }
        void enter() {
            if (done()) return;
            hp = member().fighter.hp;
            mp = member().fighter.mp;
        }
        Fighter carried() const {
            Fighter f = member().fighter;
            f.enterHp = hp;
            f.enterMp = mp;
            return f;
        }
    };
    Side sideA(a), sideB(b);
    json duels = json::array();
    while (!sideA.done() && !sideB.done()) {
        const FightRecord record =
            FightSimulator(rules_, seed++).run({sideA.carried()}, {sideB.carried()});
        Side& winner = record.winTeam == 0 ? sideA : sideB;
        Side& loser = record.winTeam == 0 ? sideB : sideA;
        const FighterInfo& kept = record.fighters[record.winTeam == 0 ? 0 : 1];
        const Fighter& start = winner.member().fighter;
        // The winner goes on with at least 1 HP, whatever the record says. The inner max keeps the
        // upper bound from falling below the lower one, which std::clamp does not allow.
        const int64_t hpLeft = std::clamp<int64_t>(kept.hpLeft, 1, std::max<int64_t>(1, start.hp));
        const int64_t mpLeft = std::clamp<int64_t>(kept.mpLeft, 0, std::max<int64_t>(0, start.mp));
        const int64_t addHp = start.hp / 10, addMp = start.mp / 10;
        // roleA is the winner of the duel, not the fighter of side A.
        duels.push_back({{"roleA", winner.member().roleId},
                         {"roleB", loser.member().roleId},
                         {"roleAHp", hpLeft},
                         {"roleAMp", mpLeft},
                         {"addHp", addHp},
                         {"addMp", addMp}});
        // With 1000 HP at the start and 950 left, the regained 100 is cut to 50 here, while the
        // duel entry still reports 950 and 100.
        winner.hp = std::min(hpLeft + addHp, start.hp);
        winner.mp = std::min(mpLeft + addMp, start.mp);
        // One front moves per duel, so the loop must end.
        ++loser.front;
        loser.enter();
    }
    aWon = !sideA.done();
    return {{"teamAFamilyId", a.familyId},
            {"teamAFamilyName", a.name},
            {"teamBFamilyId", b.familyId},
            {"teamBFamilyName", b.name},
            {"winTeamId", aWon ? a.familyId : b.familyId},
            {"teamA", std::move(sideA.fighters)},
            {"teamB", std::move(sideB.fighters)},
            {"duels", std::move(duels)}};
}

}  // namespace mserver

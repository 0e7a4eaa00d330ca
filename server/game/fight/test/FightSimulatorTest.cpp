// Fights by the shipped rules: they end, their records agree with themselves, they repeat
// for a seed, and in play they show every kind of action.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include "server/Service.h"
#include "server/game/fight/FightSimulator.h"
#include "server/game/fight/FighterBuilder.h"
#include "server/game/fight/test/FightTestTables.h"

using mserver::ActionKind;
using mserver::Fighter;
using mserver::FighterBuilder;
using mserver::FightRecord;
using mserver::FightSimulator;
using nlohmann::json;

namespace {

// The tables live in a function static inside fightTables(), so references and pointers taken from
// these rules stay good from one test to the next.
const mserver::BattleRules& rules() {
    return fightTables().rules;
}

// A role of the class at the level, with the class's first skills in its order and the
// passive learned; rates raised so that every effect has a chance to show.
Fighter hero(int occupation, int level, bool rates) {
    json record = grownRecord(occupation, level);
    // The four rates and luck are overwritten, not added to, so whatever the class grew for them
    // no longer counts. Without the flag the record keeps its grown values.
    if (rates) {
        for (const char* rate : {"vertigo", "reincarnate", "manaprevent", "drainlife"}) {
            record[rate] = 1500;
        }
        record["luck"] = 10;
    }
    // A row is picked by occupation - 1, so the class must be 1 to 3. The first two ids of a row
    // are the ordered skills and the third is the passive: class 2 gets 330201 and 330301 in its
    // order and learns 370001.
    const int lines[3][3] = {
        {300001, 300401, 360001}, {330201, 330301, 370001}, {340101, 340201, 390001}};
    const auto& l = lines[occupation - 1];
    // The passive stands in skillList alone, and 0 fills the two order slots left over. The
    // doubled braces matter: {{"skillId", id}} builds an object, while a single pair would become
    // a two-element array.
    json state = {{"settingSkills", {l[0], l[1], 0, 0}},
                  {"skillList", {{{"skillId", l[0]}}, {{"skillId", l[1]}}, {{"skillId", l[2]}}}}};
    return FighterBuilder::fromRole(record, state, rules());
}

// The id must be in the tables, because the lookup is dereferenced unchecked. The flag alone
// decides which set of numbers applies; nothing here compares it with the monster's row.
Fighter monster(int id, bool boss) {
    const auto& n = rules().numbers();
    return FighterBuilder::fromMonster(*rules().monster(id), boss ? n.boss : n.monster);
}

// Joins the rounds in order of play and drops the borders between them, for tests that care about
// the attacks but not about the round they fell in.
std::vector<FightRecord::Attack> attacksOf(const FightRecord& record) {
    std::vector<FightRecord::Attack> all;
    for (const auto& round : record.rounds) all.insert(all.end(), round.begin(), round.end());
    return all;
}

}  // namespace

TEST(Fight, AlwaysEnds) {
    // A billion HP and an attack of 0 at both bounds leave the round limit as the way this fight
    // ends. The second fighter is copied after these edits, so it shares them and differs in its
    // name.
    Fighter wall = monster(17001, false);
    wall.hp = 1000000000;
    wall.attackMin.fill(0);
    wall.attackMax.fill(0);
    Fighter feather = wall;
    feather.name = "羽毛";
    const int maxRounds = rules().numbers().maxRounds;

    // Two sides that cannot hurt each other in time: the own side loses at the last round.
    FightRecord stalemate = FightSimulator(rules(), 1).run({wall}, {feather});
    expectConsistent(stalemate, maxRounds);
    EXPECT_EQ(static_cast<int>(stalemate.rounds.size()), maxRounds);
    EXPECT_EQ(stalemate.winTeam, 1);

    // A one-sided fight ends at its first blow; two on two ends too.
    Fighter giant = hero(1, 80, false);
    FightRecord quick = FightSimulator(rules(), 2).run({giant}, {monster(17001, false)});
    expectConsistent(quick, maxRounds);
    EXPECT_EQ(quick.winTeam, 0);
    EXPECT_LE(quick.replayTicks(), 3);
    FightRecord crowd = FightSimulator(rules(), 3)
                            .run({hero(2, 20, true), hero(3, 20, true)},
                                 {monster(17005, false), monster(17006, false)});
    expectConsistent(crowd, maxRounds);
    EXPECT_EQ(crowd.fighters.size(), 4u);

    // Nobody to fight: decided at once, without rounds.
    EXPECT_EQ(FightSimulator(rules(), 4).run({giant}, {}).winTeam, 0);
    // Records of a fight with an empty side are not passed to expectConsistent, which asserts that
    // there is at least one round.
    EXPECT_TRUE(FightSimulator(rules(), 4).run({}, {wall}).rounds.empty());
}

TEST(Fight, RecordStaysConsistentWithItsActions) {
    const int maxRounds = rules().numbers().maxRounds;
    int wins = 0, losses = 0;
    for (int occupation = 1; occupation <= 3; ++occupation) {
        for (uint64_t seed = 0; seed < 60; ++seed) {
            // The seed also picks the set-up. Sixty seeds pair each of the twenty levels 15 to 34
            // with each remainder of 3 once: seed 7 is a boss fight at level 22 with raised rates,
            // seed 21 a boss fight at level 16 without them.
            const bool boss = seed % 2 == 1;
            const int level = 15 + static_cast<int>(seed % 20);
            FightRecord record = FightSimulator(rules(), seed)
                                     .run({hero(occupation, level, seed % 3 != 0)},
                                          {monster(boss ? 17023 : 17005, boss)});
            // The checks fail inside a shared helper, so the trace is what tells which of the 180
            // fights went wrong.
            SCOPED_TRACE("class " + std::to_string(occupation) + " seed " + std::to_string(seed));
            expectConsistent(record, maxRounds);
            (record.winTeam == 0 ? wins : losses) += 1;
        }
    }
    // Both endings were exercised.
    EXPECT_GT(wins, 0);
    // If one side won each of these fights, one branch of the winner check in expectConsistent
    // would go untested without anyone noticing.
    EXPECT_GT(losses, 0);
}

TEST(Fight, SameSeedSameFight) {
    // Each fight gets a simulator and fighters of its own, so the first two have nothing in common
    // but equal input and the seed 77.
    auto a = FightSimulator(rules(), 77).run({hero(1, 20, true)}, {monster(17022, true)});
    auto b = FightSimulator(rules(), 77).run({hero(1, 20, true)}, {monster(17022, true)});
    auto c = FightSimulator(rules(), 78).run({hero(1, 20, true)}, {monster(17022, true)});
    // Reduces a fight to tuples that can be compared with ==. Skill, passive and round borders are
    // left out, so two fights count as equal when attacker, target, kind and value agree action by
    // action.
    auto flat = [](const FightRecord& r) {
        std::vector<std::tuple<int, int, int, int64_t>> out;
        for (const auto& attack : attacksOf(r)) {
            for (const auto& x : attack) {
                out.emplace_back(x.atker, x.dest, static_cast<int>(x.kind), x.value);
            }
        }
        return out;
    };
    EXPECT_EQ(flat(a), flat(b));
    EXPECT_EQ(a.winTeam, b.winTeam);
    // A simulator that ignored its seed would still pass the two checks above; this one would
    // catch it.
    EXPECT_NE(flat(a), flat(c));
}

TEST(Fight, EveryActionKindAppearsInPlay) {
    std::set<int> kinds;
    std::set<int> healingPassives;
    bool passiveAnnounced = false, enemyShield = false, ownStrikeBack = false;
    int buffsOnFoes = 0;
    for (int occupation = 1; occupation <= 3; ++occupation) {
        for (uint64_t seed = 0; seed < 40; ++seed) {
            // Multiplying by 7 and adding the class keeps the seeds of the three classes apart:
            // class 2 at seed 3 fights with 23, and no other pair in these loops gives that
            // number.
            FightRecord record = FightSimulator(rules(), seed * 7 + occupation)
                                     .run({hero(occupation, 25, true)}, {monster(17023, true)});
            for (const auto& attack : attacksOf(record)) {
                for (size_t i = 0; i < attack.size(); ++i) {
                    const auto& a = attack[i];
                    kinds.insert(static_cast<int>(a.kind));
                    // An HP change carries the HP lost, so a negative value is a heal. Integer
                    // division then folds the passive's id to the first of its hundred: 360007
                    // would be counted as 360001.
                    if (a.kind == ActionKind::HpChange && a.value < 0 && a.passive != 0) {
                        healingPassives.insert(a.passive / 100 * 100 + 1);
                    }
                    passiveAnnounced |= a.kind == ActionKind::AddBuff && a.passive != 0;
                    enemyShield |= a.kind == ActionKind::MpChange && a.atkTeam != a.destTeam;
                    // A position ends in its team's digit, so a remainder of 0 means that a
                    // fighter of the own side struck back.
                    ownStrikeBack |= a.kind == ActionKind::StrikeBack && a.atker % 10 == 0;
                    // The flags above look at each action; what follows concerns buffs laid on the
                    // other side. The skip therefore has to come after them.
                    if (a.kind != ActionKind::AddBuff || a.atkTeam == a.destTeam) continue;
                    // A buff laid on a foe stands before the hit that laid it.
                    ++buffsOnFoes;
                    // One hit may lay several buffs, so the search passes over the run of them: in
                    // AddBuff, AddBuff, HpChange both buffs are checked against the third action.
                    size_t next = i + 1;
                    while (next < attack.size() && attack[next].kind == ActionKind::AddBuff) ++next;
                    // This has to be fatal, since the next line would read past the end if the
                    // attack closed with a buff.
                    ASSERT_LT(next, attack.size());
                    const auto& hit = attack[next];
                    EXPECT_TRUE(hit.kind == ActionKind::HpChange || hit.kind == ActionKind::Crit);
                    EXPECT_EQ(hit.atker, a.atker);
                    EXPECT_EQ(hit.dest, a.dest);
                }
            }
        }
    }
    // The whole sets are compared, so a kind that failed to show and a number outside 1 to 12 both
    // break the test.
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The warrior's and the taoist's drain passives heal under their own ids.
    EXPECT_EQ(healingPassives, (std::set<int>{360001, 390001}));
    // A passive is told by what it does, never announced as a buff on its holder.
    EXPECT_FALSE(passiveAnnounced);
    // With no buff laid on a foe the order checks in the loop would not have run at all, and the
    // test would pass without proving them.
    EXPECT_GT(buffsOnFoes, 0);
    EXPECT_TRUE(enemyShield);
    EXPECT_TRUE(ownStrikeBack);
}

TEST(Fight, SkillsGoInOrderWhileTheMpLasts) {
    Fighter mage = hero(2, 10, false);
    const auto* fireball = rules().skill(330001);
    ASSERT_TRUE(fireball);
    mage.skillOrder = {330001};
    // Two and a half casts' worth of MP: at a cost of 20 that is 50, leaving 30, then 10, which is
    // too little for a third cast. The odd half shows that a partial price buys nothing.
    mage.mp = fireball->energy * 2 + fireball->energy / 2;
    Fighter dummy = monster(17003, false);
    // The target must outlast at least four turns and must not hurt the mage, or the fight could
    // end before the plain attacks are seen.
    dummy.hp = 1000000;
    dummy.attackMin.fill(0);
    dummy.attackMax.fill(0);
    FightRecord record = FightSimulator(rules(), 5).run({mage}, {dummy});

    std::vector<int> skillsOfTurns;
    for (const auto& attack : attacksOf(record)) {
        for (const auto& a : attack) {
            // Positions are fixed by the line-up: 10 is the first fighter of the own side, the
            // mage, and 11 the first of the other.
            if (a.atker != 10) continue;
            if (a.kind == ActionKind::MpChange) {
                EXPECT_EQ(a.dest, 10);
                EXPECT_EQ(a.value, fireball->energy);
            }
            if (a.dest == 11 && (a.kind == ActionKind::HpChange || a.kind == ActionKind::Crit ||
                                 a.kind == ActionKind::Dodge)) {
                skillsOfTurns.push_back(a.skill);
                // One entry per attack: the first hit, crit or dodge names the skill, and later
                // actions of the same attack must not count as further turns.
                break;
            }
        }
    }
    // Fatal because the checks below index the first four entries.
    ASSERT_GE(skillsOfTurns.size(), 4u);
    // Two casts are paid for; then the mage strikes with its plain attack.
    EXPECT_EQ(skillsOfTurns[0], 330001);
    EXPECT_EQ(skillsOfTurns[1], 330001);
    EXPECT_EQ(skillsOfTurns[2], 0);
    EXPECT_EQ(skillsOfTurns[3], 0);
}

TEST(Fight, UnusableRulesAreRefusedWithTheirPlace) {
    auto read = [](const char* name) {
        std::ifstream in(mserver::Service::defaultConfigDir() / name);
        return json::parse(in);
    };
    // Inside this test the name rules means the raw JSON and hides the helper function used by the
    // other tests.
    const json rules = read("battle_rules.json"), skills = read("skill.json"),
               buffs = read("buff.json"), monsters = read("monster.json"), maps = read("maps.json");
    std::string error;
    // The untouched tables must load first. Otherwise a refusal below could come from the shipped
    // files and not from the one thing a case breaks.
    ASSERT_TRUE(mserver::BattleRules::fromJson(rules, skills, buffs, monsters, maps, error))
        << error;

    struct Case {
        const char* what;
        std::function<void(json&, json&)> breakIt;  // rules, buff rows
        const char* mentions;
    } cases[] = {
        {"no round limit", [](json& r, json&) { r.erase("maxRounds"); }, "maxRounds"},
        {"a rate as text", [](json& r, json&) { r["hit"]["base"] = "9000"; }, "hit"},
        {"a buff without its row",
         [](json&, json& b) {
             // The row is found by its id, not by its place, so reordering the buff table does not
             // change what this case removes.
             b.erase(std::remove_if(b.begin(), b.end(),
                                    [](const json& row) { return row["id"] == 13; }),
                     b.end());
         },
         "13"},
        {"a skill laying an unlisted buff", [](json& r, json&) { r["skills"][0]["buff"] = 19; },
         "19"},
        {"an unknown passive", [](json& r, json&) { r["passives"][0]["effect"] = "fly"; }, "fly"},
        {"a stun that does not stun", [](json& r, json&) { r["stunBuff"] = 4; }, "stunBuff"},
        {"an attack kind", [](json& r, json&) { r["boss"]["attackKind"] = "x"; }, "attackKind"},
    };
    for (const auto& c : cases) {
        // Fresh copies for each case, so that one breakage does not carry over into the next.
        json r = rules, b = buffs;
        c.breakIt(r, b);
        EXPECT_FALSE(mserver::BattleRules::fromJson(r, skills, b, monsters, maps, error)) << c.what;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
    }
}

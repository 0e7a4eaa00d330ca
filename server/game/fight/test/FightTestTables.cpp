/*
 * Gives the fight tests their shipped tables, a role record to build heroes from, and a checker
 * that replays a finished fight. The two tables are loaded when first asked for and then shared by
 * the tests of the process, while each role record is built anew from the class growth and the
 * game tables. The checker starts from the fighters' listed HP and MP, applies the actions in
 * order, and at the end compares who is left standing with the recorded winner.
 */
#include "server/game/fight/test/FightTestTables.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "server/Service.h"
#include "server/game/role/ClassGrowth.h"

using mserver::ActionKind;
using nlohmann::json;

const mserver::BattleTables& fightTables() {
    // The lambda runs on the first call and its result is kept. If it throws, the static stays
    // uninitialised and the next call tries to load again, so each test that needs the tables
    // fails with the reason.
    static const mserver::BattleTables tables = [] {
        std::string error;
        auto loaded = mserver::BattleTables::load(mserver::Service::defaultConfigDir(), error);
        if (!loaded) throw std::runtime_error("battle tables: " + error);
        return std::move(*loaded);
    }();
    return tables;
}

const mserver::GameConfig& gameConfig() {
    static const mserver::GameConfig config = [] {
        std::string error;
        auto loaded = mserver::GameConfig::load(mserver::Service::defaultConfigDir(), error);
        if (!loaded) throw std::runtime_error("game tables: " + error);
        return std::move(*loaded);
    }();
    return config;
}

json grownRecord(int occupation, int level) {
    // The growth lookup, like the experience lookup below, is dereferenced unchecked: class and
    // level must be ones the tables know.
    json record = *mserver::ClassGrowth::attributes(occupation, level);
    record["name"] = "勇者";
    record["occupation"] = occupation;
    record["sex"] = 0;
    record["level"] = level;
    record["exp"] = 0;
    record["exp_max"] = *gameConfig().expToNext(level);
    record["gold"] = 0;
    record["bossId"] = 1;
    record["packageCapacity"] = 50;
    return record;
}

// A failed ASSERT leaves this function but not the test that called it, so a caller's loop goes on
// to its next fight.
void expectConsistent(const mserver::FightRecord& record, int maxRounds) {
    // Keeps what was lost instead of what is left. With 100 HP and 30 lost, a heal of -10 brings
    // the loss to 20 and the current HP to 80.
    struct Panel {
        int64_t hp = 0, mp = 0, lostHp = 0, lostMp = 0;
        int64_t currentHp() const { return hp - lostHp; }
        int64_t currentMp() const { return mp - lostMp; }
    };
    std::map<int, Panel> panels;
    int members[2] = {0, 0};
    for (const auto& f : record.fighters) {
        ASSERT_TRUE(f.team == 0 || f.team == 1);
        // Positions count up within each team in list order: the first of team 0 is 10, the second
        // of team 1 is 21.
        EXPECT_EQ(f.pos, (members[f.team]++ + 1) * 10 + f.team);
        EXPECT_GT(f.hp, 0);
        panels[f.pos] = {f.hp, f.mp};
    }
    ASSERT_FALSE(record.rounds.empty());
    EXPECT_LE(static_cast<int>(record.rounds.size()), maxRounds);
    for (size_t r = 0; r < record.rounds.size(); ++r) {
        ASSERT_FALSE(record.rounds[r].empty()) << "round " << r;
        for (const auto& attack : record.rounds[r]) {
            ASSERT_FALSE(attack.empty()) << "round " << r;
            for (const auto& a : attack) {
                // Must come before the panel is fetched: operator[] on the map would quietly
                // create an empty panel for an unknown position.
                ASSERT_TRUE(panels.count(a.atker) && panels.count(a.dest)) << "round " << r;
                EXPECT_EQ(a.atkTeam, a.atker % 10);
                // The own side's strike backs carry equal teams, for the client's log.
                const bool ownStrikeBack = a.kind == ActionKind::StrikeBack && a.atkTeam == 0;
                EXPECT_EQ(a.destTeam, ownStrikeBack ? 0 : a.dest % 10);
                Panel& target = panels[a.dest];
                switch (a.kind) {
                    case ActionKind::HpChange:
                    case ActionKind::Dodge:
                    case ActionKind::Crit:
                    case ActionKind::DoubleHit:
                    case ActionKind::StrikeBack:
                        // Only a fighter's own heal may give HP back.
                        if (a.value < 0) {
                            EXPECT_EQ(a.atker, a.dest);
                        }
                        if (a.kind == ActionKind::Dodge) {
                            EXPECT_EQ(a.value, 0);
                        }
                        // All five kinds share this sum: a hit adds to the loss, a heal takes from
                        // it, and a dodge adds 0.
                        target.lostHp += a.value;
                        break;
                    case ActionKind::MpChange:
                        target.lostMp += a.value;
                        break;
                    case ActionKind::RainHp:
                        EXPECT_EQ(target.currentHp(), 0) << "a rebirth of the living";
                        EXPECT_GT(a.value, 0);
                        // The reborn fighter stands with exactly the given HP. Of 100 HP, a value
                        // of 30 sets the loss to 70, whatever it was before.
                        target.lostHp = target.hp - a.value;
                        break;
                    case ActionKind::RainMp:
                        target.lostMp = 0;
                        break;
                    case ActionKind::ResetHp:
                        EXPECT_EQ(a.value, target.hp);
                        // A reset of HP is accepted while nothing has been lost and leaves the
                        // panel as it is. The MP reset below compares just the maximum.
                        EXPECT_EQ(target.lostHp, 0);
                        break;
                    case ActionKind::ResetMp:
                        EXPECT_EQ(a.value, target.mp);
                        break;
                    case ActionKind::AddBuff:
                    case ActionKind::DecBuff:
                        EXPECT_GT(a.value, 0);
                        break;
                }
                // Checked after each action, not at the end, so that a heal above the maximum or a
                // blow below zero is caught even if a later action would even it out.
                EXPECT_GE(target.currentHp(), 0) << "round " << r;
                EXPECT_LE(target.currentHp(), target.hp) << "round " << r;
                EXPECT_GE(target.currentMp(), 0) << "round " << r;
                EXPECT_LE(target.currentMp(), target.mp) << "round " << r;
            }
        }
    }
    bool standing[2] = {false, false};
    for (const auto& f : record.fighters) standing[f.team] |= panels[f.pos].currentHp() > 0;
    if (record.winTeam == 0) {
        EXPECT_TRUE(standing[0]);
        EXPECT_FALSE(standing[1]);
    } else {
        EXPECT_EQ(record.winTeam, 1);
        // The own side may lose while still standing, but then the fight must have used its last
        // round. A win has no such way out: the foes must all be down.
        EXPECT_TRUE(!standing[0] || static_cast<int>(record.rounds.size()) == maxRounds);
    }
}

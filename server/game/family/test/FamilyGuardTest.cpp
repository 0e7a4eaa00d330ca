// The family guard on the service: the members of one family fight its current boss in
// turn from the HP left, buy challenges for gems, and claim the chest once the fifth boss
// falls; the counters come back at the day change and the whole cycle on Monday. Every
// refusal changes nothing.
#include <gtest/gtest.h>

#include "server/game/StoredJson.h"
#include "server/game/family/test/FamilyServiceFixture.h"
#include "server/net/ErrorCode.h"
#include "server/storage/Database.h"
#include "server/test/support/TestService.h"

namespace {

using family_test::Events;
using family_test::Player;
using nlohmann::json;

constexpr int64_t kDay = 24 * 3600;
// Long enough for any guard fight to be replayed.
constexpr int64_t kAfterFight = 600;

class FamilyGuardTest : public family_test::FamilyServiceFixture {
protected:
    // A chairman and a member in a family of that level, standing at that boss with that HP
    // left and chest status, the chairman with that many gems; both entered again.
    void guard(Player& a, Player& b, int level, int boss, int64_t blood, int box = 0,
               int64_t gemsA = 1000) {
        seed();
        family(a, "守卫家族", {&b});
        seed([&](mserver::Storage& storage) {
            auto& db = storage.database();
            db.prepare(
                  "UPDATE families SET level = ?, guard_boss = ?, guard_blood = ?, "
                  "guard_box = ?")
                .bind(1, int64_t{level})
                .bind(2, int64_t{boss})
                .bind(3, blood)
                .bind(4, int64_t{box})
                .execute();
            auto row = storage.findRoleById(a.roleId);
            json record = json::parse(row->record);
            record["gem"] = gemsA;
            row->record = record.dump();
            storage.saveRole(*row);
        });
    }
    static json fight(Player& p, int position) {
        return p.game->call("startFamilyBoss", {{"position", position}});
    }
    static json counters(Player& p) {
        return TestClient::change(p.game->call("openFamily"), "roleGuard");
    }
    // The boss of the record: the enemy fighter.
    static json bossOf(const json& answer) {
        const json battle = TestClient::change(answer, "battle");
        for (const auto& f : battle.at("fighters"))
            if (f.at("team") == 1) return f;
        return nullptr;
    }
    static int64_t fullHp(int level, int position) {
        auto table =
            mserver::StoredJson::file(mserver::Service::defaultConfigDir() / "family_guard.json");
        return table->at(level - 1).at("bosses").at(position - 1).at("hp");
    }
    static json chestOf(int level) {
        auto table =
            mserver::StoredJson::file(mserver::Service::defaultConfigDir() / "family.json");
        return table->at(level - 1);
    }
};

TEST_F(FamilyGuardTest, TheDamageStaysWithTheFamilyAndTheKillerEarnsDouble) {
    Player& a = newPlayer("guardAA");
    Player& b = newPlayer("guardBB");
    guard(a, b, 2, 1, 0);
    const int64_t perChallenge = chestOf(2).at("contribution");
    EXPECT_EQ(counters(a),
              (json{{"cishu", 3}, {"buyCishu", 0}, {"gift", 0}, {"fightCityGift", 0}}));

    auto first = fight(a, 1);
    ASSERT_EQ(TestClient::eventNames(first), Events{"Start_Battle"}) << first.dump();
    const int64_t full = fullHp(2, 1);
    EXPECT_EQ(bossOf(first).at("hp"), full) << "an untouched boss starts full";
    const json family = TestClient::change(first, "myFamily");
    const bool killed = TestClient::change(first, "battle").at("result").at("winTeam") == 0;
    ASSERT_FALSE(killed) << "a level-20 role does not fell a guard boss in one fight";
    const int64_t left = family.at("bossBlood");
    EXPECT_GT(left, 0);
    EXPECT_LT(left, full);
    EXPECT_EQ(family.at("bossId"), 1);
    EXPECT_EQ(family.at("contribute"), perChallenge);
    EXPECT_EQ(TestClient::change(first, "roleGuard").at("cishu"), 2);

    // The next member starts from what was left.
    auto second = fight(b, 1);
    ASSERT_EQ(TestClient::eventNames(second), Events{"Start_Battle"});
    EXPECT_EQ(bossOf(second).at("hp"), left);

    // One HP left: whoever hits next fells it, and the family moves on to boss 2 untouched.
    seed([&](mserver::Storage& storage) {
        storage.database().prepare("UPDATE families SET guard_blood = 1").execute();
    });
    auto kill = fight(b, 1);
    ASSERT_EQ(TestClient::eventNames(kill), Events{"Start_Battle"});
    EXPECT_EQ(TestClient::change(kill, "battle").at("result").at("winTeam"), 0);
    const json after = TestClient::change(kill, "myFamily");
    EXPECT_EQ(after.at("bossId"), 2);
    EXPECT_EQ(after.at("bossBlood"), 0);
    EXPECT_EQ(after.at("boxStatus"), 0);
    EXPECT_EQ(after.at("contribute"), perChallenge * 3) << "one challenge, then a kill";
    EXPECT_EQ(after.at("curExperience"), perChallenge * 4)
        << "the family's experience grows by every member's gain";
}

TEST_F(FamilyGuardTest, RefusalsChangeNothing) {
    Player& a = newPlayer("guardAA");
    Player& b = newPlayer("guardBB");
    Player& out = newPlayer("outsider");
    guard(a, b, 1, 2, 500);
    const json before = own(a);

    // Another position than the current one; a bad position; no family; a fight while the
    // last record is replayed.
    EXPECT_EQ(TestClient::errorCode(fight(a, 3)), "3125");
    EXPECT_EQ(TestClient::errorCode(fight(a, 1)), "3125");
    EXPECT_EQ(TestClient::errorCode(fight(a, 6)), "2009");
    EXPECT_EQ(TestClient::errorCode(fight(out, 1)), "3127");
    EXPECT_EQ(TestClient::errorCode(out.game->call("buyFamilyBatTimes")), "3127");
    EXPECT_EQ(TestClient::errorCode(out.game->call("getFamilyBossBox")), "3127");
    ASSERT_EQ(TestClient::eventNames(fight(a, 2)), Events{"Start_Battle"});
    EXPECT_EQ(TestClient::errorCode(fight(a, 2)), "3065");
    EXPECT_EQ(counters(a).at("cishu"), 2) << "the refused fight spent nothing";

    // No challenge left.
    for (int i = 0; i < 2; ++i) {
        ts.advance(kAfterFight);
        ASSERT_EQ(TestClient::eventNames(fight(a, 2)), Events{"Start_Battle"});
    }
    ts.advance(kAfterFight);
    const json spent = own(a);
    EXPECT_EQ(TestClient::errorCode(fight(a, 2)), "3126");
    EXPECT_EQ(own(a), spent);

    // The chest before it opens.
    EXPECT_EQ(TestClient::errorCode(a.game->call("getFamilyBossBox")), "3128");
    EXPECT_NE(before, spent);
}

TEST_F(FamilyGuardTest, PurchasesCostTwentyMoreEachAndNeedTheGems) {
    Player& a = newPlayer("guardAA");
    Player& b = newPlayer("guardBB");
    guard(a, b, 1, 1, 0, 0, 50);

    auto bought = a.game->call("buyFamilyBatTimes");
    EXPECT_EQ(TestClient::eventNames(bought),
              (Events{"Buy_Bat_Times", "Update_Role", "Update_Main"}));
    EXPECT_EQ(TestClient::change(bought, "roleMerge").at("gem"), 30);
    EXPECT_EQ(TestClient::change(bought, "roleMerge").at("totalCost"), 300 + 20)
        << "founding the family spent the first 300";
    EXPECT_EQ(TestClient::change(bought, "roleGuard").at("cishu"), 4);
    EXPECT_EQ(TestClient::change(bought, "roleGuard").at("buyCishu"), 1);
    // The second costs 40; 30 are left.
    EXPECT_EQ(TestClient::errorCode(a.game->call("buyFamilyBatTimes")), "3001");
    EXPECT_EQ(counters(a).at("buyCishu"), 1);

    // The next day: three challenges, none bought, the price back at 20; the bosses stay
    // (the test's clock stands on a Wednesday).
    ASSERT_EQ(TestClient::eventNames(fight(a, 1)), Events{"Start_Battle"});
    const int64_t left = own(a).at("bossBlood");
    ts.advance(kDay);
    EXPECT_EQ(counters(a),
              (json{{"cishu", 3}, {"buyCishu", 0}, {"gift", 0}, {"fightCityGift", 0}}));
    EXPECT_EQ(own(a).at("bossBlood"), left);
    EXPECT_EQ(TestClient::change(a.game->call("buyFamilyBatTimes"), "roleMerge").at("gem"), 10);
}

// The city war's answer carries the same counters, so it brings them up to date as well.
TEST_F(FamilyGuardTest, OpeningTheCityWarCatchesTheCountersUp) {
    Player& a = newPlayer("guardAA");
    Player& b = newPlayer("guardBB");
    guard(a, b, 1, 1, 0);
    ASSERT_EQ(TestClient::change(a.game->call("buyFamilyBatTimes"), "roleGuard").at("cishu"), 4);
    ts.advance(kDay);
    const json war = TestClient::change(a.game->call("familyBattleInit"), "roleGuard");
    EXPECT_EQ(war.at("cishu"), 3);
    EXPECT_EQ(war.at("buyCishu"), 0);
}

TEST_F(FamilyGuardTest, TheFifthKillOpensTheChestEveryMemberClaimsOnceAWeek) {
    Player& a = newPlayer("guardAA");
    Player& b = newPlayer("guardBB");
    guard(a, b, 3, 5, 1);
    const json chest = chestOf(3);
    const int64_t perChallenge = chest.at("contribution");
    ASSERT_EQ(chest.at("packageString"), "1#1020|15,1#1021|3,4#11|300");

    auto kill = fight(a, 5);
    ASSERT_EQ(TestClient::eventNames(kill), Events{"Start_Battle"});
    const json opened = TestClient::change(kill, "myFamily");
    EXPECT_EQ(opened.at("boxStatus"), 1);
    EXPECT_EQ(TestClient::errorCode(fight(b, 5)), "3125") << "no boss stands once the chest opens";

    auto claimed = a.game->call("getFamilyBossBox");
    EXPECT_EQ(TestClient::eventNames(claimed), (Events{"Get_Family_Boss_Box", "Update_Tools"}));
    EXPECT_EQ(TestClient::change(claimed, "familyContribute"), perChallenge * 2 + 300);
    EXPECT_EQ(TestClient::change(claimed, "roleGuard").at("gift"), 1);
    json stacks = TestClient::change(claimed, "toolsMerge");
    ASSERT_EQ(stacks.size(), 2u);
    EXPECT_EQ(stacks[0], (json{{"toolsId", 1020}, {"quantity", 15}}));
    EXPECT_EQ(stacks[1], (json{{"toolsId", 1021}, {"quantity", 3}}));
    EXPECT_EQ(TestClient::errorCode(a.game->call("getFamilyBossBox")), "3129");
    EXPECT_EQ(TestClient::eventNames(b.game->call("getFamilyBossBox")),
              (Events{"Get_Family_Boss_Box", "Update_Tools"}));

    // Monday's day change: boss 1 untouched, the chest shut, the claims given back.
    ts.advance(5 * kDay);
    const json fresh = own(a);
    EXPECT_EQ(fresh.at("bossId"), 1);
    EXPECT_EQ(fresh.at("bossBlood"), 0);
    EXPECT_EQ(fresh.at("boxStatus"), 0);
    EXPECT_EQ(counters(a).at("gift"), 0);
    EXPECT_EQ(TestClient::errorCode(a.game->call("getFamilyBossBox")), "3128");
}

}  // namespace

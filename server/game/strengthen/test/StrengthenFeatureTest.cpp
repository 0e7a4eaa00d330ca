// Strengthening, rank-up and blessing oils through the game server, on the shipped tables
// with certain chances: level 0 always succeeds, levels 1 to 4 always fail; oil 1026 always
// lowers the luck and 1027 always raises it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/game/strengthen/StrengthenTables.h"
#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

// A copy of the shipped tables with the chances above and a luck top of 2.
std::filesystem::path certainTables() {
    const std::filesystem::path dir = TestService::copyOfShippedTables("mora-strengthen");
    json rows = json::array();
    // The rows cover levels 0 to 19, so a piece at level 20 has no step left and stands for the
    // top level in the refusal test.
    for (int level = 0; level < 20; ++level) {
        // Costs are per level of the piece and grow with the strengthen level. At level 3 a
        // level-40 piece takes 4 * 40 = 160 protect stones, 5 * 40 = 200 strengthen stones and
        // 4000 * 40 = 160000 gold.
        rows.push_back({{"level", level},
                        {"value", 5},
                        {"money", (level + 1) * 1000},
                        {"stone", level + 2},
                        {"protect", level + 1},
                        {"chance", level == 0 || level >= 5 ? 10000 : 0}});
    }
    // Each stream is a temporary that closes at the end of its statement, so both files are
    // complete before a service reads the folder.
    std::ofstream(dir / "strengthen.json", std::ios::trunc) << rows;
    std::ofstream(dir / "luck_oil.json", std::ios::trunc)
        << json{{"top", 2},
                {"oils",
                 {{{"toolsId", 1026}, {"raise", 0}, {"lower", 10000}},
                  {{"toolsId", 1027}, {"raise", 10000}, {"lower", 0}}}}};
    return dir;
}

// A missing stack counts as 0, so a test expecting 0 passes whether the server drops an emptied
// stack or keeps it with no quantity.
int64_t held(const json& tools, int toolsId) {
    for (const auto& stack : tools)
        if (stack.at("toolsId") == toolsId) return stack.at("quantity");
    return 0;
}

class StrengthenFeatureTest : public ::testing::Test {
protected:
    ~StrengthenFeatureTest() override {
        // The error_code form reports a failed removal instead of throwing, since an exception
        // leaving a destructor would end the whole test run.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A level-40 warrior wearing a level-40 sword (2411) at the strengthen level, with a
    // level-30 rank-up sword (2711) in the bag.
    json hold(int strengthen, json tools, int64_t gold, int64_t blessed = 0) {
        // The lists are replaced whole, so each call starts from the same pieces and exactly the
        // given tools, whatever an earlier case left. The edit comes before the entry so that the
        // returned answer shows the edited role.
        ts.editRole(roleId, [&](json& record, json& state) {
            record["level"] = 40;
            record["gold"] = gold;
            state["blessedLuck"] = blessed;
            state["tools"] = tools;
            state["wearEquip"] = {{{"serverId", 900001},
                                   {"equipId", 2411},
                                   {"slot", 1},
                                   {"strengthenLevel", strengthen}}};
            // The strengthen level, swallow level and extend are all different from a fresh
            // piece's zeros, so the rank-up test can tell values carried over from values reset.
            state["equipBag"] = {{{"serverId", 900002},
                                  {"equipId", 2711},
                                  {"strengthenLevel", 7},
                                  {"swallowLevel", 3},
                                  {"extend", {{"refine", "12"}}}}};
        });
        return ts.enterGame(game, "强化者");
    }
    static json stones(int64_t protect, int64_t strengthen) {
        // The protect stones come first. The refusal test compares the whole list after entering
        // again, and JSON arrays are equal only in the same order.
        return {{{"toolsId", 1021}, {"quantity", protect}},
                {{"toolsId", 1020}, {"quantity", strengthen}}};
    }
    // This targets the worn sword, not the piece in the bag; protect is passed on as given, 1 to
    // pay for protection and 0 to go without.
    json strengthen(int protect) {
        return game->call("setEquipStrengthen", {{"serverId", 900001}, {"protect", protect}});
    }
    // Entering again reads the level the server kept, which an answer alone would not prove.
    int64_t levelAfterEntering() {
        auto entered = ts.enterGame(game, "强化者");
        return TestClient::change(entered, "wearEquip")[0].at("strengthenLevel");
    }

    // Members are initialised in this order and depend on it: the service needs the folder, and
    // newRole needs both the service and the client pointer.
    std::filesystem::path dir_ = certainTables();
    TestService ts{dir_};
    std::unique_ptr<TestClient> game;
    int64_t roleId = ts.newRole(game, "强化者");
};

// The role holds exactly the cost, so the zeros at the end show both that the exact amount is
// enough and that all of it is taken. The power is compared with the one sent on entering, before
// the attempt.
TEST_F(StrengthenFeatureTest, ASuccessSpendsTheCostsRaisesTheLevelAndWorksTheRoleOut) {
    // Level 0 of a level-40 piece: 40 protect, 80 strengthen stones, 40000 gold.
    const json before = TestClient::change(hold(0, stones(40, 80), 40000), "role");
    auto done = strengthen(1);
    ASSERT_EQ(TestClient::errorCode(done), "") << done;
    // The events are compared as a list, so their order is checked along with their names.
    EXPECT_EQ(TestClient::eventNames(done),
              (Events{"Strengthen_Update", "Update_Wear", "Equip_AttributeChange", "Update_Role",
                      "Update_Main"}));
    EXPECT_EQ(TestClient::change(done, "equipMerge")[0].at("strengthenLevel"), 1);
    EXPECT_EQ(held(TestClient::change(done, "tools"), 1021), 0);
    EXPECT_EQ(held(TestClient::change(done, "tools"), 1020), 0);
    const json merge = TestClient::change(done, "roleMerge");
    EXPECT_EQ(merge.at("gold"), 0);
    EXPECT_GT(merge.at("power"), before.at("power"));
    EXPECT_EQ(levelAfterEntering(), 1);
}

// Levels 3 and 1 always fail on these tables. Unprotected, 3 falls to 2 and 1 falls to 0;
// protected, 3 stays and 4 * 40 = 160 protect stones go, leaving 340. The strengthen stones are
// spent on a failure too: 200 at level 3 and 120 at level 1.
TEST_F(StrengthenFeatureTest, AFailureLowersByOneUnlessProtectedAndNeverBelowZero) {
    struct Case {
        int level, protect;
        int64_t after, protectLeft;
    } cases[] = {{3, 0, 2, 500}, {3, 1, 3, 500 - 4 * 40}, {1, 0, 0, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " protect " << c.protect);
        // The stock is set afresh for each case, so the expected remainders always count from 500.
        // The gold is far above the 160000 that level 3 costs.
        hold(c.level, stones(500, 500), 1000000);
        auto done = strengthen(c.protect);
        ASSERT_EQ(TestClient::errorCode(done), "") << done;
        EXPECT_EQ(TestClient::change(done, "equipMerge")[0].at("strengthenLevel"), c.after);
        EXPECT_EQ(held(TestClient::change(done, "tools"), 1021), c.protectLeft);
        EXPECT_EQ(held(TestClient::change(done, "tools"), 1020), 500 - (c.level + 2) * 40);
        EXPECT_EQ(levelAfterEntering(), c.after);
    }
}

// The shortage cases miss the level 0 cost by a single unit: 79 of 80 strengthen stones, 39 of 40
// protect stones, 39999 of 40000 gold. The top-level case is given plenty of everything, so only
// the missing step can refuse it.
TEST_F(StrengthenFeatureTest, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        int level;
        json tools;
        int64_t gold;
        json args;
        const char* code;
    } cases[] = {
        {"no strengthen stones",
         0,
         stones(40, 79),
         40000,
         {{"serverId", 900001}, {"protect", 0}},
         "3020"},
        {"no protect stones",
         0,
         stones(39, 80),
         40000,
         {{"serverId", 900001}, {"protect", 1}},
         "3020"},
        {"no gold", 0, stones(40, 80), 39999, {{"serverId", 900001}, {"protect", 0}}, "3000"},
        {"the top level",
         20,
         stones(9999, 9999),
         99999999,
         {{"serverId", 900001}, {"protect", 0}},
         "3006"},
        {"another role's piece",
         0,
         stones(40, 80),
         40000,
         {{"serverId", 123456}, {"protect", 0}},
         "3007"},
        {"a bad protect", 0, stones(40, 80), 40000, {{"serverId", 900001}, {"protect", 2}}, "2009"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hold(c.level, c.tools, c.gold);
        auto refused = game->call("setEquipStrengthen", c.args);
        EXPECT_EQ(TestClient::eventNames(refused), (Events{"Error_Info"}));
        EXPECT_EQ(TestClient::errorCode(refused), c.code);
        // The level, tools and gold are read after entering again, to show that the refusal stored
        // nothing and not merely that it announced nothing.
        auto entered = ts.enterGame(game, "强化者");
        EXPECT_EQ(TestClient::change(entered, "wearEquip")[0].at("strengthenLevel"), c.level);
        EXPECT_EQ(TestClient::change(entered, "tools"), c.tools);
        EXPECT_EQ(TestClient::change(entered, "role").at("gold"), c.gold);
    }
}

TEST_F(StrengthenFeatureTest, ARankUpNeedsEveryMaterialAndKeepsThePiecesValues) {
    // 2711 wants 5 of 1023 and 10 of 1019.
    const json one = {{{"toolsId", 1023}, {"quantity", 5}}, {{"toolsId", 1019}, {"quantity", 9}}};
    // The first material is complete and the second is one short, so a check of the first entry
    // alone would let this through. The list must come back whole, without the 1023 taken.
    hold(0, one, 0);
    auto refused = game->call("equipmentUpGrade", {{"serverId", 900002}});
    EXPECT_EQ(TestClient::errorCode(refused), "3020");
    EXPECT_EQ(TestClient::change(ts.enterGame(game, "强化者"), "tools"), one);

    // One 1023 more than needed: 6 - 5 leaves 1 and 10 - 10 leaves 0, so taking the whole stack
    // would be noticed.
    hold(0, {{{"toolsId", 1023}, {"quantity", 6}}, {{"toolsId", 1019}, {"quantity", 10}}}, 0);
    auto done = game->call("equipmentUpGrade", {{"serverId", 900002}});
    ASSERT_EQ(TestClient::errorCode(done), "") << done;
    EXPECT_EQ(TestClient::eventNames(done), (Events{"Update_Equip", "Update_Tools"}));
    // The template changes to 2811 while the other values stay those that hold gave the piece.
    const json piece = TestClient::change(done, "equipMerge")[0];
    EXPECT_EQ(piece.at("equipId"), 2811);
    EXPECT_EQ(piece.at("strengthenLevel"), 7);
    EXPECT_EQ(piece.at("swallowLevel"), 3);
    EXPECT_EQ(piece.at("extend"), (json{{"refine", "12"}}));
    EXPECT_EQ(held(TestClient::change(done, "tools"), 1023), 1);
    EXPECT_EQ(held(TestClient::change(done, "tools"), 1019), 0);
    auto entered = ts.enterGame(game, "强化者");
    EXPECT_EQ(TestClient::change(entered, "equipBag")[0].at("equipId"), 2811);

    // The worn sword has no rank-up: worn pieces and unknown ones are refused as well.
    for (const auto& [serverId, code] :
         std::vector<std::pair<int, const char*>>{{900001, "3008"}, {123456, "3007"}}) {
        auto other = game->call("equipmentUpGrade", {{"serverId", serverId}});
        EXPECT_EQ(TestClient::errorCode(other), code);
    }
}

TEST_F(StrengthenFeatureTest, TheTopRankIsRefused) {
    // With 99 of each material, a shortage cannot be the cause of the refusal.
    hold(0, {{{"toolsId", 1023}, {"quantity", 99}}, {{"toolsId", 1019}, {"quantity", 99}}}, 0);
    // This edit follows hold, which would otherwise put 2711 back, and the role is entered once
    // more so that the game works on the changed piece.
    ts.editRole(roleId, [](json&, json& state) { state["equipBag"][0]["equipId"] = 2911; });
    ts.enterGame(game, "强化者");
    auto refused = game->call("equipmentUpGrade", {{"serverId", 900002}});
    EXPECT_EQ(TestClient::errorCode(refused), "3015");
}

TEST_F(StrengthenFeatureTest, OilsMoveTheLuckWithinZeroAndTheTop) {
    const json oils = {{{"toolsId", 1026}, {"quantity", 3}}, {{"toolsId", 1027}, {"quantity", 3}}};
    const json entered = hold(0, oils, 0);
    // The luck with no blessing is the baseline, so the later luck + 1 measures the oils' share
    // alone.
    const int64_t luck = TestClient::change(entered, "role").at("luck");
    // From 0 with a top of 2: 1026 cannot go below 0 and reports 0, 1027 goes to 1 and then 2, a
    // third 1027 is held at the top and reports 0, and 1026 comes back to 1 and reports -1.
    struct Use {
        int oil, state;
        int64_t blessed;
    } uses[] = {{1026, 0, 0}, {1027, 1, 1}, {1027, 1, 2}, {1027, 0, 2}, {1026, -1, 1}};
    for (const Use& u : uses) {
        auto done = game->call("useAddLuck", {{"toolsId", u.oil}});
        ASSERT_EQ(TestClient::errorCode(done), "") << done;
        EXPECT_EQ(TestClient::eventNames(done),
                  (Events{"Use_Add_Luck", "Update_Tools", "Update_Role", "Update_Main"}));
        EXPECT_EQ(TestClient::change(done, "useLuckState"), u.state);
    }
    auto again = ts.enterGame(game, "强化者");
    EXPECT_EQ(TestClient::change(again, "role").at("luck"), luck + 1);
    // A use that moves nothing still spends its oil: two of three 1026 are gone and all three
    // 1027.
    EXPECT_EQ(held(TestClient::change(again, "tools"), 1026), 1);
    EXPECT_EQ(held(TestClient::change(again, "tools"), 1027), 0);

    // Oil 1027 is known but used up, hence the shortage code; 1020 is held by nobody here and 1 is
    // no oil either, and both get the code for an item outside the oil table.
    for (const auto& [oil, code] :
         std::vector<std::pair<int, const char*>>{{1027, "3020"}, {1020, "3074"}, {1, "3074"}}) {
        auto refused = game->call("useAddLuck", {{"toolsId", oil}});
        EXPECT_EQ(TestClient::errorCode(refused), code) << oil;
    }
    // Wearing a piece works the attributes out again and keeps the oils' luck.
    auto worn = game->call("setEquipWear", {{"serverId", 900002}, {"hand", 0}});
    auto after = ts.enterGame(game, "强化者");
    EXPECT_EQ(TestClient::change(after, "role").at("luck"), luck + 1) << worn;
}

}  // namespace

namespace {

// The tables are built in memory and given straight to fromJson, so no service or files are
// involved.
TEST(StrengthenTables, BrokenTablesAreRefusedAndStepsStopAtAGap) {
    const json step0 = {
        {"level", 0}, {"money", 1000}, {"stone", 2}, {"protect", 1}, {"chance", 10000}};
    json step2 = step0;
    step2["level"] = 2;
    const json rankUp = {{"upgradeId", 2711}, {"counts", "1#1023|5"}, {"next", 2811}};
    const json oils = {{"top", 9},
                       {"oils", {{{"toolsId", 1026}, {"raise", 4000}, {"lower", 3000}}}}};
    // The row is taken by value, so the change lands on a copy and step0 and rankUp stay valid for
    // the next case.
    auto with = [](json row, const char* key, json value) {
        row[key] = std::move(value);
        return row;
    };
    std::string error;
    auto tables = mserver::StrengthenTables::fromJson(json::array({step0, step2}),
                                                      json::array({rankUp}), oils, error);
    ASSERT_TRUE(tables) << error;
    EXPECT_TRUE(tables->step(0));
    EXPECT_FALSE(tables->step(1));
    // Level 2 has a valid row but lies behind the missing level 1, so it is not kept.
    EXPECT_FALSE(tables->step(2));
    ASSERT_TRUE(tables->upgrade(2711));
    EXPECT_EQ(tables->upgrade(2711)->next, 2811);
    EXPECT_FALSE(tables->oil(1027));

    struct Case {
        const char* what;
        json strengthen, upgrades, oils;
    } broken[] = {
        {"a chance past certain", json::array({with(step0, "chance", 10001)}),
         json::array({rankUp}), oils},
        {"a material of another kind", json::array({step0}),
         json::array({with(rankUp, "counts", "2#2811|1")}), oils},
        {"a material wanted no times", json::array({step0}),
         json::array({with(rankUp, "counts", "1#1023|0")}), oils},
        {"oil chances past certain",
         json::array({step0}),
         json::array({rankUp}),
         {{"top", 9}, {"oils", {{{"toolsId", 1026}, {"raise", 6000}, {"lower", 5000}}}}}},
        {"no top", json::array({step0}), json::array({rankUp}), {{"oils", json::array()}}},
    };
    // Each case spoils one thing in otherwise valid tables, so a refusal can only come from that.
    // The limits are tested close by: 10001 against 10000, and 6000 + 5000 = 11000 for the oil.
    // The last case has a proper, empty oil list and lacks just the top.
    for (const Case& c : broken) {
        EXPECT_FALSE(mserver::StrengthenTables::fromJson(c.strengthen, c.upgrades, c.oils, error))
            << c.what;
    }
}

}  // namespace

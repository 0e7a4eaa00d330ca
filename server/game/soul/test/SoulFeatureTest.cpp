// The souls' own requests through the game server: wearing and taking off with the
// attributes worked out again, rebuilding and resolving from the soul bag, and the refusals
// that change nothing (a refused wear or take-off still telling the souls as stored).
#include <gtest/gtest.h>

#include <set>

#include "server/test/support/TestService.h"
#include "shared/soul/SoulEngraving.h"

using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

// The exp of 7 is a marker: a rebuild must bring it to 0 and a refused one must leave it. No blood
// is set, so a test that needs it adds the field itself.
json soul(int64_t serverId, int soulId, int slot = 0, int level = 0, json rand = json::array(),
          json basic = json::array(), int soulGrade = 0) {
    return {{"serverId", serverId}, {"soulId", soulId}, {"slot", slot},
            {"level", level},       {"exp", 7},         {"soulGrade", soulGrade},
            {"rand", rand},         {"basic", basic}};
}

// The slot matters: a soul engraves only the piece that shares its slot, so the test wears its
// soul on slot 3.
json helmet(int64_t serverId) {
    // Template 120: life 120, physical defence 6-12.
    return {{"serverId", serverId},
            {"equipId", 120},
            {"slot", 3},
            {"strengthenLevel", 0},
            {"locked", 0}};
}

// Keeps the list's order, so comparisons also check where a soul was put. An entry without a
// serverId throws and fails the test.
std::vector<int64_t> serverIds(const json& list) {
    std::vector<int64_t> ids;
    for (const auto& entry : list) ids.push_back(entry.at("serverId"));
    return ids;
}

class SoulFeatureTest : public ::testing::Test {
protected:
    // Edits the saved role, then enters the game again so that the requests that follow meet the
    // edited state.
    void hold(const std::function<void(json& record, json& state)>& edit) {
        ts.editRole(roleId, edit);
        ts.enterGame(game, "魂师");
    }
    // Copies the saved role out without changing it. The role enters the game once more, so the
    // same client can go on.
    json stored() {
        json out;
        ts.editRole(roleId, [&](json& record, json& state) {
            out = {{"record", record}, {"state", state}};
        });
        ts.enterGame(game, "魂师");
        return out;
    }

    // roleId is initialized from ts and game and must stay below them.
    TestService ts;
    std::unique_ptr<TestClient> game;
    int64_t roleId = ts.newRole(game, "魂师");
};

TEST_F(SoulFeatureTest, WearingSwapsTheSlotsSoulAndTheRoleCountsWhatTheCardShows) {
    // Soul 801 at level 20 engraves 5 % + 2 %; its accuracy 5, its life 1 % (position 1) and
    // physical defence 1.5 % (position 2, unlocked at 20) at guide grade 2 (power 1000).
    const json rand = json::array({{{"kind", 1}, {"value", 5}}});
    // The second entry is kind 6 but sits at position 2, and the position decides the unlocking,
    // hence level 20.
    const json basic = json::array({{{"kind", 1}, {"value", 100}}, {{"kind", 6}, {"value", 150}}});
    // Soul 12 already fills slot 3, so wearing 11 there must send it back to the bag.
    hold([&](json&, json& state) {
        state["wearEquip"] = json::array({helmet(900)});
        state["soulBag"] = json::array({soul(11, 801, 0, 20, rand, basic, 2)});
        state["wearSoul"] = json::array({soul(12, 802, 3, 1)});
    });

    auto worn = game->call("soulWear", {{"serverId", 11}, {"slot", 3}});
    EXPECT_EQ(TestClient::eventNames(worn),
              (Events{"Update_WearSoul", "Update_Soul", "Equip_AttributeChange", "Update_Role",
                      "Update_Main"}))
        << worn;
    EXPECT_EQ(serverIds(TestClient::change(worn, "wearSoul")), (std::vector<int64_t>{11}));
    const json bag = TestClient::change(worn, "soulBag");
    ASSERT_EQ(serverIds(bag), (std::vector<int64_t>{12}));
    // A soul in the bag has slot 0; the old slot must not stay on the one swapped out.
    EXPECT_EQ(bag[0]["slot"], 0);
    const json with = TestClient::change(worn, "roleMerge");

    // Taking the soul off gives the figures to compare with. Those from before the wear would not
    // do, as soul 12 counted in them.
    auto off = game->call("soulUnWear", {{"serverId", 11}});
    EXPECT_EQ(TestClient::eventNames(off), TestClient::eventNames(worn)) << off;
    // The soul taken off joins the end of the bag, behind the one swapped out earlier.
    EXPECT_EQ(serverIds(TestClient::change(off, "soulBag")), (std::vector<int64_t>{12, 11}));
    EXPECT_TRUE(TestClient::change(off, "wearSoul").empty());
    const json without = TestClient::change(off, "roleMerge");

    using mshared::SoulEngraving;
    const int64_t hp = without.at("hp"), defMin = without.at("pDefence_min");
    // The engraving gives 7 % of 120 = 8.4, counted as 9. The spirit share is taken of the life
    // without the soul, not of the sum that already holds the 9.
    EXPECT_EQ(with.at("hp").get<int64_t>(), hp + 9 + SoulEngraving::spiritShare(hp, 100, 1000));
    // Here 7 % of 6 = 0.42 still counts as 1, so the engraving rounds up.
    EXPECT_EQ(with.at("pDefence_min").get<int64_t>(),
              defMin + 1 + SoulEngraving::spiritShare(defMin, 150, 1000));
    EXPECT_EQ(with.at("accuracy").get<int64_t>(), without.at("accuracy").get<int64_t>() + 5);
    // Only the direction is checked, which leaves the power formula free to change.
    EXPECT_GT(with.at("power").get<int64_t>(), without.at("power").get<int64_t>());
}

TEST_F(SoulFeatureTest, SpiritPropertiesBelowTheirLevelAddNothing) {
    const json basic =
        json::array({{{"kind", 1}, {"value", 10000}}, {{"kind", 2}, {"value", 10000}}});
    // Level 19 is the last one before position 2 unlocks. With no equipment and no random
    // properties, the spirit ones are all that can change the figures.
    hold([&](json&, json& state) {
        state["soulBag"] = json::array({soul(11, 801, 0, 19, json::array(), basic)});
    });
    auto worn = game->call("soulWear", {{"serverId", 11}, {"slot", 1}});
    auto off = game->call("soulUnWear", {{"serverId", 11}});
    const json with = TestClient::change(worn, "roleMerge");
    const json without = TestClient::change(off, "roleMerge");
    // Life doubles at position 1 (level 10); mana at position 2 waits for level 20.
    EXPECT_EQ(with.at("hp").get<int64_t>(), 2 * without.at("hp").get<int64_t>());
    // The answer's merge names no mana at all, which shows that the second property left it alone.
    EXPECT_FALSE(with.contains("mp"));
}

TEST_F(SoulFeatureTest, RefusedWearsAndTakeOffsChangeNothingAndTellTheSoulsAsStored) {
    // Another role's soul, for the soul that is not the player's own.
    std::unique_ptr<TestClient> other;
    // Soul 50 exists, but in the bag of another role, so the first case tests ownership and not a
    // made-up id.
    const int64_t otherRole = ts.newRole(other, "旁人");
    ts.editRole(otherRole,
                [](json&, json& state) { state["soulBag"] = json::array({soul(50, 801)}); });
    // The capacity is part of the case because of the last row: the bag already holds soul 11, so
    // with room for 1 the worn soul cannot come back.
    struct Case {
        const char* what;
        const char* op;
        json args;
        int64_t capacity;
        std::string code;
    } cases[] = {
        {"another role's soul", "soulWear", {{"serverId", 50}, {"slot", 1}}, 50, "3030"},
        {"a worn soul again", "soulWear", {{"serverId", 12}, {"slot", 1}}, 50, "3031"},
        {"slot 0", "soulWear", {{"serverId", 11}, {"slot", 0}}, 50, "2009"},
        {"slot 10", "soulWear", {{"serverId", 11}, {"slot", 10}}, 50, "2009"},
        {"no server id", "soulWear", {{"slot", 1}}, 50, "2009"},
        {"a bag soul off", "soulUnWear", {{"serverId", 11}}, 50, "3032"},
        {"an unknown soul off", "soulUnWear", {{"serverId", 99}}, 50, "3030"},
        {"a full soul bag", "soulUnWear", {{"serverId", 12}}, 1, "3076"},
    };
    for (const Case& c : cases) {
        // Adds the case's name to each failure message inside the loop.
        SCOPED_TRACE(c.what);
        // Every case starts from the same two souls, 11 in the bag and 12 worn, whatever the case
        // before it did.
        hold([&](json& record, json& state) {
            record["soulCapacity"] = c.capacity;
            state["soulBag"] = json::array({soul(11, 801)});
            state["wearSoul"] = json::array({soul(12, 802, 4)});
        });
        auto answer = game->call(c.op, c.args);
        EXPECT_EQ(TestClient::errorCode(answer), c.code) << answer;
        EXPECT_EQ(TestClient::eventNames(answer),
                  (Events{"Error_Info", "Update_WearSoul", "Update_Soul"}));
        EXPECT_EQ(serverIds(TestClient::change(answer, "soulBag")), (std::vector<int64_t>{11}));
        EXPECT_EQ(serverIds(TestClient::change(answer, "wearSoul")), (std::vector<int64_t>{12}));
        // The answer alone could hide a change that was saved, so the stored lists are compared as
        // well.
        const json kept = stored();
        EXPECT_EQ(serverIds(kept["state"]["soulBag"]), (std::vector<int64_t>{11}));
        EXPECT_EQ(serverIds(kept["state"]["wearSoul"]), (std::vector<int64_t>{12}));
    }
}

TEST_F(SoulFeatureTest, RebuildingDrawsByTheTierAndGivesBackMostOfTheBlood) {
    // The old random property has kind 8 with value 1, while the row's value for that kind is 150.
    // Should it survive the rebuild, the value check below would catch it.
    json old = soul(11, 805, 0, 33, json::array({{{"kind", 8}, {"value", 1}}}));
    old["blood"] = 15;
    hold([&](json& record, json& state) {
        // The rebuild costs 50, so 60 gems leave 10; a balance that is not used up shows the price
        // itself.
        record["gem"] = 60;
        state["soulBag"] = json::array({old});
        state["tools"] = json::array({{{"toolsId", 1077}, {"quantity", 4}}});
    });
    auto answer = game->call("soulRestartProperty", {{"serverId", 11}});
    EXPECT_EQ(TestClient::eventNames(answer),
              (Events{"Update_Soul", "Soul_Restart_Property", "Update_Tools", "Update_Role",
                      "Update_Main"}))
        << answer;
    // The spend counts in the role's spending total too.
    const json merge = TestClient::change(answer, "roleMerge");
    EXPECT_EQ(merge["gem"], 10);
    // A new role has spent nothing yet, so the total equals this one price.
    EXPECT_EQ(merge["totalCost"], 50);
    const json rebuilt = TestClient::change(answer, "soulBag").at(0);
    EXPECT_EQ(rebuilt["level"], 0);
    EXPECT_EQ(rebuilt["exp"], 0);
    // Tier 5: three random kinds of its row's values, none twice; its first five spirit kinds.
    const int rowRand[] = {5, 3, 100, 100, 50, 100, 100, 150};
    ASSERT_EQ(rebuilt["rand"].size(), 3u);
    std::set<int> kinds;
    for (const auto& p : rebuilt["rand"]) {
        const int kind = p["kind"];
        // The set drops repeats, so a size of 3 after three entries proves the kinds differ.
        kinds.insert(kind);
        EXPECT_EQ(p["value"], rowRand[kind - 1]);
    }
    EXPECT_EQ(kinds.size(), 3u);
    ASSERT_EQ(rebuilt["basic"].size(), 5u);
    // Spirit kinds come in order from 1, so index 1 holds kind 2.
    EXPECT_EQ(rebuilt["basic"][1], (json{{"kind", 2}, {"value", 550}}));
    // 80 % of 15, rounded down.
    bool found = false;
    // The list may hold other tools, so the stack is searched by id. The 4 already held and the 12
    // given back must make one stack of 16.
    for (const auto& stack : TestClient::change(answer, "tools"))
        if (stack["toolsId"] == 1077) found = stack["quantity"] == 4 + 12;
    EXPECT_TRUE(found);
    // The blood count starts again from 0, so the blood already given back is not counted a second
    // time.
    EXPECT_EQ(stored()["state"]["soulBag"][0]["blood"], 0);
}

TEST_F(SoulFeatureTest, ResolvingGivesTheGradesYieldAndTheSoulGoes) {
    hold([&](json&, json& state) {
        // Soul 13 is there to show that only the named soul goes.
        state["soulBag"] = json::array({soul(11, 803), soul(13, 801)});
        // Starting without tools lets the whole list be compared below: the yield of 80 must be
        // the only entry.
        state["tools"] = json::array();
    });
    auto answer = game->call("soulResolve", {{"serverId", 11}});
    // No role event is expected, since resolving changes only the bag and the tools.
    EXPECT_EQ(TestClient::eventNames(answer),
              (Events{"Update_Soul", "Soul_Resolve", "Update_Tools"}))
        << answer;
    EXPECT_EQ(serverIds(TestClient::change(answer, "soulBag")), (std::vector<int64_t>{13}));
    EXPECT_EQ(TestClient::change(answer, "tools"),
              (json::array({{{"toolsId", 1077}, {"quantity", 80}}})));
}

TEST_F(SoulFeatureTest, RebuildAndResolveRefuseWhatTheyMayNotTouch) {
    // Soul 12 is worn, 77 does not exist and 14 is of kind 999, which has no row. With 49 gems the
    // rebuild is one short of its price of 50.
    struct Case {
        const char* what;
        const char* op;
        int64_t serverId;
        int64_t gems;
        std::string code;
    } cases[] = {
        {"a worn soul rebuilt", "soulRestartProperty", 12, 100, "3031"},
        {"a worn soul resolved", "soulResolve", 12, 100, "3031"},
        {"an unknown soul rebuilt", "soulRestartProperty", 77, 100, "3030"},
        {"an unknown soul resolved", "soulResolve", 77, 100, "3030"},
        {"too few gems", "soulRestartProperty", 11, 49, "3001"},
        {"a kind without a row", "soulResolve", 14, 100, "3033"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hold([&](json& record, json& state) {
            record["gem"] = c.gems;
            state["soulBag"] = json::array({soul(11, 801), soul(14, 999)});
            state["wearSoul"] = json::array({soul(12, 802, 4)});
            state["tools"] = json::array();
        });
        auto answer = game->call(c.op, {{"serverId", c.serverId}});
        EXPECT_EQ(TestClient::errorCode(answer), c.code) << answer;
        // The error stands alone here; a refused wear or take-off sends the soul lists along with
        // it.
        EXPECT_EQ(TestClient::eventNames(answer), (Events{"Error_Info"}));
        const json kept = stored();
        EXPECT_EQ(kept["record"]["gem"], c.gems);
        EXPECT_EQ(serverIds(kept["state"]["soulBag"]), (std::vector<int64_t>{11, 14}));
        // The 7 set by soul() is still there, so the refused rebuild did not reset the soul before
        // it failed.
        EXPECT_EQ(kept["state"]["soulBag"][0]["exp"], 7);
        // An empty list shows that a refused resolve paid out nothing.
        EXPECT_TRUE(kept["state"]["tools"].empty());
    }
}

}  // namespace

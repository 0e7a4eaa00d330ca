// Growing souls through the game server: guide-soul steps paid in fragments, drugs and gold;
// swallowing soul blood one at a time or as much as the next level needs, up to the tier's
// limit; raising a bag soul into the next kind for fresh copies of it; and the refusals that
// consume nothing.
#include <gtest/gtest.h>

#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

// Builds a soul entry as the role's state stores it. The defaults make a fresh copy in the bag:
// level 0, no experience, guide grade 0, no random properties and one basic property. There is no
// "blood" count, so a test that reads one later sees what the swallow wrote.
json soul(int64_t serverId, int soulId, int slot = 0, int level = 0, int exp = 0,
          int soulGrade = 0) {
    return {{"serverId", serverId},
            {"soulId", soulId},
            {"slot", slot},
            {"level", level},
            {"exp", exp},
            {"soulGrade", soulGrade},
            {"rand", json::array()},
            {"basic", json::array({{{"kind", 1}, {"value", 100}}})}};
}

json stack(int toolsId, int quantity) {
    return {{"toolsId", toolsId}, {"quantity", quantity}};
}

// Returns 0 when no stack carries the id, so an expectation of 0 holds whether a used-up stack is
// dropped from the list or kept with quantity 0.
int64_t quantityIn(const json& tools, int toolsId) {
    for (const auto& s : tools)
        if (s.at("toolsId") == toolsId) return s.at("quantity");
    return 0;
}

std::vector<int64_t> serverIds(const json& list) {
    std::vector<int64_t> ids;
    for (const auto& entry : list) ids.push_back(entry.at("serverId"));
    return ids;
}

// Gives each test a service with one role in it. Tests set the role up with hold, send requests
// through game and read the result back with stored. Both hold and stored touch the role through
// editRole and then enter the game again, so game is ready for a request after either one.
class SoulGrowthFeatureTest : public ::testing::Test {
protected:
    void hold(const std::function<void(json& record, json& state)>& edit) {
        ts.editRole(roleId, edit);
        ts.enterGame(game, "魂师");
    }
    json stored() {
        json out;
        ts.editRole(roleId, [&](json& record, json& state) {
            out = {{"record", record}, {"state", state}};
        });
        ts.enterGame(game, "魂师");
        return out;
    }
    // Takes the role id as a parameter so that a test can name a role other than the connected
    // one. A comma goes before each id but the first: {21, 23, 24} gives 21,23,24, and no copies
    // give an empty list.
    json raise(int64_t role, int64_t sn, const std::vector<int64_t>& copies) {
        std::string list;
        for (int64_t id : copies) list += (list.empty() ? "" : ",") + std::to_string(id);
        return game->callPackage(109, "{\n\"role_id\":" + std::to_string(role) +
                                          ",\n\"sn\":" + std::to_string(sn) +
                                          ",\n\"soul_sn_list\":[" + list + "]\n}\n");
    }

    // Members are initialized in order of declaration, and newRole needs both ts and game, so
    // roleId has to stay after them.
    TestService ts;
    std::unique_ptr<TestClient> game;
    int64_t roleId = ts.newRole(game, "魂师");
};

TEST_F(SoulGrowthFeatureTest, AStepSpendsItsTiersCostAndRaisesTheGuideGradeOfABagSoul) {
    // Tier 3 at +5: fragments 1073 x12, drugs x8, gold 180000 (soul_upgrade.json).
    hold([&](json& record, json& state) {
        // 200000 less 180000 leaves the 20000 expected below; the 12 fragments are used up, and 9
        // drugs less 8 leave 1.
        record["gold"] = 200000;
        state["soulBag"] = json::array({soul(11, 803, 0, 4, 0, 5)});
        state["tools"] = json::array({stack(1073, 12), stack(1078, 9)});
    });
    auto answer = game->call("soulUpgrade", {{"serverId", 11}});
    EXPECT_EQ(TestClient::eventNames(answer),
              (Events{"Soul_Upgrade", "Update_Soul", "Update_Tools", "Update_Role", "Update_Main"}))
        << answer;
    EXPECT_EQ(TestClient::change(answer, "upgradeSoul")["soulGrade"], 6);
    EXPECT_EQ(TestClient::change(answer, "soulBag")[0]["soulGrade"], 6);
    const json tools = TestClient::change(answer, "tools");
    EXPECT_EQ(quantityIn(tools, 1073), 0);
    EXPECT_EQ(quantityIn(tools, 1078), 1);
    EXPECT_EQ(TestClient::change(answer, "roleMerge")["gold"], 20000);

    // At +6 there is no further step; nothing is spent.
    auto top = game->call("soulUpgrade", {{"serverId", 11}});
    EXPECT_EQ(TestClient::errorCode(top), "3035") << top;
    EXPECT_EQ(stored()["record"]["gold"], 20000);
}

TEST_F(SoulGrowthFeatureTest, AWornSoulsStepWorksTheAttributesOutAgain) {
    hold([&](json& record, json& state) {
        record["gold"] = 10000;
        // Level 10 unlocks the spirit life of position 1 (here all of the role's life);
        // +1 raises it by 5 %.
        json worn = soul(12, 801, 2, 10, 0, 0);
        // The helper's life of 100 is replaced by 10000, so the 5 % step is worth 500 points
        // instead of 5.
        worn["basic"] = json::array({{{"kind", 1}, {"value", 10000}}});
        state["wearSoul"] = json::array({worn});
        // With the 10000 gold this is exactly the price of tier 1's first step, so holding no more
        // than the cost must be enough.
        state["tools"] = json::array({stack(1071, 2), stack(1078, 1)});
    });
    auto answer = game->call("soulUpgrade", {{"serverId", 12}});
    EXPECT_EQ(TestClient::eventNames(answer),
              (Events{"Soul_Upgrade", "Update_WearSoul", "Equip_AttributeChange", "Update_Tools",
                      "Update_Role", "Update_Main"}))
        << answer;
    EXPECT_EQ(TestClient::change(answer, "wearSoul")[0]["soulGrade"], 1);
    EXPECT_TRUE(TestClient::change(answer, "roleMerge").contains("hp"));
}

TEST_F(SoulGrowthFeatureTest, RefusedStepsAndSwallowsConsumeNothing) {
    std::unique_ptr<TestClient> other;
    const int64_t otherRole = ts.newRole(other, "旁人");
    // Soul 50 does exist, but in the other role's bag, so the 3030 cases below show that a soul is
    // looked up among the connected role's own.
    ts.editRole(otherRole,
                [](json&, json& state) { state["soulBag"] = json::array({soul(50, 801)}); });
    struct Case {
        const char* what;
        const char* op;
        json args;
        int64_t gold;
        int blood;
        std::string code;
    } cases[] = {
        // Tier 1 at +0 takes 1071 x2, a drug and 10000 gold.
        {"too little gold", "soulUpgrade", {{"serverId", 11}}, 9999, 5, "3000"},
        {"too few fragments", "soulUpgrade", {{"serverId", 13}}, 99999, 5, "3020"},
        {"another role's soul", "soulUpgrade", {{"serverId", 50}}, 99999, 5, "3030"},
        {"no server id", "soulUpgrade", json::object(), 99999, 5, "2009"},
        {"no blood", "getSoulUpExp", {{"serverId", 11}, {"state", true}}, 0, 0, "3037"},
        {"at the tier's limit", "getSoulUpExp", {{"serverId", 14}, {"state", false}}, 0, 5, "3036"},
        {"a state that is no boolean",
         "getSoulUpExp",
         {{"serverId", 11}, {"state", "x"}},
         0,
         5,
         "2009"},
        {"another role's soul swallows",
         "getSoulUpExp",
         {{"serverId", 50}, {"state", true}},
         0,
         5,
         "3030"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hold([&](json& record, json& state) {
            record["gold"] = c.gold;
            // 13 is tier 2, whose fragments 1072 the role lacks; 14 is at tier 1's limit 10.
            state["soulBag"] = json::array({soul(11, 801), soul(13, 802), soul(14, 801, 0, 10)});
            // The case without blood still holds a stack of 1077, with quantity 0, so the mere
            // presence of a stack must not count as blood.
            state["tools"] = json::array({stack(1071, 2), stack(1078, 1), stack(1077, c.blood)});
        });
        const json before = stored();
        auto answer = game->call(c.op, c.args);
        EXPECT_EQ(TestClient::errorCode(answer), c.code) << answer;
        EXPECT_EQ(TestClient::eventNames(answer), (Events{"Error_Info"}));
        // Comparing the whole record and state catches a change in any field, not just in the gold
        // and tools a step would spend.
        EXPECT_EQ(stored(), before);
    }
}

TEST_F(SoulGrowthFeatureTest, SwallowingGivesTwentyABloodAndCarriesLevelsUpToTheLimit) {
    // level, exp and blood are the values before the request; level2, exp2 and bloodLeft those
    // after. From level 0 with 5 experience the next level lacks 35, which takes two bloods: 5 +
    // 40 - 40 leaves 5, and 7 of 9 bloods remain. From level 1 the 80 needed would take four, so
    // the three held give 60. At level 9 one blood makes 410 of 400, and the 10 over are dropped
    // at the limit.
    struct Case {
        const char* what;
        int level, exp, blood;
        bool once;
        int level2, exp2, bloodLeft;
    } cases[] = {
        // Level 1 needs 40, level 2 80, level 10 400.
        {"one blood", 0, 0, 9, true, 0, 20, 8},
        {"one blood fills the level", 0, 20, 9, true, 1, 0, 8},
        {"automatic: what the next level needs", 0, 5, 9, false, 1, 5, 7},
        {"automatic within the blood held", 1, 0, 3, false, 1, 60, 0},
        // 9 -> 10 takes 400; 10 is the limit of tier 1, where nothing more is gathered.
        {"automatic up to the limit", 9, 390, 9, false, 10, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hold([&](json&, json& state) {
            state["soulBag"] = json::array({soul(11, 801, 0, c.level, c.exp)});
            state["tools"] = json::array({stack(1077, c.blood)});
        });
        auto answer = game->call("getSoulUpExp", {{"serverId", 11}, {"state", c.once}});
        // A mismatch ends the test, remaining cases included, because the lines below read changes
        // that an error answer would not carry.
        ASSERT_EQ(TestClient::eventNames(answer),
                  (Events{"Soul_LevelUp", "Update_Soul", "Update_Tools"}))
            << answer;
        const json grown = TestClient::change(answer, "levelUpSoul");
        EXPECT_EQ(grown["level"], c.level2);
        EXPECT_EQ(grown["exp"], c.exp2);
        EXPECT_EQ(quantityIn(TestClient::change(answer, "tools"), 1077), c.bloodLeft);
        // The soul keeps a count of the blood it has swallowed: the first automatic case goes from
        // 9 to 7, so 2 are stored.
        EXPECT_EQ(stored()["state"]["soulBag"][0]["blood"], c.blood - c.bloodLeft);
    }
}

TEST_F(SoulGrowthFeatureTest, AWornSoulsSwallowMovesItsEngravingAndCountsTheBlood) {
    hold([&](json&, json& state) {
        // Helmet 120 on slot 3, life 120: 806 engraves 40 % at level 0 (48), 40.1 % at 1 (49).
        state["wearEquip"] = json::array({{{"serverId", 900},
                                           {"equipId", 120},
                                           {"slot", 3},
                                           {"strengthenLevel", 0},
                                           {"locked", 0}}});
        // The soul sits on slot 3 like the helmet, whose life it engraves. Reaching level 1 takes
        // 40 experience, so two of the five bloods are swallowed, which is the count expected at
        // the end.
        state["wearSoul"] = json::array({soul(12, 806, 3, 0)});
        state["tools"] = json::array({stack(1077, 5)});
    });
    auto answer = game->call("getSoulUpExp", {{"serverId", 12}, {"state", false}});
    EXPECT_EQ(TestClient::eventNames(answer),
              (Events{"Soul_LevelUp", "Update_WearSoul", "Equip_AttributeChange", "Update_Tools",
                      "Update_Role", "Update_Main"}))
        << answer;
    EXPECT_EQ(TestClient::change(answer, "wearSoul")[0]["level"], 1);
    EXPECT_TRUE(TestClient::change(answer, "roleMerge").contains("hp"));
    EXPECT_EQ(stored()["state"]["wearSoul"][0]["blood"], 2);
}

TEST_F(SoulGrowthFeatureTest, ARaiseTakesTheCopiesAndTheGoldAndTheSoulBecomesTheNextKindInPlace) {
    hold([&](json& record, json& state) {
        record["gold"] = 60000;
        // The soul to raise has a level, experience and guide grade of its own so that the test
        // can see them carried over. Soul 25 would also fit as a copy but is not listed, so it
        // must stay, as must 22, which is of another kind.
        state["soulBag"] = json::array({soul(10, 802, 0, 7, 33, 2), soul(21, 802), soul(22, 801),
                                        soul(23, 802), soul(24, 802), soul(25, 802)});
    });
    auto answer = raise(roleId, 10, {21, 23, 24});
    EXPECT_EQ(answer.at("code"), 109);
    EXPECT_EQ(TestClient::eventNames(answer),
              (Events{"Soul_Raising", "Update_Soul", "Update_Role", "Update_Main"}))
        << answer;
    const json bag = TestClient::change(answer, "soulBag");
    EXPECT_EQ(serverIds(bag), (std::vector<int64_t>{10, 22, 25}));
    const json raised = bag[0];
    EXPECT_EQ(raised["soulId"], 803);
    EXPECT_EQ(raised["level"], 7);
    EXPECT_EQ(raised["exp"], 33);
    EXPECT_EQ(raised["soulGrade"], 2);
    // 803 has two random and three spirit properties; the spirit life it had stays.
    EXPECT_EQ(raised["rand"].size(), 2u);
    // The size is asserted before the indexing below, because reading past the end of a const json
    // array is undefined.
    ASSERT_EQ(raised["basic"].size(), 3u);
    EXPECT_EQ(raised["basic"][0], (json{{"kind", 1}, {"value", 100}}));
    EXPECT_EQ(raised["basic"][2], (json{{"kind", 3}, {"value", 300}}));
    EXPECT_EQ(TestClient::change(answer, "roleMerge")["gold"], 10000);
}

TEST_F(SoulGrowthFeatureTest, ARaiseWithTheWrongSoulsListedIsRefusedAndConsumesNothing) {
    std::unique_ptr<TestClient> other;
    const int64_t otherRole = ts.newRole(other, "旁人");
    // Gold is ample except in the gold case, which is one short of the price of 50000, so the
    // other codes come from the ids and souls named. Exactly three copies are wanted: two and four
    // are both refused.
    struct Case {
        const char* what;
        int64_t role, sn;
        std::vector<int64_t> copies;
        int64_t gold;
        std::string code;
    } cases[] = {
        {"another role's id", otherRole, 10, {21, 22, 23}, 99999, "2009"},
        {"no copies", roleId, 10, {}, 99999, "2009"},
        {"a worn soul", roleId, 30, {21, 22, 23}, 99999, "3031"},
        {"a missing soul", roleId, 99, {21, 22, 23}, 99999, "3030"},
        {"a copy listed twice", roleId, 10, {21, 21, 22}, 99999, "3039"},
        {"the soul itself", roleId, 10, {10, 21, 22}, 99999, "3039"},
        {"a copy of another kind", roleId, 10, {21, 22, 40}, 99999, "3039"},
        {"a copy at level 1", roleId, 10, {21, 22, 41}, 99999, "3039"},
        {"a copy at guide grade 1", roleId, 10, {21, 22, 42}, 99999, "3039"},
        {"two copies", roleId, 10, {21, 22}, 99999, "3039"},
        {"four copies", roleId, 10, {21, 22, 23, 24}, 99999, "3039"},
        {"a worn copy", roleId, 10, {21, 22, 30}, 99999, "3039"},
        {"too little gold", roleId, 10, {21, 22, 23}, 49999, "3000"},
        {"the top tier", roleId, 50, {51, 52, 53}, 99999, "3038"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hold([&](json& record, json& state) {
            record["gold"] = c.gold;
            // Souls 21 to 24 are fitting copies of 10, while 40, 41 and 42 each fail in one way:
            // by kind, level or guide grade. Soul 50 has three fresh copies of its own kind, so
            // its tier is what is left to refuse it.
            state["soulBag"] = json::array(
                {soul(10, 802), soul(21, 802), soul(22, 802), soul(23, 802), soul(24, 802),
                 soul(40, 801), soul(41, 802, 0, 1), soul(42, 802, 0, 0, 0, 1), soul(50, 806),
                 soul(51, 806), soul(52, 806), soul(53, 806)});
            state["wearSoul"] = json::array({soul(30, 802, 1)});
        });
        const json before = stored();
        auto answer = raise(c.role, c.sn, c.copies);
        EXPECT_EQ(TestClient::errorCode(answer), c.code) << answer;
        EXPECT_EQ(TestClient::eventNames(answer), (Events{"Error_Info"}));
        EXPECT_EQ(stored(), before);
    }
}

TEST_F(SoulGrowthFeatureTest, ARaiseTextThatIsNoPackageIsRefused) {
    hold([](json&, json& state) { state["soulBag"] = json::array({soul(10, 802)}); });
    // The last two texts name the connected role and a soul it holds, so the fault lies in the
    // list: a string where an id belongs, then a number in place of the list. The plain literals
    // are wrapped in std::string because the elements of a braced range must share one type.
    for (const std::string& text :
         {std::string("not json"), std::string("{\"role_id\":1}"),
          "{\"role_id\":" + std::to_string(roleId) + ",\"sn\":10,\"soul_sn_list\":[\"a\"]}",
          "{\"role_id\":" + std::to_string(roleId) + ",\"sn\":10,\"soul_sn_list\":7}"}) {
        SCOPED_TRACE(text);
        auto answer = game->callPackage(109, text);
        EXPECT_EQ(TestClient::errorCode(answer), "2009") << answer;
    }
}

}  // namespace

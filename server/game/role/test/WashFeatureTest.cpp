// The kill-value wash through the game server: one drug takes 100 off, never below 0, kept
// with the role; without a drug or without a kill value nothing changes.
#include <gtest/gtest.h>

#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

// Fixture with one role on a running test service. A test calls hold() first, which writes the
// kill value and the tool stacks into the stored role and enters the game, and then sends
// washPkValue through game.
class WashFeatureTest : public ::testing::Test {
protected:
    // Replaces the role's whole tools list. The 1020 stack of 3 is there to show that the wash
    // leaves other stacks alone. With drugs at 0 the 1030 stack still exists, holding nothing.
    void hold(int64_t kill, int64_t drugs) {
        ts.editRole(roleId, [&](json& record, json& state) {
            record["kill"] = kill;
            state["tools"] = {{{"toolsId", 1020}, {"quantity", 3}},
                              {{"toolsId", 1030}, {"quantity", drugs}}};
        });
        entered = ts.enterGame(game, "洗白者");
    }
    // A missing 1030 stack and one with quantity 0 both read as 0, so the tests do not depend on
    // whether a used-up stack is dropped or kept.
    int64_t drugsIn(const json& tools) {
        for (const auto& stack : tools)
            if (stack.at("toolsId") == 1030) return stack.at("quantity");
        return 0;
    }

    TestService ts;
    std::unique_ptr<TestClient> game;
    // Its initializer uses ts and game, so both must stay declared above it: members are
    // initialized in the order of declaration.
    int64_t roleId = ts.newRole(game, "洗白者");
    json entered;
};

TEST_F(WashFeatureTest, ADrugTakesAHundredOffNeverBelowZeroAndIsKept) {
    // 150 with two drugs covers both steps: 150 - 100 = 50, then 50 - 100 would be -50 and must
    // stop at 0.
    hold(150, 2);
    auto first = game->call("washPkValue");
    EXPECT_EQ(TestClient::eventNames(first),
              (Events{"Wash_Pk_Value", "Update_Tools", "Update_Role", "Update_Main"}))
        << first;
    ASSERT_EQ(first.at("changes").size(), 2u);
    EXPECT_EQ(first.at("changes")[0].at("kind"), "tools");
    EXPECT_EQ(first.at("changes")[1].at("kind"), "roleMerge");
    // Compared as a whole, so the merge may carry the kill value and nothing else.
    EXPECT_EQ(TestClient::change(first, "roleMerge"), (json{{"kill", 50}}));
    EXPECT_EQ(drugsIn(TestClient::change(first, "tools")), 1);
    // The other stacks go out as they are: the change replaces the whole bag.
    EXPECT_EQ(TestClient::change(first, "tools")[0], (json{{"toolsId", 1020}, {"quantity", 3}}));

    // Just 50 is left to take off, yet the second drug is used up in full.
    auto second = game->call("washPkValue");
    EXPECT_EQ(TestClient::change(second, "roleMerge").at("kill"), 0);
    EXPECT_EQ(drugsIn(TestClient::change(second, "tools")), 0);

    // After a restart the values come from storage, which proves that the wash was saved and not
    // just answered.
    ts.restart();
    auto again = ts.enterGame(game, "洗白者");
    EXPECT_EQ(TestClient::change(again, "role").at("kill"), 0);
    EXPECT_EQ(drugsIn(TestClient::change(again, "tools")), 0);
}

TEST_F(WashFeatureTest, NoDrugOrNothingToWashChangesNothing) {
    struct Case {
        int64_t kill, drugs;
        // Code 3020 stands for no drug and 3072 for no kill value. The last case lacks both and
        // expects 3020, so the missing drug is reported first.
        const char* code;
    } cases[] = {{300, 0, "3020"}, {0, 4, "3072"}, {0, 0, "3020"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Sets both values afresh, so no case depends on what the one before it left behind.
        hold(c.kill, c.drugs);
        auto refused = game->call("washPkValue");
        EXPECT_EQ(TestClient::eventNames(refused), (Events{"Error_Info"}));
        EXPECT_EQ(TestClient::errorCode(refused), c.code);
        EXPECT_TRUE(refused.at("changes").empty());
        // Entering again reads the role back, which shows that the refusal left the kept values as
        // they were, beyond the answer having no changes.
        auto entered = ts.enterGame(game, "洗白者");
        EXPECT_EQ(TestClient::change(entered, "role").at("kill"), c.kill);
        EXPECT_EQ(drugsIn(TestClient::change(entered, "tools")), c.drugs);
    }
}

}  // namespace

namespace {

// Working the attributes out again after a wear leaves the earned counts as they were.
TEST(WashKeptOverWear, WearingAPieceKeepsTheKillValueAndHonour) {
    TestService ts;
    std::unique_ptr<TestClient> game;
    const int64_t roleId = ts.newRole(game, "杀戮者");
    ts.editRole(roleId, [](json& record, json& state) {
        record["kill"] = 260;
        record["honor"] = 40;
        state["equipBag"] = {{{"serverId", 910001}, {"equipId", 2011}}};
    });
    ts.enterGame(game, "杀戮者");
    auto worn = game->call("setEquipWear", {{"serverId", 910001}, {"hand", 0}});
    ASSERT_EQ(TestClient::errorCode(worn), "") << worn;
    const json merge = TestClient::change(worn, "roleMerge");
    // Absence is what counts here: a merge that named either key, even with 0, would overwrite the
    // count the client holds.
    EXPECT_FALSE(merge.contains("kill"));
    EXPECT_FALSE(merge.contains("honor"));
    auto entered = ts.enterGame(game, "杀戮者");
    EXPECT_EQ(TestClient::change(entered, "role").at("kill"), 260);
    EXPECT_EQ(TestClient::change(entered, "role").at("honor"), 40);
}

}  // namespace

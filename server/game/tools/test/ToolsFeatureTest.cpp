// Using items and compounding soul fragments through the game server: chests with their
// keys, gift packs credited by kind, the rules a use is tested against again, the soul a
// compound makes, and refusals that change nothing.
#include <gtest/gtest.h>

#include "server/game/fight/FightRandom.h"
#include "server/game/tools/ToolsTables.h"
#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

constexpr auto held = TestClient::toolsHeld;

// Each test starts with a fresh role and a known stock. Requests change the stored role, while
// entered keeps the answer of the last entry until seed runs again.
class ToolsFeatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        roleId = ts.newRole(game, "开箱者");
        // Five chests 1013 face three keys 1014, and two chests 1015 have no key at all, so both
        // kinds of key shortage can be tested.
        seed([](json&, json& state) {
            state["tools"] = {
                {{"toolsId", 1013}, {"quantity", 5}}, {{"toolsId", 1014}, {"quantity", 3}},
                {{"toolsId", 1015}, {"quantity", 2}}, {{"toolsId", 1018}, {"quantity", 2}},
                {{"toolsId", 1020}, {"quantity", 1}}, {{"toolsId", 1071}, {"quantity", 25}}};
        });
    }
    // Edits the stored role and enters again, so entered shows what was really saved. An edit that
    // does nothing therefore serves as a plain reload.
    void seed(const std::function<void(json&, json&)>& edit) {
        ts.editRole(roleId, edit);
        entered = ts.enterGame(game, "开箱者");
    }
    // The tools as of the last entry; a request made since then does not show here.
    json tools() { return TestClient::change(entered, "tools"); }
    // The arguments are json, not integers, so that a test can also send null.
    json use(const json& toolsId, const json& count) {
        return game->call("setToolsUse", {{"toolsId", toolsId}, {"count", count}});
    }

    // Declared before the client so that it is destroyed after it.
    TestService ts;
    std::unique_ptr<TestClient> game;
    int64_t roleId = 0;
    json entered;
};

TEST_F(ToolsFeatureTest, AChestOpensWithItsKeyFromEitherSide) {
    json chest = use(1013, 2);
    ASSERT_EQ(TestClient::eventNames(chest),
              (Events{"Get_Item", "Update_Tools", "Update_Role", "Update_Main"}))
        << chest;
    // Twice the contents 1#1020|10,1#1024|5,4#1|100, in one award string.
    EXPECT_EQ(chest.at("events")[0].at("message"), "1#1020|20,1#1024|10,4#1|200");
    // Two chests take two keys: 1013 goes from 5 to 3 and 1014 from 3 to 1. Item 1020 had one
    // piece and gains 2 * 10, which makes 21.
    json bag = TestClient::change(chest, "tools");
    EXPECT_EQ(held(bag, 1013), 3);
    EXPECT_EQ(held(bag, 1014), 1);
    EXPECT_EQ(held(bag, 1020), 21);
    EXPECT_EQ(held(bag, 1024), 10);
    EXPECT_EQ(TestClient::change(chest, "roleMerge").at("gem"),
              TestClient::change(entered, "role").at("gem").get<int64_t>() + 200);

    // The key's side: the chest goes with it.
    json key = use(1014, 1);
    ASSERT_EQ(TestClient::errorCode(key), "") << key;
    bag = TestClient::change(key, "tools");
    EXPECT_EQ(held(bag, 1013), 2);
    EXPECT_EQ(held(bag, 1014), 0);

    // Kept with the role.
    seed([](json&, json&) {});
    EXPECT_EQ(held(tools(), 1013), 2);
    // The third chest, opened through its key, added another 10 to the 21.
    EXPECT_EQ(held(tools(), 1020), 31);
}

TEST_F(ToolsFeatureTest, RefusedUsesChangeNothing) {
    struct Case {
        const char* what;
        json toolsId, count;
        std::string code;
    } cases[] = {
        {"no count", 1018, nullptr, "2009"},
        {"count 0", 1018, 0, "2009"},
        {"count -1", 1018, -1, "2009"},
        {"a huge count", 1018, 1LL << 40, "2009"},
        {"more than held", 1018, 3, "3020"},
        {"an unknown id", 424242, 1, "3018"},
        {"an item that cannot be used", 1020, 1, "3019"},
        {"a chest without its key", 1015, 1, "3021"},
        {"more chests than keys", 1013, 4, "3021"},
        {"a key without chests", 1016, 1, "3020"},
    };
    // The role is not seeded again between cases, so anything a refused use spent would still be
    // missing in the counts below.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json answer = use(c.toolsId, c.count);
        EXPECT_EQ(TestClient::eventNames(answer), Events{"Error_Info"}) << answer;
        EXPECT_EQ(TestClient::errorCode(answer), c.code);
    }
    // Counts are read after a new entry, because the error answers alone would not show whether
    // something was saved.
    seed([](json&, json&) {});
    EXPECT_EQ(held(tools(), 1013), 5);
    EXPECT_EQ(held(tools(), 1014), 3);
    EXPECT_EQ(held(tools(), 1018), 2);
}

TEST_F(ToolsFeatureTest, LevelAndBagRoomAreTestedAgain) {
    // Seven pieces in a bag of ten leave three places, which is too few for even one chest 1013.
    seed([](json& record, json& state) {
        record["packageCapacity"] = 10;
        state["equipBag"] = json::array();
        for (int i = 0; i < 7; ++i)
            state["equipBag"].push_back({{"serverId", 800 + i}, {"equipId", 2030}});
    });
    EXPECT_EQ(TestClient::errorCode(use(1013, 1)), "3005");
    // Ids 1017 to 1035 take no room.
    EXPECT_EQ(TestClient::errorCode(use(1018, 1)), "");
    seed([](json& record, json& state) {
        record["level"] = 1;
        state["tools"].push_back({{"toolsId", 1028}, {"quantity", 1}});
    });
    // 1028 credits a special the service keeps nothing of: it stays unusable.
    EXPECT_EQ(TestClient::errorCode(use(1028, 1)), "3019");
}

// The compound takes 10 of the 25 fragments, leaving 15. The refusals after it run on that same
// role, so the last lines can prove that still only one soul exists and no further fragments went.
TEST_F(ToolsFeatureTest, ACompoundSpendsTheFragmentsForANewSoul) {
    json answer = game->call("soulCompound", {{"toolsId", 1071}});
    ASSERT_EQ(TestClient::eventNames(answer),
              (Events{"Get_Item_Msg", "Update_Tools", "Update_Soul"}))
        << answer;
    json souls = TestClient::change(answer, "soulBag");
    ASSERT_EQ(souls.size(), 1u);
    EXPECT_EQ(souls[0].at("soulId"), 801);
    EXPECT_EQ(souls[0].at("level"), 0);
    EXPECT_EQ(souls[0].at("basic").size(), 1u);
    EXPECT_EQ(souls[0].at("rand").size(), 1u);
    // The message names the new soul by its serverId, not by its soulId 801.
    EXPECT_EQ(answer.at("events")[0].at("message"),
              "5#" + std::to_string(souls[0].at("serverId").get<int64_t>()) + "|1");
    EXPECT_EQ(held(TestClient::change(answer, "tools"), 1071), 15);

    EXPECT_EQ(TestClient::errorCode(game->call("soulCompound", {{"toolsId", 1072}})), "3020");
    EXPECT_EQ(TestClient::errorCode(game->call("soulCompound", {{"toolsId", 1020}})), "3019");
    EXPECT_EQ(TestClient::errorCode(game->call("soulCompound", {{"toolsId", "x"}})), "2009");
    // The role already holds one soul, so a capacity of 1 means full. The 15 fragments left would
    // pay for another compound, which makes the room the only reason to refuse.
    seed([](json& record, json&) { record["soulCapacity"] = 1; });
    EXPECT_EQ(TestClient::errorCode(game->call("soulCompound", {{"toolsId", 1071}})), "3076");
    seed([](json&, json&) {});
    EXPECT_EQ(TestClient::change(entered, "soulBag").size(), 1u);
    EXPECT_EQ(held(tools(), 1071), 15);
}

// Weights 1, 0 and 3 should share 400 draws as about 100, 0 and 300. The bounds are loose and the
// seed is fixed, so the test gives the same result on each run. Empty compound and soul arrays are
// valid input.
TEST(ToolsTables, AWeightedContentsGivesOneWeightedEntryAndEveryPlainOne) {
    std::string error;
    auto tables = mserver::ToolsTables::fromJson(
        json::array(
            {{{"id", 1}, {"type", 2}, {"contents", "4#2|7,1#1020|5:1,1#1021|1:0,1#1022|2:3"}}}),
        json::array(), json::array(), error);
    ASSERT_TRUE(tables) << error;
    mserver::FightRandom random(5);
    std::map<int, int> drawn;
    for (int i = 0; i < 400; ++i) {
        auto got = tables->roll(*tables->item(1), random);
        // One entry is the plain 4#2|7, which comes first, and the other is the single weighted
        // draw.
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0], (mshared::AwardEntry{4, 2, 7}));
        ++drawn[got[1].id];
    }
    EXPECT_EQ(drawn.count(1021), 0u);
    EXPECT_GT(drawn[1022], drawn[1020]);
    EXPECT_GT(drawn[1020], 50);
}

}  // namespace

// The soul shop's draws through the game server: what each kind spends and gives, the extra
// entry of single draws, the order of the answer, and the refusals that change nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "server/game/soul/SoulDrawTable.h"
#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

// Trial draws give only 803 and always bring 10 soul blood when single; pray draws give 805
// or 806 and always bring 5000 gold when single.
json certainDraws() {
    // Souls are drawn by weight, so the 0 of 801 leaves 803 as the only result of family 1. An
    // extraChance of 10000 is the full chance, which takes luck out of the extras. Prices and
    // counts differ between the four buyTypes so that a mix-up would show in the balances.
    return {{"draws",
             {{{"buyType", 1}, {"family", 1}, {"souls", 1}, {"tokens", 1}, {"gems", 0}},
              {{"buyType", 2}, {"family", 1}, {"souls", 5}, {"tokens", 5}, {"gems", 0}},
              {{"buyType", 3}, {"family", 2}, {"souls", 1}, {"tokens", 0}, {"gems", 100}},
              {{"buyType", 4}, {"family", 2}, {"souls", 10}, {"tokens", 0}, {"gems", 900}}}},
            {"families",
             {{{"family", 1},
               {"souls", {{{"soulId", 801}, {"weight", 0}}, {{"soulId", 803}, {"weight", 5}}}},
               {"extraChance", 10000},
               {"extras", {{{"award", "1#1077|10"}, {"weight", 1}}}}},
              {{"family", 2},
               {"souls", {{{"soulId", 805}, {"weight", 1}}, {{"soulId", 806}, {"weight", 1}}}},
               {"extraChance", 10000},
               {"extras", {{{"award", "4#2|5000"}, {"weight", 1}}}}}}}};
}

// Only the draw table is replaced. The other tables stay as copied, and the numbers of random and
// spirit properties the tests expect come from them.
std::filesystem::path certainTables() {
    const std::filesystem::path dir = TestService::copyOfShippedTables("mora-soul-draw");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a service reads it.
    std::ofstream(dir / "soul_draw.json", std::ios::trunc) << certainDraws();
    return dir;
}

constexpr auto held = TestClient::toolsHeld;

// Keeps the order of the answer, because the tests compare the sequence and not just the set.
std::vector<std::string> changeKinds(const json& answer) {
    std::vector<std::string> kinds;
    for (const auto& c : answer.at("changes")) kinds.push_back(c.at("kind"));
    return kinds;
}

// A filler that takes up a place in the bag; it carries no rand or basic lists.
json bagSoul(int64_t serverId) {
    return {{"serverId", serverId}, {"soulId", 801}, {"slot", 0}, {"level", 3}};
}

class SoulDrawFeatureTest : public ::testing::Test {
protected:
    // Replaces the tools and the soul bag whole, so what an earlier call left there is gone. Tool
    // 1079 is the token the trial draws spend. The role enters the game again after the edit,
    // ready for the next request.
    void hold(int64_t tokens, int64_t gems, int bagSouls = 0, int64_t capacity = 50) {
        ts.editRole(roleId, [&](json& record, json& state) {
            record["gem"] = gems;
            record["soulCapacity"] = capacity;
            state["tools"] = json::array({{{"toolsId", 1079}, {"quantity", tokens}}});
            state["soulBag"] = json::array();
            // Ids run up from 500, which keeps the fillers distinct.
            for (int i = 0; i < bagSouls; ++i) state["soulBag"].push_back(bagSoul(500 + i));
        });
        ts.enterGame(game, "抽魂者");
    }
    // Reads the role through the same edit hook without changing it, and copies both parts out.
    // Entering the game again afterwards lets a test go on calling with the same client.
    json stored() {
        json out;
        ts.editRole(roleId, [&](json& record, json& state) {
            out = {{"record", record}, {"state", state}};
        });
        ts.enterGame(game, "抽魂者");
        return out;
    }

    // The order of these members matters: the initializer of roleId uses ts and game, so both must
    // be declared before it. Destruction runs backwards, so the client goes before the service.
    TestService ts{certainTables()};
    std::unique_ptr<TestClient> game;
    int64_t roleId = ts.newRole(game, "抽魂者");
};

TEST_F(SoulDrawFeatureTest, TrialDrawsSpendTokensAndOnlyASingleOneBringsAnExtra) {
    // Six tokens pay for exactly one single draw and one of five: 6 - 1 - 5 = 0.
    hold(6, 0);
    json one = game->call("buySoul", {{"buyType", 1}});
    EXPECT_EQ(changeKinds(one),
              (std::vector<std::string>{"soulBag", "tools", "roleMerge", "buySoulIds", "message"}))
        << one;
    EXPECT_EQ(TestClient::eventNames(one),
              (Events{"Buy_Soul", "Update_Soul", "Update_Tools", "Update_Role", "Update_Main"}));
    json bag = TestClient::change(one, "soulBag");
    ASSERT_EQ(bag.size(), 1u);
    const json& soul = bag[0];
    EXPECT_EQ(soul.at("soulId"), 803);
    EXPECT_EQ(soul.at("level"), 0);
    EXPECT_EQ(soul.at("slot"), 0);
    // Tier 3 carries two random properties and three spirit ones.
    EXPECT_EQ(soul.at("rand").size(), 2u);
    EXPECT_EQ(soul.at("basic").size(), 3u);
    // Each id is followed by a comma, the last or only one included.
    EXPECT_EQ(TestClient::change(one, "buySoulIds"),
              std::to_string(soul.at("serverId").get<int64_t>()) + ",");
    // The message carries the award text just as the table writes it.
    EXPECT_EQ(TestClient::change(one, "message"),
              (json{{"key", "Get_Item"}, {"text", "1#1077|10"}}));
    json tools = TestClient::change(one, "tools");
    EXPECT_EQ(held(tools, 1079), 5);
    EXPECT_EQ(held(tools, 1077), 10);

    json five = game->call("buySoul", {{"buyType", 2}});
    bag = TestClient::change(five, "soulBag");
    ASSERT_EQ(bag.size(), 6u);
    std::string ids;
    // New souls go to the end of the bag, so the five follow the one at index 0 and the id list
    // keeps their order.
    for (size_t i = 1; i < 6; ++i)
        ids += std::to_string(bag[i].at("serverId").get<int64_t>()) + ",";
    EXPECT_EQ(TestClient::change(five, "buySoulIds"), ids);
    // The family's chance is still full, so the empty text shows that a draw of several brings no
    // extra at all. The count of 1077 staying at 10 below says the same.
    EXPECT_EQ(TestClient::change(five, "message").at("text"), "");
    tools = TestClient::change(five, "tools");
    EXPECT_EQ(held(tools, 1079), 0);
    EXPECT_EQ(held(tools, 1077), 10);

    const json kept = stored();
    // The last answer must match what was saved, with the rolled properties included.
    EXPECT_EQ(kept["state"]["soulBag"], bag);
}

TEST_F(SoulDrawFeatureTest, PrayDrawsSpendGemsAndTheSingleOneBringsGold) {
    hold(0, 1000);
    json ten = game->call("buySoul", {{"buyType", 4}});
    // No tools change is listed, since gems pay and no extra arrives.
    EXPECT_EQ(changeKinds(ten),
              (std::vector<std::string>{"soulBag", "roleMerge", "buySoulIds", "message"}));
    EXPECT_EQ(TestClient::eventNames(ten),
              (Events{"Buy_Soul", "Update_Soul", "Update_Role", "Update_Main"}));
    const json bag = TestClient::change(ten, "soulBag");
    ASSERT_EQ(bag.size(), 10u);
    for (const auto& soul : bag) EXPECT_TRUE(soul.at("soulId") == 805 || soul.at("soulId") == 806);
    // 1000 gems less 900 leave 100, just the price of the single draw that follows.
    EXPECT_EQ(TestClient::change(ten, "roleMerge").at("gem"), 100);
    EXPECT_EQ(TestClient::change(ten, "message").at("text"), "");

    // Read before the single draw, because the new role's gold is not known here; the test checks
    // the difference of 5000.
    const int64_t gold = stored()["record"].value("gold", int64_t{0});
    json one = game->call("buySoul", {{"buyType", 3}});
    EXPECT_EQ(TestClient::change(one, "roleMerge").at("gem"), 0);
    EXPECT_EQ(TestClient::change(one, "roleMerge").at("gold"), gold + 5000);
    EXPECT_EQ(TestClient::change(one, "message").at("text"), "4#2|5000");
    // The ten souls from before the role entered again are still there: 10 + 1.
    EXPECT_EQ(TestClient::change(one, "soulBag").size(), 11u);
}

TEST_F(SoulDrawFeatureTest, RefusedDrawsChangeNothing) {
    // Each row has one thing wrong and plenty of the rest, so the code can have only one cause.
    // 2009 answers a buyType that is missing, unknown or a string, 3040 too few tokens, 3001 too
    // few gems and 3041 too little room. Several balances lie just one below the price: 4 of 5, 99
    // of 100, 899 of 900.
    struct Case {
        json args;
        int64_t tokens, gems;
        int bagSouls;
        int code;
    } cases[] = {
        {json::object(), 9, 9999, 0, 2009},
        {{{"buyType", 0}}, 9, 9999, 0, 2009},
        {{{"buyType", 5}}, 9, 9999, 0, 2009},
        {{{"buyType", "1"}}, 9, 9999, 0, 2009},
        {{{"buyType", 1}}, 0, 9999, 0, 3040},
        {{{"buyType", 2}}, 4, 9999, 0, 3040},
        {{{"buyType", 3}}, 9, 99, 0, 3001},
        {{{"buyType", 4}}, 9, 899, 0, 3001},
        // Room for one more soul of ten: neither the five nor the ten fit.
        {{{"buyType", 2}}, 9, 9999, 9, 3041},
        {{{"buyType", 4}}, 9, 9999, 9, 3041},
        {{{"buyType", 1}}, 9, 9999, 10, 3041},
    };
    for (const Case& c : cases) {
        // Setting the role up anew for each case, with a capacity of 10, keeps the cases
        // independent.
        hold(c.tokens, c.gems, c.bagSouls, 10);
        // Taken through stored() like the later reading, so both sides have gone through the same
        // save and entry and may be compared whole.
        const json before = stored();
        json answer = game->call("buySoul", c.args);
        EXPECT_EQ(TestClient::eventNames(answer), (Events{"Error_Info"})) << c.args;
        EXPECT_EQ(answer.at("events")[0].value("message", ""), std::to_string(c.code)) << c.args;
        EXPECT_TRUE(answer.at("changes").empty()) << c.args;
        EXPECT_EQ(stored(), before) << c.args;
    }
    // One place left takes a single draw.
    hold(9, 0, 9, 10);
    // Nine souls and one more fill the capacity of 10 exactly, which is still allowed.
    EXPECT_EQ(TestClient::change(game->call("buySoul", {{"buyType", 1}}), "soulBag").size(), 10u);
}

TEST(SoulDrawTable, TheShippedTableLoadsAndBrokenOnesAreRefused) {
    std::string error;
    ASSERT_TRUE(mserver::SoulDrawTable::load(mserver::Service::defaultConfigDir(), error)) << error;
    ASSERT_TRUE(mserver::SoulDrawTable::fromJson(certainDraws(), error)) << error;
    // Starts each time from a fresh valid table, so the edit is the only possible cause of a
    // refusal. A refusal without a reason in the error text does not count as one.
    auto broken = [](const std::function<void(json&)>& edit) {
        json table = certainDraws();
        edit(table);
        std::string why;
        return !mserver::SoulDrawTable::fromJson(table, why) && !why.empty();
    };
    EXPECT_TRUE(broken([](json& t) { t.erase("draws"); }));
    // Family 3 is not among the families, so the draw would have nothing to pick from.
    EXPECT_TRUE(broken([](json& t) { t["draws"][0]["family"] = 3; }));
    EXPECT_TRUE(broken([](json& t) { t["draws"][1]["buyType"] = 7; }));
    EXPECT_TRUE(broken([](json& t) { t["draws"][2]["gems"] = -1; }));
    // The other soul of this family already weighs 0, so the weights now add up to nothing.
    EXPECT_TRUE(broken([](json& t) { t["families"][0]["souls"][1]["weight"] = 0; }));
    EXPECT_TRUE(broken([](json& t) { t["families"][0]["souls"][0]["soulId"] = "801"; }));
    EXPECT_TRUE(broken([](json& t) { t["families"][1]["extras"][0]["award"] = "5#801|1"; }));
    // An extra may hold one award only; two joined by a comma are refused.
    EXPECT_TRUE(
        broken([](json& t) { t["families"][1]["extras"][0]["award"] = "1#1077|1,1#1078|1"; }));
    // A family with a chance of extras needs at least one to give.
    EXPECT_TRUE(broken([](json& t) { t["families"][1]["extras"] = json::array(); }));
    // One above the full chance of 10000.
    EXPECT_TRUE(broken([](json& t) { t["families"][1]["extraChance"] = 10001; }));
    // No chance of extras needs no extras.
    EXPECT_FALSE(broken([](json& t) {
        t["families"][1]["extraChance"] = 0;
        t["families"][1].erase("extras");
    }));
}

}  // namespace

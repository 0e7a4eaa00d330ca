// The lottery wheel on the service: the free draws of the day and their countdown, paid
// draws through the wallet, the draw by weight and its prize in the bags, the badge flag,
// the day change, and refusals that change nothing. The tables are a copy of the shipped
// ones whose weights the test sets, so a draw lands where the test needs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "server/game/lottery/LotteryTables.h"
#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

constexpr int64_t kDay = 24 * 3600;
// daily_reset.json counts the service's days at UTC+8.
constexpr int64_t kToDayChange = kDay - (TestService::kNow + 8 * 3600) % kDay;

// Slot 1 a piece of equipment, slot 2 a soul, the rest as shipped; weight only on `slots`.
std::filesystem::path tables(const std::set<int>& slots, const char* prefix = "mora-lottery") {
    // Works on a copy, so the shipped tables stay as they are for the other tests.
    const std::filesystem::path dir = TestService::copyOfShippedTables(prefix);
    json rows = json::parse(std::ifstream(dir / "lottery.json"));
    rows[0]["award"] = "2#101|1";
    // The second entry is there to show that it is not given; LotterySoulTest checks this.
    rows[1]["award"] = "5#801|1,1#1020|1";
    std::ofstream(dir / "lottery.json", std::ios::trunc) << rows;
    json weights = json::array();
    // One weight for each of the twelve slots, since the load refuses any other count. All the
    // weight lies on the chosen slots.
    for (int slot = 1; slot <= 12; ++slot) weights.push_back(slots.count(slot) ? 10 : 0);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a service reads it.
    std::ofstream(dir / "lottery_rules.json", std::ios::trunc)
        << json{{"freeDraws", 1}, {"drawPrice", 100}, {"weights", weights}};
    return dir;
}

// A state without a tools list counts as holding none.
int64_t held(const json& state, int toolsId) {
    return TestClient::toolsHeld(state.value("tools", json::array()), toolsId);
}

// Starts a service on tables whose weights decide the outcome: with a single slot in the set every
// draw lands there. Derived fixtures only choose the slots.
class LotteryFeatureTest : public ::testing::Test {
protected:
    explicit LotteryFeatureTest(std::set<int> slots = {3}) : dir_(tables(slots)) {}
    ~LotteryFeatureTest() override {
        // With the error code the removal does not throw, which a destructor must not do.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    json open() { return game->call("openLuckAward"); }
    json draw() { return game->call("getLuckAward"); }
    json counters() { return TestClient::change(open(), "lottery"); }
    json role() { return TestClient::change(ts.enterGame(game, "转盘"), "role"); }
    // Edits the stored role and enters again.
    void edit(const std::function<void(json&, json&)>& change) {
        ts.editRole(roleId, change);
        ts.enterGame(game, "转盘");
    }
    // Uses editRole() only to read: the callback copies both documents and changes neither. The
    // result is an array with the record at [0] and the state at [1].
    json stored() {
        json out;
        ts.editRole(roleId, [&](json& record, json& state) { out = {record, state}; });
        ts.enterGame(game, "转盘");
        return out;
    }

    // The directory must be declared before the service, which is built from it, and the role
    // comes last because it needs the service and the client.
    std::filesystem::path dir_;
    TestService ts{dir_};
    std::unique_ptr<TestClient> game;
    int64_t roleId = ts.newRole(game, "转盘");
};

TEST_F(LotteryFeatureTest, TheFreeDrawOfTheDayThenPaidDrawsAndTheCountdownToTheDayChange) {
    EXPECT_EQ(role().at("newLuck"), 1);
    EXPECT_EQ(counters(), (json{{"freeNum", 1}, {"freeTime", 0}}));
    EXPECT_EQ(TestClient::eventNames(open()), (Events{"Open_Luck_Award"}));
    // Enough for one paid draw at 100 but not for two.
    edit([](json& record, json&) { record["gem"] = 150; });

    const json free = draw();
    ASSERT_EQ(TestClient::errorCode(free), "") << free;
    EXPECT_EQ(TestClient::eventNames(free),
              (Events{"Get_Luck_Award", "Get_Item_Msg", "Update_Tools", "Update_Role", "Update_Main"}));
    EXPECT_EQ(TestClient::change(free, "lottery"), (json{{"lotteryId", 3}}));
    EXPECT_EQ(free.at("events")[1].at("message"), "1#1020|5");
    // The flag is the only change in the role, which shows that the free draw took no gems.
    EXPECT_EQ(TestClient::change(free, "roleMerge"), (json{{"newLuck", 0}}));
    EXPECT_EQ(TestClient::change(free, "toolsMerge"),
              (json::array({{{"toolsId", 1020}, {"quantity", 5}}})));
    // The test's clock stands still between calls, so the countdown can be compared exactly.
    EXPECT_EQ(counters(), (json{{"freeNum", 0}, {"freeTime", kToDayChange}}));

    const json paid = draw();
    ASSERT_EQ(TestClient::errorCode(paid), "") << paid;
    const json merge = TestClient::change(paid, "roleMerge");
    // 150 - 100 = 50, which is too little for the next draw, so that one is refused.
    EXPECT_EQ(merge.at("gem"), 50);
    EXPECT_EQ(merge.at("totalCost"), 100);
    EXPECT_EQ(TestClient::errorCode(draw()), "3211");
    const json after = stored();
    EXPECT_EQ(after[0].at("gem"), 50);
    // Two successful draws of 5 each; the refused third one added nothing.
    EXPECT_EQ(held(after[1], 1020), 10);
    EXPECT_EQ(after[0].at("newLuck"), 0);

    // The day change gives the free draw back: the counters raise the flag at once, and so
    // does entering.
    ts.advance(kToDayChange);
    const json reopened = open();
    EXPECT_EQ(TestClient::change(reopened, "roleMerge"), (json{{"newLuck", 1}}));
    EXPECT_EQ(TestClient::change(reopened, "lottery"), (json{{"freeNum", 1}, {"freeTime", 0}}));
    ASSERT_EQ(TestClient::errorCode(draw()), "");
    // The free draw was used again just before, so a flag of 1 here can only come from the next
    // day's change, this time noticed by entering.
    ts.advance(kDay);
    EXPECT_EQ(role().at("newLuck"), 1);
}

TEST_F(LotteryFeatureTest, TheUsedFreeDrawIsKeptOverARestart) {
    ASSERT_EQ(TestClient::errorCode(draw()), "");
    // The count has to come from the storage, as nothing held in memory outlives the restart.
    ts.restart();
    ts.enterGame(game, "转盘");
    EXPECT_EQ(counters().at("freeNum"), 0);
    EXPECT_EQ(role().at("newLuck"), 0);
}

// Every draw lands on slot 1, the piece of equipment.
class LotteryFullBagTest : public LotteryFeatureTest {
protected:
    LotteryFullBagTest() : LotteryFeatureTest({1}) {}
};

// Each case sets up one obstacle, compares the stored role before and after the refused draw, and
// then clears the obstacle for the next case.
TEST_F(LotteryFullBagTest, APrizeThatDoesNotFitIsRefusedChangingNothing) {
    struct Case {
        const char* what;
        std::function<void(json&, json&)> fill;
        const char* code;
    } cases[] = {
        {"no gems for a paid draw",
         [](json& record, json& state) {
             // One gem short of the price of 100.
             record["gem"] = 99;
             // The day is counted as the service counts it, at UTC+8, so the entry is taken as
             // today's and the free draw as used.
             state["lottery"] = {{"day", (TestService::kNow + 8 * 3600) / kDay}, {"used", 1}};
         },
         "3211"},
        {"a full equipment bag",
         [](json& record, json& state) {
             // The capacity is set to the number of pieces held, so not one more fits. The free
             // draw is still there, which leaves the bag as the only reason to refuse.
             record["packageCapacity"] = state.value("equipBag", json::array()).size();
         },
         "3005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edit(c.fill);
        // Read after the edit, so the comparison below covers the draw alone.
        const json before = stored();
        EXPECT_EQ(TestClient::errorCode(draw()), c.code);
        EXPECT_EQ(stored(), before);
        // The full bag leaves the free draw unspent, although draw() had counted it before finding
        // no room. The code is a plain pointer, so a std::string is needed to compare the text.
        EXPECT_EQ(counters().at("freeNum"), c.code == std::string("3211") ? 0 : 1);
        edit([](json& record, json& state) {
            record["packageCapacity"] = 100;
            state.erase("lottery");
        });
    }
    // With room the piece comes by its new server id, already in the answer's changes.
    const json won = draw();
    ASSERT_EQ(TestClient::errorCode(won), "") << won;
    const json pieces = TestClient::change(won, "equipMerge");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].at("equipId"), 101);
    // The message names the piece by its server id and not by its equipId of 101, so the client
    // can find it among the changes of the same answer.
    EXPECT_EQ(won.at("events")[1].at("message"),
              "2#" + std::to_string(pieces[0].at("serverId").get<int64_t>()) + "|1");
    EXPECT_EQ(TestClient::eventNames(won),
              (Events{"Get_Luck_Award", "Get_Item_Msg", "Update_Equip", "Update_Role", "Update_Main"}));
}

// Every draw lands on slot 2, whose award lists a soul first and an item second.
class LotterySoulTest : public LotteryFeatureTest {
protected:
    LotterySoulTest() : LotteryFeatureTest({2}) {}
};

TEST_F(LotterySoulTest, OnlyTheFirstEntryIsThePrizeAndASoulNeedsRoom) {
    edit([](json& record, json& state) {
        // As with the equipment: capacity equal to the souls held leaves no room for one more.
        record["soulCapacity"] = state.value("soulBag", json::array()).size();
    });
    const json before = stored();
    EXPECT_EQ(TestClient::errorCode(draw()), "3076");
    EXPECT_EQ(stored(), before);
    edit([](json& record, json&) { record["soulCapacity"] = 50; });
    const json won = draw();
    ASSERT_EQ(TestClient::errorCode(won), "") << won;
    EXPECT_EQ(TestClient::eventNames(won),
              (Events{"Get_Luck_Award", "Get_Item_Msg", "Update_Soul", "Update_Role", "Update_Main"}));
    const json after = stored();
    // The second entry, one of item 1020, was not credited, while the bag grew by exactly one
    // soul.
    EXPECT_EQ(held(after[1], 1020), held(before[1], 1020));
    EXPECT_EQ(after[1].at("soulBag").size(), before[1].value("soulBag", json::array()).size() + 1);
}

// Two slots of equal weight, the other ten at 0.
class LotteryWeightsTest : public LotteryFeatureTest {
protected:
    LotteryWeightsTest() : LotteryFeatureTest({5, 9}) {}
};

TEST_F(LotteryWeightsTest, SlotsWithoutWeightAreNeverDrawn) {
    // The first of the 30 draws is free and the other 29 cost 2900 gems, so 5000 is enough for
    // all.
    edit([](json& record, json&) { record["gem"] = 5000; });
    std::set<int> drawn;
    for (int i = 0; i < 30; ++i) {
        const json won = draw();
        ASSERT_EQ(TestClient::errorCode(won), "") << won;
        drawn.insert(TestClient::change(won, "lottery").at("lotteryId").get<int>());
    }
    // Equality asks for both slots to turn up as well as for no other. At even odds, 30 draws miss
    // one of them about twice in 2^30 runs.
    EXPECT_EQ(drawn, (std::set<int>{5, 9}));
}

}  // namespace

// Checks the loader directly, without a service, on the shipped files and then on rules that are
// each wrong in one respect.
TEST(LotteryTables, TheShippedTablesHoldTwelveSlotsAndBrokenRulesAreRefused) {
    std::string error;
    const auto shipped = mserver::LotteryTables::load(
        std::filesystem::path(MORA_SOURCE_RES_ROOT) / "res/config", error);
    ASSERT_TRUE(shipped) << error;
    EXPECT_EQ(shipped->slots().size(), 12u);
    // A slot keeps a single prize however many entries its row lists.
    for (const auto& slot : shipped->slots()) EXPECT_EQ(slot.prize.entries().size(), 1u);

    // In turn: two weights for twelve slots, weights that are all 0, a negative price, and one
    // negative weight among good ones.
    const json broken[] = {
        {{"freeDraws", 1}, {"drawPrice", 100}, {"weights", json::array({1, 2})}},
        {{"freeDraws", 1},
         {"drawPrice", 100},
         {"weights", json::array({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})}},
        {{"freeDraws", 1},
         {"drawPrice", -1},
         {"weights", json::array({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})}},
        {{"freeDraws", 1},
         {"drawPrice", 100},
         {"weights", json::array({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1})}},
    };
    const std::filesystem::path dir = TestService::copyOfShippedTables("mora-lottery-broken");
    for (const json& rules : broken) {
        SCOPED_TRACE(rules.dump());
        // Only the rules file is replaced each time; lottery.json stays as shipped, so the refusal
        // comes from the rules.
        std::ofstream(dir / "lottery_rules.json", std::ios::trunc) << rules;
        EXPECT_FALSE(mserver::LotteryTables::load(dir, error));
        EXPECT_FALSE(error.empty());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

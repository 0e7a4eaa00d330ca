// The server-opening events on the service: the totals every gem spend adds to, the seven-day
// tasks with their places, the opening awards against the figures and the frozen holders, and
// every refusal leaving the role and the places as they were.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "server/game/activity/OpeningFigures.h"
#include "server/game/role/Wallet.h"
#include "server/test/support/TestService.h"

using nlohmann::json;

namespace {

using Names = std::vector<std::string>;
using mserver::OpeningFigures;
using mserver::Wallet;

constexpr int64_t kDay = 24 * 3600;
// The first game server opens when the service first starts.
constexpr int64_t kOpened = TestService::kNow;

// One role on the test service with the client that plays it. The service is held by reference and
// has to outlive the player. A seed edits the stored role, after which the role enters again to
// play with the edited values.
struct Player {
    Player(TestService& service, const std::string& playerName,
           const std::function<void(json&, json&)>& seed = {})
        : ts(service), name(playerName) {
        roleId = ts.newRole(game, name);
        if (seed) {
            ts.editRole(roleId, seed);
            ts.enterGame(game, name);
        }
    }
    json call(const std::string& op, json args = json::object()) { return game->call(op, args); }
    json task(int id, int itemId) {
        return call("getStartActivityAward", {{"id", id}, {"itemId", itemId}});
    }
    json award(int id, int itemId) {
        return call("getOpenActAward", {{"id", id}, {"itemId", itemId}});
    }
    // The seven-day entry of a task: {"id", "currentPlace", "state"}.
    json taskState(int id) {
        // The states are asked afresh on each call. An id missing from the list gives null, on
        // which a later at() throws and fails the test.
        for (const json& t : TestClient::change(call("getStartActivityState"), "sevenDay"))
            if (t.at("id") == id) return t;
        return nullptr;
    }
    json data() { return call("getOpenActData"); }
    // Enters again: every edit of a stored role restarts the service.
    json role() { return TestClient::change(ts.enterGame(game, name), "role"); }

    TestService& ts;
    std::string name;
    std::unique_ptr<TestClient> game;
    int64_t roleId = 0;
};

void level(json& record, int64_t value) {
    record["level"] = value;
}

}  // namespace

// The cases are the edges of the window: one second before the opening, the opening itself, the
// last second of the sixth day and the first second after it.
TEST(OpeningTotals, EverySpendCountsInTheTotalAndInsideSixDaysInTheOpeningSpending) {
    struct Case {
        int64_t after;
        bool opening;
    } cases[] = {{-1, false}, {0, true}, {6 * kDay - 1, true}, {6 * kDay, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        json record = {{"gem", 100}, {"totalCost", 5}};
        const Wallet::When when{kOpened + c.after, kOpened};
        ASSERT_TRUE(Wallet::spendGems(record, 30, when));
        // After the first spend 70 gems are left, so 71 must be refused and change none of the
        // figures: gem stays 100 - 30 and totalCost 5 + 30.
        ASSERT_FALSE(Wallet::spendGems(record, 71, when));
        EXPECT_EQ(record["gem"], 70);
        EXPECT_EQ(record["totalCost"], 35);
        EXPECT_EQ(OpeningFigures::spent(record), c.opening ? 30 : 0);
    }
}

TEST(OpeningTotals, RechargesCountTheirGemsAndEachDayWithOneOnce) {
    json record = json::object();
    // The first two moments fall on day 0, the next on day 1, then day 3, and the last is just
    // outside the window. That makes four recharges of 100 on three different days.
    for (int64_t at : std::vector<int64_t>{10, 3600 * 20, kDay + 5, 3 * kDay, 6 * kDay})
        OpeningFigures::addRecharge(record, 100, {kOpened + at, kOpened});
    EXPECT_EQ(OpeningFigures::recharged(record), 400);
    EXPECT_EQ(OpeningFigures::rechargeDays(record), 3);
}

TEST(SevenDay, TasksTellTheirStatesAndAWholeListOrOneChosenPieceIsCredited) {
    TestService ts;
    Player p(ts, "七天", [](json& record, json&) {
        level(record, 20);
        record["power"] = 3000;
    });
    EXPECT_EQ(p.taskState(1), (json{{"id", 1}, {"currentPlace", 0}, {"state", 0}}));
    EXPECT_EQ(p.taskState(3).at("state"), 3);  // VIP 1 not reached

    // Taken before the claims, so that the gold credited later can be measured against it.
    const json before = p.role();
    // In order: an unknown task, a task not reached, an item named for a task that credits its
    // whole list, and three item ids that choose no piece of task 2's list.
    struct Refusal {
        int id, itemId;
        const char* code;
    } refusals[] = {{99, 0, "3200"}, {3, 0, "3202"},    {1, 1020, "3204"},
                    {2, 0, "3204"},  {2, 2311, "3204"}, {2, 1, "3204"}};
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(std::to_string(r.id) + "/" + std::to_string(r.itemId));
        EXPECT_EQ(TestClient::errorCode(p.task(r.id, r.itemId)), r.code);
    }
    // A missing itemId is an argument error and is not read as 0.
    EXPECT_EQ(TestClient::errorCode(p.call("getStartActivityAward", {{"id", 1}})), "2009");
    // The three refusals against task 2 took no place.
    EXPECT_EQ(p.taskState(2).at("currentPlace"), 0);

    json whole = p.task(1, 0);
    EXPECT_EQ(TestClient::eventNames(whole),
              (Names{"Get_Start_Award", "Get_Item_Msg", "Get_Item_Msg", "Update_Tools",
                     "Update_Role", "Update_Main"}));
    EXPECT_EQ(TestClient::change(whole, "roleMerge").at("gold"),
              before.at("gold").get<int64_t>() + 50000);
    // The second claim is refused as taken, and the count of places stays at 1 instead of rising
    // to 2.
    EXPECT_EQ(TestClient::errorCode(p.task(1, 0)), "3201");
    EXPECT_EQ(p.taskState(1), (json{{"id", 1}, {"currentPlace", 1}, {"state", 1}}));

    json chosen = p.task(2, 2212);
    const json pieces = TestClient::change(chosen, "equipMerge");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].at("equipId"), 2212);
    EXPECT_EQ(TestClient::eventNames(chosen),
              (Names{"Get_Start_Award", "Get_Item_Msg", "Update_Equip", "Update_Main"}));
    // The message names the piece by its server id, not by its template 2212. It is event 1
    // because the claim event comes first.
    EXPECT_EQ(chosen.at("events")[1].at("message"),
              "2#" + std::to_string(pieces[0].at("serverId").get<int64_t>()) + "|1");
    EXPECT_EQ(p.taskState(2).at("currentPlace"), 1);
}

// Six players compete for five places, so one is left over to meet the full state.
TEST(SevenDay, PlacesRunOutPerGameServerAndAFullBagTakesNone) {
    TestService ts;
    std::vector<std::unique_ptr<Player>> players;
    // Task 7 (level 40) has five places.
    for (int n = 0; n < 6; ++n)
        players.push_back(std::make_unique<Player>(ts, "满级" + std::to_string(n),
                                                   [](json& record, json&) { level(record, 40); }));
    // The first one's bag is full: refused, and its place stays free.
    ts.editRole(players[0]->roleId, [](json& record, json& state) {
        // A capacity equal to the number of pieces held leaves no free slot for another one.
        record["packageCapacity"] = state["equipBag"].size();
    });
    // The edit above restarted the service, so all players have to enter again before they can
    // claim.
    for (auto& p : players) p->role();
    EXPECT_EQ(TestClient::errorCode(players[0]->task(7, 2411)), "3005");
    EXPECT_EQ(players[0]->taskState(7).at("currentPlace"), 0);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(TestClient::errorCode(players[n]->task(7, 2413)), "") << n;
    // This player's bag is still full, yet the code changes from 3005 to 3203: the places are
    // checked before the bag.
    EXPECT_EQ(players[0]->taskState(7), (json{{"id", 7}, {"currentPlace", 5}, {"state", 2}}));
    EXPECT_EQ(TestClient::errorCode(players[0]->task(7, 2411)), "3203");
}

TEST(OpeningAwards, SpendingInTheWindowOpensItsRowsOnce) {
    TestService ts;
    Player p(ts, "消费者", [](json& record, json&) { record["gem"] = 1000; });
    EXPECT_EQ(TestClient::errorCode(p.award(13, 0)), "3202");
    // Twelve pieces cost 120 gems together, which is the amount expected in both the opening
    // figure and the role's total below.
    ASSERT_EQ(TestClient::errorCode(p.call("buyItem", {{"mallItemId", 1020}, {"count", 12}})), "");
    const json figures = TestClient::change(p.data(), "openActFigures");
    EXPECT_EQ(figures, (json{{"rechargeDay", 0}, {"rechargeAmount", 0}, {"consumeAmount", 120}}));
    EXPECT_EQ(p.role().at("totalCost"), 120);

    json claimed = p.award(13, 0);
    EXPECT_EQ(TestClient::eventNames(claimed).front(), "Get_OpenAct_Award");
    EXPECT_EQ(TestClient::errorCode(p.award(13, 0)), "3201");
    // Row 14 is still out of reach with 120 gems spent.
    EXPECT_EQ(TestClient::errorCode(p.award(14, 0)), "3202");
    // The list holds the claimed row alone; the refused claim on row 14 left no entry.
    EXPECT_EQ(TestClient::change(p.data(), "openActStatuList"),
              (json::array({{{"id", 13}, {"state", 1}}})));

    // Past six days spending no longer counts for the events.
    ts.setNow(kOpened + 6 * kDay);
    ASSERT_EQ(TestClient::errorCode(p.call("buyItem", {{"mallItemId", 1020}, {"count", 1}})), "");
    // The purchase itself succeeds, but the figure stays at 120 because the sixth day is over.
    EXPECT_EQ(TestClient::change(p.data(), "openActFigures").at("consumeAmount"), 120);
}

TEST(OpeningAwards, HoldersAreFrozenAfterTwoDaysAndOnlyTheHolderClaimsItsPlace) {
    TestService ts;
    Player top(ts, "第一", [](json& record, json&) { level(record, 50); });
    Player second(ts, "第二", [](json& record, json&) { level(record, 45); });
    // Creating the second player edited a stored role, so the first one has to enter again.
    top.role();
    // Before the window ends the lists are empty and no place is claimed.
    EXPECT_EQ(TestClient::change(top.data(), "openActLevelList"), json::array());
    EXPECT_EQ(TestClient::errorCode(top.award(18, 2411)), "3205");

    // Exactly two days after the opening the window is already over, and the next request for the
    // data freezes the holders.
    ts.setNow(kOpened + 2 * kDay);
    const json holders = TestClient::change(second.data(), "openActLevelList");
    ASSERT_GE(holders.size(), 2u);
    EXPECT_EQ(holders[0], (json{{"rank", 1}, {"roleId", top.roleId}, {"name", "第一"}}));
    EXPECT_EQ(holders[1].at("roleId"), second.roleId);
    // Later levels move nothing.
    ts.editRole(second.roleId, [](json& record, json&) { level(record, 60); });
    // Level 60 would now put this role above the first one's 50, so an unchanged list shows that
    // the places come from the frozen holders.
    second.role();
    top.role();
    EXPECT_EQ(TestClient::change(second.data(), "openActLevelList"), holders);

    // Row 18 belongs to the first place, so the holder of the second is refused, and its own
    // holder still has to choose a piece.
    EXPECT_EQ(TestClient::errorCode(second.award(18, 2411)), "3206");
    EXPECT_EQ(TestClient::errorCode(top.award(18, 0)), "3204");
    json claimed = top.award(18, 2411);
    ASSERT_EQ(TestClient::errorCode(claimed), "");
    EXPECT_EQ(TestClient::change(claimed, "equipMerge").size(), 1u);
    // A row is claimed once whichever piece was chosen, so another item id does not open it again.
    EXPECT_EQ(TestClient::errorCode(top.award(18, 2412)), "3201");
    // The frozen second place still gives row 19 to this role although its level is now the higher
    // one.
    EXPECT_EQ(TestClient::errorCode(second.award(19, 0)), "");
}

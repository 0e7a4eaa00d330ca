// Recharging through the local test payment channel, the VIP gifts and the first-charge
// reward, against the shipped tables: gem tier 102 costs 30 yuan for 300 gems and 30 more,
// doubled at its first purchase; 300 VIP points take a new role to VIP 3. A new role holds
// 50 gems.
#include <gtest/gtest.h>
#include <httplib.h>

#include <future>
#include <thread>

#include "server/net/HttpHosts.h"
#include "server/storage/Database.h"
#include "server/test/support/TestService.h"

using nlohmann::json;
using namespace std::chrono_literals;
using Events = std::vector<std::string>;
using mserver::TestPayment;

namespace {

// Runs a service with its own data directory and one freshly made role for each test, and drives
// it from three sides: the game connection for orders, HTTP for confirmations, and the database
// file for what was really stored.
class ChargeTest : public ::testing::Test {
protected:
    // The lambda sets the payment mode in the options the service starts with, so the mode is
    // fixed for the whole test. The fixtures below differ only in the value they pass here.
    explicit ChargeTest(TestPayment mode = TestPayment::Manual)
        : ts([mode](mserver::Service::Options& o) { o.testPayment = mode; }) {}

    json order(int64_t code, int64_t money) {
        return game->call("createOrder", {{"chargeCode", code}, {"money", money}});
    }
    // The ids of the role's stored orders, oldest first.
    std::vector<std::string> orders() {
        mserver::Database db(ts.dataDir() / "mora.sqlite3");
        // Ordering by rowid lets the tests take orders().back() as the order just placed.
        auto st = db.prepare("SELECT order_id FROM charge_orders WHERE role_id = ? ORDER BY rowid");
        st.bind(1, roleId);
        std::vector<std::string> ids;
        while (st.step()) ids.push_back(st.columnText(0));
        return ids;
    }
    // Gives the HTTP status, or -1 when no response came at all, so a transport failure can't pass
    // for one of the expected statuses.
    int confirm(const std::string& orderId) {
        httplib::Client http("127.0.0.1", ts.service().lookupPort());
        auto res = http.Post("/pay/confirm", json{{"orderId", orderId}}.dump(), "application/json");
        return res ? res->status : -1;
    }
    // Enters the game again and reads the full role from that answer, so it shows what the service
    // now holds and not what earlier pushes claimed.
    json role() { return TestClient::change(ts.enterGame(game, "充值者"), "role"); }
    // The stored role changed while the service is down; the player enters again.
    void edit(const std::function<void(json& record, json& state)>& change) {
        ts.editRole(roleId, change);
        ts.enterGame(game, "充值者");
    }
    // Takes one push off the client, waiting up to two seconds because the push comes apart from
    // any answer. Without one the expectation fails and a null json is returned.
    json pushed() {
        auto push = game->takePush(2000ms);
        EXPECT_TRUE(push);
        return push ? *push : json();
    }

    TestService ts;
    std::unique_ptr<TestClient> game;
    // Members are initialised in the order they are declared, and this initialiser uses both ts
    // and game, so it has to stay below them.
    int64_t roleId = ts.newRole(game, "充值者");
};

TEST_F(ChargeTest, AnOrderStaysOpenUntilConfirmedAndIsCreditedOnce) {
    auto taken = order(102, 30);
    EXPECT_EQ(TestClient::errorCode(taken), "") << taken;
    EXPECT_EQ(TestClient::eventNames(taken), Events{});
    // The wait gives a wrongly sent push time to arrive; checking at once could miss it.
    EXPECT_FALSE(game->takePush(200ms));
    ASSERT_EQ(orders().size(), 1u);
    const std::string id = orders()[0];
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(role().at("gem"), 50) << "nothing before the confirmation";

    EXPECT_EQ(confirm(id), 200);
    const json push = pushed();
    EXPECT_EQ(TestClient::eventNames(push), (Events{"Update_Vip", "Update_Role", "Update_Main"}));
    const json merge = TestClient::change(push, "roleMerge");
    // Only the tier's 300 gems are doubled, not the 30 extra: 50 + 600 + 30 = 680.
    EXPECT_EQ(merge.at("gem"), 50 + 300 * 2 + 30);
    // VIP points and the total charge count the plain 300 gems, neither the doubled sum nor the 30
    // yuan paid.
    EXPECT_EQ(merge.at("vipExp"), 300);
    EXPECT_EQ(merge.at("vip"), 3);
    EXPECT_EQ(merge.at("totalCharge"), 300);
    EXPECT_EQ(merge.at("chargeDouble"), 0);
    EXPECT_EQ(merge.at("chargeFirst"), 1);
    EXPECT_EQ(TestClient::change(push, "orderList"), json::array({102}));

    // A repeated confirmation is a conflict: it sends no push, and the balance below is still 680.
    EXPECT_EQ(confirm(id), 409);
    EXPECT_FALSE(game->takePush(200ms));
    const json after = role();
    EXPECT_EQ(after.at("gem"), 680);
    EXPECT_EQ(after.at("opening").at("recharged"), 300);
}

TEST_F(ChargeTest, ASecondPurchaseOfATierHasNoDoubleAndTheFlagsTurnOnlyOnce) {
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(TestClient::errorCode(order(102, 30)), "");
        ASSERT_EQ(confirm(orders().back()), 200);
        // Taking the push here keeps the next round from reading this round's push as its own.
        pushed();
    }
    // A claimed reward is not offered again by a later recharge.
    edit([](json& record, json&) { record["chargeFirst"] = 0; });
    ASSERT_EQ(TestClient::errorCode(order(101, 6)), "");
    ASSERT_EQ(confirm(orders().back()), 200);
    pushed();
    const json r = role();
    // The first purchase gives 600 + 30, the second 300 + 30, and tier 101 gives 60, which makes
    // 1070 with the starting 50. Tier 101 is not doubled, although this is its first purchase.
    EXPECT_EQ(r.at("gem"), 50 + 630 + 330 + 60);
    // The points are 300 + 300 + 60, without the doubling or the extra gems.
    EXPECT_EQ(r.at("vipExp"), 660);
    EXPECT_EQ(r.at("vip"), 4);
    EXPECT_EQ(r.at("chargeDouble"), 0);
    EXPECT_EQ(r.at("chargeFirst"), 0);
    // Tier 102 was bought twice but is listed once, in the order of first purchase.
    EXPECT_EQ(TestClient::change(ts.enterGame(game, "充值者"), "orderList"),
              json::array({102, 101}));
}

TEST_F(ChargeTest, RefusedOrdersStoreNothing) {
    struct Case {
        const char* what;
        json args;
        const char* code;
    } cases[] = {
        {"unknown tier", {{"chargeCode", 199}, {"money", 30}}, "3221"},
        {"price not the table's", {{"chargeCode", 102}, {"money", 1}}, "3222"},
        {"family card outside a family", {{"chargeCode", 303}, {"money", 30}}, "3115"},
        {"no price", {{"chargeCode", 102}}, "2009"},
        {"text code", {{"chargeCode", "102"}, {"money", 30}}, "2009"},
    };
    // The trace puts the case's name into a failure message, since all cases share one expectation
    // line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TestClient::errorCode(game->call("createOrder", c.args)), c.code);
    }
    // Checked after the whole loop, so one stored order from any of the cases fails the test.
    EXPECT_TRUE(orders().empty());
}

TEST_F(ChargeTest, TheConfirmationTakesOnlyWellFormedKnownIdsFromThisMachine) {
    // Thirty-two times 'a' has the right form but names no order, hence 404 and not the 400 of the
    // malformed ids below.
    EXPECT_EQ(confirm(std::string(32, 'a')), 404);
    // These are an empty id, a short one, one of the right length with a wrong letter, one
    // character too many, and the right length ending in a quote.
    for (const std::string& bad : std::vector<std::string>{
             "", "abc", std::string(32, 'G'), std::string(33, 'a'), std::string(31, 'a') + "'"})
        EXPECT_EQ(confirm(bad), 400) << bad;
    httplib::Client http("127.0.0.1", ts.service().lookupPort());
    // The path exists but answers only to POST, so a GET gets 405 and not 404.
    auto get = http.Get("/pay/confirm");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 405);
    auto notJson = http.Post("/pay/confirm", "orderId=1", "text/plain");
    ASSERT_TRUE(notJson);
    EXPECT_EQ(notJson->status, 400);

    // The address check is called directly because the test's own HTTP requests all come from
    // 127.0.0.1. Any 127.x.x.x address counts as local, also when written as an IPv4-mapped IPv6
    // address.
    for (const char* peer : {"127.0.0.1", "127.3.2.1", "::1", "::ffff:127.0.0.1"})
        EXPECT_TRUE(mserver::HttpHosts::loopbackPeer(peer)) << peer;
    for (const char* peer :
         {"10.0.0.1", "192.168.1.7", "::ffff:10.0.0.1", "fe80::1", "1.127.0.0", ""})
        EXPECT_FALSE(mserver::HttpHosts::loopbackPeer(peer)) << peer;
}

TEST_F(ChargeTest, TwoConfirmationsAtOnceCreditOnce) {
    ASSERT_EQ(TestClient::errorCode(order(105, 328)), "");
    const std::string id = orders()[0];
    std::promise<void> go;
    // A shared future can be waited on by both threads, so one set_value releases them together
    // and their requests overlap as far as possible.
    std::shared_future<void> start = go.get_future().share();
    // The async policy is needed: a deferred task would run only inside get(), one after the
    // other, and nothing would race.
    auto one = std::async(std::launch::async, [&] {
        start.wait();
        return confirm(id);
    });
    auto two = std::async(std::launch::async, [&] {
        start.wait();
        return confirm(id);
    });
    go.set_value();
    std::vector<int> statuses = {one.get(), two.get()};
    // Either thread may win, so the statuses are sorted before they are compared.
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (std::vector<int>{200, 409}));
    // One credit of the first purchase makes 50 + 6560 + 500 = 7110; a second credit would show
    // here even if the statuses were right.
    EXPECT_EQ(role().at("gem"), 50 + 3280 * 2 + 500);
}

TEST_F(ChargeTest, AnAbsentRoleFindsItsDeliveryAtItsNextEntry) {
    ASSERT_EQ(TestClient::errorCode(order(102, 30)), "");
    // Dropping the client leaves no connection to push to. The confirmation must still succeed and
    // store the credit, which the next entry then shows.
    game.reset();
    ASSERT_EQ(confirm(orders()[0]), 200);
    auto entered = ts.enterGame(game, "充值者");
    EXPECT_EQ(TestClient::change(entered, "role").at("gem"), 680);
    EXPECT_EQ(TestClient::change(entered, "role").at("vip"), 3);
    EXPECT_EQ(TestClient::change(entered, "orderList"), json::array({102}));
}

class AutoChargeTest : public ChargeTest {
protected:
    AutoChargeTest() : ChargeTest(TestPayment::Auto) {}
};

// The answer to the order carries no events even in this mode; the credit comes as a separate
// push. The later confirmation finds the order already credited and gets 409.
TEST_F(AutoChargeTest, TheOrderIsCreditedAsSoonAsItIsStored) {
    EXPECT_EQ(TestClient::eventNames(order(102, 30)), Events{});
    const json push = pushed();
    EXPECT_EQ(TestClient::change(push, "roleMerge").at("gem"), 680);
    EXPECT_EQ(confirm(orders()[0]), 409);
}

class ClosedChargeTest : public ChargeTest {
protected:
    ClosedChargeTest() : ChargeTest(TestPayment::Off) {}
};

// The id is well formed, and the manual mode answers 404 to it, so the 403 shows that the closed
// channel is checked before the order is looked up.
TEST_F(ClosedChargeTest, NoOrderIsTakenAndNoneConfirmed) {
    EXPECT_EQ(TestClient::errorCode(order(102, 30)), "3220");
    EXPECT_TRUE(orders().empty());
    EXPECT_EQ(confirm(std::string(32, 'a')), 403);
}

TEST_F(ChargeTest, VipGiftsSellOnceFromTheRoleLevelDown) {
    edit([](json& record, json&) {
        record["vip"] = 1;
        record["gem"] = 1000;
    });
    auto list = game->call("getVipItemList");
    EXPECT_EQ(TestClient::eventNames(list), Events{"Update_Vip"});
    EXPECT_EQ(TestClient::change(list, "vipBought"), json::array());

    EXPECT_EQ(TestClient::errorCode(game->call("buyVipItem", {{"itemId", 1102}})), "3225");
    EXPECT_EQ(TestClient::errorCode(game->call("buyVipItem", {{"itemId", 1020}})), "3224");
    EXPECT_EQ(TestClient::errorCode(game->call("buyVipItem", {{"itemId", "1101"}})), "2009");

    auto bought = game->call("buyVipItem", {{"itemId", 1101}});
    ASSERT_EQ(TestClient::errorCode(bought), "") << bought;
    EXPECT_EQ(TestClient::eventNames(bought),
              (Events{"Get_Item", "Update_Tools", "Update_Role", "Update_Main"}));
    EXPECT_EQ(TestClient::change(bought, "vipBought"), json::array({1}));
    // Exactly 150 gems are gone from the full 1000, so the three refused purchases above cost
    // nothing.
    EXPECT_EQ(TestClient::change(bought, "roleMerge").at("gem"), 1000 - 150);
    EXPECT_EQ(TestClient::change(bought, "toolsMerge"),
              (json{{{"toolsId", 1101}, {"quantity", 1}}}));
    // The role still has 850 gems, so it is the recorded purchase that stops this one and not the
    // price.
    EXPECT_EQ(TestClient::errorCode(game->call("buyVipItem", {{"itemId", 1101}})), "3226");

    edit([](json& record, json&) { record["gem"] = 49; });
    EXPECT_EQ(TestClient::errorCode(game->call("buyVipItem", {{"itemId", 1100}})), "3001");
    // The purchase that failed for lack of gems left no mark: only level 1 is listed as bought.
    EXPECT_EQ(TestClient::change(game->call("getVipItemList"), "vipBought"), json::array({1}));
}

TEST_F(ChargeTest, TheFirstChargeRewardIsClaimedOnceWithRoomForIt) {
    EXPECT_EQ(TestClient::errorCode(game->call("getFirstCharge")), "3227");
    // The flag is set once here and stays 1 through both refusals, since the claim at the end
    // succeeds without setting it again.
    edit([](json& record, json&) {
        record["chargeFirst"] = 1;
        record["soulCapacity"] = 0;
    });
    EXPECT_EQ(TestClient::errorCode(game->call("getFirstCharge")), "3076");
    edit([](json& record, json& state) {
        record["soulCapacity"] = 10;
        record["packageCapacity"] = 0;
        // The equipment bag is emptied as well, so the refusal comes from the capacity of 0 alone
        // and not from pieces already held.
        state["equipBag"] = json::array();
    });
    EXPECT_EQ(TestClient::errorCode(game->call("getFirstCharge")), "3005");
    edit([](json& record, json&) { record["packageCapacity"] = 50; });

    auto claimed = game->call("getFirstCharge");
    ASSERT_EQ(TestClient::errorCode(claimed), "") << claimed;
    EXPECT_EQ(TestClient::eventNames(claimed),
              (Events{"Get_Item", "Update_Equip", "Update_Soul", "Update_Role", "Update_Main"}));
    // The whole merge is compared, so the claim may change no other field of the role.
    EXPECT_EQ(TestClient::change(claimed, "roleMerge"), (json{{"chargeFirst", 0}}));
    EXPECT_EQ(TestClient::change(claimed, "equipMerge")[0].at("equipId"), 101);
    EXPECT_EQ(TestClient::change(claimed, "soulBag").back().at("soulId"), 833);
    // A claimed reward gives the same code as one never earned, because both cases leave the flag
    // at 0.
    EXPECT_EQ(TestClient::errorCode(game->call("getFirstCharge")), "3227");
}

}  // namespace

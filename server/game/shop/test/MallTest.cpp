// The mall: what a role may still buy today, purchases paid in gems, the refusals, and the
// shipped catalogue.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>

#include "server/Service.h"
#include "server/game/DailyReset.h"
#include "server/game/GameConfig.h"
#include "server/game/StoredJson.h"
#include "server/game/role/Wallet.h"
#include "server/game/shop/MallRules.h"
#include "server/storage/Storage.h"
#include "server/test/support/TestService.h"

using mserver::Answer;
using mserver::Request;
using mserver::RoleRow;
using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

// 2023-11-14 22:13:20 UTC, 06:13:20 on the 15th at the server's UTC+8.
constexpr int64_t kNow = 1700000000;
// One day in seconds.
constexpr int64_t kDay = 86400;
// The last second of that server day, 2023-11-15 15:59:59 UTC.
constexpr int64_t kDayEnd = 1700063999;

// The events of a purchase that went through. Tests compare the whole list, so the order counts as
// well.
const Events kBought = {"Buy_Item",     "Buy_Item_Count", "Get_Item_Msg",
                        "Update_Tools", "Update_Role",    "Update_Main"};

// A catalogue of stones (10 gems, 5 a day), a dear drug whose price times a count leaves 32
// bits, and rows the mall may not sell: no limit, a negative price, an id given twice.
class MallRulesTest : public ::testing::Test {
protected:
    // Writes a small configuration into a fresh directory and loads it as the service would.
    // Failures throw because the fatal gtest assertions cannot be used in a constructor.
    MallRulesTest() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mora-mall-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so dir_ must be taken from
        // pattern after the call.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before load reads them.
        std::ofstream(dir_ / "skill.json") << "[]";
        std::ofstream(dir_ / "levelexp.json") << R"([{"level":1,"exp":100}])";
        std::ofstream(dir_ / "mall.json") << json::array({
            {{"id", 1020}, {"price", 10}, {"buyLimit", 5}},
            {{"id", 1025}, {"price", INT32_MAX}, {"buyLimit", 10}},
            {{"id", 1030}, {"price", 40}, {"buyLimit", 0}},
            {{"id", 1031}, {"price", -5}, {"buyLimit", 3}},
            {{"id", 1020}, {"price", 1}, {"buyLimit", 99}},
        });
        std::string error;
        config_ = mserver::GameConfig::load(dir_, error);
        if (!config_) throw std::runtime_error(error);
        // 28800 seconds are 8 hours, which puts the day change at 16:00 UTC.
        daily_ = mserver::DailyReset::fromJson({{"utcOffsetSeconds", 28800}}, error);
        if (!daily_) throw std::runtime_error(error);
    }
    ~MallRulesTest() override {
        std::error_code ec;
        // The error_code overload does not throw on a file system error, which matters in a
        // destructor.
        std::filesystem::remove_all(dir_, ec);
    }

    // The gold of 7 is there to show that a purchase leaves the rest of the record alone. The row
    // is not stored anywhere: the rules work on it directly.
    static RoleRow role(int64_t gem, json tools = json::array()) {
        RoleRow row;
        row.roleId = 1;
        row.record = json{{"gem", gem}, {"gold", 7}}.dump();
        row.state = json{{"tools", std::move(tools)}}.dump();
        return row;
    }
    // Runs the purchase on row in place, so later calls with the same row see its effects. The
    // answer is parsed back from its wire line, and the tests therefore check what a client would
    // receive.
    json buy(RoleRow& row, const json& args, int64_t now, bool& changed) const {
        Request request;
        request.op = "buyItem";
        request.seq = 3;
        request.args = args;
        Answer answer(request.seq);
        // On a game server opened long before: no opening spending.
        changed = rules().buyItem(request, row, mserver::Wallet::When{now, 0}, answer);
        return json::parse(answer.toLine());
    }
    // Shorthand for tests that judge a purchase by its answer and do not need the changed flag.
    json buy(RoleRow& row, int id, int count, int64_t now = kNow) const {
        bool changed = false;
        return buy(row, {{"mallItemId", id}, {"count", count}}, now, changed);
    }
    // Asks through openShop instead of purchasesLeft, so the "hadBuy" change itself is covered as
    // well.
    json left(const RoleRow& row, int64_t now = kNow) const {
        Answer answer(1);
        rules().openShop(row, now, answer);
        return TestClient::change(json::parse(answer.toLine()), "hadBuy");
    }
    // Rows stand in catalogue order, and the rows that may not be sold must not appear.
    static json leftRows(int stones, int drugs) {
        return json::array({{{"mallItemId", 1020}, {"leftNumber", stones}},
                            {{"mallItemId", 1025}, {"leftNumber", drugs}}});
    }
    // MallRules keeps references to the configuration and the daily reset, so the result must not
    // outlive the fixture. Both optionals are filled, since the constructor throws otherwise.
    mserver::MallRules rules() const { return mserver::MallRules(*config_, *daily_); }

    std::filesystem::path dir_;
    std::optional<mserver::GameConfig> config_;
    std::optional<mserver::DailyReset> daily_;
};

TEST_F(MallRulesTest, TheCatalogueSellsOnlyRowsWithALimit) {
    // Of the five rows written, 1030 with limit 0, 1031 with price -5 and the second 1020 drop
    // out.
    ASSERT_EQ(config_->mall().size(), 2u);
    EXPECT_EQ(config_->mallOffer(1020)->price, 10) << "the first row of an id wins";
    EXPECT_EQ(config_->mallOffer(1030), nullptr);
    EXPECT_EQ(config_->mallOffer(1031), nullptr);
    EXPECT_EQ(left(role(0)), leftRows(5, 10));
}

TEST_F(MallRulesTest, APurchaseSpendsGemsCreditsTheStackAndCountsDown) {
    // 3 stones at 10 gems cost 30 of the 100, and the stack goes from 2 to 5.
    RoleRow row = role(100, json::array({{{"toolsId", 1020}, {"quantity", 2}}}));
    bool changed = false;
    json answer = buy(row, {{"mallItemId", 1020}, {"count", 3}}, kNow, changed);
    ASSERT_TRUE(changed) << answer;
    EXPECT_EQ(TestClient::eventNames(answer), kBought);
    // The message ends in the item id and the count bought, here 3, not the new size of the stack.
    EXPECT_EQ(answer["events"][2]["message"], "1#1020|3");
    EXPECT_EQ(TestClient::change(answer, "roleMerge"), json({{"gem", 70}, {"totalCost", 30}}));
    EXPECT_EQ(TestClient::change(answer, "toolsMerge"),
              json::array({{{"toolsId", 1020}, {"quantity", 5}}}));
    EXPECT_EQ(TestClient::change(answer, "hadBuy"), leftRows(2, 10));
    // The spend counts in the role's total too.
    EXPECT_EQ(json::parse(row.record), json({{"gem", 70}, {"gold", 7}, {"totalCost", 30}}));
    EXPECT_EQ(left(row), leftRows(2, 10));

    // The last two, onto a stack the role did not have yet.
    answer = buy(row, 1020, 2);
    EXPECT_EQ(TestClient::eventNames(answer), kBought);
    EXPECT_EQ(TestClient::change(answer, "toolsMerge"),
              json::array({{{"toolsId", 1020}, {"quantity", 7}}}));
    // 5 a day less 3 and 2 leaves none.
    EXPECT_EQ(left(row), leftRows(0, 10));
    // The role still has 50 gems, enough for a stone at 10, so it is the limit that refuses.
    EXPECT_EQ(TestClient::errorCode(buy(row, 1020, 1)), "3080");

    // A new role with an empty bag, so the purchase has to create the stack.
    row = role(100);
    answer = buy(row, 1020, 1);
    EXPECT_EQ(TestClient::change(answer, "toolsMerge"),
              json::array({{{"toolsId", 1020}, {"quantity", 1}}}));
}

TEST_F(MallRulesTest, TheCountsStartAgainAtTheServersDayChange) {
    RoleRow row = role(1000);
    // kDayEnd - kDay + 1 is the first second of the server day that kDayEnd closes. Buying all 5
    // there and asking at kDayEnd spans the whole day.
    ASSERT_EQ(TestClient::eventNames(buy(row, 1020, 5, kDayEnd - kDay + 1)), kBought);
    EXPECT_EQ(left(row, kDayEnd), leftRows(0, 10)) << "the same day at UTC+8";
    EXPECT_EQ(TestClient::errorCode(buy(row, 1020, 1, kDayEnd)), "3080");
    // One second later a new server day begins and the full limit is back, with nothing having
    // touched the row in between.
    EXPECT_EQ(left(row, kDayEnd + 1), leftRows(5, 10));
    ASSERT_EQ(TestClient::eventNames(buy(row, 1020, 4, kDayEnd + 1)), kBought);
    EXPECT_EQ(left(row, kDayEnd + 1), leftRows(1, 10));
    // 5 and 4 stones cost 90 of the 1000 gems, and the refused purchase between them cost nothing.
    EXPECT_EQ(json::parse(row.record)["gem"], 910);
}

TEST_F(MallRulesTest, RefusalsChangeNothing) {
    // The values are picked to catch near misses. 4294967297 is 2^32 + 1 and would pass as a count
    // of 1 if cut to 32 bits, and 5 stones cost 50 where the role holds 49.
    struct Case {
        const char* what;
        json args;
        int64_t gem;
        const char* code;
    } cases[] = {
        {"count 0", {{"mallItemId", 1020}, {"count", 0}}, 100, "2009"},
        {"negative count", {{"mallItemId", 1020}, {"count", -2}}, 100, "2009"},
        {"count as text", {{"mallItemId", 1020}, {"count", "1"}}, 100, "2009"},
        {"no count", {{"mallItemId", 1020}}, 100, "2009"},
        {"count past 32 bits", {{"mallItemId", 1020}, {"count", 4294967297LL}}, 100, "2009"},
        {"fractional id", {{"mallItemId", 1020.5}, {"count", 1}}, 100, "2009"},
        {"unknown id", {{"mallItemId", 9999}, {"count", 1}}, 100, "3018"},
        {"a row without a limit", {{"mallItemId", 1030}, {"count", 1}}, 100, "3018"},
        {"a row with a negative price", {{"mallItemId", 1031}, {"count", 1}}, 100, "3018"},
        {"more than is left", {{"mallItemId", 1020}, {"count", 6}}, 100, "3080"},
        {"gems short by one", {{"mallItemId", 1020}, {"count", 5}}, 49, "3001"},
        // INT32_MAX x 3 wraps to a small number in 32 bits.
        {"a price past 32 bits", {{"mallItemId", 1025}, {"count", 3}}, INT32_MAX, "3001"},
        {"negative gems", {{"mallItemId", 1020}, {"count", 1}}, -50, "3001"},
    };
    for (const auto& c : cases) {
        // The role already owns the item, so a refusal that still credited the stack would show in
        // the state.
        RoleRow row = role(c.gem, json::array({{{"toolsId", 1020}, {"quantity", 2}}}));
        const RoleRow before = row;
        // Starts as true, so the false expected below has to come from buyItem.
        bool changed = true;
        json answer = buy(row, c.args, kNow, changed);
        EXPECT_EQ(TestClient::errorCode(answer), c.code) << c.what;
        EXPECT_EQ(TestClient::eventNames(answer), Events{"Error_Info"}) << c.what;
        EXPECT_TRUE(answer.at("changes").empty()) << c.what;
        EXPECT_FALSE(changed) << c.what;
        // The stored text itself is compared, so a refusal may not even rewrite the JSON.
        EXPECT_EQ(row.record, before.record) << c.what;
        EXPECT_EQ(row.state, before.state) << c.what;
    }
}

TEST(Wallet, PricesInSixtyFourBitsAndPaysOnlyWhatIsHeld) {
    // The square of INT32_MAX is about 4.6e18 and fits in 64 bits, whose limit is about 9.2e18.
    EXPECT_EQ(mserver::Wallet::cost(INT32_MAX, INT32_MAX), int64_t{INT32_MAX} * INT32_MAX);
    // A product past 64 bits gives no cost at all instead of a wrapped one.
    EXPECT_EQ(mserver::Wallet::cost(INT64_MAX, 2), std::nullopt);
    EXPECT_EQ(mserver::Wallet::cost(-1, 2), std::nullopt);
    EXPECT_EQ(mserver::Wallet::cost(5, -2), std::nullopt);

    const mserver::Wallet::When late{100 * 86400, 0};
    json record = {{"gem", 30}};
    EXPECT_FALSE(mserver::Wallet::spendGems(record, 31, late));
    // Subtracting a negative amount would add gems, so it is refused.
    EXPECT_FALSE(mserver::Wallet::spendGems(record, -1, late));
    EXPECT_EQ(record["gem"], 30);
    EXPECT_TRUE(mserver::Wallet::spendGems(record, 30, late));
    EXPECT_EQ(record["gem"], 0);
    // A record without "gem" counts as holding 0: it can pay 0 but not 1.
    json none = json::object();
    EXPECT_TRUE(mserver::Wallet::spendGems(none, 0, late));
    EXPECT_FALSE(mserver::Wallet::spendGems(none, 1, late));
}

// What the client's screens spend comes from the mall, and every item it sells has a daily
// limit and a tools row to show.
TEST(MallCatalogue, TheShippedTableSellsWhatTheScreensSpend) {
    const auto dir = mserver::Service::defaultConfigDir();
    std::string error;
    auto config = mserver::GameConfig::load(dir, error);
    ASSERT_TRUE(config) << error;
    auto rows = mserver::StoredJson::file(dir / "mall.json");
    ASSERT_TRUE(rows && rows->is_array());
    // Loading leaves out rows that may not be sold, as the fixture's catalogue shows, so equal
    // sizes mean that every shipped row is accepted.
    EXPECT_EQ(config->mall().size(), rows->size()) << "a row the service does not sell";

    auto toolsRows = mserver::StoredJson::file(dir / "tools.json");
    ASSERT_TRUE(toolsRows && toolsRows->is_array());
    // buyItem credits the mall's id as a toolsId, so an item without a tools row would give the
    // role a stack the client cannot describe.
    std::set<int64_t> tools;
    for (const auto& row : *toolsRows) tools.insert(mserver::StoredJson::integer(row, "id"));
    std::set<int> sold;
    for (const auto& offer : config->mall()) {
        EXPECT_TRUE(tools.count(offer.id)) << offer.id;
        // A price of 0 would give the item away, since a cost of 0 can be paid with no gems.
        EXPECT_GT(offer.price, 0) << offer.id;
        sold.insert(offer.id);
    }
    // The check goes one way: the mall must sell these ids and may sell others besides.
    for (int id : {1020, 1021, 1022, 1023, 1026, 1027, 1024, 1030, 1031, 1014, 1016, 1025, 1071,
                   1072, 1073, 1074, 1075, 1076})
        EXPECT_TRUE(sold.count(id)) << id;
}

// The purchases left of the first soul fragment in an open-shop answer; -1 without a row.
int64_t fragmentsLeft(const json& answer) {
    for (const auto& entry : TestClient::change(answer, "hadBuy"))
        if (entry.at("mallItemId") == 1071) return entry.at("leftNumber");
    // Differs from 0, which means that the row is there but the day's limit is used up.
    return -1;
}

// Over the wire: the requests need a role, a new role's 50 gems buy within the day's limit,
// and what was bought is kept with the role.
TEST(MallRequests, AnsweredAndKept) {
    TestService ts;
    std::unique_ptr<TestClient> game;
    // The account has entered but has no character yet, so both requests, registered as needing a
    // role, are refused.
    ts.enterGame(game, "shopper");
    EXPECT_EQ(TestClient::errorCode(game->call("openShop")), "2007");
    EXPECT_EQ(TestClient::errorCode(game->call("buyItem", {{"mallItemId", 1071}, {"count", 1}})),
              "2007");
    auto created = game->call("setCharactor", {{"name", "买家"}, {"job", "02"}, {"sex", "F"}});
    ASSERT_EQ(TestClient::eventNames(created), Events{"Start_Main"});
    ASSERT_EQ(TestClient::change(created, "role").at("gem"), 50);

    auto opened = game->call("openShop");
    ASSERT_EQ(TestClient::eventNames(opened), Events{"Open_Shop"});
    // The number of items in the shipped catalogue, to be changed here when rows are added or
    // removed.
    ASSERT_EQ(TestClient::change(opened, "hadBuy").size(), 23u);
    ASSERT_EQ(fragmentsLeft(opened), 3);

    // Uses up the day's limit of 3. The fragments cost 10 gems apiece, so 30 of the 50 go and 20
    // stay.
    auto bought = game->call("buyItem", {{"mallItemId", 1071}, {"count", 3}});
    ASSERT_EQ(TestClient::eventNames(bought), kBought) << bought;
    EXPECT_EQ(TestClient::change(bought, "roleMerge"), json({{"gem", 20}, {"totalCost", 30}}));
    // The 20 gems left would pay for one more, so this refusal comes from the limit. The next one
    // answers 3001, so there it is the gems that fall short.
    EXPECT_EQ(TestClient::errorCode(game->call("buyItem", {{"mallItemId", 1071}, {"count", 1}})),
              "3080");
    EXPECT_EQ(TestClient::errorCode(game->call("buyItem", {{"mallItemId", 1020}, {"count", 3}})),
              "3001");

    // Drops the client before the service it is connected to goes down.
    game.reset();
    ts.restart();
    auto entered = ts.enterGame(game, "shopper");
    EXPECT_EQ(TestClient::change(entered, "role").at("gem"), 20);
    EXPECT_EQ(TestClient::change(entered, "tools"),
              json::array({{{"toolsId", 1071}, {"quantity", 3}}}));
    // The day's count is part of the role's state, so a restart does not give the purchases back.
    EXPECT_EQ(fragmentsLeft(game->call("openShop")), 0);
    // A step of exactly one day lands on the next server day whatever the time was before.
    ts.advance(kDay);
    EXPECT_EQ(fragmentsLeft(game->call("openShop")), 3);
}

}  // namespace

// What the hub reads from an entered role: the server's opening time, the VIP gifts bought,
// the charge and badge flags, and "Update_Role" and "Update_Main" raised once by every answer
// that changes the role.
#include <gtest/gtest.h>

#include "server/net/Answer.h"
#include "server/test/support/TestService.h"

using mserver::Answer;
using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

json eventsOf(const Answer& answer) {
    return json::parse(answer.toLine()).at("events");
}

}  // namespace

TEST(HubReads, EnteringCarriesTheOpeningTimeVipGiftsAndFlags) {
    TestService ts;
    std::unique_ptr<TestClient> game;
    ts.enterGame(game, "hubreader");
    auto created = game->call("setCharactor", {{"name", "看板"}, {"job", "02"}, {"sex", "F"}});
    ASSERT_EQ(TestClient::eventNames(created), Events{"Start_Main"});

    // The service opened its servers at its first start, on its clock.
    EXPECT_EQ(TestClient::change(created, "serverOpenTime"), TestService::kNow);
    EXPECT_EQ(TestClient::change(created, "serverTime"), TestService::kNow);
    EXPECT_EQ(TestClient::change(created, "vipBought"), json::array());

    json role = TestClient::change(created, "role");
    // A new role has the first-charge offer open, the day's free lottery draw and nothing to
    // claim.
    EXPECT_EQ(role.at("chargeDouble"), 1);
    EXPECT_EQ(role.at("chargeFirst"), 0);
    EXPECT_EQ(role.at("newLuck"), 1);
    for (const char* flag : {"newAchieve", "newActivity", "newMail"})
        EXPECT_EQ(role.at(flag), 0) << flag;
    EXPECT_EQ(role.at("extend").at("online_gift"), "0");
    EXPECT_EQ(role.at("extend").at("online_gift_time"), std::to_string(TestService::kNow));

    // Entering again loads the same role without announcing a change.
    TestClient again(ts.gamePort());
    TestClient login(ts.service().loginPort());
    auto entered = again.call("enter", TestClient::enterArgs(ts.loginAs(login, "hubreader")));
    EXPECT_EQ(TestClient::eventNames(entered), Events{"Start_Main"});
    EXPECT_EQ(TestClient::change(entered, "serverOpenTime"), TestService::kNow);
}

TEST(HubReads, RoleChangesRaiseUpdateRoleThenUpdateMainOnce) {
    struct Case {
        const char* what;
        Answer answer;
        Events events;
    } cases[] = {
        {"merge",
         Answer(3).change("roleMerge", {{"gold", 9}}).event("Start_Battle"),
         {"Start_Battle", "Update_Role", "Update_Main"}},
        {"whole record",
         Answer(4).change("role", json::object()).event("Update_Wear"),
         {"Update_Wear", "Update_Role", "Update_Main"}},
        {"hub redraw raised already",
         Answer(8).change("roleMerge", {{"gem", 1}}).event("Update_Main").event("Update_Equip"),
         {"Update_Role", "Update_Main", "Update_Equip"}},
        {"raised already",
         Answer(0).change("roleMerge", {{"gem", 1}}).event("Update_Role").event("Update_Main"),
         {"Update_Role", "Update_Main"}},
        {"role load", Answer(5).loadRole(json::object()).event("Start_Main"), {"Start_Main"}},
        {"no role",
         Answer(6).change("tools", json::array()).event("Update_Tools"),
         {"Update_Tools"}},
        {"refusal", Answer(7).error(3000), {"Error_Info"}},
    };
    for (const auto& c : cases) {
        Events names;
        for (const auto& e : eventsOf(c.answer)) names.push_back(e.at("name"));
        EXPECT_EQ(names, c.events) << c.what;
    }
}

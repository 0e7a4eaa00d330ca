// Exploring the PK cities through the game server: starting one for the option's gems,
// speeding it up by the service's clock, collecting its rolled reward once, and the
// refusals that change nothing.
#include <gtest/gtest.h>

#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

// The optional more is spliced in right after the role id, so it has to bring its own leading
// comma and line break, as start does.
std::string package(int64_t role, const std::string& more = "") {
    return "{\n\"role_id\":" + std::to_string(role) + more + "\n}\n";
}

std::string start(int64_t role, int mapId, int type) {
    return package(
        role, ",\n\"map_id\":" + std::to_string(mapId) + ",\n\"type\":" + std::to_string(type));
}

class ExplorationFeatureTest : public ::testing::Test {
protected:
    // Runs before each test, after the members below are set up. Level 10 and power 1200 are
    // enough for city 111, and 100 gems pay for the options the tests start.
    ExplorationFeatureTest() {
        hold([](json& record, json&) {
            record["level"] = 10;
            record["power"] = 1200;
            record["gem"] = 100;
        });
    }
    // Edits the stored role, then enters the game again, so the next request comes from a role in
    // play.
    void hold(const std::function<void(json& record, json& state)>& edit) {
        ts.editRole(roleId, edit);
        ts.enterGame(game, "探子");
    }
    // Reads through an edit that alters nothing and copies out both halves. It also enters the
    // game again, so a call to it is more than a plain read.
    json stored() {
        json out;
        ts.editRole(roleId, [&](json& record, json& state) {
            out = {{"record", record}, {"state", state}};
        });
        ts.enterGame(game, "探子");
        return out;
    }
    // A missing extend object or key gives "" instead of an exception, so a test then fails on its
    // comparison.
    std::string extend(const json& record, const char* key) {
        return record.value("extend", json::object()).value(key, "");
    }

    // The order matters: roleId's initializer uses both ts and game, so they must be constructed
    // first, and on teardown the client goes before the service.
    TestService ts;
    std::unique_ptr<TestClient> game;
    int64_t roleId = ts.newRole(game, "探子");
};

TEST_F(ExplorationFeatureTest, AStartPaysTheOptionAndSetsTheCityAndItsEndByTheServiceClock) {
    // Option 2 lasts 14400 seconds, which is four hours, and costs 8 gems: 100 - 8 = 92.
    auto answer = game->callPackage(106, start(roleId, 111, 2));
    EXPECT_EQ(answer.value("code", 0), 106) << answer;
    EXPECT_EQ(TestClient::eventNames(answer),
              (Events{"exploration_change", "Update_Role", "Update_Main"}));
    json merge = TestClient::change(answer, "roleMerge");
    EXPECT_EQ(merge["gem"], 92);
    EXPECT_EQ(merge["extend"], (json{{"map", "111"},
                                     {"end_time", std::to_string(TestService::kNow + 14400)},
                                     {"finish", "0"}}));
    // The answer alone would not show that the payment was saved, so the role is read back from
    // storage.
    json role = stored()["record"];
    EXPECT_EQ(role["gem"], 92);
    EXPECT_EQ(extend(role, "map"), "111");
}

TEST_F(ExplorationFeatureTest, ASpeedUpCostsAGemPerStartedTwoMinutesAndEndsItNow) {
    // The price is the remaining time divided by 120 and rounded up: 7200 / 120 = 60, 121 seconds
    // already begin a second gem, and 120 are exactly one.
    struct Case {
        int64_t left, price;
    } cases[] = {{7200, 60}, {121, 2}, {120, 1}};
    // Each case starts its own exploration at the time that leaves c.left seconds.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        // The gems go back to 100 in each case, so one case's price does not carry into the next.
        hold([&](json& record, json&) {
            record["gem"] = 100;
            record["extend"]["map"] = "111";
            record["extend"]["finish"] = "0";
            record["extend"]["end_time"] = std::to_string(ts.now() + c.left);
        });
        auto answer = game->callPackage(107, package(roleId));
        EXPECT_EQ(answer.value("code", 0), 107) << answer;
        json merge = TestClient::change(answer, "roleMerge");
        EXPECT_EQ(merge["gem"], 100 - c.price);
        // A speed-up moves the end to the present and keeps the exploration, whose reward still
        // has to be collected with 108.
        EXPECT_EQ(merge["extend"]["end_time"], std::to_string(ts.now()));
        EXPECT_EQ(TestClient::eventNames(answer),
                  (Events{"exploration_change", "Update_Role", "Update_Main"}));
    }
}

TEST_F(ExplorationFeatureTest, ACollectionRollsOncePerStartedHourCreditsTheToolsAndEndsIt) {
    // Option 1 has run out once the clock moves on by 7200 seconds, and its two started hours give
    // two rolls.
    game->callPackage(106, start(roleId, 111, 1));
    ts.advance(7200);
    auto answer = game->callPackage(108, package(roleId));
    EXPECT_EQ(answer.value("code", 0), 108) << answer;
    EXPECT_EQ(TestClient::eventNames(answer),
              (Events{"Update_Exploration", "exploration_change", "Update_Tools", "Update_Role",
                      "Update_Main"}));
    // The text lists entries as 1#id|count with commas between them. From "1#7|3,1#9|2" the loop
    // below gets 3 of item 7 and 2 of item 9.
    const std::string award = TestClient::change(answer, "message")["text"];
    EXPECT_EQ(TestClient::change(answer, "message")["key"], "Get_Item");
    EXPECT_EQ(TestClient::change(answer, "roleMerge")["extend"]["finish"], "1");

    // Two rolls of city 111's entries, summed by item; the bag holds what the text says.
    std::map<int, int64_t> counted;
    int64_t pieces = 0;
    std::string rest = award;
    while (!rest.empty()) {
        std::size_t comma = rest.find(',');
        std::string entry = rest.substr(0, comma);
        // This has to stop the test at once, because the parsing below skips two characters and
        // would read a wrong id from an entry with another prefix.
        ASSERT_EQ(entry.rfind("1#", 0), 0u) << award;
        int id = std::stoi(entry.substr(2, entry.find('|') - 2));
        // Both rolls may give the same item, which the bag holds as one sum, so the counts are
        // added.
        counted[id] += std::stoll(entry.substr(entry.find('|') + 1));
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }
    json tools = stored()["state"]["tools"];
    for (const auto& [id, count] : counted) {
        // An item absent from the bag stays at 0 and fails the comparison. Equality also relies on
        // the new role holding none of these items beforehand.
        int64_t held = 0;
        for (const auto& s : tools)
            if (s["toolsId"] == id) held = s["quantity"];
        EXPECT_EQ(held, count) << id;
        pieces += count;
    }
    // Each of 111's entries gives 1 to 5 pieces.
    EXPECT_GE(pieces, 2);
    // Two rolls of at most five pieces each make 10.
    EXPECT_LE(pieces, 10);

    // Once only; then the role may start again.
    EXPECT_EQ(TestClient::errorCode(game->callPackage(108, package(roleId))), "3059");
    EXPECT_EQ(game->callPackage(106, start(roleId, 111, 1)).value("code", 0), 106);
}

// Each row lays its own fault over a role that could otherwise start. The whole record and state
// are compared, so even a partial payment would show.
TEST_F(ExplorationFeatureTest, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        std::function<void(json& record)> seed;
        int code;
        std::string text;
        std::string error;
    };
    // The result is a seed that reads the clock only when it runs. A positive left means still
    // under way; zero or less means ended with the reward uncollected.
    auto running = [this](int64_t left) {
        return [this, left](json& record) {
            record["extend"]["map"] = "111";
            record["extend"]["finish"] = "0";
            record["extend"]["end_time"] = std::to_string(ts.now() + left);
        };
    };
    auto nothing = [](json&) {};
    const Case cases[] = {
        {"another role's id", nothing, 106, start(roleId + 1, 111, 1), "2009"},
        {"a city below the list", nothing, 106, start(roleId, 110, 1), "2009"},
        {"a city above the list", nothing, 106, start(roleId, 119, 1), "2009"},
        {"option 0", nothing, 106, start(roleId, 111, 0), "2009"},
        {"option 4", nothing, 106, start(roleId, 111, 4), "2009"},
        {"too low a level", [](json& r) { r["level"] = 9; }, 106, start(roleId, 111, 1), "3055"},
        {"too little power",
         [](json& r) {
             // Level and power are refused with the same code, so the level is raised here to
             // leave the power as the reason.
             r["level"] = 20;
             r["power"] = 11999;
         },
         106, start(roleId, 112, 1), "3055"},
        {"too few gems", [](json& r) { r["gem"] = 23; }, 106, start(roleId, 111, 3), "3001"},
        {"a start while one runs", running(60), 106, start(roleId, 111, 1), "3056"},
        {"a start while a reward waits", running(0), 106, start(roleId, 111, 1), "3057"},
        {"a speed-up of nothing", nothing, 107, package(roleId), "3058"},
        {"a speed-up of an ended one", running(-5), 107, package(roleId), "3058"},
        {"a speed-up of another role", running(600), 107, package(roleId + 1), "2009"},
        {"a speed-up with too few gems",
         [&](json& r) {
             // 7200 seconds cost 60 gems, so 59 is one short.
             running(7200)(r);
             r["gem"] = 59;
         },
         107, package(roleId), "3001"},
        {"a collection of nothing", nothing, 108, package(roleId), "3059"},
        {"a collection while it runs", running(1), 108, package(roleId), "3059"},
        {"a collection after one",
         [](json& r) {
             // The end lies far in the past, so time alone would allow a collection; finish "1" is
             // what marks the reward as taken.
             r["extend"]["map"] = "111";
             r["extend"]["finish"] = "1";
             r["extend"]["end_time"] = "5";
         },
         108, package(roleId), "3059"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows share one role, so the base values and an empty extend wipe out the previous row's
        // seed. The row's own seed comes last in order to override them.
        hold([&](json& record, json&) {
            record["level"] = 10;
            record["power"] = 1200;
            record["gem"] = 100;
            record["extend"] = json::object();
            c.seed(record);
        });
        json before = stored();
        auto answer = game->callPackage(c.code, c.text);
        EXPECT_EQ(TestClient::errorCode(answer), c.error) << answer;
        EXPECT_EQ(stored(), before);
    }
}

}  // namespace

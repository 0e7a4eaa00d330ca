// The families of a game server: founding with its price and refusals, the directory in the
// server's standing, the own family, and applying.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "server/game/family/FamilyFeature.h"
#include "server/game/family/FamilyTables.h"
#include "server/net/TextRules.h"
#include "server/storage/Storage.h"
#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

// This must equal the founding price the service charges. A purse of 1000 is expected to end at
// 700, and the poor player gets 299, one gem short.
constexpr int64_t kFoundGems = 300;

// One role and its connection to a game server. The same name serves as the login account and the
// role's name.
struct Player {
    std::string name;
    int serverId = 1;
    // Replaced each time the player enters, so a pointer or reference to the client must not be
    // kept across seed().
    std::unique_ptr<TestClient> game;
    int64_t roleId = 0;
};

class FamilyFeatureTest : public ::testing::Test {
protected:
    // Enters first because the role is created over the game connection, then takes the role id
    // from the answer. The returned reference stays valid when more players are added, since the
    // vector holds pointers and only those move.
    Player& newPlayer(const std::string& name, int serverId = 1) {
        players_.push_back(std::make_unique<Player>());
        Player& p = *players_.back();
        p.name = name;
        p.serverId = serverId;
        enter(p);
        auto created = p.game->call("setCharactor", {{"name", name}, {"job", "01"}, {"sex", "M"}});
        p.roleId = TestClient::change(created, "role").at("roleId");
        return p;
    }
    // The login connection lives only for this call; what it returned is handed to a new game
    // connection. Server ids count from 1 and the ports from 0, so server 2 uses gamePorts()[1].
    void enter(Player& p) {
        TestClient login(ts.service().loginPort());
        auto loggedIn = ts.loginAs(login, p.name);
        p.game = std::make_unique<TestClient>(
            ts.service().gamePorts()[static_cast<size_t>(p.serverId - 1)]);
        p.game->call("enter", TestClient::enterArgs(loggedIn, p.serverId));
    }
    // Sets level and gems of roles (and runs more SQL) while the service is down; then every
    // player enters again.
    void seed(const std::vector<std::tuple<Player*, int, int>>& roles,
              const std::function<void(mserver::Storage&)>& more = {}) {
        // The Storage is local to the callback, so the database is closed again before the service
        // comes back up.
        ts.restart([&] {
            mserver::Storage storage(ts.dataDir() / "mora.sqlite3");
            for (const auto& [p, level, gems] : roles) {
                auto row = storage.findRoleById(p->roleId);
                // A failed ASSERT returns from the callback alone: the remaining roles and the
                // extra SQL are skipped, yet the players still enter again below.
                ASSERT_TRUE(row);
                json record = json::parse(row->record);
                record["level"] = level;
                record["gem"] = gems;
                // The level is kept twice, in the JSON record and in the row itself, so both are
                // set to stay in agreement. Gems are written to the record alone.
                row->level = level;
                row->record = record.dump();
                storage.saveRole(*row);
            }
            // Runs after the roles are saved, so its SQL sees their new values. An empty function,
            // the default, is skipped.
            if (more) more(storage);
        });
        // Goes through all players made so far and not just those in the list, so seed({}, sql)
        // also gives everyone a working connection.
        for (auto& p : players_) enter(*p);
    }
    // The name is passed as JSON so that a test can also send a number or null in its place.
    static json found(Player& p, const json& name) {
        return p.game->call("createFamily", {{"name", name}});
    }
    static json directory(Player& p) {
        auto answer = p.game->call("getAllFamilyInfo");
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(TestClient::eventNames(answer), Events{"Get_All_FamilyInfo"});
        return TestClient::change(answer, "familyList");
    }

    // Declared before the players so that it is destroyed after them: the clients close while the
    // service still exists.
    TestService ts;
    std::vector<std::unique_ptr<Player>> players_;
};

// Reads the gems from the stored record, which shows what was really saved and not just what an
// answer claimed. Unlike seed() it does not let the players enter again, so a test calls it after
// its last request.
int64_t savedGems(TestService& ts, const Player& p) {
    int64_t gems = -1;
    ts.restart([&] {
        mserver::Storage storage(ts.dataDir() / "mora.sqlite3");
        gems = json::parse(storage.findRoleById(p.roleId)->record).at("gem").get<int64_t>();
    });
    return gems;
}

TEST(FamilyRules, Names) {
    // Length counts characters, not bytes: two are enough, and the third name has exactly eight,
    // which take 24 bytes in UTF-8. A space inside is allowed.
    for (const char* ok : {"甲乙", "龙腾四海", "八个字的家族名字", "ab", "a b"})
        EXPECT_TRUE(mserver::TextRules::familyName(ok)) << ok;
    // One character is too short and nine are too many. Tab and 0x7f are refused as control
    // characters, and the last entry is a UTF-8 character cut off after two of its three bytes.
    for (const char* bad : {"", "甲", "a", "九个字的家族名字啊", "a\tb", "ab\x7f", "\xe7\x94"})
        EXPECT_FALSE(mserver::TextRules::familyName(bad)) << bad;
}

TEST(FamilyRules, TablesMustHoldLevelsFromOneAndTheFoundingRules) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mora-family-XXXXXX").string();
    // mkdtemp writes the final name into the string itself, so the path may be built from it only
    // afterwards.
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    const std::filesystem::path dir = pattern;
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // load() reads it. Opening truncates, so each case replaces the one before.
    auto write = [&](const char* file, const char* text) { std::ofstream(dir / file) << text; };
    const char* rules = R"({"openLevel": 17, "foundGems": 300})";
    // The refused cases are, in order, a jump from level 1 to 3, a member limit of -1, an empty
    // level list, and rules without foundGems.
    struct Case {
        const char* levels;
        const char* rules;
        bool loads;
    } cases[] = {
        {R"([{"level":1,"limitCount":20,"experience":100},{"level":2,"limitCount":25,"experience":0}])",
         rules, true},
        {R"([{"level":1,"limitCount":20,"experience":100},{"level":3,"limitCount":25,"experience":0}])",
         rules, false},
        {R"([{"level":1,"limitCount":-1,"experience":100}])", rules, false},
        {R"([])", rules, false},
        {R"([{"level":1,"limitCount":20,"experience":0}])", R"({"openLevel": 17})", false},
    };
    for (const Case& c : cases) {
        write("family.json", c.levels);
        write("family_rules.json", c.rules);
        std::string error;
        auto tables = mserver::FamilyTables::load(dir, error);
        EXPECT_EQ(tables.has_value(), c.loads) << c.levels << " " << error;
        // Only the first case loads, so the numbers below are its own. Asking for a level past the
        // last one gives a null pointer.
        if (tables) {
            EXPECT_EQ(tables->level(2)->limitCount, 25);
            EXPECT_EQ(tables->level(3), nullptr);
            EXPECT_EQ(tables->foundGems(), 300);
        }
    }
    std::filesystem::remove_all(dir);
}

TEST_F(FamilyFeatureTest, FoundingTakesItsPriceAndRefusesWhatTheRulesDoNot) {
    Player& a = newPlayer("founderA");
    Player& b = newPlayer("founderB");
    Player& low = newPlayer("lowlevel");
    Player& poor = newPlayer("pooronee");
    // Each player isolates one rule: 17 is the lowest level that may found and 16 just misses it
    // with gems to spare, while the poor one has the level but 299 gems. The second founder can
    // afford the price, so a later refusal cannot come from that.
    seed({{&a, 17, 1000}, {&b, 30, 500}, {&low, 16, 1000}, {&poor, 17, kFoundGems - 1}});

    struct Refusal {
        Player* who;
        json name;
        const char* code;
    } before[] = {
        {&low, "低级家族", "3002"}, {&poor, "穷家族", "3001"},
        {&a, "甲", "3112"},         {&a, "九个字的家族名字啊", "3112"},
        {&a, "换\n行", "3112"},     {&a, 12, "2009"},
        {&a, json(), "2009"},
    };
    // These run before any family exists. A name of the wrong length or with a line break gives
    // 3112, while a value that is no string at all gives 2009.
    for (const Refusal& r : before)
        EXPECT_EQ(TestClient::errorCode(found(*r.who, r.name)), r.code) << r.name.dump();

    auto made = found(a, "龙腾四海");
    EXPECT_EQ(TestClient::eventNames(made),
              (Events{"Create_Family", "Update_Role", "Update_Main"}));
    json merge = TestClient::change(made, "roleMerge");
    // 1000 - 300 = 700, which also shows that this player's earlier refusals cost nothing.
    EXPECT_EQ(merge.at("gem"), 1000 - kFoundGems);
    EXPECT_EQ(merge.at("totalCost"), kFoundGems);
    EXPECT_EQ(merge.at("extend").at("family_name"), "龙腾四海");

    // Both need the family founded above. The founder still has 700 gems and the other 500, so
    // neither is refused for the price.
    struct Refusal after[] = {
        {&a, "第二个家族", "3110"},  // one family per role
        {&b, "龙腾四海", "3111"},    // the name is taken
    };
    for (const Refusal& r : after)
        EXPECT_EQ(TestClient::errorCode(found(*r.who, r.name)), r.code) << r.name.dump();

    // Refusals changed nothing: one family, and only the founder paid.
    ASSERT_EQ(directory(b).size(), 1u);
    // The directory is read before these calls because savedGems() restarts the service. 700 means
    // the founder paid once, not again for the refused second family.
    EXPECT_EQ(savedGems(ts, a), 1000 - kFoundGems);
    EXPECT_EQ(savedGems(ts, b), 500);
    EXPECT_EQ(savedGems(ts, poor), kFoundGems - 1);
}

TEST_F(FamilyFeatureTest, TheDirectoryRanksByLevelExperienceAndAge) {
    Player& a = newPlayer("rankerAA");
    Player& b = newPlayer("rankerBB");
    Player& c = newPlayer("rankerCC");
    Player& viewer = newPlayer("viewerVV");
    seed({{&a, 17, 1000}, {&b, 17, 1000}, {&c, 17, 1000}, {&viewer, 17, 0}});
    // The founding order matters: the first family gets id 1, which the viewer applies to further
    // down.
    for (auto [p, name] : {std::pair{&a, "老家族"}, {&b, "次家族"}, {&c, "强家族"}}) {
        ASSERT_EQ(TestClient::eventNames(found(*p, name)),
                  (Events{"Create_Family", "Update_Role", "Update_Main"}));
        // Moves the clock on so that the families differ in age.
        ts.advance(10);
    }
    // The youngest family has levelled up, the second has more experience than the first.
    seed({}, [](mserver::Storage& storage) {
        // The expected order becomes the exact reverse of the founding order: level 3 first, then
        // level 1 with 50 experience, then level 1 with none. Ranking by age alone would fail.
        storage.database().execFixed(
            "UPDATE families SET level = 3 WHERE name = '强家族';"
            "UPDATE families SET experience = 50 WHERE name = '次家族';");
    });
    ASSERT_EQ(TestClient::eventNames(viewer.game->call("joinFamily", {{"familyId", 1}})),
              Events{"Join_Family"});

    json list = directory(viewer);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].at("name"), "强家族");
    EXPECT_EQ(list[0].at("level"), 3);
    EXPECT_EQ(list[0].at("limitCount"), 30);
    EXPECT_EQ(list[1].at("name"), "次家族");
    EXPECT_EQ(list[2].at("name"), "老家族");
    for (const auto& e : list) {
        // The viewer's application does not count as a member.
        EXPECT_EQ(e.at("currentCount"), 1);
        // The viewer applied to the first family founded only.
        EXPECT_EQ(e.at("myJob"), e.at("name") == "老家族" ? 4 : 0) << e;
    }
    EXPECT_EQ(list[2].at("chaimanName"), "rankerAA");
    EXPECT_EQ(list[2].at("limitCount"), 20);

    // A member sees its own job on its family's entry.
    json own = directory(c);
    // In myJob, 1 is the chairman, 4 an open application and 0 neither.
    EXPECT_EQ(own[0].at("myJob"), 1);
    EXPECT_EQ(own[1].at("myJob"), 0);
}

TEST_F(FamilyFeatureTest, TheOwnFamilyCarriesItsStandingNoticesAndCounters) {
    Player& a = newPlayer("ownerAAA");
    Player& none = newPlayer("nofamily");
    seed({{&a, 17, 1000}, {&none, 17, 1000}});
    auto without = none.game->call("openFamily");
    EXPECT_EQ(TestClient::eventNames(without), Events{"Have_Not_Join_Family"});
    EXPECT_TRUE(TestClient::change(without, "myFamily").is_null());
    // Exactly one change: a role without a family gets no guard counters with the answer.
    EXPECT_TRUE(without.at("changes").size() == 1u);

    found(a, "自家");
    auto opened = a.game->call("openFamily");
    EXPECT_EQ(TestClient::eventNames(opened), Events{"Open_Family"});
    json own = TestClient::change(opened, "myFamily");
    EXPECT_EQ(own.at("name"), "自家");
    EXPECT_EQ(own.at("chaimanName"), "ownerAAA");
    EXPECT_EQ(own.at("chairmanId"), a.roleId);
    EXPECT_EQ(own.at("level"), 1);
    EXPECT_EQ(own.at("rank"), 1);
    EXPECT_EQ(own.at("currentCount"), 1);
    EXPECT_EQ(own.at("limitCount"), 20);
    EXPECT_EQ(own.at("myJob"), 1);
    EXPECT_EQ(own.at("contribute"), 0);
    EXPECT_EQ(own.at("curExperience"), 0);
    // What level 1 needs for the next level, not what has been collected.
    EXPECT_EQ(own.at("fullExperience"), 1000);
    EXPECT_EQ(own.at("announcement"), "");
    EXPECT_EQ(own.at("bossId"), 1);
    EXPECT_EQ(own.at("fightCityId"), 0);
    EXPECT_EQ(own.at("fightCityActor"), "");
    // The guard's three challenges of the day are given as the family is first opened.
    EXPECT_EQ(TestClient::change(opened, "roleGuard"),
              (json{{"cishu", 3}, {"buyCishu", 0}, {"gift", 0}, {"fightCityGift", 0}}));
}

TEST_F(FamilyFeatureTest, ApplyingNeedsLevelNoFamilyARoomyFamilyAndNoEarlierApplication) {
    Player& chief = newPlayer("chiefAAA");
    Player& roomy = newPlayer("roomyBBB");
    Player& joiner = newPlayer("joinerCC");
    Player& low = newPlayer("lowjoinr");
    // The second argument puts this player on game server 2.
    Player& elsewhere = newPlayer("elsewher", 2);
    seed({{&chief, 17, 1000},
          {&roomy, 17, 1000},
          {&joiner, 40, 1000},
          {&low, 16, 0},
          {&elsewhere, 17, 0}});
    found(chief, "满员家族");
    found(roomy, "有空家族");
    // Both families have equal level and experience, so the older one, the chief's, comes first.
    // The SQL below writes family_id 1 and relies on that being this family.
    const int64_t full = directory(joiner)[0].at("familyId");
    const int64_t open = directory(joiner)[1].at("familyId");
    // Nineteen more members fill the first family to its limit of 20.
    seed({}, [](mserver::Storage& storage) {
        // The invented ids from 900000 on have no role behind them, which the foreign keys would
        // refuse. In SQLite the setting belongs to this connection, so it ends with it.
        storage.database().execFixed("PRAGMA foreign_keys=OFF");
        for (int i = 0; i < 19; ++i) {
            const std::string row =
                "INSERT INTO family_members(role_id, family_id, job, "
                "joined_at) VALUES(" +
                std::to_string(900000 + i) + ", 1, 3, 0)";
            storage.database().execFixed(row.c_str());
        }
    });
    ASSERT_EQ(directory(joiner)[0].at("currentCount"), 20);

    // For refusals only, since it returns the error code. The id is JSON so that the string "1"
    // can be sent as well.
    auto join = [](Player& p, json id) {
        return TestClient::errorCode(p.game->call("joinFamily", {{"familyId", id}}));
    };
    EXPECT_EQ(join(low, open), "3002");
    EXPECT_EQ(join(joiner, full), "3113");
    // An unknown id, a string and zero all give 2009.
    EXPECT_EQ(join(joiner, 99999), "2009");
    EXPECT_EQ(join(joiner, "1"), "2009");
    EXPECT_EQ(join(joiner, 0), "2009");
    EXPECT_EQ(join(chief, open), "3110");
    EXPECT_EQ(join(roomy, open), "3110");  // its own family

    EXPECT_EQ(TestClient::eventNames(joiner.game->call("joinFamily", {{"familyId", open}})),
              Events{"Join_Family"});
    EXPECT_EQ(join(joiner, open), "3114");
    EXPECT_EQ(directory(joiner)[1].at("myJob"), 4);

    // A family of the other game server is not one this server's directory names.
    EXPECT_TRUE(directory(elsewhere).empty());
    // The level is high enough here, so the server is what decides, and the answer is the same as
    // for an id that does not exist.
    EXPECT_EQ(join(elsewhere, open), "2009");

    // Founding withdraws the founder's applications.
    ASSERT_EQ(TestClient::eventNames(found(joiner, "后来者")),
              (Events{"Create_Family", "Update_Role", "Update_Main"}));
    // The application was still open just before, as myJob 4 showed. The new family's own entry is
    // in this list too, with the founder's post.
    for (const auto& e : directory(joiner)) EXPECT_NE(e.at("myJob"), 4) << e;
}

}  // namespace

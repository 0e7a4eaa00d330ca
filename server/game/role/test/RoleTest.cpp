// Role creation rules, random names and the learned skills.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "server/Service.h"
#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

// The default job and sex are valid, so a test that passes just a name can fail only on the name
// or the user's situation. The parameters are json so that wrong types can be sent too.
json create(TestClient& game, const json& name, const json& job = "01", const json& sex = "M") {
    return game.call("setCharactor", {{"name", name}, {"job", job}, {"sex", sex}});
}

}  // namespace

// Each case breaks one field and leaves the other two valid, so a refusal points at that field.
// The cases share one connection, which works because a refused creation leaves the user free to
// try again.
TEST(Role, CreationChecksEveryField) {
    TestService ts;
    std::unique_ptr<TestClient> game;
    ts.enterGame(game, "checker");
    struct Case {
        json name, job, sex;
    } refused[] = {
        {"名字", "04", "M"},      {"名字", "00", "M"},
        {"名字", "1", "M"},       {"名字", 1, "M"},
        {"名字", "01", "X"},      {"名字", "01", "m"},
        {"名字", "01", 0},        {"", "01", "M"},
        {" ", "01", "M"},         {"九个字的名字太长了", "01", "M"},
        {"名\"字", "01", "M"},    {"a'b", "01", "M"},
        {"tab\there", "01", "M"}, {json::array(), "01", "M"},
    };
    for (const auto& c : refused) {
        auto answer = create(*game, c.name, c.job, c.sex);
        EXPECT_EQ(TestClient::errorCode(answer), "2009") << c.name << c.job << c.sex;
        // A refusal must not carry any part of a role to the client.
        EXPECT_TRUE(answer.at("changes").empty());
    }
    // Still no role.
    EXPECT_EQ(TestClient::errorCode(game->call("getAllSkill")), "2007");
    // The same name as in most refused cases now passes, which shows that those refusals came from
    // the job or sex and did not use up the name.
    EXPECT_EQ(TestClient::eventNames(create(*game, "名字")), Events{"Start_Main"});
}

TEST(Role, OneRolePerServerAndUniqueNames) {
    TestService ts;
    std::unique_ptr<TestClient> first;
    ts.enterGame(first, "first");
    ASSERT_EQ(TestClient::eventNames(create(*first, "独一")), Events{"Start_Main"});
    // The name is new, so the refusal can come only from the role this user already has.
    EXPECT_EQ(TestClient::errorCode(create(*first, "独二")), "2006");

    std::unique_ptr<TestClient> second;
    ts.enterGame(second, "second");
    EXPECT_EQ(TestClient::errorCode(create(*second, "独一")), "3024");
    // The first user's refused attempt with this name must not have reserved it.
    EXPECT_EQ(TestClient::eventNames(create(*second, "独二")), Events{"Start_Main"});
}

TEST(Role, NamesWithSqlAreHarmless) {
    TestService ts;
    std::unique_ptr<TestClient> game;
    ts.enterGame(game, "mallory");
    // Quotes are refused by the name rule; the rest is plain text to the store.
    EXPECT_EQ(TestClient::errorCode(create(*game, "x'); DROP TABLE roles;--")), "2009");
    // Has no quotes, so it passes the name rule and reaches the database with its semicolon and
    // percent sign.
    auto created = create(*game, "%n;DROP");
    ASSERT_EQ(TestClient::eventNames(created), Events{"Start_Main"});
    EXPECT_EQ(TestClient::change(created, "role").at("name"), "%n;DROP");

    std::unique_ptr<TestClient> other;
    ts.enterGame(other, "bystander");
    EXPECT_EQ(TestClient::eventNames(create(*other, "路人")), Events{"Start_Main"});
    auto board = other->call("getRankingList", {{"kind", 1}});
    // One entry for each of the two roles created above: the table survived the odd name, and the
    // refused creation added no row.
    EXPECT_EQ(TestClient::change(board, "gladiators").size(), 2u);
}

// Walks one connection through its stages. Before entering, requests get 3026; after entering
// without a role, a request that needs one gets 2007. The failed enters in between must leave the
// connection able to enter properly.
TEST(Role, RequestsBeforeEnteringAreRefused) {
    TestService ts;
    // Connects straight to the game port, without the enter step that ts.enterGame() does for the
    // other tests.
    TestClient game(ts.gamePort());
    EXPECT_EQ(TestClient::errorCode(game.call("getRandName")), "3026");
    EXPECT_EQ(TestClient::errorCode(create(game, "无名")), "3026");
    EXPECT_EQ(TestClient::errorCode(game.call("getAllSkill")), "3026");

    // A server id of another server, or a user id that is not a number.
    TestClient login(ts.service().loginPort());
    auto loggedIn = ts.loginAs(login, "enterer");
    // The login is valid, so the refusal is due to server id 2 alone.
    EXPECT_EQ(TestClient::errorCode(game.call("enter", TestClient::enterArgs(loggedIn, 2))),
              "2005");
    auto badUser = TestClient::enterArgs(loggedIn);
    // Replaces the id with text, which must be refused for its type.
    badUser["userId"] = "1";
    EXPECT_EQ(TestClient::errorCode(game.call("enter", badUser)), "2009");
    ASSERT_EQ(TestClient::eventNames(game.call("enter", TestClient::enterArgs(loggedIn))),
              Events{"Create_Role"});
    // Entered without a role: skills need one.
    EXPECT_EQ(TestClient::errorCode(game.call("getAllSkill")), "2007");
}

// Two separate services must offer the same sequence, which holds only while the test service
// starts its name generator from a fixed seed.
TEST(Role, RandomNamesAreChineseAndRepeatWithTheSeed) {
    auto namesOf = [](TestService& ts) {
        std::unique_ptr<TestClient> game;
        ts.enterGame(game, "namer");
        std::vector<std::string> names;
        // No role is created between the draws, so no suggested name becomes taken and the
        // sequence depends on the generator alone.
        for (int i = 0; i < 5; ++i)
            names.push_back(TestClient::change(game->call("getRandName"), "randName"));
        return names;
    };
    TestService a;
    TestService b;
    auto names = namesOf(a);
    EXPECT_EQ(names, namesOf(b));
    for (const auto& name : names) {
        // Chinese characters of this block take three bytes each in UTF-8, so 6 bytes are two
        // characters. It is an ASSERT because the next line reads the first byte.
        ASSERT_GE(name.size(), 6u);
        // U+4E00, where the block begins, is encoded as e4 b8 80, so a lower first byte means
        // another script. The cast matters where char is signed, since the byte would otherwise
        // compare as negative.
        EXPECT_GE(static_cast<unsigned char>(name[0]), 0xe4) << name;  // CJK block
    }
    // Guards against a generator that repeats one name, which the comparison of the two services
    // would not notice.
    EXPECT_GT(std::set<std::string>(names.begin(), names.end()).size(), 1u);
}

// Compares the answer with the table itself rather than with fixed ids, so editing the skill table
// does not break the test as long as creation follows it.
TEST(Role, LearnedSkillsAreTheClassStartingSkills) {
    // What the tables say each class knows at level 1.
    std::ifstream in(mserver::Service::defaultConfigDir() / "skill.json");
    auto table = json::parse(in);
    TestService ts;
    for (int job = 1; job <= 3; ++job) {
        std::set<int> expected;
        for (const auto& row : table) {
            // A row without "roleLevel" counts as open from level 1.
            if (row.at("occupation") == job && row.at("level") == 1 &&
                row.value("roleLevel", 1) <= 1) {
                expected.insert(row.at("id").get<int>());
            }
        }
        std::unique_ptr<TestClient> game;
        // The three classes share one service, and a user may have one role, so each class gets
        // its own user and its own role name.
        ts.enterGame(game, "skiller" + std::to_string(job));
        auto created = create(*game, "技能" + std::to_string(job), "0" + std::to_string(job));
        ASSERT_EQ(TestClient::eventNames(created), Events{"Start_Main"});
        auto answer = game->call("getAllSkill");
        EXPECT_EQ(TestClient::eventNames(answer), Events{"Skill_GetAllCanUseSkill"});
        std::set<int> learned;
        for (const auto& skill : TestClient::change(answer, "skillList")) {
            learned.insert(skill.at("skillId").get<int>());
            EXPECT_EQ(skill.at("exp"), 0);
        }
        // Without this, an empty table and an empty answer would compare as equal and pass.
        EXPECT_FALSE(learned.empty()) << job;
        EXPECT_EQ(learned, expected) << job;
    }
}

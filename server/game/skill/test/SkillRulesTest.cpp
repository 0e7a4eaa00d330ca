// Skill upgrades with drugs and the battle order, as rules and over the wire.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "server/game/GameConfig.h"
#include "server/game/skill/SkillRules.h"
#include "server/storage/Storage.h"
#include "server/test/support/TestService.h"

using mserver::Answer;
using mserver::Request;
using mserver::RoleRow;
using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

// One warrior line of 21 levels from 300001 (level n needs 250 n proficiency and role
// level 3 n), a warrior passive and a magician line.
class SkillRulesTest : public ::testing::Test {
protected:
    // Writes two tables into a fresh directory and loads them through GameConfig::load, so the
    // rules run on a config read from files. Failures throw, because gtest's ASSERT macros cannot
    // be used in a constructor.
    SkillRulesTest() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mora-skills-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        json skills = json::array();
        // Level 1 is 300001 with 250 proficiency and role level 3; level 20 is 300020 with 5000
        // and 60; level 21 asks for role level 63.
        for (int level = 1; level <= 21; ++level) {
            skills.push_back({{"id", 300000 + level},
                              {"occupation", 1},
                              {"level", level},
                              {"type", 1},
                              {"requiredExp", 250 * level},
                              {"roleLevel", 3 * level}});
        }
        skills.push_back({{"id", 360001},
                          {"occupation", 1},
                          {"level", 1},
                          {"type", 2},
                          {"requiredExp", 100},
                          {"roleLevel", 1}});
        skills.push_back({{"id", 330001},
                          {"occupation", 2},
                          {"level", 1},
                          {"type", 1},
                          {"requiredExp", 100},
                          {"roleLevel", 1}});
        // Each temporary stream is closed at the end of its statement, so both files are complete
        // before load reads them.
        std::ofstream(dir_ / "skill.json") << skills.dump();
        std::ofstream(dir_ / "levelexp.json") << R"([{"level":1,"exp":100}])";
        std::string error;
        config_ = mserver::GameConfig::load(dir_, error);
        if (!config_) throw std::runtime_error(error);
    }
    ~SkillRulesTest() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Builds a warrior's row with its record and state as JSON text, the form the rules read and
    // write back. The order defaults to four empty slots.
    static RoleRow role(int level, json skills, json tools, json order = {0, 0, 0, 0}) {
        RoleRow row;
        row.roleId = 1;
        row.record = json{{"occupation", 1}, {"level", level}}.dump();
        row.state = json{{"skillList", skills}, {"tools", tools}, {"settingSkills", order}}.dump();
        return row;
    }
    // Runs one rule without a server and returns the answer parsed from its wire line, so the
    // tests see what a client would. An op other than upSkillLevel goes to setSkillUse; changed
    // takes the rule's return value.
    json call(const char* op, const json& args, RoleRow& row, bool& changed) {
        Request request;
        request.op = op;
        request.seq = 5;
        request.args = args;
        Answer answer(request.seq);
        mserver::SkillRules rules(*config_);
        changed = std::string(op) == "upSkillLevel" ? rules.upSkillLevel(request, row, answer)
                                                    : rules.setSkillUse(request, row, answer);
        return json::parse(answer.toLine());
    }
    // Parses the row's text again, so a check on it covers what would be saved rather than what
    // the answer claims.
    static json stored(const RoleRow& row, const char* key) { return json::parse(row.state)[key]; }

    std::filesystem::path dir_;
    std::optional<mserver::GameConfig> config_;
};

// A count of 0 leaves that stack out altogether, as for a role that has none. The three pieces of
// tool 1020 come last and must survive an upgrade unchanged.
json drugs(int skillDrugs, int advancedDrugs = 0) {
    json tools = json::array();
    if (skillDrugs) tools.push_back({{"toolsId", 1024}, {"quantity", skillDrugs}});
    if (advancedDrugs) tools.push_back({{"toolsId", 1025}, {"quantity", advancedDrugs}});
    tools.push_back({{"toolsId", 1020}, {"quantity", 3}});
    return tools;
}

TEST_F(SkillRulesTest, UpgradesSpendDrugsForProficiencyAndLevels) {
    // Ten drugs give 1000: level 1 takes 250, level 2 takes 500, and the remaining 250 stay on
    // 300003, which needs 750. At role level 5 the skill can't reach level 2, which needs 6, so it
    // stops at 250 and the other 750 are lost with all ten drugs spent. In the same way 4900 +
    // 1000 stops at 5000 on level 20.
    struct Case {
        const char* what;
        int roleLevel;
        int skillId, exp, drugs;
        json tools;
        // The advancement to 300021 starts at 0 and takes one of drug 1025, leaving the four of
        // 1024 alone.
        int upgradedId, upgradedExp;
        json toolsMerge;
    } cases[] = {
        {"one drug", 60, 300001, 0, 1, drugs(5), 300001, 100,
         json::array({{{"toolsId", 1024}, {"quantity", 4}}})},
        {"ten drugs rise two levels", 60, 300001, 0, 10, drugs(12), 300003, 250,
         json::array({{{"toolsId", 1024}, {"quantity", 2}}})},
        {"the last drugs go, and the stack with them", 60, 300001, 200, 1, drugs(1), 300002, 50,
         json::array({{{"toolsId", 1024}, {"quantity", 0}}})},
        {"the role's level holds the skill at a full level", 5, 300001, 0, 10, drugs(10), 300001,
         250, json::array({{{"toolsId", 1024}, {"quantity", 0}}})},
        {"level 20 fills up and waits for the advancement drug", 60, 300020, 4900, 10, drugs(10),
         300020, 5000, json::array({{{"toolsId", 1024}, {"quantity", 0}}})},
        {"the advancement drug takes level 20 to the top", 70, 300020, 5000, 1, drugs(4, 2), 300021,
         0, json::array({{{"toolsId", 1025}, {"quantity", 1}}})},
    };
    for (const auto& c : cases) {
        RoleRow row =
            role(c.roleLevel, json::array({{{"skillId", c.skillId}, {"exp", c.exp}}}), c.tools);
        bool changed = false;
        json answer =
            call("upSkillLevel", {{"drugs", c.drugs}, {"skillId", c.skillId}}, row, changed);
        ASSERT_EQ(TestClient::eventNames(answer), Events{"Skill_Up"}) << c.what << answer;
        EXPECT_TRUE(changed);
        EXPECT_EQ(TestClient::change(answer, "upgradedSkill"),
                  (json{{"skillId", c.upgradedId}, {"exp", c.upgradedExp}}))
            << c.what;
        EXPECT_EQ(TestClient::change(answer, "toolsMerge"), c.toolsMerge) << c.what;
        EXPECT_EQ(stored(row, "skillList"),
                  json::array({{{"skillId", c.upgradedId}, {"exp", c.upgradedExp}}}))
            << c.what;
        const json left = stored(row, "tools");
        EXPECT_EQ(left.back(), (json{{"toolsId", 1020}, {"quantity", 3}})) << c.what;
        const int spentId = c.toolsMerge[0]["toolsId"];
        const int quantity = c.toolsMerge[0]["quantity"];
        int stacks = 0;
        for (const auto& s : left) {
            if (s["toolsId"] == spentId) {
                ++stacks;
                EXPECT_EQ(s["quantity"], quantity) << c.what;
            }
        }
        // A stack that reaches 0 is removed from the stored tools, although the answer still
        // reports it with quantity 0.
        EXPECT_EQ(stacks, quantity > 0 ? 1 : 0) << c.what;
    }
}

TEST_F(SkillRulesTest, RefusalsChangeNothing) {
    // 3020 is too few of the drug needed, 3002 a full skill held back by the role's level, 3029 an
    // id that is at the top or isn't the one held, and 2009 an unacceptable argument, id or class.
    // The advancement case has ten skill drugs and role level 70, above the 63 needed, so only the
    // missing 1025 drug can refuse it.
    struct Case {
        const char* what;
        int roleLevel;
        json learned;
        json tools;
        // A drug count of 5 is refused although ten are held, and so is a count sent as text.
        json args;
        const char* code;
    } cases[] = {
        {"too few drugs",
         60,
         json::array({{{"skillId", 300001}, {"exp", 0}}}),
         drugs(9),
         {{"drugs", 10}, {"skillId", 300001}},
         "3020"},
        {"no advancement drug",
         70,
         json::array({{{"skillId", 300020}, {"exp", 5000}}}),
         drugs(10),
         {{"drugs", 1}, {"skillId", 300020}},
         "3020"},
        {"full and the role too low",
         5,
         json::array({{{"skillId", 300001}, {"exp", 250}}}),
         drugs(10),
         {{"drugs", 1}, {"skillId", 300001}},
         "3002"},
        {"top level",
         90,
         json::array({{{"skillId", 300021}, {"exp", 0}}}),
         drugs(10),
         {{"drugs", 1}, {"skillId", 300021}},
         "3029"},
        {"a level the role does not hold",
         60,
         json::array({{{"skillId", 300002}, {"exp", 0}}}),
         drugs(10),
         {{"drugs", 1}, {"skillId", 300001}},
         "3029"},
        {"a line not learned",
         60,
         json::array(),
         drugs(10),
         {{"drugs", 1}, {"skillId", 300001}},
         "3029"},
        {"another class's skill",
         60,
         json::array({{{"skillId", 330001}, {"exp", 0}}}),
         drugs(10),
         {{"drugs", 1}, {"skillId", 330001}},
         "2009"},
        {"unknown skill", 60, json::array(), drugs(10), {{"drugs", 1}, {"skillId", 999}}, "2009"},
        {"five drugs",
         60,
         json::array({{{"skillId", 300001}, {"exp", 0}}}),
         drugs(10),
         {{"drugs", 5}, {"skillId", 300001}},
         "2009"},
        {"drugs as text",
         60,
         json::array({{{"skillId", 300001}, {"exp", 0}}}),
         drugs(10),
         {{"drugs", "1"}, {"skillId", 300001}},
         "2009"},
        {"no skill id",
         60,
         json::array({{{"skillId", 300001}, {"exp", 0}}}),
         drugs(10),
         {{"drugs", 1}},
         "2009"},
    };
    for (const auto& c : cases) {
        RoleRow row = role(c.roleLevel, c.learned, c.tools);
        // The state is compared as text, so even a rewrite with equal content in another form
        // would show.
        const std::string before = row.state;
        bool changed = true;
        json answer = call("upSkillLevel", c.args, row, changed);
        EXPECT_EQ(TestClient::errorCode(answer), c.code) << c.what;
        EXPECT_TRUE(answer.at("changes").empty()) << c.what;
        EXPECT_FALSE(changed) << c.what;
        EXPECT_EQ(row.state, before) << c.what;
    }
}

TEST_F(SkillRulesTest, ARisingSkillKeepsItsPlaceInTheOrder) {
    // 700 + 100 = 800 passes the 750 of level 3, so the skill becomes 300004 with 50 left. Its
    // slot must follow the new id, or the order would name a level no longer held; the passive in
    // the first slot stays as it is.
    RoleRow row = role(60, json::array({{{"skillId", 300003}, {"exp", 700}}}), drugs(1),
                       {360001, 300003, 0, 0});
    bool changed = false;
    json answer = call("upSkillLevel", {{"drugs", 1}, {"skillId", 300003}}, row, changed);
    EXPECT_EQ(TestClient::change(answer, "settingSkills"), json({360001, 300004, 0, 0}));
    EXPECT_EQ(stored(row, "settingSkills"), json({360001, 300004, 0, 0}));

    // Proficiency alone leaves the order alone.
    row = role(60, json::array({{{"skillId", 300003}, {"exp", 0}}}), drugs(1), {300003, 0, 0, 0});
    answer = call("upSkillLevel", {{"drugs", 1}, {"skillId", 300003}}, row, changed);
    EXPECT_TRUE(TestClient::change(answer, "settingSkills").is_null());
}

TEST_F(SkillRulesTest, BattleOrderHoldsLearnedActiveSkills) {
    // The passive is learned too, so its refusal below comes from its type and not from a missing
    // skill.
    const json learned =
        json::array({{{"skillId", 300003}, {"exp", 0}}, {{"skillId", 360001}, {"exp", 0}}});
    struct Case {
        // Exactly four numbers are needed, with 0 for an empty slot. Zeros may repeat and may
        // stand before a skill, but a skill may not stand twice; 300004 is refused since the role
        // holds level 3 of that line.
        json ids;
        const char* code;  // nullptr: accepted
    } cases[] = {
        {{300003, 0, 0, 0}, nullptr}, {{0, 0, 0, 0}, nullptr},
        {{0, 300003, 0, 0}, nullptr}, {{360001, 0, 0, 0}, "2009"},  // passive
        {{300004, 0, 0, 0}, "2009"},                                // a level not held
        {{330001, 0, 0, 0}, "2009"},  {{300003, 300003, 0, 0}, "2009"},
        {{300003, 0, 0}, "2009"},     {{300003, 0, 0, 0, 0}, "2009"},
        {{-1, 0, 0, 0}, "2009"},      {{"300003", 0, 0, 0}, "2009"},
        {json::object(), "2009"},
    };
    for (const auto& c : cases) {
        // The stored order equals the first case, and that request is still accepted and reported
        // as a change.
        RoleRow row = role(60, learned, drugs(0), {300003, 0, 0, 0});
        const std::string before = row.state;
        bool changed = false;
        json answer = call("setSkillUse", {{"skillIds", c.ids}}, row, changed);
        if (c.code) {
            EXPECT_EQ(TestClient::errorCode(answer), c.code) << c.ids;
            EXPECT_EQ(row.state, before) << c.ids;
            EXPECT_FALSE(changed);
        } else {
            EXPECT_EQ(TestClient::eventNames(answer), Events{"Skill_Use"}) << c.ids;
            EXPECT_EQ(TestClient::change(answer, "settingSkills"), c.ids);
            EXPECT_EQ(stored(row, "settingSkills"), c.ids);
            EXPECT_TRUE(changed);
        }
    }
    RoleRow row = role(60, learned, drugs(0));
    bool changed = false;
    EXPECT_EQ(TestClient::errorCode(call("setSkillUse", json::object(), row, changed)), "2009");
}

// Through the game server: the requests need a role, and what they change is kept.
TEST(SkillRequests, AnsweredAndKept) {
    TestService ts;
    std::unique_ptr<TestClient> game;
    ts.enterGame(game, "skiller");
    // The player has no role yet, which is refused with 2007 even though four empty slots are a
    // valid order.
    EXPECT_EQ(TestClient::errorCode(game->call("setSkillUse", {{"skillIds", {0, 0, 0, 0}}})),
              "2007");
    auto created = game->call("setCharactor", {{"name", "练功"}, {"job", "01"}, {"sex", "M"}});
    ASSERT_EQ(TestClient::eventNames(created), Events{"Start_Main"});
    const json order = TestClient::change(created, "settingSkills");
    // The new role's first slot already holds a skill, whose id depends on the service's tables,
    // so it is read from the answer. A 0 here would leave the later requests without a skill to
    // work on.
    const int first = order.at(0);
    ASSERT_GT(first, 0);

    // A new role holds no drugs.
    EXPECT_EQ(TestClient::errorCode(game->call("upSkillLevel", {{"drugs", 1}, {"skillId", first}})),
              "3020");
    // Moving the skill to the second slot gives an order unlike the one at creation, so the check
    // after the restart can tell a saved order from a default.
    auto set = game->call("setSkillUse", {{"skillIds", {0, first, 0, 0}}});
    ASSERT_EQ(TestClient::eventNames(set), Events{"Skill_Use"});

    const int64_t roleId = TestClient::change(created, "role").at("roleId");
    // The client is dropped before the restart, and the ten drugs are then written straight into
    // the stored row.
    game.reset();
    ts.restart([&] {
        mserver::Storage storage(ts.dataDir() / "mora.sqlite3");
        RoleRow row = *storage.findRoleById(roleId);
        json state = json::parse(row.state);
        state["tools"] = json::array({{{"toolsId", 1024}, {"quantity", 10}}});
        row.state = state.dump();
        storage.saveRole(row);
    });
    auto entered = ts.enterGame(game, "skiller");
    EXPECT_EQ(TestClient::change(entered, "settingSkills"), json({0, first, 0, 0}));
    // The new role's level holds the skill at its first level, full.
    auto up = game->call("upSkillLevel", {{"drugs", 10}, {"skillId", first}});
    ASSERT_EQ(TestClient::eventNames(up), Events{"Skill_Up"}) << up;
    const json upgraded = TestClient::change(up, "upgradedSkill");
    EXPECT_EQ(upgraded.at("skillId"), first);
    // The full amount comes from the service's skill table, so the test asks only for more than 0.
    EXPECT_GT(upgraded.at("exp"), 0);
    EXPECT_EQ(TestClient::change(up, "toolsMerge"),
              json::array({{{"toolsId", 1024}, {"quantity", 0}}}));

    auto skills = TestClient::change(game->call("getAllSkill"), "skillList");
    bool found = false;
    // Whole entries are compared, so the listed skill must match in both id and exp.
    for (const auto& s : skills) found = found || s == upgraded;
    EXPECT_TRUE(found) << skills;
    // No drug is left either, yet the answer is 3002 and not 3020: the role's level is checked
    // before the drugs are counted.
    EXPECT_EQ(TestClient::errorCode(game->call("upSkillLevel", {{"drugs", 1}, {"skillId", first}})),
              "3002");
}

}  // namespace

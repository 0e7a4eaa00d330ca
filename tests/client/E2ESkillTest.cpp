// The skill screens against the local service over loopback: a warrior upgrades a learned
// skill from the hub with one drug and then ten, sets two skills as the battle order and
// fights with them; and what the screens send is refused where the rules say so.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/ui/ListView.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/game/MainScene.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/skill/SkillDataHandler.h"
#include "src/game/skill/SkillLayer.h"
#include "src/game/skill/SkillRow.h"
#include "src/game/skill/SkillSettingsLayer.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/client/WirePlayer.h"
#include "tests/support/ChildOf.h"

namespace {

using engine::test::childOf;
using nlohmann::json;

constexpr double kWallLimit = 60;

class E2ESkill : public entry_test::LocalServiceFixture {
protected:
    E2ESkill()
        : LocalServiceFixture(17, {"SkillList_Set", "Skill_Up", "Skill_Use", "Start_Battle"},
                              kWallLimit) {}

    // A level-30 warrior who knows the first two lines (the first at level 2) and the
    // passive, with no battle order, holding these skill drugs.
    void makeWarrior(const std::string& account, const std::string& name, int drugs) {
        entry_test::WirePlayer maker;
        const int64_t id = maker.newCharacter(service->loginPort(), service->gamePorts().front(),
                                              account, name, "01", "M");
        ASSERT_GT(id, 0);
        ASSERT_NO_FATAL_FAILURE(
            rewriteRoles({id}, [drugs](mserver::RoleRow& row, json& record, json& state) {
                record["level"] = 30;
                row.level = 30;
                state["skillList"] = json::array({{{"skillId", 300002}, {"exp", 0}},
                                                  {{"skillId", 300101}, {"exp", 0}},
                                                  {{"skillId", 360001}, {"exp", 0}}});
                state["settingSkills"] = json::array({0, 0, 0, 0});
                state["tools"] =
                    drugs ? json::array({{{"toolsId", 1024}, {"quantity", drugs}}}) : json::array();
            }));
        ASSERT_NO_FATAL_FAILURE(playAs(account));
    }

    mora::SkillLayer* openSkills() {
        const size_t lists = times("SkillList_Set");
        EXPECT_TRUE(app.tap("Skill_Button"));
        EXPECT_TRUE(waitFor([&] { return times("SkillList_Set") > lists; })) << errors.size();
        return childOf<mora::SkillLayer>(hub());
    }
    void tapRow(engine::ui::ListView* list, int tag) {
        app.tapIn(list, "Skill_Row_" + std::to_string(tag));
    }
    static std::string levelTextOf(engine::ui::ListView* list, int tag) {
        engine::Node* node = mora::SkillRow::nodeOf(list, tag);
        auto* text = node ? node->findDeep<engine::ui::Text>("Region_Label") : nullptr;
        return text ? text->getString() : "";
    }
    bool logNames(const std::vector<std::string>& names) const {
        mora::BattleLayer* battle = hub()->battleLayer.get();
        mora::BattleLog* log = battle ? battle->battleLog() : nullptr;
        for (size_t i = 0; log && i < log->lineCount(); ++i) {
            std::string line;
            for (const auto& e : log->line(i)->getElements()) line += e.text;
            for (const auto& name : names)
                if (line.find(name) != std::string::npos) return true;
        }
        return false;
    }
    // Waits for the answer to the request just sent: a feature event or a refusal.
    bool answered(const std::string& event, size_t eventsBefore, size_t errorsBefore) {
        return waitFor([&] { return times(event) > eventsBefore || errors.size() > errorsBefore; });
    }
};

TEST_F(E2ESkill, UpgradeFromTheHubSetTheOrderAndFightWithIt) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(makeWarrior("skillup", "练功者", 11));
    mora::SkillLayer* skills = openSkills();
    ASSERT_TRUE(skills);
    auto* list = skills->skillList();
    EXPECT_EQ(levelTextOf(list, 1), "等级: 2 法力:16");

    // One drug: proficiency only.
    app.tapIn(skills, "DoUpgrade_Button");
    ASSERT_TRUE(waitFor([&] { return times("Skill_Up") == 1; })) << errors.size();
    EXPECT_TRUE(toastShown("获得100点熟练度"));
    EXPECT_EQ(levelTextOf(list, 1), "等级: 2 法力:16");

    // Ten more lift it to level 3.
    app.tapIn(skills, "Auto_Button");
    ASSERT_TRUE(waitFor([&] { return times("Skill_Up") == 2; })) << errors.size();
    EXPECT_TRUE(toastShown("技能等级提升"));
    EXPECT_EQ(levelTextOf(list, 1), "等级: 3 法力:19");
    EXPECT_EQ(mora::GlobalData::getInstance()->getToolsItemCountForId(1024), 0);

    // The order screen in its place: the two learned lines, sent.
    app.tapIn(skills, "Settings_Button");
    app.step();
    mora::SkillSettingsLayer* order = childOf<mora::SkillSettingsLayer>(hub());
    ASSERT_TRUE(order);
    EXPECT_FALSE(childOf<mora::SkillLayer>(hub()));
    tapRow(order->skillList(), 1);
    tapRow(order->skillList(), 2);
    app.tapIn(order, "Enter_Button");
    ASSERT_TRUE(waitFor([&] { return heard("Skill_Use"); })) << errors.size();
    EXPECT_TRUE(toastShown("设置成功"));
    EXPECT_TRUE(errors.empty());

    // A fight asked for after the order came: one of the two is used in its log.
    const size_t fights = times("Start_Battle");
    ASSERT_TRUE(waitFor([&] { return times("Start_Battle") > fights; })) << errors.size();
    EXPECT_TRUE(waitFor([&] { return logNames({"基础剑术", "攻杀剑术"}); }));
}

TEST_F(E2ESkill, WhatTheScreensSendIsRefusedWhereTheRulesSaySo) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(makeWarrior("skillno", "拒绝者", 0));
    mora::SkillLayer* skills = openSkills();
    ASSERT_TRUE(skills);
    auto* list = skills->skillList();

    // A line not learned yet, then a learned one without a drug.
    struct Upgrade {
        int tag;
        const char* button;
        const char* code;
    } upgrades[] = {{3, "DoUpgrade_Button", "3029"},
                    {3, "Auto_Button", "3029"},
                    {1, "DoUpgrade_Button", "3020"},
                    {2, "Auto_Button", "3020"}};
    for (const auto& u : upgrades) {
        tapRow(list, u.tag);
        const size_t ups = times("Skill_Up"), refusals = errors.size();
        app.tapIn(skills, u.button);
        ASSERT_TRUE(answered("Skill_Up", ups, refusals)) << u.code;
        EXPECT_EQ(times("Skill_Up"), ups) << u.code;
        ASSERT_EQ(errors.size(), refusals + 1);
        EXPECT_EQ(errors.back(), u.code);
    }
    EXPECT_EQ(levelTextOf(list, 1), "等级: 2 法力:16");
    EXPECT_EQ(levelTextOf(list, 3), "未学会");

    // Orders the handler is handed: a passive, one skill twice, another class's skill.
    mora::SkillDataHandler* handler = mora::skillHandler.get();
    ASSERT_TRUE(handler);
    auto rowOf = [&](int id) {
        return engine::RefPtr<mora::SkillItem>(handler->getSkillItemBySkillId(id));
    };
    const std::vector<std::vector<int>> orders = {{360001}, {300002, 300002}, {330001}};
    for (const auto& ids : orders) {
        std::vector<engine::RefPtr<mora::SkillItem>> rows;
        for (int id : ids) rows.push_back(rowOf(id));
        ASSERT_TRUE(rows.front());
        const size_t uses = times("Skill_Use"), refusals = errors.size();
        handler->requestSetSkillOrderList(rows);
        ASSERT_TRUE(answered("Skill_Use", uses, refusals)) << ids.front();
        EXPECT_EQ(times("Skill_Use"), uses);
        ASSERT_EQ(errors.size(), refusals + 1);
        EXPECT_EQ(errors.back(), "2009") << ids.front();
    }
    EXPECT_TRUE(handler->getSkillOrderList().empty());
}

}  // namespace

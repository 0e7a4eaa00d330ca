#pragma once
// A store filled the way server answers fill it, with skill, buff and map tables of the
// test's own, a scripted server behind the request sender, a running scene with a rich
// toast layer, and fresh skill and battle-sentence handlers made the way the registry
// makes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Node.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Scale9Sprite.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "native/store/StoreChanges.h"
#include "src/game/battle/BattleWordDataHandler.h"
#include "src/game/skill/SkillDataHandler.h"
#include "src/tips/RichTipsLayer.h"
#include "tests/support/FakeServer.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace skilltest {

using mora::test::FakeServer;
using Json = nlohmann::json;

// The rows of one skill line: level n has the description "<name> 第n级", mana 10 + n, a
// need of 100 n proficiency and role level n; the icon is the first id unless given.
inline void addSkillLine(Json& rows, int first, int levels, const char* name, int type,
                         int occupation, int iconId = 0) {
    for (int level = 1; level <= levels; ++level) {
        rows.push_back({{"id", first + level - 1},
                        {"occupation", occupation},
                        {"level", level},
                        {"name", name},
                        {"description", std::string(name) + " 第" + std::to_string(level) + "级"},
                        {"iconId", iconId ? iconId : first},
                        {"type", type},
                        {"use_energy", 10 + level},
                        {"requiredExp", 100 * level},
                        {"roleLevel", level}});
    }
}

// Spaced as the shipped table is, a line of a class 30 ids or more beyond the top level of
// the one before: warrior lines 300001 (21 levels, active), 300101 (3 levels, active),
// 360001 (2 levels, passive); one magician row.
inline Json skillTable() {
    Json rows = Json::array();
    addSkillLine(rows, 300001, 21, "基础剑术", 1, 1);
    addSkillLine(rows, 330001, 1, "火球术", 1, 2);
    addSkillLine(rows, 300101, 3, "攻杀剑术", 1, 1);
    addSkillLine(rows, 360001, 2, "噬血术", 2, 1);
    return rows;
}

// The answer to getAllSkill: the learned skills, then the event.
inline Json learnedAnswer(const Json& skills) {
    return FakeServer::answerOf({FakeServer::change("skillList", skills)},
                                {FakeServer::event("Skill_GetAllCanUseSkill")});
}

class SkillStore : public ::testing::Test {
protected:
    SkillStore() {
        resetAll();
        engine::test::HeadlessRender::useGeneratedAssets();
        const auto config = std::filesystem::path(app.tempDir()) / "res" / "config";
        std::filesystem::create_directories(config);
        write(config / "skill.json", skillTable());
        write(config / "buff.json", Json::parse(R"([{"id":2,"name":"被动增益","roundTime":2},
            {"id":5,"name":"麻痹","roundTime":1},{"id":9,"name":"隐身","roundTime":99},
            {"id":13,"name":"魔法盾","roundTime":1},{"id":17,"name":"吸血光环","roundTime":99}])"));
        write(config / "maps.json", Json::parse(R"([{"id":0,"name":"青石村郊","level":1,
            "description":""},{"id":1,"name":"落叶林","level":5,"description":""}])"));
        write(config / "pkmaps.json", Json::parse(R"([{"id":111,"name":"尸王鬼洞"}])"));
        engine::FileUtils::getInstance()->addSearchPath(app.tempDir(), true);

        scene = engine::Scene::create();
        toastLayer = mora::RichTipsLayer::create();
        scene->addChild(toastLayer, mora::RichTipsLayer::kZOrder);
        app.run(scene);

        server.install();
        mora::TranscodingSend::getInstance()->connectServer("game.test:9001");
        app.step();
        apply("role", R"({"roleId":7,"name":"勇士","occupation":1,"level":30})");
    }
    ~SkillStore() override { resetAll(); }

    static void resetAll() {
        mora::BattleWordDataHandler::destroyInstance();
        mora::SkillDataHandler::destroyInstance();
        mora::TranscodingSend::destroyInstance();
        mora::GlobalData::destroyInstance();
    }
    static void write(const std::filesystem::path& file, const Json& rows) {
        std::ofstream(file) << rows.dump();
    }

    void apply(const std::string& kind, const char* json) { apply(kind, Json::parse(json)); }
    void apply(const std::string& kind, const Json& value) {
        mora::StoreChanges::Change change;
        ASSERT_EQ(mora::StoreChanges::read(kind, value, change), mora::StoreChanges::Result::Ok)
            << kind;
        change.apply(*mora::GlobalData::getInstance());
    }

    // As the registry and the loading scene do it: the skill handler first, into its
    // slot, then the battle sentences.
    mora::SkillDataHandler* makeSkillHandler() {
        mora::SkillDataHandler* h = mora::SkillDataHandler::getInstance();
        mora::skillHandler = h;
        h->setAllSkillInfo();
        h->setAllBuffInfo();
        h->setSettingSkillData();
        return h;
    }
    mora::BattleWordDataHandler* makeBattleHandler() {
        mora::BattleWordDataHandler* h = mora::BattleWordDataHandler::getInstance();
        mora::battleHandler = h;
        return h;
    }

    // Delivers an unasked answer and lets the frame apply it.
    void push(std::vector<Json> changes, std::vector<Json> events) {
        server.push(FakeServer::answerOf(std::move(changes), std::move(events)));
        app.step();
    }
    void learn(const Json& skills) {
        server.push(learnedAnswer(skills));
        app.step();
    }
    void upgradeAnswer(int skillId, int exp) {
        push({FakeServer::change("upgradedSkill", {{"skillId", skillId}, {"exp", exp}})},
             {FakeServer::event("Skill_Up")});
    }
    // The ids of the last battle order sent.
    std::vector<int> sentOrder() const {
        const auto* r = server.lastRequest("setSkillUse");
        return r ? r->args.at("skillIds").get<std::vector<int>>() : std::vector<int>{};
    }

    // Records the events of these names in order, with their tag after a colon.
    void record(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            engine::Director::getInstance()->getEventDispatcher().addCustomListener(
                name, [this, name](const engine::EventCustom& e) {
                    seen.push_back(e.payload ? name + ":" + std::to_string(*e.payload) : name);
                });
        }
    }

    // The texts of the rich toasts queued so far, oldest first.
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        for (const auto& box : toastLayer->getChildren()) {
            for (const auto& child : box->getChildren()) {
                auto* text = dynamic_cast<engine::ui::RichText*>(child.get());
                if (!text) continue;
                std::string s;
                for (const auto& e : text->getElements()) s += e.text;
                out.push_back(s);
            }
        }
        return out;
    }

    engine::test::TestApp app;
    FakeServer server;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<mora::RichTipsLayer> toastLayer;
    std::vector<std::string> seen;
};

}  // namespace skilltest

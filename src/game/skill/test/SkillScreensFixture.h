#pragma once
// The skill screens on the headless harness: the skill store's scripted server and handlers,
// a table of five warrior lines and a passive (the fourth line's icon has no frame), a bare
// opener the screens are added to, and what a test reads off a screen or a row.
#include <cstdio>
#include <string>

#include "engine/core/FileUtils.h"
#include "engine/ui/Text.h"
#include "src/game/skill/SkillLayer.h"
#include "src/game/skill/SkillRow.h"
#include "src/game/skill/SkillSettingsLayer.h"
#include "tests/client/SkillTestStore.h"
#include "tests/support/ChildOf.h"

namespace skilltest {

using engine::test::childOf;

class SkillScreens : public SkillStore {
protected:
    static constexpr int kUnknownIcon = 999;

    SkillScreens() {
        engine::FileUtils::getInstance()->addSearchPath("res/");
        Json rows = Json::array();
        addSkillLine(rows, 300001, 21, "基础剑术", 1, 1);
        addSkillLine(rows, 300101, 3, "攻杀剑术", 1, 1);
        addSkillLine(rows, 300201, 2, "刺杀剑术", 1, 1);
        addSkillLine(rows, 300301, 2, "半月弯刀", 1, 1, kUnknownIcon);
        addSkillLine(rows, 300401, 2, "烈火剑法", 1, 1);
        addSkillLine(rows, 360001, 2, "噬血术", 2, 1);
        addSkillLine(rows, 330001, 1, "火球术", 1, 2);
        write(std::filesystem::path(app.tempDir()) / "res" / "config" / "skill.json", rows);
        opener = engine::Layer::create();
        scene->addChild(opener);
    }

    // The skill screen on the opener, its list drawn from these learned skills.
    mora::SkillLayer* openSkills(const Json& skills) {
        auto layer = mora::SkillLayer::create();
        opener->addChild(layer.get());
        learn(skills);
        return layer.get();
    }
    // The order screen the skill screen's button puts on the opener.
    mora::SkillSettingsLayer* openOrder(const Json& skills) {
        mora::SkillLayer* skills_ = openSkills(skills);
        app.tapIn(skills_, "Settings_Button");
        app.step();
        return childOf<mora::SkillSettingsLayer>(opener);
    }

    void tapRow(engine::ui::ListView* list, int tag) {
        app.tapIn(list, "Skill_Row_" + std::to_string(tag));
    }
    static engine::Node* row(engine::ui::ListView* list, int tag) {
        return mora::SkillRow::nodeOf(list, tag);
    }
    static engine::ui::Text* label(engine::Node* root, const std::string& name) {
        auto* text = root ? root->findDeep<engine::ui::Text>(name) : nullptr;
        EXPECT_TRUE(text) << name;
        return text;
    }
    static std::string text(engine::Node* root, const std::string& name) {
        auto* t = label(root, name);
        return t ? t->getString() : "";
    }
    static std::string colour(engine::Node* root, const std::string& name) {
        auto* t = label(root, name);
        if (!t) return "";
        const engine::Color4B c = t->getTextColor();
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x%02x%02x", c.r, c.g, c.b);
        return hex;
    }
    static std::string frameOf(engine::Node* root, const std::string& name) {
        auto* sprite = root ? root->findDeep<engine::Sprite>(name) : nullptr;
        EXPECT_TRUE(sprite) << name;
        return sprite ? sprite->getDisplayFrameName() : "";
    }
    static bool shown(engine::Node* root, const std::string& name) {
        engine::Node* node = root ? root->findDeep(name) : nullptr;
        EXPECT_TRUE(node) << name;
        return node && node->isVisible();
    }
    // The details' own widgets, which share their names with the rows' widgets.
    static engine::Node* detail(engine::Node* screen, const std::string& name) {
        engine::Node* panel = screen->findDeep("Panel_Main");
        engine::Node* node = panel ? panel->getChildByName(name) : nullptr;
        if (!node && panel) node = panel->getChildByName("Panel_Skill")->getChildByName(name);
        EXPECT_TRUE(node) << name;
        return node;
    }
    static std::string detailText(engine::Node* screen, const std::string& name) {
        auto* t = dynamic_cast<engine::ui::Text*>(detail(screen, name));
        return t ? t->getString() : "";
    }

    engine::RefPtr<engine::Layer> opener;
};

}  // namespace skilltest

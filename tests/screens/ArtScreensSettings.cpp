// Screenshots of the settings screen on the hub with its gift-code panel, and of the help
// pages: the full list the settings open and each topic a feature's help button opens.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/UserDefault.h"
#include "engine/ui/TextField.h"
#include "src/game/setting/CdkeyLayer.h"
#include "src/game/setting/HelpLayer.h"
#include "src/game/setting/SettingLayer.h"
#include "src/moraDefine.h"
#include "tests/client/HubFixture.h"
#include "tests/screens/ArtShot.h"
#include "tests/support/ChildOf.h"

namespace mora::test {
namespace {

using engine::test::childOf;

class SettingShots : public artshots::Bench<HubFixture> {
protected:
    // The version and the sound switch are written before the hub is built, so the shots do not
    // depend on values stored by an earlier run.
    SettingShots() {
        engine::UserDefault::getInstance()->setStringForKey("version", "1.0.05");
        engine::UserDefault::getInstance()->setBoolForKey("Sound", false);
        enter(baseRole());
        build();
    }
    // Uses EXPECT because an ASSERT cannot stand in a function that returns a value. A failed tap
    // may therefore give null, and each test asserts the pointer before using it.
    SettingLayer* open() {
        EXPECT_TRUE(app.tap("Setting_Button"));
        app.step();
        return childOf<SettingLayer>(hub.get());
    }
};

TEST_F(SettingShots, SettingsAndTheGiftCode) {
    SettingLayer* settings = open();
    ASSERT_TRUE(settings);
    shot("150-settings");
    ASSERT_TRUE(app.tapIn(settings, "Gift_Button"));
    app.step();
    auto* code = childOf<CdkeyLayer>(settings);
    ASSERT_TRUE(code);
    // The code is put straight into the field, without a tap on it or any typing.
    code->findDeep<engine::ui::TextField>("Input_TextBox")->setString("MORA2026NEWYEAR");
    shot("151-gift-code");
}

TEST_F(SettingShots, EveryHelpPage) {
    SettingLayer* settings = open();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(app.tapIn(settings, "Help_Button"));
    ASSERT_TRUE(childOf<HelpLayer>(settings));
    shot("152-help-all");
    // The help page is a child of the settings, so this takes both off the hub. The settings
    // pointer must not be used from here on.
    settings->removeFromParent();
    const std::pair<int, const char*> topics[] = {{helpTag::Arena, "153-help-arena"},
                                                  {helpTag::Skill, "154-help-skill"},
                                                  {helpTag::Tripod, "155-help-tripod"},
                                                  {helpTag::Smelting, "156-help-refining"},
                                                  {helpTag::Welfare, "157-help-welfare"},
                                                  {helpTag::PkMap, "158-help-pk-map"},
                                                  {helpTag::FamilyGurade, "159-help-family-guard"},
                                                  {helpTag::FamilyBat, "160-help-city-war"}};
    for (const auto& [tag, name] : topics) {
        // The topic pages are created directly, not through the features' help buttons. Each is
        // removed after its shot, so that no page is drawn over the one before; shot() itself runs
        // the frame that the new page needs.
        auto page = HelpLayer::create(helpType::Sub, tag);
        hub->addChild(page.get(), 20);
        shot(name);
        page->removeFromParent();
    }
}

}  // namespace
}  // namespace mora::test

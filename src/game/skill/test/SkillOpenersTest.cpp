// The two skill buttons that open the skill screen: the hub's puts it on the hub, the battle
// layer's on the battle layer; its help button opens the skill topic; closing it leaves the opener's listeners alone.
#include <gtest/gtest.h>

#include "src/game/MainScene.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/setting/HelpLayer.h"
#include "src/game/skill/SkillLayer.h"
#include "tests/client/HubFixture.h"
#include "tests/support/ChildOf.h"

namespace {

using engine::test::childOf;
using mora::test::HubFixture;
using mora::test::Json;

using SkillOpeners = HubFixture;

TEST_F(SkillOpeners, TheHubAndTheBattleLayerEachPutTheScreenOnThemselves) {
    enter(baseRole());
    build();
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    const size_t hubListeners = events.customListenerCount("Check_New_Tip");

    ASSERT_TRUE(app.tap("Skill_Button"));
    mora::SkillLayer* skills = childOf<mora::SkillLayer>(hub.get());
    ASSERT_TRUE(skills);
    EXPECT_TRUE(server.lastRequest("getAllSkill"));

    // Its help button lays the skill topic over it; closing the page leaves the screen.
    ASSERT_TRUE(app.tapIn(skills, "Help_Button"));
    mora::HelpLayer* help = childOf<mora::HelpLayer>(skills);
    ASSERT_TRUE(help);
    ASSERT_TRUE(app.tapIn(help, "Close_Button"));
    app.step();
    EXPECT_FALSE(childOf<mora::HelpLayer>(skills));
    EXPECT_EQ(childOf<mora::SkillLayer>(hub.get()), skills);

    // Ten drugs arrive while it is open; its Back_Button has the hub count its badges again.
    apply(Json::array({change("tools", Json::array({{{"toolsId", 1024}, {"quantity", 10}}}))}));
    EXPECT_FALSE(badgeShown("Skill_Button"));
    ASSERT_TRUE(app.tapIn(skills, "Back_Button"));
    app.step();
    EXPECT_FALSE(childOf<mora::SkillLayer>(hub.get()));
    EXPECT_TRUE(badgeShown("Skill_Button"));
    EXPECT_EQ(events.customListenerCount("Check_New_Tip"), hubListeners);

    hub->showBattleLayer(0);
    mora::BattleLayer* battle = hub->battleLayer.get();
    ASSERT_TRUE(app.tapIn(battle, "Skill_Button"));
    EXPECT_TRUE(childOf<mora::SkillLayer>(battle));
    EXPECT_FALSE(childOf<mora::SkillLayer>(hub.get()));
}

}  // namespace

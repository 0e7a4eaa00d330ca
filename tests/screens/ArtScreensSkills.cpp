// Screenshots of the skill screens on the hub: the skill list with a line chosen and the
// order screen, from the shipped skill table.
#include <gtest/gtest.h>

#include "src/game/skill/SkillDataHandler.h"
#include "src/game/skill/SkillLayer.h"
#include "src/game/skill/SkillSettingsLayer.h"
#include "src/moraSingleHandlerDefine.h"
#include "tests/client/HubFixture.h"
#include "tests/screens/ArtShot.h"
#include "tests/support/ChildOf.h"

namespace mora::test {
namespace {

class SkillShots : public artshots::Bench<HubFixture> {
protected:
    SkillLayer* open() {
        enter(artshots::withFields(baseRole(), {{"level", 32}}));
        apply(Json::array({change("tools", Json::array({{{"toolsId", 1024}, {"quantity", 12}}}))}));
        build();
        // As the loading scene leaves the skill handler.
        skillHandler->setAllSkillInfo();
        skillHandler->setAllBuffInfo();
        skillHandler->setSettingSkillData();
        EXPECT_TRUE(app.tap("Skill_Button"));
        apply(Json::array({change("skillList", Json::parse(R"([{"skillId":300007,"exp":55},
            {"skillId":300102,"exp":3},{"skillId":300201,"exp":0},{"skillId":360001,"exp":8}])"))}),
              Json::array({FakeServer::event("Skill_GetAllCanUseSkill")}));
        app.step();
        return hubChild<SkillLayer>();
    }
};

TEST_F(SkillShots, SkillListAndItsOrder) {
    SkillLayer* skills = open();
    ASSERT_TRUE(skills);
    shot("120-skills");
    ASSERT_TRUE(app.tapIn(skills, "Skill_Row_2"));
    shot("121-skills-second-line");
    ASSERT_TRUE(app.tapIn(skills, "Settings_Button"));
    app.step();
    shot("122-skill-order");
    auto* order = engine::test::childOf<SkillSettingsLayer>(hub.get());
    ASSERT_TRUE(order);
    ASSERT_TRUE(app.tapIn(order, "Skill_Row_3"));
    ASSERT_TRUE(app.tapIn(order, "Skill_Row_1"));
    shot("123-skill-order-chosen");
}

}  // namespace
}  // namespace mora::test

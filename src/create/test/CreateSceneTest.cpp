/*
 * Drives CreateScene with taps on a headless app and a fake server, and checks both what is drawn
 * and what is sent. The fixture puts the scene up with a connected game link; the tests then tap
 * buttons, read the recorded requests and push answers by hand, with app.step() to let these take
 * effect.
 */
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "src/create/CreateScene.h"
#include "src/loading/LoadingScene.h"
#include "src/tips/ErrorInfo.h"
#include "tests/client/LoginTestFixture.h"

namespace login_test {
namespace {

using engine::ui::Text;
using engine::ui::TextField;
using mora::CreateScene;

class CreateFixture : public LoginFixture {
protected:
    CreateFixture() {
        // The login scene left the global error listener and the game server's link.
        mora::ErrorInfo::registerEventListener();
        mora::TranscodingSend::getInstance()->connectServer("127.0.0.1:9201");
        app.run(CreateScene::create());
        // Kept so that a test can compare it with app.scene() and see that the scene has stayed.
        create = dynamic_cast<CreateScene*>(app.scene());
    }
    void typeName(const std::string& name) {
        app.find<TextField>("Name_TextField")->setString(name);
    }
    std::string text(const char* name) const { return app.find<Text>(name)->getString(); }

    CreateScene* create = nullptr;
};

// Start_Button is tapped once per row on the same scene. No "Start_Main" is pushed in between, so
// the scene stays and the next choice can be made.
TEST_F(CreateFixture, EachChoiceButtonPicksItsClassAndSex) {
    struct Case {
        const char* button;
        const char* job;
        const char* sex;
        const char* frame;
        const char* jobText;
    };
    const std::vector<Case> cases = {
        {"Warrior_M_Button", "01", "M", "player_warrior_m.png", "粗暴，肉盾之道"},
        {"Warrior_F_Button", "01", "F", "player_warrior_f.png", "粗暴，肉盾之道"},
        {"Magician_M_Button", "02", "M", "player_magician_m.png", "飘逸，强攻之道"},
        {"Magician_F_Button", "02", "F", "player_magician_f.png", "飘逸，强攻之道"},
        {"Taoist_M_Button", "03", "M", "player_taoist_m.png", "猥琐，平衡之道"},
        {"Taoist_F_Button", "03", "F", "player_taoist_f.png", "猥琐，平衡之道"},
    };
    auto* figure = app.find<engine::Sprite>("Role_Sprite");
    auto* select = app.find("Select_Sprite");
    typeName("勇者");
    for (const Case& c : cases) {
        ASSERT_TRUE(app.tap(c.button));
        EXPECT_EQ(figure->getDisplayFrameName(), c.frame);
        EXPECT_EQ(figure->isFlippedX(), std::string(c.sex) == "F") << c.button;
        EXPECT_EQ(select->getPosition(), app.find(c.button)->getPosition()) << c.button;
        EXPECT_EQ(text("Job_Text"), c.jobText);
        ASSERT_TRUE(app.tap("Start_Button"));
        ASSERT_NE(server.lastRequest("setCharactor"), nullptr);
        EXPECT_EQ(server.lastRequest("setCharactor")->args,
                  (Json{{"name", "勇者"}, {"job", c.job}, {"sex", c.sex}}))
            << c.button;
    }
    // The last row left the third class chosen, so these texts are checked for that class alone.
    EXPECT_EQ(text("Atk_Text"), "道术攻击");
    EXPECT_EQ(text("Equip_Text"), "重生，眩晕，护体");
    EXPECT_EQ(text("Future_Text"), "建议防御，攻击为主");
}

TEST_F(CreateFixture, WithoutAChoiceAMaleWarriorIsCreated) {
    EXPECT_EQ(app.find<engine::Sprite>("Role_Sprite")->getDisplayFrameName(),
              "player_warrior_m.png");
    // A blank counts as a name, since startGame() refuses just the empty string. The untouched
    // choice, job 1 and sex 0, goes out as "01" and "M".
    typeName(" ");
    ASSERT_TRUE(app.tap("Start_Button"));
    ASSERT_EQ(server.requestsOf("setCharactor").size(), 1u);
    EXPECT_EQ(server.lastRequest("setCharactor")->args,
              (Json{{"name", " "}, {"job", "01"}, {"sex", "M"}}));
}

TEST_F(CreateFixture, AnEmptyNameIsRefusedWithATip) {
    ASSERT_TRUE(app.tap("Start_Button"));
    // The refusal happens in the client, before a request is made.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(richTips(), std::vector<std::string>{"名字不能为空"});
}

TEST_F(CreateFixture, ARandomNameReplacesWhatWasTyped) {
    typeName("我的名字");
    ASSERT_TRUE(app.tap("Random_Button"));
    ASSERT_EQ(server.requestsOf("getRandName").size(), 1u);
    // The name travels through the store: the change sets randName, and the event then makes the
    // scene copy it into the field.
    server.push(FakeServer::answerOf({FakeServer::change("randName", "风之子")},
                                     {FakeServer::event("Get_Rand_Name")}));
    app.step();
    EXPECT_EQ(app.find<TextField>("Name_TextField")->getString(), "风之子");
}

TEST_F(CreateFixture, ARefusedNameKeepsTheSceneAndStartMainLeavesIt) {
    typeName("勇者");
    ASSERT_TRUE(app.tap("Start_Button"));
    // An error answer leaves the scene as it is, so another name can be tried.
    server.push(FakeServer::answerOf({}, {FakeServer::event("Error_Info", "2006")}));
    app.step();
    EXPECT_EQ(app.scene(), create);
    EXPECT_EQ(richTips(),
              std::vector<std::string>{std::string(*mora::ErrorInfo::tipsText("2006"))});

    pushEvent("Start_Main");
    ASSERT_EQ(server.requestsOf("getRankingList").size(), 1u);
    EXPECT_EQ(server.lastRequest("getRankingList")->args["kind"], 2);
    // Counted before app.step(), because onStartMain() stops listening at once, while the new
    // scene is looked for after the step.
    EXPECT_EQ(listenerCount("Get_Rand_Name"), 0u);
    app.step();
    EXPECT_NE(dynamic_cast<mora::LoadingScene*>(app.scene()), nullptr);
}

}  // namespace
}  // namespace login_test

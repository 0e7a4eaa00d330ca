// The settings screen on a real hub: what it shows, the two sound switches, the screens it
// opens over itself, and both ways out to a new login.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/UserDefault.h"
#include "engine/services/AudioEngine.h"
#include "engine/ui/ScrollView.h"
#include "src/AudioHandler.h"
#include "src/LogoutSequence.h"
#include "src/game/chat/ChatDataHandler.h"
#include "src/game/setting/CdkeyLayer.h"
#include "src/game/setting/HelpLayer.h"
#include "src/game/setting/SettingLayer.h"
#include "src/login/LoginScene.h"
#include "src/update/AnnounceLayer.h"
#include "tests/client/HubFixture.h"

namespace {

using mora::test::HubFixture;

// Signs in but leaves the hub unbuilt, so that a test can prepare the stored settings or the
// announcement before anything reads them.
class SettingLayerTest : public HubFixture {
protected:
    void SetUp() override { enter(baseRole()); }

    static engine::UserDefault* settings() { return engine::UserDefault::getInstance(); }

    // Goes through the hub's own button. A fatal assertion cannot stand in a function that returns
    // a value, so a screen that failed to open comes back as null and the callers assert on it.
    mora::SettingLayer* open() {
        build();
        EXPECT_TRUE(app.tap("Setting_Button"));
        return child<mora::SettingLayer>(hub.get());
    }
    // Looks at direct children only, so a hit also proves which node the screen was added to.
    template <class T>
    static T* child(engine::Node* parent) {
        for (const auto& c : parent->getChildren())
            if (auto* found = dynamic_cast<T*>(c.get())) return found;
        return nullptr;
    }
    // Searches inside the given screen because names repeat: the settings screen, the help page
    // and the gift-code panel each have a "Close_Button". A failed assertion leaves only this
    // helper, and the calling test runs on.
    void tapIn(engine::Node* screen, const std::string& widget) {
        engine::Node* node = screen->findDeep(widget);
        ASSERT_TRUE(node) << widget;
        app.touchAt(engine::test::TestApp::centreOf(node));
        app.step();
    }
    // A missing sprite fails the test and counts as hidden, so the caller never touches a null
    // node.
    static bool shown(engine::Node* screen, const std::string& sprite) {
        engine::Node* node = screen->findDeep(sprite);
        EXPECT_TRUE(node) << sprite;
        return node && node->isVisible();
    }
    // What the settings store holds on disk.
    static bool stored(const char* key) {
        // Dropping the instance makes the next read load from disk, so a value changed only in
        // memory is caught. It also ends the life of any UserDefault pointer taken earlier, which
        // is why settings() fetches the instance at each call.
        engine::UserDefault::destroyInstance();
        return settings()->getBoolForKey(key, false);
    }
};

TEST_F(SettingLayerTest, ShowsTheStoredVersionAndTheRoleId) {
    // Has to come before open(): the label is filled once, while the screen is built.
    settings()->setStringForKey("version", "1.0.04");
    mora::SettingLayer* screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(text("Version_Label"), "版本号:1.0.04");
    EXPECT_EQ(text("Uid_Label"), "UID:7");
}

TEST_F(SettingLayerTest, WithoutAStoredVersionTheLabelEndsAfterItsColon) {
    ASSERT_FALSE(settings()->hasKey("version"));
    ASSERT_TRUE(open());
    EXPECT_EQ(text("Version_Label"), "版本号:");
}

// Runs both switches from both starting states with two presses each, so every change is seen in
// both directions.
TEST_F(SettingLayerTest, EachSwitchStoresItsOppositeAndTheMarkAndMusicFollow) {
    auto* audio = engine::AudioEngine::getInstance();
    ASSERT_TRUE(audio->isAvailable());
    build();
    struct Switch {
        const char* key;
        const char* button;
        const char* mark;
        void (mora::AudioHandler::*set)(bool);
    };
    // The handler setters are held as member pointers, so that one loop body can drive either
    // switch.
    for (const Switch& s :
         {Switch{"Sound", "Sound_Button", "Sound_Disable", &mora::AudioHandler::setEffectState},
          Switch{"Music_Main", "Music_Button", "Music_Disable",
                 &mora::AudioHandler::setMainBackgroundMusicState}}) {
        for (bool start : {true, false}) {
            // The starting state goes in through AudioHandler and not straight into the store, so
            // that the player and the stored value agree before the first press. The screen is
            // made after it, since it reads the marks only while it is built.
            SCOPED_TRACE(std::string(s.key) + (start ? " on" : " off"));
            (mora::AudioHandler::getInstance()->*s.set)(start);
            const bool music = std::string(s.key) == "Music_Main";
            auto screen = mora::SettingLayer::create();
            hub->addChild(screen);
            EXPECT_EQ(shown(screen.get(), s.mark), !start);

            // From on, the first press must store false, show the mark and stop the music; the
            // second must bring all three back.
            tapIn(screen.get(), s.button);
            EXPECT_EQ(stored(s.key), !start);
            EXPECT_EQ(shown(screen.get(), s.mark), start);
            if (music) {
                EXPECT_EQ(audio->isBackgroundMusicPlaying(), !start);
            }

            tapIn(screen.get(), s.button);
            EXPECT_EQ(stored(s.key), start);
            EXPECT_EQ(shown(screen.get(), s.mark), !start);
            if (music) {
                EXPECT_EQ(audio->isBackgroundMusicPlaying(), start);
            }
            // Removed before the next round, so that no earlier screen is left under the one being
            // tapped.
            screen->removeFromParent();
        }
    }
}

TEST_F(SettingLayerTest, AMissingSwitchReadsOff) {
    mora::SettingLayer* screen = open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(shown(screen, "Sound_Disable"));
    EXPECT_TRUE(shown(screen, "Music_Disable"));
    // The missing key reads false, so the first press turns the sound on rather than storing an
    // explicit off.
    tapIn(screen, "Sound_Button");
    EXPECT_TRUE(stored("Sound"));
    EXPECT_FALSE(shown(screen, "Sound_Disable"));
}

TEST_F(SettingLayerTest, ItsButtonsOpenTheirScreensOverItAndCloseRemovesIt) {
    mora::GlobalData::getInstance()->setAnnouncement("#{t=[停服公告]}\r\n{r=[今晚]}维护\r\n#");
    build();
    // Counted with the hub built and the screen not yet open, so the hub's own timers cancel out
    // and the check below sees only what the screen adds.
    const size_t timers = mora::LogoutSequence::trackedTimerCount();
    ASSERT_TRUE(app.tap("Setting_Button"));
    mora::SettingLayer* screen = child<mora::SettingLayer>(hub.get());
    ASSERT_TRUE(screen);
    EXPECT_EQ(mora::LogoutSequence::trackedTimerCount(), timers);

    tapIn(screen, "Announce_Button");
    auto* board = child<mora::AnnounceLayer>(screen);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->getBlockCount(), 1u);
    board->close();

    tapIn(screen, "Help_Button");
    auto* help = child<mora::HelpLayer>(screen);
    ASSERT_TRUE(help);
    // The full help: every topic under its title.
    auto* view = dynamic_cast<engine::ui::ScrollView*>(help->findDeep("Content_ScrollView"));
    ASSERT_TRUE(view);
    EXPECT_GT(view->getInnerContainer()->getChildrenCount(), 8u);
    help->close();

    tapIn(screen, "Gift_Button");
    EXPECT_TRUE(child<mora::CdkeyLayer>(screen));

    // screen is a raw pointer, and closing takes the layer out of the hub. This reference keeps it
    // alive for the getParent() check that follows.
    engine::RefPtr<engine::Node> keep(screen);
    tapIn(child<mora::CdkeyLayer>(screen), "Close_Button");
    tapIn(screen, "Close_Button");
    EXPECT_EQ(screen->getParent(), nullptr);
    EXPECT_EQ(child<mora::SettingLayer>(hub.get()), nullptr);
}

// The parameter is the name of the button to tap; both must lead to the same end.
class SettingLogOutTest : public SettingLayerTest,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(SettingLogOutTest, ReachesANewLoginWithNothingOfTheOldGame) {
    mora::SettingLayer* screen = open();
    ASSERT_TRUE(screen);
    // Polling and at least one timer have to be running first, or the checks for their absence
    // after the log-out would prove nothing.
    ASSERT_TRUE(mora::chatHandler->isPolling());
    ASSERT_GT(mora::LogoutSequence::trackedTimerCount(), 0u);
    // Holding the old handler lets the test ask whether it stopped polling. It also keeps its
    // address taken, so the comparison with the new handler at the end cannot be fooled by reused
    // memory.
    engine::RefPtr<mora::ChatDataHandler> oldChat(mora::chatHandler.get());

    tapIn(screen, GetParam());
    EXPECT_TRUE(dynamic_cast<mora::LoginScene*>(app.scene()));
    EXPECT_EQ(mora::LogoutSequence::trackedTimerCount(), 0u);
    EXPECT_FALSE(oldChat->isPolling());
    EXPECT_FALSE(server.isConnected());
    // Role id 0 and an empty name are what a store without a signed-in role gives.
    EXPECT_EQ(mora::GlobalData::getInstance()->getRoleData()->getRoleId(), 0);
    EXPECT_EQ(mora::GlobalData::getInstance()->getRoleData()->getName(), "");

    // The next loading scene makes the handlers afresh.
    mora::moraSingleHandlerDefine();
    EXPECT_NE(mora::chatHandler.get(), oldChat.get());
    EXPECT_FALSE(mora::chatHandler->isPolling());
}

// These names repeat the pair that SettingLayer wires to the log-out; a further way out needs its
// name here to be covered.
INSTANTIATE_TEST_SUITE_P(Buttons, SettingLogOutTest,
                         ::testing::Values("Login_Button", "Select_Button"));

}  // namespace

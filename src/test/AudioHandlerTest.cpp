/*
 * Runs the audio handler against a real audio engine on SDL's dummy driver, so playback state can
 * be checked without a sound device. The fixture swaps the driver and the engine instance around
 * each test. The tests then follow the switches from the settings store through the handler to
 * what the engine plays, and drop the store's instance to see what was written to disk.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "engine/core/UserDefault.h"
#include "engine/services/AudioEngine.h"
#include "src/AudioHandler.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace {

class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The old value must be copied before setenv replaces it, since the pointer from getenv
        // may not survive the change.
        if (const char* driver = getenv("SDL_AUDIODRIVER")) savedDriver = driver;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Dropped only once the driver variable is set, so the engine built by the next
        // getInstance starts under the dummy driver.
        engine::AudioEngine::destroyInstance();
        engine::test::HeadlessRender::useGeneratedAssets();
    }
    void TearDown() override {
        engine::AudioEngine::destroyInstance();
        if (savedDriver)
            setenv("SDL_AUDIODRIVER", savedDriver->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    static engine::UserDefault* settings() { return engine::UserDefault::getInstance(); }
    static bool musicPlaying() {
        return engine::AudioEngine::getInstance()->isBackgroundMusicPlaying();
    }

    // Empty means the variable was not set at all; TearDown then removes it again instead of
    // leaving an empty value behind.
    std::optional<std::string> savedDriver;
    engine::test::TestApp app;
    mora::AudioHandler* audio = mora::AudioHandler::getInstance();
};

TEST_F(AudioFixture, FirstRunSwitchesEverythingOnAndStartsTheMusic) {
    ASSERT_TRUE(engine::AudioEngine::getInstance()->isAvailable());
    audio->applyStartupSettings();
    EXPECT_TRUE(settings()->getBoolForKey("Had_Set_Audio"));
    EXPECT_TRUE(settings()->getBoolForKey("Music_Main"));
    EXPECT_TRUE(settings()->getBoolForKey("Sound"));
    EXPECT_TRUE(musicPlaying());

    // A second login scene keeps the one stream going.
    audio->applyStartupSettings();
    EXPECT_TRUE(musicPlaying());
    EXPECT_EQ(mora::AudioHandler::getInstance(), audio);

    // The switches reach the disk.
    engine::UserDefault::destroyInstance();
    EXPECT_TRUE(settings()->getBoolForKey("Music_Main"));
}

TEST_F(AudioFixture, StoredSwitchesWinOverTheDefaults) {
    settings()->setBoolForKey("Had_Set_Audio", true);
    settings()->setBoolForKey("Music_Main", false);
    settings()->setBoolForKey("Sound", false);
    // Music is started by hand first, so the check below shows that a stored false stops a running
    // stream, not merely that none was begun.
    engine::AudioEngine::getInstance()->playBackgroundMusic("res/music/mainMusic.mp3");
    audio->applyStartupSettings();
    EXPECT_FALSE(musicPlaying());
    EXPECT_FALSE(settings()->getBoolForKey("Sound"));
    EXPECT_FALSE(audio->playEffect("Effect_Hit"));

    audio->setEffectState(true);
    EXPECT_TRUE(audio->playEffect("Effect_Hit"));
    // With sound switched on, false now comes from the unknown name; the false above came from the
    // switch.
    EXPECT_FALSE(audio->playEffect("Effect_Nothing"));

    audio->setMainBackgroundMusicState(true);
    EXPECT_TRUE(musicPlaying());
    audio->setMainBackgroundMusicState(false);
    EXPECT_FALSE(musicPlaying());
    engine::UserDefault::destroyInstance();
    // The default passed is true, so a key that never reached the disk would fail here instead of
    // looking like a stored false.
    EXPECT_FALSE(settings()->getBoolForKey("Music_Main", true));
    EXPECT_TRUE(settings()->getBoolForKey("Sound"));
}

TEST(AudioFiles, NamesToFiles) {
    EXPECT_EQ(mora::AudioHandler::musicFile("Music_Main"), "res/music/mainMusic.mp3");
    EXPECT_EQ(mora::AudioHandler::effectFile("Effect_LevelUP"), "res/music/levelUpEffect.mp3");
    EXPECT_EQ(mora::AudioHandler::effectFile("Music_Main"), std::nullopt);
}

}  // namespace

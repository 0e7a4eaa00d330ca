/*
 * Tests AudioEngine on SDL's dummy driver, so no sound hardware is needed. Small WAV and MP3 files
 * are generated in memory, written below a temporary search path and played by relative name. The
 * driver is chosen through an environment variable, so a test that changes it must destroy the
 * engine before asking for a new instance. Results are read from return values, playing state and
 * the captured log.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <optional>

#include "engine/core/FileUtils.h"
#include "engine/services/AudioEngine.h"
#include "engine/test/services_support.h"
#include "tests/support/TestApp.h"

namespace engine {
namespace {

using services_test::writeFile;

// A second of 16-bit mono silence as a RIFF WAVE file.
std::string wavFile() {
    // As many samples as the rate gives one second. At two bytes each that is 44,100 bytes of
    // sound data.
    const uint32_t rate = 22050, samples = rate;
    std::string out;
    // Both helpers append the value in the byte order of the machine. WAVE fields are
    // little-endian, so the file comes out right on a little-endian host.
    auto put32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus 44,100 of
    // data give 44,136.
    put32(36 + samples * 2);
    out += "WAVEfmt ";
    // Length of the format block, whose fields follow in fixed order: PCM, one channel, sample
    // rate, bytes per second, bytes per sample frame, bits per sample. The rate times 2 and the 2
    // after it both follow from 16-bit mono.
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    out += "data";
    put32(samples * 2);
    out.append(samples * 2, '\0');
    return out;
}

// Twenty MPEG-1 layer III frames of silence (128 kbit/s, 44.1 kHz): the client ships .mp3.
std::string mp3File() {
    // A frame at this bit rate and sample rate takes 144 * 128000 / 44100 = 417.9 bytes, cut to
    // 417 when unpadded. With another length the next header would not be where a decoder looks
    // for it.
    std::string frame(417, '\0');
    const unsigned char header[] = {0xFF, 0xFB, 0x90, 0xC4};
    std::memcpy(frame.data(), header, sizeof header);
    std::string out;
    for (int i = 0; i < 20; ++i) out += frame;
    return out;
}

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dummy driver is the device of these tests, whatever the environment says.
        const char* driver = getenv("SDL_AUDIODRIVER");
        // Copied into a string because the setenv below may invalidate the pointer that getenv
        // returned.
        if (driver) savedDriver = driver;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // An engine left from an earlier test may have been opened under another driver.
        // Destroying it makes the next getInstance() start with the dummy one.
        AudioEngine::destroyInstance();
        std::string root = app.tempDir() + "/sounds";
        writeFile(root + "/res/music/mainMusic.mp3", mp3File());
        writeFile(root + "/res/music/hitEffect.mp3", mp3File());
        writeFile(root + "/res/music/click.wav", wavFile());
        writeFile(root + "/res/music/broken.mp3", "this is not audio at all");
        FileUtils::getInstance()->addSearchPath(root, true);
        // Only this test's own files: the build's placeholder sounds would fill the gaps.
        FileUtils::getInstance()->setGeneratedRoot("");
    }
    void TearDown() override {
        // The engine goes before the variable is restored, so none opened on this test's driver
        // outlives the test.
        AudioEngine::destroyInstance();
        if (savedDriver)
            setenv("SDL_AUDIODRIVER", savedDriver->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

    // Empty when the variable was not set at all; TearDown then removes it instead of leaving an
    // empty value.
    std::optional<std::string> savedDriver;

    test::TestApp app;
};

TEST_F(AudioEngineTest, PlaysMusicLoopedAndEffectsOnceOnTheDummyDevice) {
    auto* audio = AudioEngine::getInstance();
    ASSERT_TRUE(audio->isAvailable()) << "SDL_AUDIODRIVER=dummy is a device";
    audio->preloadBackgroundMusic("res/music/mainMusic.mp3");
    audio->preloadEffect("res/music/hitEffect.mp3");
    audio->preloadEffect("res/music/click.wav");

    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("res/music/mainMusic.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // Asking for the track that is already playing must leave it playing.
    audio->playBackgroundMusic("res/music/mainMusic.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    EXPECT_GE(audio->playEffect("res/music/hitEffect.mp3"), 0);
    EXPECT_GE(audio->playEffect("res/music/click.wav"), 0);
    audio->stopAllEffects();
    audio->unloadEffect("res/music/click.wav");
    EXPECT_GE(audio->playEffect("res/music/click.wav"), 0) << "loads again after unloading";

    audio->setBackgroundMusicVolume(0.25f);
    // Volumes are limited to 1, so 7 reads back as 1 below.
    audio->setEffectsVolume(7.f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.f);
    // The message is built only on failure, when there is at least one log line, so front() is
    // valid there.
    EXPECT_FALSE(app.logs().contains("audio:")) << app.logs().lines().front();
}

TEST_F(AudioEngineTest, MissingOrUndecodableFilesAreSilentAndLoggedOnce) {
    auto* audio = AudioEngine::getInstance();
    // Three rounds of the same failures must leave one log line per file, or a missing sound
    // played often would flood the log.
    for (int i = 0; i < 3; ++i) {
        audio->preloadEffect("res/music/luckEffect.mp3");
        EXPECT_EQ(audio->playEffect("res/music/luckEffect.mp3"), -1);
        EXPECT_EQ(audio->playEffect("res/music/broken.mp3"), -1);
        audio->playBackgroundMusic("res/music/none.mp3");
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    }
    auto audioLines = [&](const std::string& name) {
        size_t n = 0;
        for (const auto& line : app.logs().lines()) {
            // Adds 1 for a line that has both the prefix and the name, and 0 otherwise.
            n += line.starts_with("audio:") && line.find(name) != std::string::npos;
        }
        return n;
    };
    EXPECT_EQ(audioLines("luckEffect.mp3"), 1u);
    EXPECT_EQ(audioLines("broken.mp3"), 1u);
    EXPECT_EQ(audioLines("none.mp3"), 1u);
    EXPECT_GE(audio->playEffect("res/music/hitEffect.mp3"), 0) << "other sounds still play";
}

TEST_F(AudioEngineTest, WithoutADeviceEverythingIsSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The variable is read when an engine starts, so the order is set, destroy, then get a new
    // instance.
    AudioEngine::destroyInstance();
    auto* audio = AudioEngine::getInstance();
    for (int i = 0; i < 3; ++i) {
        audio->preloadBackgroundMusic("res/music/mainMusic.mp3");
        audio->playBackgroundMusic("res/music/mainMusic.mp3");
        EXPECT_EQ(audio->playEffect("res/music/hitEffect.mp3"), -1);
        audio->setEffectsVolume(0.5f);
        audio->stopBackgroundMusic();
    }
    EXPECT_FALSE(audio->isAvailable());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // The volume is kept without a device, so a settings screen still reads back the 0.5 it
    // stored.
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.5f);
    EXPECT_EQ(app.logs().count("running silent"), 1u);
}

}  // namespace
}  // namespace engine

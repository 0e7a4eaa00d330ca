/*
 * Checks UserDefault, a store of named values kept as one JSON object in settings.json. Setters
 * change memory only, and flush brings the values to disk. Tests that need an existing file write
 * it before they fetch the instance, and those that check what was saved destroy the instance and
 * fetch a new one. Values that are missing or of the wrong type read as the caller's default, and
 * a file that cannot be used is set aside. The environment decides which folder is used.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/UserDefault.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestApp.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Built from the app's config folder and not asked from UserDefault, so it can be compared
    // with what the store reports.
    std::string file() const { return app.configDir() + "/settings.json"; }
    void write(const std::string& text) {
        fs::create_directories(app.configDir());
        std::ofstream(file(), std::ios::binary) << text;
    }
    // Returns the raw bytes of the file, or an empty text if it cannot be opened.
    std::string read() const {
        std::ifstream in(file(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    test::TestApp app;
};

TEST_F(SettingsTest, MissingFileGivesDefaultsSilently) {
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getFilePath(), file());
    EXPECT_EQ(ud->getStringForKey("version", "1.0.00"), "1.0.00");
    EXPECT_EQ(ud->getIntegerForKey("lastServer", 0), 0);
    EXPECT_TRUE(ud->getBoolForKey("Music_Main", true));
    EXPECT_FLOAT_EQ(ud->getFloatForKey("volume", 0.5f), 0.5f);
    // Having no file yet is normal on a first start, so neither the missing file nor the missing
    // keys may be logged.
    EXPECT_TRUE(app.logs().lines().empty());
    EXPECT_FALSE(fs::exists(file())) << "reading never creates the file";
}

TEST_F(SettingsTest, FlushWritesAtomicallyAndReloads) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setStringForKey("version", "1.0.10");
    ud->setIntegerForKey("lastServer", -7);
    ud->setBoolForKey("Sound", false);
    ud->setFloatForKey("volume", 0.25f);
    // Text outside ASCII has to survive the trip through JSON unchanged.
    ud->setStringForKey("name", "剑客");
    EXPECT_FALSE(fs::exists(file())) << "nothing reaches the disk before flush";
    ASSERT_TRUE(ud->flush());

    // Only the settings file is left in the folder (the temporary was renamed over it).
    std::vector<std::string> entries;
    // The file name turns into a std::string by itself only where paths use narrow characters, as
    // on Linux.
    for (auto& e : fs::directory_iterator(app.configDir())) entries.push_back(e.path().filename());
    EXPECT_EQ(entries, (std::vector<std::string>{"settings.json"}));
    EXPECT_TRUE(nlohmann::json::parse(read()).is_object());

    // Without a new instance the reads below would be answered from memory and prove nothing about
    // the file.
    UserDefault::destroyInstance();
    ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getStringForKey("version", ""), "1.0.10");
    EXPECT_EQ(ud->getIntegerForKey("lastServer", 0), -7);
    EXPECT_FALSE(ud->getBoolForKey("Sound", true));
    EXPECT_FLOAT_EQ(ud->getFloatForKey("volume", 0), 0.25f);
    EXPECT_EQ(ud->getStringForKey("name"), "剑客");
}

TEST_F(SettingsTest, FlushReplacesAnExistingFileWhole) {
    write(R"({"keep": 1, "old": "x"})");
    UserDefault* ud = UserDefault::getInstance();
    // The key has to vanish from the file too, not only from memory.
    ud->deleteValueForKey("old");
    ud->setIntegerForKey("keep", 2);
    ASSERT_TRUE(ud->flush());
    auto j = nlohmann::json::parse(read());
    // The JSON library reads a list of pairs that start with a string as an object, so the file
    // must hold keep with 2 and nothing else.
    EXPECT_EQ(j, nlohmann::json({{"keep", 2}}));
}

struct CorruptCase {
    const char* name;
    // A C string ends at its first zero byte, so a case with one inside would be cut short here.
    const char* text;
};

class CorruptSettingsTest : public SettingsTest,
                            public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptSettingsTest, IsKeptAsideLoggedOnceAndTheStoreStartsEmpty) {
    // Both files have to exist before the first getInstance, which is where this test expects the
    // bad one to be found.
    write(GetParam().text);
    // An older bad file is replaced: only the newest is kept.
    std::ofstream(file() + ".bad") << "older";
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getBadFilePath(), file() + ".bad");
    EXPECT_EQ(ud->getIntegerForKey("lastServer", 5), 5);
    // The kept path begins with the original one, so a second line naming either of them would
    // raise this count.
    EXPECT_EQ(app.logs().count(file()), 1u);
    EXPECT_TRUE(app.logs().contains("kept as " + file() + ".bad"));
    // Read as binary and compared whole: the bad file must be kept byte for byte, even where it is
    // not valid text.
    std::ifstream kept(file() + ".bad", std::ios::binary);
    std::stringstream bytes;
    bytes << kept.rdbuf();
    EXPECT_EQ(bytes.str(), GetParam().text);

    // The next flush writes a good file in its place and leaves the kept one alone.
    ud->setIntegerForKey("lastServer", 1);
    ASSERT_TRUE(ud->flush());
    // The fresh instance finds the repaired file and reads the 1 from it.
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("lastServer", 0), 1);
    EXPECT_TRUE(fs::exists(file() + ".bad"));
}

// Each case fails in its own way. "[1, 2, 3]" is valid JSON but an array, so a file that parses is
// not yet good enough.
INSTANTIATE_TEST_SUITE_P(Files, CorruptSettingsTest,
                         ::testing::Values(CorruptCase{"Truncated", R"({"version": "1.0)"},
                                           CorruptCase{"NotAnObject", "[1, 2, 3]"},
                                           CorruptCase{"Binary", "\x89PNG\r\n\x1a\n\xff\xfe"},
                                           CorruptCase{"Empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, WrongTypesAndOutOfRangeReadAsDefaultsAndAreLoggedOnce) {
    write(R"({"lastServer": "3", "Sound": 1, "version": 100, "big": 99999999999, "f": "x",
              "lookup_host": 5})");
    UserDefault* ud = UserDefault::getInstance();
    // The second round must give the same defaults and add no log lines: twelve reads in all, but
    // six lines, one for each key.
    for (int read = 0; read < 2; ++read) {
        EXPECT_EQ(ud->getIntegerForKey("lastServer", 0), 0);
        // Nothing is converted: 1 does not count as true, just as "3" above does not count as the
        // number 3.
        EXPECT_TRUE(ud->getBoolForKey("Sound", true));
        EXPECT_EQ(ud->getStringForKey("version", "1.0.00"), "1.0.00");
        // 99999999999 is above 2147483647, the largest 32-bit int. It gives the default and is not
        // cut down to fit.
        EXPECT_EQ(ud->getIntegerForKey("big", -1), -1);
        EXPECT_FLOAT_EQ(ud->getFloatForKey("f", 2.5f), 2.5f);
        EXPECT_EQ(ud->getStringForKey("lookup_host", ""), "");
    }
    EXPECT_EQ(app.logs().lines(),
              (std::vector<std::string>{
                  R"(settings: lastServer "3" ignored (not a whole number); using 0)",
                  R"(settings: Sound 1 ignored (not true or false); using true)",
                  R"(settings: version 100 ignored (not a text); using "1.0.00")",
                  R"(settings: big 99999999999 ignored (too large); using -1)",
                  R"(settings: f "x" ignored (not a number); using 2.5)",
                  R"(settings: lookup_host 5 ignored (not a text); using "")",
              }));
    // Nothing of it is lost: the values stay in the file until the game replaces them.
    ASSERT_TRUE(ud->flush());
    // The default handed out for this key was never stored, so the flush writes the original 5
    // back. at() throws if the key is gone, which would fail the test as well.
    EXPECT_EQ(nlohmann::json::parse(read()).at("lookup_host"), 5);
}

using test::ScopedEnv;

TEST_F(SettingsTest, LocationFollowsTheEnvironment) {
    // The game's own variable has to be out of the way before the XDG folder counts; HOME with
    // .config comes last.
    ScopedEnv config("MORA_CONFIG_HOME", nullptr);
    ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg/conf");
    ScopedEnv home("HOME", "/home/player");
    // Only a path is worked out here, so none of these folders needs to exist.
    EXPECT_EQ(UserDefault::defaultFilePath(), "/xdg/conf/mora/settings.json");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserDefault::defaultFilePath(), "/home/player/.config/mora/settings.json");
}

TEST_F(SettingsTest, UnwritableLocationFailsFlushWithoutCrashing) {
    // A plain file where the folder should be: no directory can be made below it.
    std::string blocker = app.tempDir() + "/blocker";
    std::ofstream(blocker) << "x";
    // Changed before the instance is fetched, so that the store works with this location from the
    // start.
    ScopedEnv env("MORA_CONFIG_HOME", (blocker + "/conf").c_str());
    UserDefault* ud = UserDefault::getInstance();
    ud->setBoolForKey("Sound", true);
    // The failure comes back as false plus a log line with the path, so a caller can carry on with
    // the values in memory.
    EXPECT_FALSE(ud->flush());
    EXPECT_TRUE(app.logs().contains(blocker + "/conf/settings.json"));
    EXPECT_TRUE(ud->getBoolForKey("Sound", false)) << "the value stays in memory";
}

}  // namespace

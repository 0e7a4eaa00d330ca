/*
 * Checks the command line parser's results and its exact error texts, then holds the help text
 * against the README. The second test takes the setting keys out of the README's table at run
 * time, so a key added there without a matching help entry fails the test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "src/ClientOptions.h"

namespace {

// Puts a program name in front, because parse expects a full argv whose first element is not an
// option. The vector is taken by value, so the caller's list stays as it was.
std::optional<mora::ClientOptions> parse(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), "mora");
    return mora::ClientOptions::parse(static_cast<int>(args.size()), args.data(), error);
}

TEST(ClientOptions, ABadOptionIsNamed) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unknown option: --bogus"},
        {{"--headless", "-x"}, "unknown option: -x"},
        {{"--frames"}, "--frames needs a number of frames"},
        {{"--frames", "abc"}, "--frames: \"abc\" is not a number of frames"},
        {{"--frames", "-3"}, "--frames: \"-3\" is not a number of frames"},
        {{"--frames", "99999999999"}, "--frames: \"99999999999\" is not a number of frames"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the comparison.
        std::string error;
        EXPECT_FALSE(parse(c.args, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }

    std::string error;
    auto ok = parse({"--headless", "--frames", "12"}, error);
    ASSERT_TRUE(ok) << error;
    EXPECT_TRUE(ok->headless);
    EXPECT_EQ(ok->frames, 12);
    EXPECT_FALSE(ok->help);
    auto help = parse({"--help"}, error);
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->help);
}

// The README's settings table is what a player reads; --help must name the same keys.
TEST(ClientOptions, HelpNamesTheSettingsFileTheReadmesKeysAndTheEnvironment) {
    const std::string help = mora::ClientOptions::helpText("mora", "/home/p/.config/mora/x.json");
    EXPECT_NE(help.find("Settings file: /home/p/.config/mora/x.json"), std::string::npos);

    std::ifstream readme(std::string(MORA_SOURCE_RES_ROOT) + "/README.md");
    ASSERT_TRUE(readme);
    std::stringstream text;
    text << readme.rdbuf();
    const std::string all = text.str();
    const size_t start = all.find("| key | meaning |");
    ASSERT_NE(start, std::string::npos);
    // The table ends at the first blank line. If none follows, the length computed from npos still
    // reaches past the end and substr takes the rest.
    const std::string table = all.substr(start, all.find("\n\n", start) - start);
    std::vector<std::string> keys;
    // A row must follow a newline and open with a backtick, which leaves out the heading, where
    // the substring starts, and the dashes below it. Group 1 is the whole first cell.
    const std::regex row(R"(\n\| (`[^|]+)\|)");
    for (std::sregex_iterator it(table.begin(), table.end(), row), end; it != end; ++it) {
        const std::string cell = (*it)[1];
        const std::regex key("`([a-z_]+)`");
        // One cell may name several keys, each in its own backticks, so the cell is searched
        // again.
        for (std::sregex_iterator k(cell.begin(), cell.end(), key); k != end; ++k)
            keys.push_back((*k)[1]);
    }
    // Without a lower bound, a changed table layout could yield no keys and the loop below would
    // pass having checked nothing.
    ASSERT_GE(keys.size(), 8u);
    // The two spaces before and one after keep a key from matching as part of a longer word.
    for (const auto& key : keys) EXPECT_NE(help.find("  " + key + " "), std::string::npos) << key;

    for (const char* env : {"MORA_CONFIG_HOME", "XDG_CONFIG_HOME", "MORA_DATA_HOME",
                            "XDG_DATA_HOME", "MORA_LOG", "MORA_PLATFORM", "MORA_RES_ROOT"})
        EXPECT_NE(help.find(env), std::string::npos) << env;
}

}  // namespace

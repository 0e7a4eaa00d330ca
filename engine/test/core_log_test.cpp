/*
 * Checks that the log level decides whether debug lines reach the captured log, and which names
 * select that level.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/support/TestApp.h"

namespace {

TEST(LogLevel, NormalPlayKeepsWarningsAndDropsDebugLines) {
    engine::test::TestApp app;
    engine::setLogLevel(engine::LogLevel::Warning);
    engine::logDebug("request %d dumped", 1);
    // A plain log line still passes at Warning. Comparing the whole list also proves that request
    // 1 was dropped.
    engine::log("settings: %s ignored", "lookup_port");
    EXPECT_EQ(app.logs().lines(), (std::vector<std::string>{"settings: lookup_port ignored"}));

    engine::setLogLevel(engine::LogLevel::Debug);
    engine::logDebug("request %d dumped", 2);
    EXPECT_TRUE(app.logs().contains("request 2 dumped"));
}

TEST(LogLevel, OnlyDebugInTheEnvironmentAsksForDebugLines) {
    EXPECT_EQ(engine::logLevelNamed("debug"), engine::LogLevel::Debug);
    EXPECT_EQ(engine::logLevelNamed("DEBUG"), engine::LogLevel::Debug);
    // "debugx" shows that the whole name must match, not just its start. Unknown names and a null
    // pointer fall back to Warning.
    for (const char* other : {"", "warning", "verbose", "debugx"})
        EXPECT_EQ(engine::logLevelNamed(other), engine::LogLevel::Warning) << other;
    EXPECT_EQ(engine::logLevelNamed(nullptr), engine::LogLevel::Warning);
}

}  // namespace

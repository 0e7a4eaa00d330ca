/*
 * Checks which platform name Device reports and where it takes the time from. The name is worked
 * out again on each call from an environment variable, a stored setting and the desktop default,
 * so the tests change these between calls without any reset.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/core/UserDefault.h"
#include "engine/services/Device.h"
#include "tests/support/TestApp.h"

namespace engine {
namespace {

// The variable is cleared before and after each test, so neither the developer's shell nor an
// earlier test decides the platform.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { unsetenv(Device::kPlatformEnv); }
    void TearDown() override { unsetenv(Device::kPlatformEnv); }
    test::TestApp app;
};

TEST_F(DeviceTest, DesktopIsNeitherIOSNorAndroid) {
    EXPECT_EQ(Device::getPlatformName(), "linux");
    EXPECT_FALSE(Device::isIOS());
    EXPECT_FALSE(Device::isAndroid());
}

TEST_F(DeviceTest, SettingOrEnvironmentMakesItActAsAPhone) {
    struct Case {
        const char* setting;
        const char* env;
        const char* expected;
    };
    // A valid environment value beats the setting, and an unknown one is ignored: "android" with
    // "bogus" stays android. An unknown setting falls back to linux, and letter case does not
    // matter.
    const Case cases[] = {
        {"ios", nullptr, "ios"},       {"android", nullptr, "android"},
        {"IOS", nullptr, "ios"},       {"windows", nullptr, "linux"},
        {"ios", "android", "android"}, {"android", "bogus", "android"},
        {nullptr, "ios", "ios"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting ? c.setting : "-") + "/" + (c.env ? c.env : "-"));
        if (c.setting)
            UserDefault::getInstance()->setStringForKey(Device::kPlatformSetting, c.setting);
        else
            UserDefault::getInstance()->deleteValueForKey(Device::kPlatformSetting);
        // A row without a value must clear what the row before it left.
        if (c.env)
            setenv(Device::kPlatformEnv, c.env, 1);
        else
            unsetenv(Device::kPlatformEnv);
        EXPECT_EQ(Device::getPlatformName(), c.expected);
        EXPECT_EQ(Device::isIOS(), std::string(c.expected) == "ios");
        EXPECT_EQ(Device::isAndroid(), std::string(c.expected) == "android");
    }
}

TEST_F(DeviceTest, EpochSecondsComeFromTheDirectorsClock) {
    app.setEpoch(1600000000.0);
    EXPECT_DOUBLE_EQ(Device::getEpochSeconds(), 1600000000.0);
    app.advance(60);
    EXPECT_NEAR(Device::getEpochSeconds(), 1600000060.0, 1e-6);
}

}  // namespace
}  // namespace engine

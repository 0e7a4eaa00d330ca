/*
 * Reports the platform name, taking the environment variable before the stored setting and "linux"
 * last.
 */
#include "engine/services/Device.h"

#include <cstdlib>

#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"

namespace engine {
namespace {

// Ignores case, so "iOS" becomes "ios"; other values give an empty string, which callers read as
// not set.
std::string recognised(std::string value) {
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (value == "ios" || value == "android") ? value : std::string();
}

}  // namespace

std::string Device::getPlatformName() {
    if (const char* env = std::getenv(kPlatformEnv)) {
        if (auto name = recognised(env); !name.empty()) return name;
    }
    auto* settings = UserDefault::getInstance();
    const std::string stored = settings->getStringForKey(kPlatformSetting, "");
    auto name = recognised(stored);
    // Only a stored but unusable value is logged; an unusable environment value just falls through
    // to the setting.
    if (name.empty() && !stored.empty())
        settings->logIgnored(kPlatformSetting, "not \"ios\" or \"android\"", "\"linux\"");
    return name.empty() ? "linux" : name;
}

double Device::getEpochSeconds() {
    return Director::getInstance()->getEpochSeconds();
}

}  // namespace engine

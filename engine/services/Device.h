#pragma once
// Facts about the device the client runs on. The desktop build is neither iOS nor Android;
// the environment variable MORA_PLATFORM, or else the setting "device_platform", set to
// "ios" or "android" makes it report that platform (tests of platform-specific paths).
#include <string>

namespace engine {

class Device {
public:
    static constexpr const char* kPlatformSetting = "device_platform";
    static constexpr const char* kPlatformEnv = "MORA_PLATFORM";

    // "linux", "ios" or "android".
    static std::string getPlatformName();
    static bool isIOS() { return getPlatformName() == "ios"; }
    static bool isAndroid() { return getPlatformName() == "android"; }
    // Wall-clock seconds from the director's clock source (injectable in tests).
    static double getEpochSeconds();
};

}  // namespace engine

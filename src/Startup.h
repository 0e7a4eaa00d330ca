#pragma once
// What the client program does before its first frame: the local service when no lookup
// host is configured, then the start steps (search path, frame interval, design size,
// download directory, content version, login scene). main() only parses its options and
// runs the frame loop; tests run the same steps on the headless harness.
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Application;
}
namespace mserver {
class Service;
}

namespace mora {

class Startup {
public:
    static constexpr double kFrameInterval = 1.0 / 30.0;
    static constexpr float kDesignWidth = 1152;
    static constexpr float kDesignHeight = 768;
    // Marks host settings written for an embedded service, so a later run knows them for
    // its own and not for a host the player configured.
    static constexpr const char* kEmbeddedMarkKey = "embedded_lookup";

    // With no lookup host configured: starts the local service in this process on free
    // loopback ports (data under <writable path>/server/), points the lookup, announcement
    // and update hosts at it for this run and trusts its update key. Null when a host is
    // configured or the service could not start (logged); the service runs while the
    // returned object lives.
    static std::unique_ptr<mserver::Service> startEmbeddedService();

    // The start steps. With an application the design size and policy go to its view;
    // without one (tests) to the director. False when a step failed: the message has been
    // printed and no scene runs.
    static bool startClient(engine::Application* app = nullptr);

    // What the client gives the native layer to call back (part of startClient): netRecv
    // and the desktop channel's question before the client ends.
    static void installNativeHooks();

    // When builtIn is newer than the stored version the download directory is removed and
    // builtIn stored; true when that happened.
    static bool reconcileVersion(std::string_view builtIn, const std::string& downloadDir);
};

}  // namespace mora

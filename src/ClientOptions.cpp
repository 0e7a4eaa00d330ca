/*
 * Reads the command line into a set of options and builds the help text. Parsing goes through the
 * arguments once and stops at the first one it can't accept, returning nothing and leaving the
 * reason in error. It only records what was asked for: showing the help, going headless or
 * counting frames is up to the caller. The help text is put together from fixed parts, the
 * caller's program name and settings path, and a table of settings keys.
 */
#include "src/ClientOptions.h"

#include <string_view>

#include "engine/services/AssetsManager.h"
#include "engine/services/Device.h"
#include "engine/services/HttpClient.h"
#include "native/net/ServerTrust.h"
#include "native/store/JsonRead.h"
#include "src/config.h"

namespace mora {

std::optional<ClientOptions> ClientOptions::parse(int argc, const char* const* argv,
                                                  std::string& error) {
    ClientOptions options;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so an unknown option behind --help still fails the whole
            // line.
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            // The value has to be a separate argument; "--frames=5" matches no branch and is
            // reported as unknown.
            if (i + 1 >= argc) {
                error = "--frames needs a number of frames";
                return std::nullopt;
            }
            // Moves i onto the value, so the loop doesn't read it as an option and the message
            // below can quote it. A repeated --frames replaces the earlier number.
            options.frames = JsonRead::parseInt(argv[++i]);
            // The test for an empty result must come first, as the second half dereferences it. 0
            // is accepted; "-1" is refused here.
            if (!options.frames || *options.frames < 0) {
                error = "--frames: \"" + std::string(argv[i]) + "\" is not a number of frames";
                return std::nullopt;
            }
        } else {
            error = "unknown option: " + std::string(arg);
            return std::nullopt;
        }
    }
    return options;
}

std::string ClientOptions::helpText(const std::string& program, const std::string& settingsFile) {
    std::string text = "usage: " + program + " [--headless] [--frames N]\n";
    text +=
        "  --headless   run without a window (also taken when no display can be opened)\n"
        "  --frames N   run N frames, then end\n"
        "  --help       this text\n"
        "\n"
        "Without a lookup host the client starts the local game service inside itself.\n"
        "\n";
    text += "Settings file: " + settingsFile + "\n";
    text += "  a JSON object; besides what the game keeps there, a player may set:\n";
    // Most keys come from the constants of the code that owns them, so the help follows a rename;
    // sdk_channel and sdk_name are spelled out and have to be kept in step by hand.
    const struct {
        std::string key;
        const char* meaning;
    } keys[] = {
        {config::kLookupHostKey, "address-lookup host; empty: the embedded local service"},
        {config::kLookupPortKey, "its HTTP port, default 8080"},
        {config::kAnnouncementHostKey, "announcement host's base address (default: lookup host)"},
        {config::kUpdateHostKey, "update host's base address (default: the lookup host)"},
        {engine::AssetsManager::kPublicKeySetting,
         "Ed25519 key (hex) update packages must be signed with"},
        {engine::HttpClient::kCertificateSetting,
         "PEM file of the one certificate to trust for the servers"},
        {ServerTrust::kTlsSetting, "\"always\": TLS to loopback too (else outside it only)"},
        {"sdk_channel", "distribution channel number (default 0: own accounts)"},
        {"sdk_name", "channel name (default \"Test\"), picks the announcement file"},
        {engine::Device::kPlatformSetting, "\"ios\" or \"android\": act as that platform"},
    };
    for (const auto& [key, meaning] : keys) {
        std::string line = "  " + key;
        // Pads the name to a column of 22 so that the meanings line up: "sdk_channel" with its
        // indent is 13 characters and gets 9 spaces. resize also cuts, so a key needs to stay
        // below 20 characters to be shown whole with a gap behind it.
        line.resize(22, ' ');
        text += line + meaning + "\n";
    }
    text +=
        "\n"
        "Environment:\n"
        "  MORA_CONFIG_HOME    folder of the settings file (else $XDG_CONFIG_HOME/mora,\n"
        "                      else ~/.config/mora)\n"
        "  MORA_DATA_HOME      downloads and the embedded service's data (else\n"
        "                      $XDG_DATA_HOME/mora, else ~/.local/share/mora)\n"
        "  MORA_LOG=debug      also print request dumps and step-by-step detail\n"
        "  MORA_PLATFORM       as the device_platform setting, and before it\n"
        "  MORA_RES_ROOT       the built-in resources (default: the source tree)\n"
        "  MORA_GENERATED_RES  the art generated at build time (default: the build tree)\n"
        "  MORA_UI_LOOKUP      a missing widget: abort, throw, record or placeholder\n"
        "  DISPLAY, WAYLAND_DISPLAY, SDL_VIDEODRIVER, SDL_AUDIODRIVER  as SDL reads them\n"
        "  DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR\n"
        "                      to reach the secret service that keeps the password\n"
        "                      (without one it is not kept)\n";
    return text;
}

}  // namespace mora

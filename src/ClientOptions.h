#pragma once
// The client program's command line, `mora [--headless] [--frames N] [--help]`, and the help
// text that tells a player where the settings file is, what it may hold and which
// environment variables the client reads.
#include <optional>
#include <string>

namespace mora {

class ClientOptions {
public:
    bool headless = false;
    std::optional<int> frames;  // run this many frames, then end (smoke tests)
    bool help = false;

    // Nothing, with a reason that names the option, when the line is not understood.
    static std::optional<ClientOptions> parse(int argc, const char* const* argv,
                                              std::string& error);
    // settingsFile: where this run reads its settings.
    static std::string helpText(const std::string& program, const std::string& settingsFile);
};

}  // namespace mora

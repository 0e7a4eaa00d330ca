// The client program: `mora [--headless] [--frames N] [--help]`. Without a configured lookup
// host it plays against the local service, started inside this process.
#include <cstdio>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"
#include "engine/platform/Application.h"
#include "engine/services/HttpClient.h"
#include "server/Service.h"
#include "src/ClientOptions.h"
#include "src/Startup.h"

// Returns 2 for bad arguments, 1 if the start fails, and otherwise 0 or what the application loop
// returns.
int main(int argc, char** argv) {
    std::string error;
    auto args = mora::ClientOptions::parse(argc, argv, error);
    if (!args) {
        std::fprintf(stderr, "%s (see %s --help)\n", error.c_str(), argv[0]);
        return 2;
    }
    // Answered before the application is created, so help works without a display.
    if (args->help) {
        std::fputs(
            mora::ClientOptions::helpText(argv[0], engine::UserDefault::defaultFilePath()).c_str(),
            stdout);
        return 0;
    }
    engine::ApplicationConfig config;
    config.headless = args->headless;
    engine::Application app(config);
    if (!app.init()) return 1;

    // Started ahead of the client, which may need it for its first lookup. The result can be
    // empty, hence the check before stopping it.
    auto service = mora::Startup::startEmbeddedService();
    if (!mora::Startup::startClient(&app)) return 1;

    int code = 0;
    if (args->frames) {
        engine::Director* director = engine::Director::getInstance();
        // The frame count is an upper limit: an ended director or a stop from event handling
        // finishes earlier.
        for (int i = 0; i < *args->frames && !director->isEnded(); ++i) {
            if (!app.processEvents()) break;
            app.step(static_cast<float>(director->getAnimationInterval()));
        }
        director->end();
    } else {
        code = app.run();
    }
    // The HTTP client goes down first, while the service it may be talking to still runs.
    engine::HttpClient::getInstance()->shutdown();
    if (service) service->stop();
    return code;
}

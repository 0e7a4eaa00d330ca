// The client program: `mora [--headless] [--frames N]`. Without a configured lookup host it
// plays against the local service, started inside this process.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "engine/services/HttpClient.h"
#include "native/store/JsonRead.h"
#include "server/Service.h"
#include "src/Startup.h"

namespace {

struct Args {
    bool headless = false;
    std::optional<int> frames;  // run this many frames, then end (smoke tests)
};

std::optional<Args> parseArgs(int argc, char** argv) {
    Args args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            args.headless = true;
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            args.frames = mora::JsonRead::parseInt(argv[++i]);
            if (!args.frames || *args.frames < 0) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return args;
}

}  // namespace

int main(int argc, char** argv) {
    auto args = parseArgs(argc, argv);
    if (!args) {
        std::fprintf(stderr, "usage: %s [--headless] [--frames N]\n", argv[0]);
        return 2;
    }
    engine::ApplicationConfig config;
    config.headless = args->headless;
    engine::Application app(config);
    if (!app.init()) return 1;

    auto service = mora::Startup::startEmbeddedService();
    if (!mora::Startup::startClient(&app)) return 1;

    int code = 0;
    if (args->frames) {
        engine::Director* director = engine::Director::getInstance();
        for (int i = 0; i < *args->frames && !director->isEnded(); ++i) {
            if (!app.processEvents()) break;
            app.step(static_cast<float>(director->getAnimationInterval()));
        }
        director->end();
    } else {
        code = app.run();
    }
    engine::HttpClient::getInstance()->shutdown();
    if (service) service->stop();
    return code;
}

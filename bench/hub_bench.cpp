// The hub at play (tests/support/BusyHub): the idle battle replaying behind it, badges and
// loop animations running and a toast on screen, against a scripted server that answers
// every fight at once.
//   BM_FrameFloor: what no frame can beat, in the same program: clear and one opaque
//   full-screen copy at 1152x768 through SDL's software renderer.
//   BM_HubFrame: one frame (update and headless draw at 1152x768); redrawn_pct is the share
//   of the output drawn again.
//   BM_HubMemory: the resident size after one and after ten minutes of fights on the fake
//   clock, with frames drawn throughout.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "engine/platform/SdlRenderer.h"
#include "tests/support/BusyHub.h"

namespace {

using mora::test::BusyHub;

long residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_FrameFloor(benchmark::State& state) {
    constexpr int kW = 1152, kH = 768;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    SDL_Texture* picture =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kW, kH);
    std::vector<uint32_t> pixels(size_t(kW) * kH);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xff000000u | uint32_t(i * 2654435761u);
    SDL_UpdateTexture(picture, nullptr, pixels.data(), kW * 4);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, picture, nullptr, nullptr);
        SDL_RenderFlush(r);
        benchmark::DoNotOptimize(target->pixels);
    }
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_FrameFloor)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_HubFrame(benchmark::State& state) {
    // A fight of 200 rounds replays for 22 minutes of the fake clock: every measured frame
    // falls inside it.
    BusyHub hub(200);
    auto* renderer = dynamic_cast<engine::SdlRenderer*>(&hub.render().renderer());
    for (int i = 0; i < 90 && hub.fights() == 0; ++i) hub.frame();
    for (int i = 0; i < 90; ++i) hub.frame();  // the first draws upload the art and the text
    double redrawn = 0;
    for (auto _ : state) {
        hub.frame();
        if (renderer) redrawn += double(renderer->lastRedrawnPixels());
    }
    state.counters["fights"] = hub.fights();
    state.counters["log_lines"] = static_cast<double>(hub.logLines());
    state.counters["redrawn_pct"] =
        100.0 * redrawn / (1152.0 * 768.0 * double(std::max<int64_t>(state.iterations(), 1)));
}
BENCHMARK(BM_HubFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_HubMemory(benchmark::State& state) {
    constexpr int kFramesPerMinute = 60 * 30;
    for (auto _ : state) {
        BusyHub hub(6);
        for (int i = 0; i < kFramesPerMinute; ++i) hub.frame();
        const long oneMinute = residentKb();
        for (int minute = 1; minute < 10; ++minute) {
            for (int i = 0; i < kFramesPerMinute; ++i) hub.frame();
            hub.keepRequestsShort();
        }
        const long tenMinutes = residentKb();
        state.counters["fights"] = hub.fights();
        state.counters["rss_1min_kb"] = static_cast<double>(oneMinute);
        state.counters["rss_10min_kb"] = static_cast<double>(tenMinutes);
        state.counters["growth_pct"] =
            oneMinute > 0 ? 100.0 * static_cast<double>(tenMinutes - oneMinute) / oneMinute : 0;
    }
}
BENCHMARK(BM_HubMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

// The hub at play (tests/support/BusyHub): the idle battle replaying behind it, badges and
// loop animations running and a toast on screen, against a scripted server that answers
// every fight at once.
//   BM_FrameFloor: what no frame can beat, in the same program: clear and one opaque
//   full-screen copy at 1152x768 through SDL's software renderer.
//   BM_HubFrame: one frame (update and headless draw at 1152x768); redrawn_pct is the share
//   of the output drawn again.
//   BM_LoginToHub: from the tap on the login button to the first frame of the hub, for an
//   account with a character, through the real login, loading chain and hub against the
//   embedded service on the fake-frame clock: paced_s counts every frame as at least a
//   30th of a second (the frame loop's pace), unpaced_s as long as it took.
//   BM_ClientMemory: the resident size of the client with its embedded service at the hub
//   after one and after ten minutes on the fake clock, and where it goes at ten minutes:
//   uploads_kb (pictures and text as the software renderer holds them), scaled_kb (its
//   scaled copies), sqlite_kb (the service's database caches), heap_used_kb (all of the
//   allocator's blocks in use, the three before included), heap_free_kb (what the
//   allocator keeps without use) and file_kb (program code, libraries and fonts mapped).
//   BM_HubMemory: the resident size after one and after ten minutes of fights on the fake
//   clock, with frames drawn throughout.
//   BM_ScreensMemory: the leak check for screens: the same figures, and the texture memory
//   of the largest screen, with every screen of the hub and its battle layer opened and
//   closed once through their buttons (see there).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/services/FakeSecretStore.h"
#include "engine/services/HttpClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "native/store/GlobalData.h"
#include "server/Service.h"
#include "server/storage/Storage.h"
#include "src/Startup.h"
#include "src/create/CreateScene.h"
#include "src/game/MainScene.h"
#include "src/login/AccountLayer.h"
#include "src/login/LoginScene.h"
#include "src/login/RegisterLayer.h"
#include "src/tips/RichTipsLayer.h"
#include "src/update/AnnounceLayer.h"
#include "tests/client/StartupTestSupport.h"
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

// A line of /proc/self/status such as "RssFile:", in kB.
long statusKb(const char* key) {
    long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t n = std::strlen(key);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, key, n) == 0) kb = std::atol(line + n);
        std::fclose(f);
    }
    return kb;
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

// The client started as the program starts it, with its embedded service, drawing headless.
class Program {
public:
    Program() {
        entry_test::resetClientSingletons();
        auto store = std::make_unique<engine::FakeSecretStore>();
        engine::SecretStore::setInstance(std::move(store));
    }
    ~Program() {
        stop();
        engine::SecretStore::setInstance(nullptr);
    }
    bool start() {
        engine::test::HeadlessRender::useGeneratedAssets();
        service_ = mora::Startup::startEmbeddedService();
        return service_ && mora::Startup::startClient(&render_->app());
    }
    void stop() {
        engine::UserDefault::getInstance()->flush();
        engine::HttpClient::getInstance()->cancelAll();
        if (service_) service_->stop();
        service_.reset();
    }
    // Ends the program and starts it afresh on the same settings and data; whileStopped runs
    // when nothing has the service's store open.
    bool restart(const std::function<void()>& whileStopped = {}) {
        stop();
        if (whileStopped) whileStopped();
        render_.reset();
        entry_test::forgetProgram(app_);
        render_ = std::make_unique<engine::test::HeadlessRender>(1152, 768);
        return start();
    }
    bool waitFor(const std::function<bool()>& pred) { return app_.runUntil(pred, 60); }
    template <class T>
    T* scene() const {
        return dynamic_cast<T*>(app_.scene());
    }
    template <class T>
    T* layer() const {
        for (const auto& c : app_.scene()->getChildren())
            if (auto* found = dynamic_cast<T*>(c.get())) return found;
        return nullptr;
    }
    bool tapIn(engine::Node* screen, const char* button) {
        engine::Node* node = screen ? screen->findDeep(button) : nullptr;
        if (!node) return false;
        app_.pressAt(engine::test::TestApp::centreOf(node));
        app_.release();
        app_.step();
        return true;
    }
    // Every start shows the service's announcement board over the login.
    bool closeBoard() {
        return waitFor([&] { return layer<mora::AnnounceLayer>() != nullptr; }) &&
               tapIn(layer<mora::AnnounceLayer>(), "Close_Button");
    }
    engine::test::TestApp& app() { return app_; }
    engine::SdlRenderer* renderer() {
        return dynamic_cast<engine::SdlRenderer*>(&render_->renderer());
    }

private:
    engine::test::TestApp app_;
    std::unique_ptr<engine::test::HeadlessRender> render_ =
        std::make_unique<engine::test::HeadlessRender>(1152, 768);
    std::unique_ptr<mserver::Service> service_;
};

// A new account with a character, from the first start to its first hub; null when all
// went well, else what did not.
const char* enterAsNewPlayer(Program& program, const char* account) {
    auto login = [&] { return program.scene<mora::LoginScene>(); };
    if (!program.start() ||
        !program.waitFor([&] { return login() && !login()->getSocketTcp().empty(); }))
        return "the login scene did not come up";
    if (!program.closeBoard()) return "the announcement board did not come up";
    program.app().tap("Account_Button");
    program.app().step();
    if (!program.tapIn(program.layer<mora::AccountLayer>(), "Register_Button"))
        return "no register form";
    auto* form = program.layer<mora::RegisterLayer>();
    form->findDeep<engine::ui::TextField>("Account_TextField")->setString(account);
    form->findDeep<engine::ui::TextField>("Password_TextField")->setString("bench-pass");
    form->findDeep<engine::ui::TextField>("Makesure_TextField")->setString("bench-pass");
    program.tapIn(form, "Register_Button");
    if (!program.waitFor([&] { return login()->getServer() != nullptr; }))
        return "registering failed";
    program.app().tap("Login_Button");
    if (!program.waitFor([&] { return program.scene<mora::CreateScene>() != nullptr; }))
        return "no role creation";
    program.app().tap("Warrior_M_Button");
    program.app().tap("Random_Button");
    auto* name = program.app().find<engine::ui::TextField>("Name_TextField");
    if (!program.waitFor([&] { return name && !name->getString().empty(); })) return "no name";
    program.app().tap("Start_Button");
    if (!program.waitFor([&] { return program.scene<mora::MainScene>() != nullptr; }))
        return "the first entry did not reach the hub";
    return nullptr;
}

void BM_LoginToHub(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Program program;
        auto login = [&] { return program.scene<mora::LoginScene>(); };
        auto fail = [&](const char* what) { state.SkipWithError(what); };
        // An account with a character, made once, then the program started again.
        if (const char* error = enterAsNewPlayer(program, "bench1")) return fail(error);
        if (!program.restart() ||
            !program.waitFor([&] { return login() && login()->getServer() != nullptr; }))
            return fail("the second start did not come up");
        if (!program.closeBoard()) return fail("no announcement board on the second start");
        program.app().step(5);
        state.ResumeTiming();

        using Clock = std::chrono::steady_clock;
        // Paced: every frame is held to a 30th of a second, as the frame loop holds it, so
        // that the service and the decoders run in real time beside it.
        auto measure = [&](bool paced, int* frames) {
            const auto start = Clock::now();
            auto frame = [&](const std::function<void()>& body) {
                const auto t0 = Clock::now();
                body();
                if (paced)
                    std::this_thread::sleep_until(
                        t0 + std::chrono::duration<double>(mora::Startup::kFrameInterval));
                ++*frames;
            };
            // The tap is the frame that delivers the touch.
            frame([&] { program.app().tap("Login_Button"); });
            const auto limit = start + std::chrono::seconds(60);
            while (!program.scene<mora::MainScene>() && Clock::now() < limit)
                frame([&] { program.app().step(); });
            return std::chrono::duration<double>(Clock::now() - start).count();
        };
        int pacedFrames = 0, unpacedFrames = 0;
        const double paced = measure(true, &pacedFrames);
        state.PauseTiming();
        if (!program.scene<mora::MainScene>()) return fail("the hub did not come up");
        if (!program.restart() ||
            !program.waitFor([&] { return login() && login()->getServer() != nullptr; }))
            return fail("the third start did not come up");
        if (!program.closeBoard()) return fail("no announcement board on the third start");
        program.app().step(5);
        state.ResumeTiming();
        const double unpaced = measure(false, &unpacedFrames);
        state.PauseTiming();
        if (!program.scene<mora::MainScene>()) return fail("the hub did not come up");
        state.counters["paced_s"] = paced;
        state.counters["paced_frames"] = pacedFrames;
        state.counters["unpaced_s"] = unpaced;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoginToHub)->Unit(benchmark::kMillisecond)->Iterations(1);

// The client with its embedded service, at the hub after one and after ten minutes of frames
// on the fake clock.
void BM_ClientMemory(benchmark::State& state) {
    constexpr int kFramesPerMinute = 60 * 30;
    for (auto _ : state) {
        Program program;
        if (const char* error = enterAsNewPlayer(program, "bench2")) {
            state.SkipWithError(error);
            return;
        }
        program.app().step(kFramesPerMinute);
        const long oneMinute = residentKb();
        program.app().step(9 * kFramesPerMinute);
        const long tenMinutes = residentKb();
        state.counters["rss_1min_kb"] = static_cast<double>(oneMinute);
        state.counters["rss_10min_kb"] = static_cast<double>(tenMinutes);
        state.counters["growth_pct"] =
            oneMinute > 0 ? 100.0 * static_cast<double>(tenMinutes - oneMinute) / oneMinute : 0;
        if (engine::SdlRenderer* r = program.renderer()) {
            state.counters["uploads_kb"] = double(r->uploadBytes()) / 1024.0;
            state.counters["scaled_kb"] = double(r->scaledCopyBytes()) / 1024.0;
        }
        state.counters["sqlite_kb"] = double(sqlite3_memory_used()) / 1024.0;
        const struct mallinfo2 heap = mallinfo2();
        state.counters["heap_used_kb"] = double(heap.uordblks + heap.hblkhd) / 1024.0;
        state.counters["heap_free_kb"] = double(heap.fordblks) / 1024.0;
        state.counters["file_kb"] = double(statusKb("RssFile:"));
    }
}
BENCHMARK(BM_ClientMemory)->Unit(benchmark::kSecond)->Iterations(1);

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

// The screens of the hub and of its battle layer, each opened through its button, drawn a
// second and closed through its own close or back button, as a player tours them.
class ScreenTour {
public:
    // A button and the parents below which the screen it opens appears.
    struct Visit {
        engine::Node* owner = nullptr;
        std::string button;
        std::vector<engine::Node*> parents;
    };

    explicit ScreenTour(Program& program) : program_(program) {}

    // Taps the button and waits for the screen it opens: a new or newly shown child of one of
    // the parents that has a close button. Null, with the reason in failure(), when none came.
    engine::Node* open(const Visit& visit) {
        // The hub and its battle layer have buttons of the same names: the one shown counts.
        std::vector<engine::Node*> named;
        if (visit.owner) shown(visit.owner, {visit.button}, named);
        if (named.empty()) return fail(visit.button + ": no visible button");
        engine::Node* node = named.front();
        std::vector<std::pair<engine::Node*, bool>> before;
        for (engine::Node* parent : visit.parents)
            for (const auto& child : parent->getChildren())
                before.emplace_back(child.get(), child->isVisible());
        auto known = [&before](engine::Node* child) {
            for (const auto& seen : before)
                if (seen.first == child) return seen.second || !child->isVisible();
            return false;
        };
        program_.app().pressAt(engine::test::TestApp::centreOf(node));
        program_.app().release();
        engine::Node* screen = nullptr;
        for (int frame = 0; frame < kWaitFrames && !screen; ++frame) {
            step(1);
            for (engine::Node* parent : visit.parents)
                for (const auto& child : parent->getChildren())
                    if (!known(child.get()) && !dynamic_cast<mora::RichTipsLayer*>(child.get()) &&
                        !closeButtons(child.get()).empty())
                        screen = child.get();
        }
        if (!screen) return fail(visit.button + ": no screen with a close button came");
        return screen;
    }

    // Shows the screen for a second, notes how much more the renderer holds than before it
    // opened, then taps its topmost visible close button until it is gone or hidden.
    bool showAndClose(engine::Node* screen, const Visit& visit, long uploadsBefore) {
        step(30);
        const long held = uploads() - uploadsBefore;
        if (held > largestHeld_) {
            largestHeld_ = held;
            largest_ = visit;
        }
        engine::RefPtr<engine::Node> keep(screen);
        auto gone = [screen] { return !screen->getParent() || !screen->isVisible(); };
        for (int tries = 0; tries < 4 && !gone(); ++tries) {
            std::vector<engine::Node*> buttons = closeButtons(screen);
            if (buttons.empty()) break;
            program_.app().pressAt(engine::test::TestApp::centreOf(buttons.back()));
            program_.app().release();
            for (int frame = 0; frame < kWaitFrames && !gone(); ++frame) step(1);
        }
        if (!gone()) {
            fail(visit.button + ": did not close");
            return false;
        }
        ++closed_;
        step(15);
        return true;
    }

    bool visit(const Visit& visit) {
        const long before = uploads();
        engine::Node* screen = open(visit);
        return screen && showAndClose(screen, visit, before);
    }

    void step(int frames) {
        program_.app().step(frames);
        frames_ += frames;
    }
    long uploads() {
        engine::SdlRenderer* r = program_.renderer();
        return r ? static_cast<long>(r->uploadBytes()) : 0;
    }
    long frames() const { return frames_; }
    int closed() const { return closed_; }
    const Visit& largest() const { return largest_; }
    const std::string& failure() const { return failure_; }

    static bool shownButton(engine::Node* under, const std::string& name) {
        std::vector<engine::Node*> found;
        shown(under, {name}, found);
        return !found.empty();
    }
    // The visible close and back buttons below node, in drawing order.
    static std::vector<engine::Node*> closeButtons(engine::Node* node) {
        std::vector<engine::Node*> found;
        shown(node, {"Close_Button", "Back_Button", "Button_Close"}, found);
        return found;
    }
    // The visible buttons of those names at or below node, in drawing order.
    static void shown(engine::Node* node, std::initializer_list<std::string_view> names,
                      std::vector<engine::Node*>& found) {
        if (!node->isVisible()) return;
        if (dynamic_cast<engine::ui::Button*>(node) &&
            std::find(names.begin(), names.end(), node->getName()) != names.end())
            found.push_back(node);
        for (const auto& child : node->getChildren()) shown(child.get(), names, found);
    }

private:
    static constexpr int kWaitFrames = 90;

    std::nullptr_t fail(const std::string& why) {
        if (failure_.empty()) failure_ = why;
        return nullptr;
    }

    Program& program_;
    long frames_ = 0;
    int closed_ = 0;
    long largestHeld_ = -1;
    Visit largest_;
    std::string failure_;
};

// The hub's buttons that open a screen, the battle layer's apart.
constexpr const char* kHubScreens[] = {
    "Role_Button",     "map_pk_btn",  "Package_Button", "Skill_Button",     "Shop_Button",
    "Setting_Button",  "Mail_Button", "Tripod_Button",  "Arena_Button",     "Firstcharge_Button",
    "Charge_Button",   "Soul_Button", "Lottery_Button", "Sevendays_Button", "VIP_Button",
    "Guild_Button",    "Gift_Button", "CheckIn_Button", "Chat_Button",      "Ranking_Button",
    "Newcomer_Button",
};
constexpr const char* kBattleScreens[] = {"Quick_Button", "Setting_Button", "Skill_Button",
                                          "Tripod_Button", "Package_Button"};

// A player of level 20 (every level gate open) at the hub of the client with its embedded
// service: every screen of the hub and the battle layer opened and closed once, then idle
// fights to ten minutes on the fake clock. rss_1min_MB and rss_10min_MB are the resident
// size one and ten minutes after the hub came up; texture_MB is what the renderer holds
// while the screen named in the label, the one that made it hold the most, is open (opened
// again at the end, once the others' pictures were let go).
void BM_ScreensMemory(benchmark::State& state) {
    constexpr int kFramesPerMinute = 60 * 30;
    for (auto _ : state) {
        Program program;
        auto fail = [&](const std::string& what) { state.SkipWithError(what.c_str()); };
        if (const char* error = enterAsNewPlayer(program, "bench3")) return fail(error);
        const int64_t userId = mora::GlobalData::getInstance()->getUserId();
        const std::string store =
            engine::FileUtils::getInstance()->getWritablePath() + "server/mora.sqlite3";
        bool raised = false;
        auto login = [&] { return program.scene<mora::LoginScene>(); };
        if (!program.restart([&] {
                mserver::Storage storage(store);
                auto row = storage.findRole(1, userId);
                if (!row) return;
                nlohmann::json record = nlohmann::json::parse(row->record);
                record["level"] = 20;
                row->record = record.dump();
                storage.saveRole(*row);
                raised = true;
            }) ||
            !raised || !program.waitFor([&] { return login() && login()->getServer() != nullptr; }))
            return fail("the level-20 start did not come up");
        if (!program.closeBoard()) return fail("no announcement board on the second start");
        program.app().tap("Login_Button");
        if (!program.waitFor([&] { return program.scene<mora::MainScene>() != nullptr; }))
            return fail("the level-20 role did not reach the hub");

        ScreenTour tour(program);
        tour.step(150);
        engine::Node* hub = program.scene<mora::MainScene>();
        // The first-charge and recharge buttons stand in each other's place, and the
        // newcomer gift and seven-day buttons leave once they are done: what is hidden is
        // named in the label.
        std::string hidden;
        for (const char* button : kHubScreens) {
            if (!ScreenTour::shownButton(hub, button)) {
                hidden += std::string(" ") + button;
                continue;
            }
            if (!tour.visit({hub, button, {hub}})) return fail(tour.failure());
        }
        // The battle layer is the hub's own child, shown by its button and hidden by its back
        // button; its screens open over it, the map choice over the hub.
        const ScreenTour::Visit battleVisit{hub, "Battle_Button", {hub}};
        auto openBattle = [&] { return tour.open(battleVisit); };
        engine::Node* battle = openBattle();
        if (!battle) return fail(tour.failure());
        for (const char* button : kBattleScreens)
            if (!tour.visit({battle, button, {battle, hub}})) return fail(tour.failure());
        if (!tour.showAndClose(battle, battleVisit, tour.uploads())) return fail(tour.failure());
        battle = openBattle();
        if (!battle || !tour.visit({battle, "Selectmap_Button", {hub}}))
            return fail(tour.failure());
        const int screens = tour.closed();

        if (tour.frames() < kFramesPerMinute) tour.step(kFramesPerMinute - tour.frames());
        const long oneMinute = residentKb();
        tour.step(10 * kFramesPerMinute - tour.frames());
        const long tenMinutes = residentKb();

        // The largest again, over the hub alone: the battle layer first for its screens.
        const ScreenTour::Visit largest = tour.largest();
        const bool inBattle = largest.owner != hub;
        if (inBattle && !openBattle()) return fail(tour.failure());
        engine::Node* screen = tour.open(largest);
        if (!screen) return fail(tour.failure());
        tour.step(30);
        const double textureMb = double(tour.uploads()) / (1024.0 * 1024.0);
        tour.showAndClose(screen, largest, tour.uploads());
        if (inBattle) tour.showAndClose(battle, battleVisit, tour.uploads());
        if (!tour.failure().empty()) return fail(tour.failure());

        state.SetLabel("largest screen: " + largest.button +
                       (inBattle ? " of the battle layer" : std::string()) +
                       (hidden.empty() ? std::string() : "; hidden:" + hidden));
        state.counters["screens"] = screens;
        state.counters["rss_1min_MB"] = double(oneMinute) / 1024.0;
        state.counters["rss_10min_MB"] = double(tenMinutes) / 1024.0;
        state.counters["growth_pct"] =
            oneMinute > 0 ? 100.0 * static_cast<double>(tenMinutes - oneMinute) / oneMinute : 0;
        state.counters["texture_MB"] = textureMb;
    }
}
BENCHMARK(BM_ScreensMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

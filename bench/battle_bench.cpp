// The battle layer while it replays: the update work of one frame (timers, sentences, log
// lines, fighter effects and their actions), and what a log line costs once the log has
// shown many.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "native/net/TranscodingSend.h"
#include "native/net/WireAnswer.h"
#include "native/store/GlobalData.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/battle/BattleLog.h"
#include "src/game/battle/BattleWordDataHandler.h"
#include "src/game/skill/SkillDataHandler.h"
#include "tests/support/FakeServer.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace {

using FS = mora::test::FakeServer;
using Json = nlohmann::json;

// Replays a scripted fight through the real battle layer with no display, and times a frame of
// that replay and the adding of a log line. The Battle fixture sets up the handlers, puts a fake
// server in place and builds the layer; the server answers setBattle with the same fight each
// time. The Start_Battle and Battle_Win events switch the replaying flag, which tells the frame
// benchmark which frames to count. Each benchmark builds its own Battle before its timed loop, so
// the setup is not measured.
Json act(int atker, int dest, int type, int value, int skill = 0, int passive = 0) {
    return {{"atkTeam", atker % 10}, {"destTeam", dest % 10}, {"atker", atker},
            {"dest", dest},          {"type", type},          {"skill", skill},
            {"passive", passive},    {"value", value}};
}

// Signs ignored, the values in one round of longFight add up to 363, or 10890 over thirty rounds,
// far below the 100000 hp given to each fighter.
Json fighterJson(int team, const char* name, int type, int tag) {
    return {{"team", team}, {"name", name},    {"level", 30}, {"hp", 100000}, {"mp", 5000},
            {"type", type}, {"occupation", 1}, {"sex", 0},    {"tag", tag}};
}

// Thirty rounds of two attacks each: skill hits, a critical hit, a shield and a buff on the
// monster, a heal of the hero, a double hit and a strike back.
Json longFight() {
    Json rounds = Json::array();
    for (int r = 0; r < 30; ++r) {
        // The last digit of an id is its team: attacker 10 and target 11 give atkTeam 0 and
        // destTeam 1, and 20 is on team 0 again.
        Json mine = Json::array({act(10, 11, 7, 1), act(11, 11, 2, 15), act(10, 11, 1, 120, 300001),
                                 act(10, 11, 9, 40, 0, 370001), act(10, 10, 1, -30, 0, 360001)});
        Json theirs = Json::array({act(11, 10, 4, 90, 0), act(10, 11, 10, 12, 0, 370001),
                                   act(11, 20, 1, 55, 300031), act(20, 11, 3, 0)});
        rounds.push_back(Json::array({mine, theirs}));
    }
    return {{"fighters",
             {fighterJson(0, "勇士", 0, 0), fighterJson(0, "伙伴", 0, 0),
              fighterJson(1, "牛魔王", 1, 17030), fighterJson(1, "小妖", 1, 17012)}},
            {"rounds", rounds},
            {"result", {{"winTeam", 0}, {"exp", 1200}, {"gold", 800}}}};
}

struct Battle {
    Battle() {
        engine::FileUtils::getInstance()->addSearchPath("res/");
        engine::test::HeadlessRender::useGeneratedAssets();
        server.install();
        mora::TranscodingSend::getInstance()->connectServer("game.test:9001");
        // The events entry is spelled out as an array because empty braces alone would not give
        // one.
        Json role = {{"seq", 0},
                     {"changes", {{{"kind", "role"}, {"value", {{"roleId", 7}, {"level", 30}}}}}},
                     {"events", Json::array()}};
        mora::WireAnswer::parse(role.dump())->apply();
        mora::SkillDataHandler* skills = mora::SkillDataHandler::getInstance();
        mora::skillHandler = skills;
        skills->setAllSkillInfo();
        skills->setAllBuffInfo();
        mora::battleHandler = mora::BattleWordDataHandler::getInstance();

        Json fight = longFight();
        // The fight is captured by value: the local ends with the constructor, while the server
        // goes on answering requests from the later frames.
        server.onRequest("setBattle", [fight](const FS::Request&) {
            return FS::answerOf({FS::change("battle", fight)}, {FS::event("Start_Battle")});
        });
        // Both listeners are in place before the scene runs, so the first start is not missed.
        // They hold this, so a Battle must stay at one address.
        auto& events = engine::Director::getInstance()->getEventDispatcher();
        events.addCustomListener("Start_Battle",
                                 [this](const engine::EventCustom&) { replaying = true; });
        events.addCustomListener("Battle_Win",
                                 [this](const engine::EventCustom&) { replaying = false; });
        scene = engine::Scene::create();
        app.run(scene);
        layer = mora::BattleLayer::create();
        // An effect player that does nothing keeps sound out of the timings.
        layer->setEffectPlayer([](std::string_view) {});
        layer->createLayerMenu(0);
        scene->addChild(layer.get());
    }
    // The body runs before the members are released, so the singletons go while scene and layer
    // are still held. The next Battle then gets new instances.
    ~Battle() {
        mora::BattleWordDataHandler::destroyInstance();
        mora::SkillDataHandler::destroyInstance();
        mora::TranscodingSend::destroyInstance();
        mora::GlobalData::destroyInstance();
    }
    void frame() { app.step(); }

    // Declared first and so destroyed last, after the layer, the scene and the server.
    engine::test::TestApp app;
    FS server;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<mora::BattleLayer> layer;
    bool replaying = false;
};

// One frame of update while a fight replays; the frames between fights are not counted.
void BM_BattleReplayFrame(benchmark::State& state) {
    Battle battle;
    double worst = 0;
    for (auto _ : state) {
        // The flag is read before the frame: the frame that brings Start_Battle runs untimed,
        // while the one that brings Battle_Win is still counted.
        if (!battle.replaying) {
            state.PauseTiming();
            while (!battle.replaying) battle.frame();
            state.ResumeTiming();
        }
        // The benchmark itself reports an average, so the slowest frame is measured separately, in
        // milliseconds.
        auto start = std::chrono::steady_clock::now();
        battle.frame();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - start)
                                    .count());
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["log_lines"] = static_cast<double>(battle.layer->battleLog()->lineCount());
}
// A fixed count makes every run cover the same number of replay frames, so worst_frame_ms and
// log_lines can be compared.
BENCHMARK(BM_BattleReplayFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

mora::BattleSentence line(int n) {
    mora::BattleSentence s;
    const char* parts[] = {"",  "你", "使用了", "基础剑术", "对", "牛魔王", "造成了伤害，血量",
                           "-", ""};
    int tag = 1;
    for (const char* p : parts) s.push_back({tag++, {0, 0, 0}, 255, p, "Helvetica", 18.f});
    // Index 7 is the lone minus sign in parts, so n = 12 gives "-12". If parts is reordered, this
    // index must follow.
    s[7].text = "-" + std::to_string(n);
    return s;
}

// A new line and a frame, once the log has already shown range(0) lines: the log keeps only
// what fits, so the history costs nothing.
void BM_BattleLogLineAfter(benchmark::State& state) {
    Battle battle;
    mora::BattleLog* log = battle.layer->battleLog();
    // The history is added without frames in between and before timing starts.
    for (int i = 0; i < state.range(0); ++i) log->addLine(line(i));
    int n = 0;
    for (auto _ : state) {
        log->addLine(line(++n));
        // This steps the whole app, so the figure includes the rest of the battle layer's work as
        // well as the log's.
        battle.frame();
    }
    state.counters["log_lines"] = static_cast<double>(log->lineCount());
}
BENCHMARK(BM_BattleLogLineAfter)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The hub at play: the idle battle replaying behind it, badges and loop animations running
// and a toast on screen, against a scripted server that answers every fight at once.
//   BM_HubFrame: one frame (update and headless draw at 1152x768).
//   BM_HubMemory: the resident size after one and after ten minutes of fights on the fake
//   clock, with frames drawn throughout.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "native/net/TranscodingSend.h"
#include "native/net/WireAnswer.h"
#include "native/sdk/SdkApi.h"
#include "native/store/GlobalData.h"
#include "src/game/MainScene.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/skill/SkillDataHandler.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/RichTipsLayer.h"
#include "src/tips/ShowTips.h"
#include "tests/support/FakeServer.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace {

using mora::test::FakeServer;
using Json = nlohmann::json;

Json action(int atker, int dest, int type, int value) {
    return {{"atkTeam", atker % 10}, {"destTeam", dest % 10}, {"atker", atker},
            {"dest", dest},          {"type", type},          {"skill", 0},
            {"passive", 0},          {"value", value}};
}

// The hero and a companion against two monsters; each round both sides strike, now and
// then with a dodge or a critical hit.
Json fightRecord(int rounds) {
    Json list = Json::array();
    for (int r = 0; r < rounds; ++r) {
        list.push_back(Json::array({Json::array({action(10, 11, 1, 12 + r % 5)}),
                                    Json::array({action(20, 21, r % 3 ? 1 : 4, 20)}),
                                    Json::array({action(11, 10, r % 4 ? 1 : 3, 6)})}));
    }
    auto fighter = [](int team, const char* name, int type, int tag) {
        return Json{{"team", team}, {"name", name},    {"level", 20}, {"hp", 900}, {"mp", 100},
                    {"type", type}, {"occupation", 1}, {"sex", 0},    {"tag", tag}};
    };
    return {{"fighters",
             {fighter(0, "挂机侠", 0, 0), fighter(0, "随从", 0, 0), fighter(1, "野狼", 1, 17003),
              fighter(1, "毒蛇", 1, 17004)}},
            {"rounds", list},
            {"result", {{"winTeam", 0}, {"isUpLevel", 0}, {"exp", 40}, {"gold", 25}}}};
}

class Hub {
public:
    // rounds: the length of every fight the server hands out.
    explicit Hub(int rounds) : rounds_(rounds) {
        mora::TranscodingSend::destroyInstance();
        mora::SdkApi::destroyInstance();
        mora::GlobalData::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths({"res/"});
        engine::test::HeadlessRender::useGeneratedAssets();
        server_.install();
        mora::TranscodingSend::getInstance()->connectServer("bench.test:9001");
        server_.onRequest("setBattle", [this](const FakeServer::Request&) {
            ++fights_;
            gold_ += 25;
            exp_ += 40;
            return FakeServer::answerOf(
                {FakeServer::change("battle", fightRecord(rounds_)),
                 FakeServer::change("roleMerge", {{"gold", gold_}, {"exp", exp_ % 5000}})},
                {FakeServer::event("Start_Battle"), FakeServer::event("Update_Main")});
        });

        apply({FakeServer::change("serverTime", static_cast<long long>(app_.epoch())),
               FakeServer::change("serverOpenTime", static_cast<long long>(app_.epoch())),
               FakeServer::change("role",
                                  {{"roleId", 7},
                                   {"name", "挂机侠"},
                                   {"level", 20},
                                   {"exp", 0},
                                   {"exp_max", 5000},
                                   {"occupation", 1},
                                   {"gold", gold_},
                                   {"gem", 50},
                                   {"chargeDouble", 1},
                                   {"bossChallengeNum", 3},
                                   {"challengeNumber", 5},
                                   {"newMail", 1},
                                   {"newLuck", 1},
                                   {"extend", {{"online_gift", "0"}, {"online_gift_time", "0"}}}}),
               FakeServer::change("tools", Json::array({{{"toolsId", 1024}, {"quantity", 12}},
                                                        {{"toolsId", 1079}, {"quantity", 2}}})),
               FakeServer::change("lastLoginMapId", 0)});

        // As the loading scene leaves things.
        mora::moraSingleHandlerDefine();
        if (mora::SkillDataHandler* skills = mora::skillHandler.get()) {
            skills->setAllSkillInfo();
            skills->setAllBuffInfo();
            skills->setSettingSkillData();
        }
        hub_ = mora::MainScene::create();
        app_.run(hub_);
    }

    // One frame, with a toast kept on screen.
    void frame() {
        mora::RichTipsLayer* toasts = mora::RichTipsLayer::current();
        if (toasts && toasts->queuedCount() == 0)
            mora::showRichTips(mora::tipsType::System, "暂未开放");
        app_.step();
    }
    size_t logLines() const {
        mora::BattleLayer* battle = hub_->battleLayer.get();
        return battle ? battle->battleLog()->lineCount() : 0;
    }
    int fights() const { return fights_; }
    void keepRequestsShort() { server_.clearRequests(); }

private:
    static void apply(const Json& changes) {
        Json answer = {{"seq", 0}, {"changes", changes}, {"events", Json::array()}};
        if (auto parsed = mora::WireAnswer::parse(answer.dump())) parsed->apply();
    }

    engine::test::TestApp app_;
    engine::test::HeadlessRender render_{1152, 768};
    FakeServer server_;
    engine::RefPtr<mora::MainScene> hub_;
    int rounds_;
    int fights_ = 0;
    int gold_ = 5000;
    int exp_ = 0;
};

long residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_HubFrame(benchmark::State& state) {
    // A fight of 200 rounds replays for 22 minutes of the fake clock: every measured frame
    // falls inside it.
    Hub hub(200);
    for (int i = 0; i < 90 && hub.fights() == 0; ++i) hub.frame();
    for (int i = 0; i < 90; ++i) hub.frame();  // the first draws upload the art and the text
    for (auto _ : state) hub.frame();
    state.counters["fights"] = hub.fights();
    state.counters["log_lines"] = static_cast<double>(hub.logLines());
}
BENCHMARK(BM_HubFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_HubMemory(benchmark::State& state) {
    constexpr int kFramesPerMinute = 60 * 30;
    for (auto _ : state) {
        Hub hub(6);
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

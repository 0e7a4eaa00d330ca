// The character screen's fitting list, built whole as every slot tap, take-off and idle drop
// builds it (cells are not reused).
//   BM_RoleFittingList: the list of 250 fitting pieces built, then one frame (the old cells
//   let go, the new ones drawn headless at 1152x768). One frame at 30 fps is 33 ms.
#include <benchmark/benchmark.h>

#include "engine/core/FileUtils.h"
#include "engine/ui/ScrollView.h"
#include "native/net/TranscodingSend.h"
#include "native/net/WireAnswer.h"
#include "native/store/GlobalData.h"
#include "src/game/role/RoleLayer.h"
#include "src/moraDefine.h"
#include "tests/support/FakeServer.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace {

using mora::test::FakeServer;
using Json = nlohmann::json;

void BM_RoleFittingList(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    mora::TranscodingSend::destroyInstance();
    mora::GlobalData::destroyInstance();
    engine::test::TestApp app;
    engine::test::HeadlessRender render(1152, 768);
    engine::FileUtils::getInstance()->setSearchPaths({"res/"});
    engine::test::HeadlessRender::useGeneratedAssets();
    FakeServer server;
    server.install();
    mora::TranscodingSend::getInstance()->connectServer("bench.test:9001");

    // Warrior swords and swords of every class, some strengthened, a few locked.
    Json bag = Json::array();
    const int swords[] = {2011, 2111};
    for (int i = 0; i < pieces; ++i)
        bag.push_back({{"serverId", 1000 + i},
                       {"equipId", swords[i % 2]},
                       {"strengthenLevel", i % 12},
                       {"locked", i % 7 == 0 ? 1 : 0}});
    Json answer = {
        {"seq", 0},
        {"changes",
         {FakeServer::change(
              "role", {{"roleId", 7}, {"level", 30}, {"occupation", 1}, {"packageCapacity", 300}}),
          FakeServer::change("equipBag", bag)}},
        {"events", Json::array()}};
    if (auto parsed = mora::WireAnswer::parse(answer.dump())) parsed->apply();

    auto scene = engine::Scene::create();
    auto view = mora::RoleLayer::create();
    scene->addChild(view.get());
    app.run(scene.get());
    app.step(3);
    view->createEquipList(mora::RegionType::WEAPON);
    app.step(3);
    for (auto _ : state) {
        view->createEquipList(mora::RegionType::WEAPON);
        app.step();
    }
    state.counters["cells"] =
        static_cast<double>(view->listPane()->getInnerContainer()->getChildrenCount());
}
BENCHMARK(BM_RoleFittingList)->Arg(250)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

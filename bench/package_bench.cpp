// The equipment bag's lazy grid (cells are not reused: every bag change builds it again).
//   BM_EquipBagRebuild: "Update_Equip"'s rebuild from the top, then one frame drawn headless
//   at 1152x768; with 250 pieces it builds the same 15 cells as with 15, so it should cost
//   at most 10 % more.
//   BM_EquipBagScroll: one scroll event of the grid, timed alone after an untimed rebuild:
//   mode 1 scrolls far enough to build the next row (at most 1 ms), mode 0 a little, which
//   builds nothing and should cost no more with 250 pieces than with 20.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/FileUtils.h"
#include "engine/ui/ScrollView.h"
#include "native/net/TranscodingSend.h"
#include "native/net/WireAnswer.h"
#include "native/store/GlobalData.h"
#include "src/game/package/PackageEquipLayer.h"
#include "src/moraDefine.h"
#include "tests/support/FakeServer.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace {

using mora::test::FakeServer;
using Json = nlohmann::json;

// A bag of `pieces` pieces of every region, some strengthened, some artifacts, a few locked,
// opened on a scene of its own.
class BagBench {
public:
    explicit BagBench(int pieces) : render_(1152, 768) {
        mora::TranscodingSend::destroyInstance();
        mora::GlobalData::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths({"res/"});
        engine::test::HeadlessRender::useGeneratedAssets();
        server_.install();
        mora::TranscodingSend::getInstance()->connectServer("bench.test:9001");
        const int templates[] = {2011, 2121, 2230, 2340, 2450, 2060, 2370};
        Json bag = Json::array();
        for (int i = 0; i < pieces; ++i)
            bag.push_back({{"serverId", 1000 + i},
                           {"equipId", templates[i % 7]},
                           {"strengthenLevel", i % 16},
                           {"locked", i % 7 == 0 ? 1 : 0}});
        Json answer = {
            {"seq", 0},
            {"changes",
             {FakeServer::change(
                  "role",
                  {{"roleId", 7}, {"level", 30}, {"occupation", 1}, {"packageCapacity", 250}}),
              FakeServer::change("equipBag", bag)}},
            {"events", Json::array()}};
        if (auto parsed = mora::WireAnswer::parse(answer.dump())) parsed->apply();
        scene_ = engine::Scene::create();
        bag_ = mora::PackageEquipLayer::create();
        scene_->addChild(bag_.get());
        app_.run(scene_.get());
        app_.step(3);
    }
    ~BagBench() { mora::GlobalData::destroyInstance(); }

    mora::PackageEquipLayer* bag() const { return bag_.get(); }
    engine::test::TestApp& app() { return app_; }
    size_t cells() const { return bag_->equipScroll()->getInnerContainer()->getChildrenCount(); }
    // Moves the content to that distance from its top, as a drag does; the grid hears it.
    void scrollTo(float fromTop) {
        engine::ui::ScrollView* area = bag_->equipScroll();
        const float lowest = area->getContentSize().height - area->getInnerContainerSize().height;
        area->setInnerContainerPosition(engine::Vec2(0, lowest + fromTop));
    }

private:
    engine::test::TestApp app_;
    engine::test::HeadlessRender render_;
    FakeServer server_;
    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<mora::PackageEquipLayer> bag_;
};

void BM_EquipBagRebuild(benchmark::State& state) {
    BagBench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bench.bag()->filter(mora::FilterType::NO_FLITER, 0, true);
        bench.app().step();
    }
    state.counters["cells"] = static_cast<double>(bench.cells());
}
BENCHMARK(BM_EquipBagRebuild)->Arg(15)->Arg(250)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_EquipBagScroll(benchmark::State& state) {
    const bool buildsRow = state.range(0) == 1;
    BagBench bench(static_cast<int>(state.range(1)));
    size_t built = 0;
    for (auto _ : state) {
        bench.bag()->filter(mora::FilterType::NO_FLITER, 0, true);
        // The cells dropped go at the end of the frame.
        bench.app().step();
        const size_t before = bench.cells();
        const auto start = std::chrono::steady_clock::now();
        bench.scrollTo(buildsRow ? 200.f : 20.f);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        built = bench.cells() - before;
    }
    state.counters["built"] = static_cast<double>(built);
}
BENCHMARK(BM_EquipBagScroll)
    ->Args({1, 250})
    ->Args({0, 20})
    ->Args({0, 250})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    // A fixed count: the untimed rebuild of each iteration costs far more than the event.
    ->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();

// Exploring a PK city against the local service over loopback, on clocks that move together:
// the PK map opened from the hub, a start of city 111 for option 1, its glow and countdown, the
// speed-up for 60 gems, the reward button, the collection and its panel, the items in the
// tools bag and the city idle again.
#include <gtest/gtest.h>

#include <map>

#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "shared/award/AwardScan.h"
#include "src/game/MainScene.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/map/PKMapLayer.h"
#include "src/game/map/PKMapTipLayer.h"
#include "src/game/map/PKSpeedUpTips.h"
#include "src/game/package/ToolsGetLayer.h"
#include "src/loading/LoadingScene.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/support/ChildOf.h"

namespace {

using engine::test::childOf;

constexpr double kWallLimit = 30;

class E2EExploration : public entry_test::LocalServiceFixture {
protected:
    E2EExploration()
        : LocalServiceFixture(
              58, {"exploration_change", "Update_Exploration", "Update_Tools", "Get_PK_Player"},
              kWallLimit) {}

    engine::Node* city() const {
        return screen->findDeep("Map_Panel")->getChildByName("City_Node_1");
    }
    // The current exploration's city title in the own panel.
    bool exploring() const { return screen->findDeep("Current_Map")->isVisible(); }
    void tap(engine::Node* under, const std::string& name) {
        ASSERT_TRUE(under);
        ASSERT_TRUE(app.tapIn(under, name)) << name;
        app.step();
    }
    // Sends what the tap sends and waits for the service's state to come back.
    void tapAndWaitFor(engine::Node* under, const std::string& name, const std::string& event) {
        const size_t before = times(event);
        ASSERT_NO_FATAL_FAILURE(tap(under, name));
        ASSERT_TRUE(waitFor([&] { return times(event) > before; })) << errorList();
    }

    mora::PKMapLayer* screen = nullptr;
};

TEST_F(E2EExploration, ExploreCity111SpeedItUpCollectAndFindTheItemsInTheBag) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("scout", "探索者"));
    ASSERT_NO_FATAL_FAILURE(
        seedStoredRole([](nlohmann::json& record, nlohmann::json&, mserver::Storage&) {
            record["gem"] = 100;
            record["level"] = 12;
            record["power"] = 2000;
        }));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    mora::GlobalData* store = mora::GlobalData::getInstance();
    ASSERT_GE(store->getRolePower(), 1200);

    // The hub's buttons lie under the battle layer while it shows; it keeps fighting.
    mora::MainScene* scene = hub();
    scene->battleLayer->setVisible(false);
    const size_t lists = times("Get_PK_Player");
    ASSERT_NO_FATAL_FAILURE(tap(scene, "map_pk_btn"));
    ASSERT_TRUE(waitFor([&] { return times("Get_PK_Player") >= lists + 2; })) << errorList();
    screen = childOf<mora::PKMapLayer>(scene);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(exploring());

    ASSERT_NO_FATAL_FAILURE(tap(city(), "City_Normal"));
    auto* dialog = childOf<mora::PKMapTipLayer>(screen);
    ASSERT_TRUE(dialog);
    ASSERT_NO_FATAL_FAILURE(tapAndWaitFor(dialog, "Enter_Button", "exploration_change"));
    EXPECT_EQ(store->getRoleGem(), 96);
    EXPECT_TRUE(exploring());
    EXPECT_TRUE(city()->findDeep("pk_effect")->isVisible());
    const std::string clock = city()->findDeep<engine::ui::Text>("count_down")->getString();
    EXPECT_TRUE(clock == "02:00:00" || clock == "01:59:59") << clock;

    ASSERT_NO_FATAL_FAILURE(tap(city(), "City_Normal"));
    auto* speedUp = childOf<mora::PKSpeedUpTips>(screen);
    ASSERT_TRUE(speedUp);
    EXPECT_EQ(speedUp->findDeep<engine::ui::Text>("use_gem")->getString(), "60");
    ASSERT_NO_FATAL_FAILURE(tapAndWaitFor(speedUp, "Finish_Button", "exploration_change"));
    EXPECT_TRUE(toastShown("加速完成"));
    EXPECT_EQ(store->getRoleGem(), 36);
    app.advance(1.1);
    EXPECT_TRUE(city()->findDeep("reward_btn")->isVisible());

    std::map<int, int> before;
    for (int id : {1034, 1035, 1020, 1022, 1019, 1078})
        before[id] = store->getToolsItemCountForId(id);
    ASSERT_NO_FATAL_FAILURE(tapAndWaitFor(city(), "reward_btn", "Update_Exploration"));
    ASSERT_TRUE(waitFor([&] { return !exploring(); })) << errorList();
    auto* got = childOf<mora::ToolsGetLayer>(screen);
    ASSERT_TRUE(got);
    const std::string award = store->getMessage("Get_Item");
    size_t pos = 0, entries = 0;
    std::map<int, int> gained;
    while (auto entry = mshared::nextAwardEntry(award, pos)) {
        ++entries;
        gained[entry->id] += entry->count;
    }
    EXPECT_GE(entries, 1u) << award;
    EXPECT_EQ(got->findDeep<engine::ui::ListView>("Get_ListView")->getItems().size(), entries);
    // At least: the idle fight behind the screen may drop some of the same stones meanwhile.
    for (const auto& [id, count] : gained)
        EXPECT_GE(store->getToolsItemCountForId(id), before[id] + count) << id;
    ASSERT_NO_FATAL_FAILURE(tap(got, "Reward_Button"));
    EXPECT_TRUE(toastShown("领取成功"));

    // Idle: no reward button, and the city opens its dialog again.
    EXPECT_FALSE(city()->findDeep("reward_btn")->isVisible());
    ASSERT_NO_FATAL_FAILURE(tap(city(), "City_Normal"));
    EXPECT_TRUE(childOf<mora::PKMapTipLayer>(screen));
    EXPECT_TRUE(errors.empty()) << errorList();
}

}  // namespace

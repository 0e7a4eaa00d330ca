// The tools card against the local service over loopback: a seeded chest opened with its
// key shows what the service credited on the panel of items obtained while the counts
// follow, and fragments compounded put a soul in the soul bag.
#include <gtest/gtest.h>

#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/game/MainScene.h"
#include "src/game/package/ToolsGetLayer.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "src/loading/LoadingScene.h"
#include "tests/client/LocalServiceFixture.h"

namespace {

constexpr double kWallLimit = 30;

class E2EItems : public entry_test::LocalServiceFixture {
protected:
    E2EItems()
        : LocalServiceFixture(17, {"Start_Battle", "Get_Item", "Update_Tools", "Update_Soul"},
                              kWallLimit) {}

    mora::ToolsTipsLayer* openCard(int toolsId) {
        auto card = mora::ToolsTipsLayer::create();
        host->addChild(card.get());
        card->createLayerMenu(toolsId);
        app.step();
        return card.get();
    }
    void tap(engine::Node* card, const char* button) {
        engine::Node* node = card->findDeep(button);
        ASSERT_TRUE(node) << button;
        app.pressAt(engine::test::TestApp::centreOf(node));
        app.release();
        app.step();
    }

    engine::RefPtr<engine::Layer> host;
};

TEST_F(E2EItems, AChestOpensWithItsKeyAndFragmentsMakeASoul) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("opener", "开箱人"));
    ASSERT_NO_FATAL_FAILURE(seedStoredRole([](auto&, auto& state, mserver::Storage&) {
        state["tools"] = {{{"toolsId", 1013}, {"quantity", 2}},
                          {{"toolsId", 1014}, {"quantity", 2}},
                          {{"toolsId", 1071}, {"quantity", 10}}};
        state["colorSettings"] = {1, 1, 1, 1};
    }));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return heard("Start_Battle"); })) << errors.size();
    host = engine::Layer::create();
    hub()->addChild(host.get());
    mora::GlobalData* store = mora::GlobalData::getInstance();
    const int gems = store->getRoleGem();
    const int stones = store->getToolsItemCountForId(1020);

    mora::ToolsTipsLayer* chest = openCard(1013);
    // Held here, so the closed card can still be asked for its parent.
    engine::RefPtr<mora::ToolsTipsLayer> keepChest(chest);
    ASSERT_TRUE(chest->getParent());
    const size_t got = times("Get_Item");
    ASSERT_NO_FATAL_FAILURE(tap(chest, "Open_Button"));
    ASSERT_TRUE(waitFor([&] { return times("Get_Item") > got; })) << errors.size();
    app.step();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(store->getMessage("Get_Item"), "1#1020|10,1#1024|5,4#1|100");
    EXPECT_EQ(store->getToolsItemCountForId(1013), 1);
    EXPECT_EQ(store->getToolsItemCountForId(1014), 1);
    EXPECT_GE(store->getToolsItemCountForId(1020), stones + 10);
    EXPECT_EQ(store->getRoleGem(), gems + 100);
    // The card stays with the count left; the panel on its parent lists what came.
    ASSERT_TRUE(chest->getParent());
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(chest->findDeep("Number_Label"))->getString(), "1");
    mora::ToolsGetLayer* panel = nullptr;
    for (const auto& c : host->getChildren())
        if (auto* p = dynamic_cast<mora::ToolsGetLayer*>(c.get())) panel = p;
    ASSERT_TRUE(panel);
    auto* list = dynamic_cast<engine::ui::ListView*>(panel->findDeep("Get_ListView"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->getItems().size(), 3u);
    panel->close();

    // The last chest: the card closes once none is left.
    const size_t second = times("Get_Item");
    ASSERT_NO_FATAL_FAILURE(tap(chest, "Ten_Open_Button"));
    ASSERT_TRUE(waitFor([&] { return times("Get_Item") > second; })) << errors.size();
    app.step();
    EXPECT_EQ(store->getToolsItemCountForId(1013), 0);
    EXPECT_FALSE(chest->getParent());

    mora::ToolsTipsLayer* fragments = openCard(1071);
    engine::RefPtr<mora::ToolsTipsLayer> keepFragments(fragments);
    const size_t souls = times("Update_Soul");
    ASSERT_NO_FATAL_FAILURE(tap(fragments, "Compound_Button"));
    EXPECT_FALSE(fragments->getParent());
    ASSERT_TRUE(waitFor([&] { return times("Update_Soul") > souls; })) << errors.size();
    ASSERT_EQ(store->getSoulItemCount(), 1);
    EXPECT_EQ(store->getSoulItem(0)->getSoulId(), 801);
    EXPECT_EQ(store->getToolsItemCountForId(1071), 0);
    EXPECT_TRUE(errors.empty());
}

}  // namespace

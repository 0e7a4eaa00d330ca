// The equipment bag against the local service over loopback: opened from the hub on a
// seeded bag, filtered by region, the white pieces sold and the bag expanded, the label and
// the grid following the answers; the battle layer's bag button opens the same bag.
#include <gtest/gtest.h>

#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "server/game/equip/EquipTables.h"
#include "src/game/MainScene.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/package/FilterLayer.h"
#include "src/game/package/PackageEquipLayer.h"
#include "src/loading/LoadingScene.h"
#include "src/moraDefine.h"
#include "tests/client/LocalServiceFixture.h"

namespace {

constexpr double kWallLimit = 30;

class E2EBag : public entry_test::LocalServiceFixture {
protected:
    E2EBag() : LocalServiceFixture(13, {"Start_Battle", "Update_Equip"}, kWallLimit) {}

    void tapIn(engine::Node* root, const std::string& name) {
        ASSERT_TRUE(app.tapIn(root, name)) << name;
        app.step();
    }
    static mora::PackageEquipLayer* bagOn(engine::Node* parent) {
        for (const auto& child : parent->getChildren())
            if (auto* bag = dynamic_cast<mora::PackageEquipLayer*>(child.get())) return bag;
        return nullptr;
    }
    static std::string sizeOf(mora::PackageEquipLayer* bag) {
        return dynamic_cast<engine::ui::Text*>(bag->findDeep("Size_Label"))->getString();
    }
    static std::vector<int> templates(mora::PackageEquipLayer* bag) {
        std::vector<int> out;
        for (const auto& cell : bag->equipScroll()->getInnerContainer()->getChildren())
            out.push_back(
                mora::GlobalData::getInstance()->getEquipItem(cell->getTag())->getEquipId());
        return out;
    }
};

TEST_F(E2EBag, FilterSellAndExpandFromTheHubThenTheBattleLayersButton) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("bagplayer", "行囊者"));
    ASSERT_NO_FATAL_FAILURE(
        seedStoredRole([&](auto& record, auto& state, mserver::Storage& storage) {
            state["equipBag"] = nlohmann::json::array();
            // Two white pieces, a green and a purple weapon, and a white helmet.
            for (int id : {2011, 2111, 2030, 2311, 2060})
                state["equipBag"].push_back(
                    mserver::EquipTables::entry(id, storage.nextEquipServerId()));
            // Every colour the fights drop is sold at once, so the bag holds what was seeded.
            state["colorSettings"] = {1, 1, 1, 1};
            record["packageCapacity"] = 140;
            record["gem"] = 120;
        }));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return heard("Start_Battle"); })) << errors.size();
    mora::GlobalData* store = mora::GlobalData::getInstance();
    const int64_t gold = store->getRoleData()->getGold();

    ASSERT_NO_FATAL_FAILURE(tapIn(hub(), "Package_Button"));
    mora::PackageEquipLayer* bag = bagOn(hub());
    ASSERT_TRUE(bag);
    EXPECT_EQ(sizeOf(bag), "5/140");
    EXPECT_EQ(templates(bag), (std::vector<int>{2011, 2111, 2030, 2311, 2060}));

    ASSERT_NO_FATAL_FAILURE(tapIn(bag, "Filter_Button"));
    engine::Node* panel = bag->findDeep("Weapon_Button")->getParent();
    ASSERT_TRUE(panel);
    ASSERT_NO_FATAL_FAILURE(tapIn(panel, "Weapon_Button"));
    EXPECT_EQ(templates(bag), (std::vector<int>{2011, 2111, 2311}));

    // White goes, the artifact stays; the answer shows the whole bag again.
    const size_t updates = times("Update_Equip");
    ASSERT_NO_FATAL_FAILURE(tapIn(bag, "AllSale_Button"));
    ASSERT_NO_FATAL_FAILURE(tapIn(bag, "SaleWhite_Button"));
    ASSERT_TRUE(waitFor([&] { return times("Update_Equip") > updates; })) << errors.size();
    app.step();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(bag->filterType(), mora::FilterType::NO_FLITER);
    EXPECT_EQ(templates(bag), (std::vector<int>{2111, 2311}));
    EXPECT_EQ(sizeOf(bag), "2/140");
    EXPECT_EQ(store->getRoleData()->getGold(), gold + 3 * 150);

    // 50 gems for ten places; a second sale of white finds nothing.
    const size_t sold = times("Update_Equip");
    ASSERT_NO_FATAL_FAILURE(tapIn(bag, "Capacity_Button"));
    ASSERT_NO_FATAL_FAILURE(tapIn(bag, "Enter_Button"));
    ASSERT_TRUE(waitFor([&] { return times("Update_Equip") > sold; })) << errors.size();
    app.step();
    EXPECT_EQ(sizeOf(bag), "2/150");
    EXPECT_EQ(store->getRoleGem(), 70);
    ASSERT_NO_FATAL_FAILURE(tapIn(bag, "AllSale_Button"));
    ASSERT_NO_FATAL_FAILURE(tapIn(bag, "SaleWhite_Button"));
    ASSERT_TRUE(waitFor([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, (std::vector<std::string>{"3078"}));
    EXPECT_EQ(templates(bag), (std::vector<int>{2111, 2311}));

    ASSERT_NO_FATAL_FAILURE(tapIn(bag, "Back_Button"));
    EXPECT_FALSE(bagOn(hub()));
    ASSERT_NO_FATAL_FAILURE(tapIn(hub(), "Battle_Button"));
    mora::BattleLayer* battle = hub()->battleLayer.get();
    ASSERT_TRUE(battle && battle->isVisible());
    ASSERT_NO_FATAL_FAILURE(tapIn(battle, "Package_Button"));
    mora::PackageEquipLayer* again = bagOn(battle);
    ASSERT_TRUE(again);
    EXPECT_EQ(sizeOf(again), "2/150");
    EXPECT_EQ(templates(again), (std::vector<int>{2111, 2311}));
}

}  // namespace

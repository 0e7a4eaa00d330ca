// The soul shop against the local service over loopback: from the hub's soul button a trial
// draw for one token shows its soul on the result panel, the panel draws five more, a pray
// draw is refused for want of gems with its text, and closing the shop recomputes the hub's
// badges over a soul bag of six.
#include <gtest/gtest.h>

#include "native/store/GlobalData.h"
#include "src/AwardString.h"
#include "src/game/MainScene.h"
#include "src/game/soul/SoulGetLayer.h"
#include "src/game/soul/SoulShopLayer.h"
#include "src/loading/LoadingScene.h"
#include "src/moraDefine.h"
#include "src/tips/ErrorInfo.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/support/ChildOf.h"

namespace {

using engine::test::childOf;

constexpr double kWallLimit = 30;

class E2ESoulShop : public entry_test::LocalServiceFixture {
protected:
    E2ESoulShop() : LocalServiceFixture(37, {"Start_Battle", "Buy_Soul"}, kWallLimit) {}

    void tapIn(engine::Node* root, const std::string& name) {
        ASSERT_TRUE(app.tapIn(root, name)) << name;
        app.step();
    }
    size_t cellsOf(mora::SoulGetLayer* panel) const {
        return panel->findDeep("Item_Panel")->getChildrenCount();
    }
    bool soulBadge() const {
        engine::Node* button = hub()->findDeep("Soul_Button");
        engine::Node* badge = button ? button->getChildByName("Tips_Effect") : nullptr;
        return badge && badge->isVisible();
    }
};

TEST_F(E2ESoulShop, TrialDrawsFromTheShopAndItsPanelThenAPrayDrawRefused) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("soulshopper", "魂商"));
    ASSERT_NO_FATAL_FAILURE(seedStoredRole([&](auto& record, auto& state, mserver::Storage&) {
        record["level"] = 20;
        record["gem"] = 50;
        state["tools"] = {{{"toolsId", mora::ItemId::SoulToken}, {"quantity", 6}}};
        state["soulBag"] = nlohmann::json::array();
    }));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    // The login scene shows the service's refusals; this run came in without it.
    mora::ErrorInfo::registerEventListener();
    ASSERT_TRUE(waitFor([&] { return heard("Start_Battle"); })) << errorList();
    mora::GlobalData* store = mora::GlobalData::getInstance();
    EXPECT_TRUE(soulBadge());

    ASSERT_NO_FATAL_FAILURE(tapIn(hub(), "Soul_Button"));
    mora::SoulShopLayer* shop = childOf<mora::SoulShopLayer>(hub());
    ASSERT_TRUE(shop);
    ASSERT_NO_FATAL_FAILURE(tapIn(shop, "Soul_Trial_1_Button"));
    ASSERT_TRUE(waitFor([&] { return childOf<mora::SoulGetLayer>(shop) != nullptr; }))
        << errorList();
    EXPECT_EQ(store->getSoulItemCount(), 1);
    EXPECT_EQ(store->getToolsItemCountForId(mora::ItemId::SoulToken), 5);
    const std::vector<int> drawn = mora::readSoulIdList(store->getBuySoulIdStr());
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_TRUE(store->getSoulItemForId(drawn[0]));
    EXPECT_EQ(store->getSoulItemForId(drawn[0])->getLevel(), 0);
    // The soul, and a cell for the extra entry when the draw brought one.
    const size_t extras = mora::awardListRow(store->getMessage("Get_Item")).entries.size();
    EXPECT_EQ(cellsOf(childOf<mora::SoulGetLayer>(shop)), 1 + extras);

    ASSERT_NO_FATAL_FAILURE(tapIn(childOf<mora::SoulGetLayer>(shop), "Soul_Trial_5_Button"));
    EXPECT_FALSE(childOf<mora::SoulGetLayer>(shop));
    ASSERT_TRUE(waitFor([&] {
        return times("Buy_Soul") == 2 && childOf<mora::SoulGetLayer>(shop) != nullptr;
    })) << errorList();
    EXPECT_EQ(cellsOf(childOf<mora::SoulGetLayer>(shop)), 5u);
    EXPECT_EQ(store->getToolsItemCountForId(mora::ItemId::SoulToken), 0);
    ASSERT_NO_FATAL_FAILURE(tapIn(childOf<mora::SoulGetLayer>(shop), "Close_Button"));

    // Past the press guard; one pray draw costs more than the 50 gems held.
    setEpoch(app.epoch() + 5);
    ASSERT_NO_FATAL_FAILURE(tapIn(shop, "Soul_Pray_1_Button"));
    ASSERT_TRUE(waitFor([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, (std::vector<std::string>{"3001"}));
    app.step();
    EXPECT_TRUE(toastShown("元宝不足"));
    app.advance(1.0);
    EXPECT_FALSE(childOf<mora::SoulGetLayer>(shop));
    EXPECT_EQ(times("Buy_Soul"), 2u);
    EXPECT_EQ(store->getRoleGem(), 50);

    ASSERT_NO_FATAL_FAILURE(tapIn(shop, "Close_Button"));
    EXPECT_FALSE(childOf<mora::SoulShopLayer>(hub()));
    EXPECT_FALSE(soulBadge());
    EXPECT_EQ(store->getSoulItemCount(), 6);
}

}  // namespace

// The mall from the hub's shop button: the catalogue grid, the cells, the gems held, the
// purchase toast and the mall's buttons, and which listeners go when it closes.
#include <gtest/gtest.h>

#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "src/game/charge/ChargeLayer.h"
#include "src/game/shop/test/MallFixture.h"
#include "src/moraDefine.h"

namespace {

using mora::test::FakeServer;
using mora::test::Json;

// Reads the grid through the mall's scroll view, whose inner container holds the cells as direct
// children. Positions taken from there are in the same coordinates buildGrid uses.
class ShopItemLayerTest : public mora::test::MallFixture {
protected:
    engine::ui::ScrollView* scroll() const { return mall->itemScroll(); }
    // Counts just the buttons, so another kind of node in the container would not pass for a cell.
    size_t cellCount() const {
        size_t n = 0;
        for (const auto& child : scroll()->getInnerContainer()->getChildren())
            n += dynamic_cast<engine::ui::Button*>(child.get()) ? 1 : 0;
        return n;
    }
    // Drops alpha, so colours compare by red, green and blue alone.
    static engine::Color3B rgb(engine::Color4B c) { return engine::Color3B(c.r, c.g, c.b); }
    // Taken from the bounding box, so the result does not depend on the cell's anchor point.
    static float midX(const engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        return (box.minX() + box.maxX()) / 2;
    }
};

// No open-shop answer is pushed, so a full grid here shows that building it does not wait for one.
// The single request shows that opening the mall asks once.
TEST_F(ShopItemLayerTest, TheHubOpensTheMallAtOnceAndAsksForThePurchasesLeft) {
    ASSERT_TRUE(openMall(321));
    EXPECT_EQ(server.requestsOf("openShop").size(), 1u);
    EXPECT_EQ(textIn(mall.get(), "Gold_Label"), "321");
    // The shipped catalogue, before any answer came.
    EXPECT_EQ(cellCount(), static_cast<size_t>(shop()->getItemCount()));
    EXPECT_GT(cellCount(), 20u);
}

// The catalogue's size: none, one, a full row, and rows of three, three and one.
class MallGridTest : public ShopItemLayerTest, public ::testing::WithParamInterface<int> {};

// Recomputes each cell's place from plain numbers instead of the layer's constants, so a changed
// constant fails here. Names and qualities do not matter to the grid; the ids just count up from
// 1020.
TEST_P(MallGridTest, CellsStandThreeToARowFromTheTop) {
    const int count = GetParam();
    std::vector<std::array<int, 3>> rows;
    for (int i = 0; i < count; ++i) rows.push_back({1020 + i, 10, 5});
    sell(rows);
    ASSERT_TRUE(openMall());
    ASSERT_EQ(cellCount(), static_cast<size_t>(count));
    const engine::Size inner = scroll()->getInnerContainerSize();
    // With no rows buildGrid leaves the inner size alone, so it has to match that of a freshly
    // loaded layout.
    if (count == 0) {
        auto layout = engine::ui::LayoutReader::load(mora::ShopItemLayer::kLayout);
        auto* own = engine::ui::seek<engine::ui::ScrollView>(layout.get(), "Item_Scroll");
        EXPECT_EQ(inner.width, own->getInnerContainerSize().width);
        EXPECT_EQ(inner.height, own->getInnerContainerSize().height);
    }
    if (count == 7) {
        // Three rows 188 apart less the last gap: taller than the view.
        EXPECT_EQ(inner.width, 770);
        EXPECT_EQ(inner.height, 188 * 3 - 30);
    }
    const float third = 770.f / 3;
    for (int i = 0; i < count; ++i) {
        const int column = i % 3, row = i / 3;
        ASSERT_TRUE(cell(i)) << i;
        // The column middles are about 128.3, 385 and 641.7, at one half, three halves and five
        // halves of a third.
        EXPECT_FLOAT_EQ(midX(cell(i)), third * (column + 0.5f)) << i;
        // 158 is the cell height of 128 plus one gap of 30. The first row's lower edge is 158
        // below the top, the second's 2 * 158 + 30 = 346.
        EXPECT_FLOAT_EQ(cell(i)->getBoundingBox().minY(),
                        inner.height - ((row + 1) * 158 + row * 30))
            << i;
    }
    if (count == 7) {
        EXPECT_FLOAT_EQ(midX(cell(6)), third / 2) << "the left third";
        EXPECT_FLOAT_EQ(cell(6)->getBoundingBox().minY(), 0) << "resting on the bottom";
    }
    // The view has to start at the first row even when the grid is taller than it.
    EXPECT_FLOAT_EQ(scroll()->getScrolledFromTop(), 0);
}

// These sizes test the rounding of the row count: 0 gives no row, 1 and 3 give one, 7 gives three.
INSTANTIATE_TEST_SUITE_P(Counts, MallGridTest, ::testing::Values(0, 1, 3, 7));

// sell writes neither names nor qualities, so what the cells show of them comes from the tools
// table. The two items differ in quality, 2 against 5, which makes the frame, the name colour and
// the glow tell them apart.
TEST_F(ShopItemLayerTest, ACellShowsTheItemItsQualityAndItsPrice) {
    // 1034 is a gold (quality 5) item of the tools table.
    sell({{1020, 10, 5}, {1034, 99, 1}});
    ASSERT_TRUE(openMall());
    engine::ui::Button* stone = cell(0);
    engine::ui::Button* chest = cell(1);
    EXPECT_EQ(textIn(stone, "Name_Label"), "黑铁矿石");
    EXPECT_EQ(textIn(stone, "Number_Label"), "10");
    EXPECT_EQ(frameIn(stone, "Tools_Sprite"), "1020.png");
    EXPECT_EQ(frameIn(stone, "Color_Sprite"), "02.png");
    EXPECT_EQ(textIn(chest, "Name_Label"), "探宝秘匣");
    EXPECT_EQ(textIn(chest, "Number_Label"), "99");
    EXPECT_EQ(frameIn(chest, "Color_Sprite"), "05.png");
    auto* name = dynamic_cast<engine::ui::Text*>(chest->findDeep("Name_Label"));
    EXPECT_EQ(rgb(name->getTextColor()), rgb(*mora::colorType(5)));
    // Only the gold item's icon glows.
    EXPECT_EQ(stone->findDeep("Tools_Sprite")->getChildren().size(), 0u);
    // The one child is the glow that showToolsIcon puts on a gold icon.
    EXPECT_EQ(chest->findDeep("Tools_Sprite")->getChildren().size(), 1u);
}

// Three at 10 gems take 100 down to 70, a sum the test makes for the server. The middle run of the
// toast has the colour of quality 2, the item's own.
TEST_F(ShopItemLayerTest, GemsFollowEachPurchaseAndThePurchaseIsAnnounced) {
    sell({{1020, 10, 5}});
    ASSERT_TRUE(openMall(100));
    answerPurchase(1020, 3, 70);
    EXPECT_EQ(textIn(mall.get(), "Gold_Label"), "70");
    auto toasts = mora::test::shownToasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text(), "购买成功，获得黑铁矿石*3");
    EXPECT_EQ(toasts[0].box, "tips_box_2.png") << "a purchase toast, not the received one";
    ASSERT_EQ(toasts[0].runs.size(), 3u);
    EXPECT_EQ(toasts[0].runs[1].color, rgb(*mora::colorType(2)));
}

// The name holds braces that look like toast markup and must come out as plain text. The tools
// table has one row, so id 99999 names no item; a count of 0 and a text without separators give no
// toast either.
TEST_F(ShopItemLayerTest, ANameIsShownAsItIsAndAnUnreadableEntryGivesNoToast) {
    writeTable("tools",
               Json::array({{{"id", 1020}, {"name", "{t=[假],c=[5]}石"}, {"quality", 3}}}));
    sell({{1020, 10, 5}});
    ASSERT_TRUE(openMall());
    apply(Json::array({change("tools", Json::array({{{"toolsId", 1020}, {"quantity", 4}}}))}));
    for (const char* entry : {"1#99999|1", "1#1020|0", "bad", "", "4#8|5"}) {
        server.push(FakeServer::answerOf({}, {FakeServer::event("Get_Item_Msg", entry)}));
        app.step();
        EXPECT_TRUE(mora::test::shownToasts().empty()) << entry;
    }
    // A well-formed entry after the bad ones still gets its toast, so they did not stop the
    // listener.
    server.push(FakeServer::answerOf({}, {FakeServer::event("Get_Item_Msg", "1#1020|4")}));
    app.step();
    auto toasts = mora::test::shownToasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text(), "购买成功，获得{t=[假],c=[5]}石*4");
    EXPECT_EQ(toasts[0].runs[1].color, rgb(*mora::colorType(3)));
}

// The recharge screen is looked for on the hub, the mall's former parent, because onRecharge adds
// it there before closing the mall.
TEST_F(ShopItemLayerTest, TheArtifactTabIsNotOpenAndRechargeTakesTheMallsPlace) {
    ASSERT_TRUE(openMall());
    tapIn(mall.get(), "Artifact_Button");
    EXPECT_EQ(toasts(), std::vector<std::string>{"暂未开放"});
    tapIn(mall.get(), "Recharge_Button");
    app.step();
    EXPECT_FALSE(mall);
    EXPECT_TRUE(childOf<mora::ChargeLayer>(hub.get()));
    EXPECT_TRUE(server.requestsOf("buyItem").empty());
}

// The test adds listeners of its own under two names the mall uses. They must outlive the mall,
// which shows that closing removes listeners by owner and not by event name.
TEST_F(ShopItemLayerTest, ClosingTheMallTakesOnlyItsOwnListeners) {
    sell({{1020, 10, 5}});
    ASSERT_TRUE(openMall(100));
    int othersHeard = 0;
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    for (const char* name : {"Buy_Item", "Get_Item_Msg"})
        events.addCustomListener(name, [&](const engine::EventCustom&) { ++othersHeard; });

    tapIn(mall.get(), "Back_Button");
    app.step();
    EXPECT_FALSE(mall);
    EXPECT_EQ(shop()->listenerCount(), 1u) << "the handler keeps its open-shop listener";
    answerPurchase(1020, 1, 90);
    EXPECT_TRUE(mora::test::shownToasts().empty()) << "no purchase toast after the mall closed";
    // One purchase raises both events once, hence 2.
    EXPECT_EQ(othersHeard, 2);
    // The handler outlives the mall, so an answer that comes after closing is still recorded.
    answerOpenShop(Json::array({{{"mallItemId", 1020}, {"leftNumber", 2}}}));
    EXPECT_EQ(shop()->getLeftCountById(1020), 2);
}

}  // namespace

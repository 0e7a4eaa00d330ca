// The mall against the local service over loopback: opened from the hub, a purchase within
// the day's limit moves the gems, the toast, the purchases left and the tools bag, a
// purchase past the limit is refused, and the mall opened again shows the server's count.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/game/MainScene.h"
#include "src/game/shop/BuyItemLayer.h"
#include "src/game/shop/ShopDataHandler.h"
#include "src/game/shop/ShopItemLayer.h"
#include "src/loading/LoadingScene.h"
#include "src/moraSingleHandlerDefine.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/client/RichToasts.h"

namespace {

// Drives one purchase flow through the real client screens and checks each step against both the
// widgets and the client's stores. The fixture counts the service events named in the constructor,
// and every check on a server answer first waits for its event or error. The steps share one
// character and one day's limit, so their order matters: the later figures rest on the two stones
// bought first.
constexpr double kWallLimit = 30;
constexpr int kStone = 1020;

class E2EMall : public entry_test::LocalServiceFixture {
protected:
    E2EMall() : LocalServiceFixture(11, {"Open_Shop", "Buy_Item_Count"}, kWallLimit) {}

    template <class T>
    static T* childOf(const engine::Node* parent) {
        // Looks at direct children only and returns the first match, or null when there is none.
        for (const auto& child : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(child.get())) return t;
        return nullptr;
    }
    static std::string textIn(engine::Node* root, const char* name) {
        auto* text = dynamic_cast<engine::ui::Text*>(root->findDeep(name));
        // A missing widget, or one that isn't a Text, gives an empty string, so the comparison
        // fails instead of dereferencing null.
        return text ? text->getString() : "";
    }
    void tapIn(engine::Node* root, const char* name) { app.tapIn(root, name); }
    mora::ShopItemLayer* openMall() {
        // Counted before the tap, so a reopening waits for a new answer rather than passing on an
        // earlier one.
        const size_t before = times("Open_Shop");
        app.tap("Shop_Button");
        EXPECT_TRUE(waitFor([&] { return times("Open_Shop") > before; }));
        return childOf<mora::ShopItemLayer>(hub());
    }
};

TEST_F(E2EMall, BuyFromTheHubWithinTheDaysLimit) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("mallbuyer", "买买买"));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    mora::GlobalData* store = mora::GlobalData::getInstance();

    mora::ShopItemLayer* mall = openMall();
    ASSERT_TRUE(mall);
    mora::ShopDataHandler* shop = mora::shopHandler.get();
    // The limit is read from index 0 and the test taps Mall_Cell_0, so the stone has to be first.
    ASSERT_EQ(shop->getMallItem(0)->getMallItemId(), kStone);
    const int limit = shop->getMallItem(0)->getBuyLimit();
    EXPECT_EQ(shop->getLeftCountById(kStone), limit);
    EXPECT_EQ(textIn(mall, "Gold_Label"), "50");

    // Two stones at 10 gems.
    tapIn(mall, "Mall_Cell_0");
    mora::BuyItemLayer* popup = childOf<mora::BuyItemLayer>(mall);
    ASSERT_TRUE(popup);
    EXPECT_EQ(textIn(popup, "Limit_Label"), std::to_string(limit));
    // The popup starts at one, so a single tap makes two: 2 * 10 = 20 gems, leaving 50 - 20 = 30.
    tapIn(popup, "Add_Button");
    EXPECT_EQ(textIn(popup, "Price_Label"), "20");
    tapIn(popup, "Enter_Button");
    ASSERT_TRUE(waitFor([&] { return heard("Buy_Item_Count"); })) << errors.size();
    EXPECT_FALSE(childOf<mora::BuyItemLayer>(mall));
    EXPECT_EQ(textIn(mall, "Gold_Label"), "30");
    EXPECT_EQ(store->getRoleGem(), 30);
    EXPECT_EQ(shop->getLeftCountById(kStone), limit - 2);
    EXPECT_EQ(store->getToolsItemCountForId(kStone), 2);
    EXPECT_EQ(mora::test::shownToastTexts(), std::vector<std::string>{"购买成功，获得黑铁矿石*2"});

    // More than is left is refused and changes nothing.
    mora::TranscodingSend::getInstance()->buyItem(kStone, limit - 1);
    ASSERT_TRUE(waitFor([&] { return !errors.empty(); }));
    // Comparing the whole list also proves that no earlier step raised an error.
    EXPECT_EQ(errors, std::vector<std::string>{"3080"});
    EXPECT_EQ(store->getRoleGem(), 30);
    EXPECT_EQ(store->getToolsItemCountForId(kStone), 2);

    // The mall opened again takes the server's count.
    tapIn(mall, "Back_Button");
    app.step();
    // Spoils the local count, so the limit - 2 expected below has to come from the new answer.
    shop->updateLeftCountById(kStone, 0);
    mall = openMall();
    ASSERT_TRUE(mall);
    EXPECT_EQ(shop->getLeftCountById(kStone), limit - 2);
    tapIn(mall, "Mall_Cell_0");
    popup = childOf<mora::BuyItemLayer>(mall);
    ASSERT_TRUE(popup);
    EXPECT_EQ(textIn(popup, "Limit_Label"), std::to_string(limit - 2));
}

}  // namespace

// Recharge against the local service over loopback in the embedded service's auto payment
// mode: a new role goes from the first-charge offer to the recharge screen, buys a tier and
// has it delivered, claims the first-charge reward, buys the VIP gifts up to its new level,
// and a second confirmation of its order changes nothing.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "native/store/GlobalData.h"
#include "server/storage/Database.h"
#include "src/game/MainScene.h"
#include "src/game/charge/ChargeLayer.h"
#include "src/game/charge/VipLayer.h"
#include "src/game/firstcharge/FirstChargeLayer.h"
#include "src/game/package/ToolsGetLayer.h"
#include "src/loading/LoadingScene.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/support/ChildOf.h"

namespace {

constexpr double kWallLimit = 30;

class E2ECharge : public entry_test::LocalServiceFixture {
protected:
    E2ECharge() : LocalServiceFixture(53, {"Update_Vip", "Get_Item", "Update_Main"}, kWallLimit) {}

    template <class T>
    T* onHub() const {
        return engine::test::childOf<T>(hub());
    }
    // Opens a screen by its hub button and returns it, or null if it did not appear. The tap is
    // checked with EXPECT because ASSERT macros need a void function, so a missed tap does not
    // stop here and callers check the pointer.
    template <class T>
    T* tapOpens(const std::string& button) {
        EXPECT_TRUE(app.tap(button)) << button;
        app.step();
        return onHub<T>();
    }
    // A failed ASSERT returns from this helper only; the calling test runs on.
    void tapIn(engine::Node* root, const std::string& name) {
        ASSERT_TRUE(app.tapIn(root, name)) << name;
        app.step();
    }
    // Reads a label that may be either widget type. A missing node, or one of another type, gives
    // "?", so the comparison fails with a readable value instead of a null dereference.
    static std::string textIn(engine::Node* root, const std::string& name) {
        if (auto* t = dynamic_cast<engine::ui::Text*>(root->findDeep(name))) return t->getString();
        if (auto* a = dynamic_cast<engine::ui::TextAtlas*>(root->findDeep(name)))
            return a->getString();
        return "?";
    }
    // False for a missing node as well as a hidden one, so a false result does not prove that the
    // button exists.
    bool shown(const std::string& name) const {
        engine::Node* node = hub()->findDeep(name);
        return node && node->isVisible();
    }
    // Takes the order id from the service's database file, since the test needs it to confirm the
    // payment again. With no rows it records a failure and returns an empty string.
    std::string onlyOrder() {
        mserver::Database db(serviceOptions.dataDir / "mora.sqlite3");
        auto st = db.prepare("SELECT order_id FROM charge_orders");
        std::vector<std::string> ids;
        while (st.step()) ids.push_back(st.columnText(0));
        EXPECT_EQ(ids.size(), 1u);
        return ids.empty() ? "" : ids[0];
    }
};

TEST_F(E2ECharge, FromTheFirstChargeOfferToTheVipGifts) {
    ASSERT_TRUE(started);
    serviceOptions.testPayment = mserver::TestPayment::Auto;
    // The callback edits nothing stored, so the role keeps the ordinary starting gems that the
    // sums below count on.
    ASSERT_NO_FATAL_FAILURE(rewriteStore([](mserver::Storage&) {}));
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("chargeplayer", "充值者"));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    mora::GlobalData* store = mora::GlobalData::getInstance();
    // The hub shows one of these two buttons at a time. They swap when the first-charge reward is
    // claimed, not when the purchase is delivered.
    EXPECT_TRUE(shown("Firstcharge_Button"));
    EXPECT_FALSE(shown("Charge_Button"));

    // The offer leads to the recharge screen, whose fifth tier (328 yuan) is bought.
    auto* offer = tapOpens<mora::FirstChargeLayer>("Firstcharge_Button");
    ASSERT_TRUE(offer);
    tapIn(offer, "Charge_Button");
    auto* charge = onHub<mora::ChargeLayer>();
    ASSERT_TRUE(charge);
    EXPECT_FALSE(onHub<mora::FirstChargeLayer>());
    engine::Node* tier = nullptr;
    // Tags count from zero, so the fifth tier has tag 4. Every child of the panel must hold a
    // Buy_Button, as the lookup is not checked for null.
    for (const auto& cell : charge->findDeep("Panel_Charge")->getChildren())
        if (cell->findDeep("Buy_Button")->getTag() == 4) tier = cell.get();
    ASSERT_TRUE(tier);
    tapIn(tier, "Buy_Button");
    ASSERT_TRUE(waitFor([&] { return heard("Update_Vip"); })) << errorList();
    // 3280 gems doubled at the first purchase, 500 more, on the new role's 50; 3280 points.
    EXPECT_EQ(store->getRoleGem(), 50 + 2 * 3280 + 500);
    EXPECT_EQ(store->getRoleVip(), 6);
    EXPECT_TRUE(store->isInOrderList(105));
    // 50 + 6560 + 500 = 7110: the open screen has followed the delivery without being reopened.
    EXPECT_EQ(textIn(charge, "Gem_Label"), "7110");
    EXPECT_EQ(textIn(charge, "VipLevel_Label"), "6");
    EXPECT_EQ(textIn(charge, "Exp_Label"), "3280/5000");
    tapIn(charge, "Back_Button");
    // The reward now waits: the offer stays on the hub.
    EXPECT_TRUE(shown("Firstcharge_Button"));

    offer = tapOpens<mora::FirstChargeLayer>("Firstcharge_Button");
    ASSERT_TRUE(offer);
    EXPECT_FALSE(offer->findDeep("Charge_Button")->isVisible());
    // Counted before the tap, so that only an answer arriving after it can end the wait.
    const size_t items = times("Get_Item");
    tapIn(offer, "Get_Button");
    ASSERT_TRUE(waitFor([&] { return times("Get_Item") > items; })) << errorList();
    app.step();
    EXPECT_FALSE(onHub<mora::FirstChargeLayer>());
    auto* gained = onHub<mora::ToolsGetLayer>();
    ASSERT_TRUE(gained);
    // Closed so that the lookups in the gift loop cannot find this panel again.
    gained->close();
    EXPECT_TRUE(shown("Charge_Button"));
    EXPECT_FALSE(shown("Firstcharge_Button"));
    EXPECT_EQ(store->getSoulItemCount(), 1);
    EXPECT_EQ(store->getSoulItem(0)->getSoulId(), 833);

    // The gifts of levels 0 to 6, each bought once.
    const size_t lists = times("Update_Vip");
    auto* vip = tapOpens<mora::VipLayer>("VIP_Button");
    ASSERT_TRUE(vip);
    // The delivery already raised Update_Vip once, so heard() would pass at once; only a higher
    // count shows a new answer.
    ASSERT_TRUE(waitFor([&] { return times("Update_Vip") > lists; })) << errorList();
    app.step();
    auto* levels = dynamic_cast<engine::ui::ListView*>(vip->findDeep("Vip_ListView"));
    ASSERT_EQ(levels->getItems().size(), 11u);
    for (int level = 0; level <= 6; ++level) {
        SCOPED_TRACE(level);
        // Selecting the row comes first because all levels share the one Panel_Gift, whose button
        // is tapped next.
        app.touchAt(engine::test::TestApp::centreOf(levels->getItems()[level].get()));
        app.step();
        const size_t before = times("Get_Item");
        tapIn(vip->findDeep("Panel_Gift"), "Buy_Button");
        ASSERT_TRUE(waitFor([&] { return times("Get_Item") > before; })) << errorList();
        app.step();
        EXPECT_TRUE(vip->findDeep("HadBuy_Sprite")->isVisible());
        // The next row is touched by screen position, which an open panel could cover.
        if (auto* panel = onHub<mora::ToolsGetLayer>()) panel->close();
        app.step();
    }
    // The gift of level n costs 50 + 100n gems, 2450 for levels 0 to 6, which leaves 4660.
    EXPECT_EQ(store->getRoleGem(), 7110 - (50 + 150 + 250 + 350 + 450 + 550 + 650));
    EXPECT_TRUE(errors.empty()) << errorList();
    tapIn(vip, "Back_Button");
    engine::Node* badge = hub()->findDeep("VIP_Button")->getChildByName("Tips_Effect");
    ASSERT_TRUE(badge);
    EXPECT_FALSE(badge->isVisible());

    // The provider confirming the same order again: refused, no gems.
    EXPECT_EQ(service->confirmPayment(onlyOrder()), 409);
    const size_t vips = times("Update_Vip");
    // Nothing is expected to arrive, so there is no event to wait for; the app is stepped on and
    // the count must stay the same.
    app.step(10);
    EXPECT_EQ(times("Update_Vip"), vips);
    EXPECT_EQ(store->getRoleGem(), 7110 - 2450);
}

}  // namespace

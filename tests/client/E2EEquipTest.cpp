// The equipment card against the local service over loopback: a seeded bag, the card on a
// test host over the hub wears two bracelets on the sides it chooses, the hub's power and
// its role badge follow the service's answers, and a sale credits the piece's price.
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/ui/TextAtlas.h"
#include "native/store/GlobalData.h"
#include "server/game/equip/EquipTables.h"
#include "src/ImageName.h"
#include "src/game/MainScene.h"
#include "src/game/equip/EquipTipsHost.h"
#include "src/game/equip/EquipTipsLayer.h"
#include "src/loading/LoadingScene.h"
#include "src/moraDefine.h"
#include "tests/client/LocalServiceFixture.h"

namespace {

constexpr double kWallLimit = 30;

class CardHost : public engine::Layer, public mora::EquipTipsHost {
public:
    static engine::RefPtr<CardHost> create() { return engine::RefPtr<CardHost>(new CardHost()); }
    void wear(int) override {}
    void takeoff(int) override {}
    void updateFliter() override { ++filters; }
    engine::Node* followUpParent() override { return this; }
    int filters = 0;
};

class E2EEquip : public entry_test::LocalServiceFixture {
protected:
    E2EEquip()
        : LocalServiceFixture(11, {"Start_Battle", "Update_Equip", "Equip_AttributeChange"},
                              kWallLimit) {}

    // Taps a button of a card built for the bag piece at that position, on the host.
    void tapOnCard(int bagPosition, const char* button) {
        auto card = mora::EquipTipsLayer::create();
        card->createLayerMenu(bagPosition, mora::WearRegion::NOTHING, mora::EquipTipsMode::Package,
                              -1, 0);
        host->addChild(card.get());
        app.step();
        engine::Node* node = card->findDeep(button);
        ASSERT_TRUE(node) << button;
        app.pressAt(engine::test::TestApp::centreOf(node));
        app.release();
        app.step();
        EXPECT_EQ(card->getParent(), nullptr);
    }
    std::string hubPower() const {
        auto* label = dynamic_cast<engine::ui::TextAtlas*>(hub()->findDeep("Power_Label"));
        return label ? label->getString() : "";
    }
    // What the screens that may change a badge raise as they close.
    void dispatchCheck() {
        engine::Director::getInstance()->getEventDispatcher().dispatchCustom("Check_New_Tip");
    }
    bool roleBadge() const {
        engine::Node* badge = hub()->findDeep("Role_Sub_Button")->getChildByName("Tips_Effect");
        return badge && badge->isVisible();
    }

    engine::RefPtr<CardHost> host;
};

TEST_F(E2EEquip, TheCardWearsOnTheSideItChoseAndTheHubFollows) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("equipper", "披挂者"));
    int64_t left = 0, right = 0, staff = 0;
    ASSERT_NO_FATAL_FAILURE(seedStoredRole([&](auto&, auto& state, mserver::Storage& storage) {
        left = storage.nextEquipServerId();
        right = storage.nextEquipServerId();
        staff = storage.nextEquipServerId();
        state["equipBag"] = {mserver::EquipTables::entry(2060, left),
                             mserver::EquipTables::entry(2060, right),
                             mserver::EquipTables::entry(2012, staff)};
        // Fights behind the hub sell what they drop, so the bag stays the seeded one.
        state["colorSettings"] = {1, 1, 1, 1};
    }));

    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return heard("Start_Battle"); })) << errors.size();
    host = CardHost::create();
    hub()->addChild(host.get());
    mora::GlobalData* store = mora::GlobalData::getInstance();
    mora::RoleData* role = store->getRoleData();
    ASSERT_EQ(store->getEquipItemCount(), 3);
    dispatchCheck();
    EXPECT_TRUE(roleBadge());
    EXPECT_EQ(hubPower(), mora::int2string(role->getPower()));

    // Both wrists free: the left one; then, the left taken, the right one. Each time the
    // service's answer sets the power the hub shows.
    int power = role->getPower();
    const std::pair<int, int64_t> wrists[] = {{mora::WearRegion::LWRIST, left},
                                              {mora::WearRegion::RWRIST, right}};
    for (size_t i = 0; i < std::size(wrists); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(tapOnCard(0, "Right_Button"));
        ASSERT_TRUE(waitFor([&] { return times("Equip_AttributeChange") == i + 1; }))
            << errors.size();
        const mora::EquipItem* worn = store->getWearEquip(wrists[i].first);
        ASSERT_TRUE(worn);
        EXPECT_EQ(worn->getServerId(), wrists[i].second);
        EXPECT_GT(role->getPower(), power);
        EXPECT_EQ(hubPower(), mora::int2string(role->getPower()));
        power = role->getPower();
    }
    EXPECT_EQ(host->filters, 2);
    EXPECT_TRUE(errors.empty());
    // Nothing the warrior can wear is left: the staff is a magician's.
    dispatchCheck();
    EXPECT_FALSE(roleBadge());

    // The sale: the staff's price in gold once the answer comes.
    ASSERT_EQ(store->getEquipItemCount(), 1);
    const int goldBefore = role->getGold();
    int goldSold = -1;
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    auto handle = events.addCustomListener("Update_Equip", [&](const engine::EventCustom&) {
        if (goldSold < 0 && !store->getEquipItemForId(static_cast<int>(staff)))
            goldSold = mora::GlobalData::getInstance()->getRoleGold();
    });
    ASSERT_NO_FATAL_FAILURE(tapOnCard(0, "Left_Button"));
    ASSERT_TRUE(waitFor([&] { return goldSold >= 0; })) << errors.size();
    events.removeListener(handle);
    EXPECT_EQ(goldSold, goldBefore + store->getEquipItemInXml(2012)->getPrice());
    EXPECT_EQ(store->getEquipItemCount(), 0);
    EXPECT_TRUE(errors.empty());
}

}  // namespace

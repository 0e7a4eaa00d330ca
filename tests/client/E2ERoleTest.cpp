// The character screen against the local service over loopback: opened from the hub on a
// seeded bag, a slot tapped, a listed piece worn (the slot drawn at once, the tips floating,
// the hub's power following the answer), then a seeded kill value washed with a drug.
#include <gtest/gtest.h>

#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "native/store/GlobalData.h"
#include "server/game/equip/EquipTables.h"
#include "src/ImageName.h"
#include "src/game/MainScene.h"
#include "src/game/role/RoleLayer.h"
#include "src/loading/LoadingScene.h"
#include "src/moraDefine.h"
#include "src/tips/AttributeTipsLayer.h"
#include "tests/client/LocalServiceFixture.h"

namespace {

constexpr double kWallLimit = 30;

class E2ERole : public entry_test::LocalServiceFixture {
protected:
    // The three names are the service answers the test waits for with heard(): the first fight,
    // the wear and the wash.
    E2ERole()
        : LocalServiceFixture(12, {"Start_Battle", "Equip_AttributeChange", "Wash_Pk_Value"},
                              kWallLimit) {}

    // An ASSERT here ends only this helper, so a caller that must stop on a failed tap wraps the
    // call in ASSERT_NO_FATAL_FAILURE. The extra step lets a frame run before the next lookup.
    void tapIn(engine::Node* root, const std::string& name) {
        ASSERT_TRUE(app.tapIn(root, name));
        app.step();
    }
    // Searches only the hub's direct children; null while the screen is not open.
    mora::RoleLayer* view() const {
        for (const auto& child : hub()->getChildren())
            if (auto* v = dynamic_cast<mora::RoleLayer*>(child.get())) return v;
        return nullptr;
    }
    // Tries a plain text first, then an atlas label, and gives "" when the name is missing or is
    // another kind of node. The parent itself must not be null.
    std::string labelIn(engine::Node* under, const std::string& name) const {
        auto* text = dynamic_cast<engine::ui::Text*>(under->findDeep(name));
        if (text) return text->getString();
        auto* atlas = dynamic_cast<engine::ui::TextAtlas*>(under->findDeep(name));
        return atlas ? atlas->getString() : "";
    }
};

TEST_F(E2ERole, WearFromTheListThenWashTheKillValue) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("roleplayer", "角色者"));
    int64_t sword = 0;
    // Seeded after the character exists and before the loading scene runs, so the client enters
    // with this bag. The sword's server id is kept to recognise this very piece later, and the
    // colour flags are those the auto-sell screen sets, to keep drops from crowding a list tapped
    // by position.
    ASSERT_NO_FATAL_FAILURE(
        seedStoredRole([&](auto& record, auto& state, mserver::Storage& storage) {
            sword = storage.nextEquipServerId();
            state["equipBag"] = {mserver::EquipTables::entry(2011, sword)};
            state["tools"] = {{{"toolsId", 1030}, {"quantity", 1}}};
            state["colorSettings"] = {1, 1, 1, 1};
            record["kill"] = 250;
        }));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return heard("Start_Battle"); })) << errors.size();
    mora::GlobalData* store = mora::GlobalData::getInstance();
    // Read before anything is worn, as the baseline for the rise checked below.
    const int power = store->getRoleData()->getPower();

    ASSERT_NO_FATAL_FAILURE(tapIn(hub(), "Role_Button"));
    mora::RoleLayer* role = view();
    ASSERT_TRUE(role);
    EXPECT_EQ(role->getLocalZOrder(), 0);
    ASSERT_NO_FATAL_FAILURE(tapIn(role, "Weapon_Button"));
    ASSERT_NO_FATAL_FAILURE(tapIn(role, "Equip_Cell_0"));
    engine::Node* card = role->findDeep("Panel_Tips");
    ASSERT_TRUE(card);
    ASSERT_NO_FATAL_FAILURE(tapIn(card, "Right_Button"));
    // Drawn at once, before the answer.
    EXPECT_TRUE(role->wearTable.at(mora::WearRegion::WEAPON)->isVisible());
    ASSERT_TRUE(waitFor([&] { return heard("Equip_AttributeChange"); })) << errors.size();
    app.step();
    EXPECT_TRUE(errors.empty());
    ASSERT_TRUE(store->getWearEquip(mora::WearRegion::WEAPON));
    // Compared by server id, since another piece could share template 2011.
    EXPECT_EQ(store->getWearEquip(mora::WearRegion::WEAPON)->getServerId(), sword);
    EXPECT_TRUE(role->wearTable.at(mora::WearRegion::WEAPON)->isVisible());
    mora::AttributeTipsLayer* floats = mora::AttributeTipsLayer::current();
    ASSERT_TRUE(floats);
    // Every floating text is gathered, so the check depends neither on their order nor on what
    // else floats.
    std::vector<std::string> floated;
    for (const auto& child : floats->getChildren())
        if (auto* t = dynamic_cast<engine::ui::Text*>(child.get()))
            floated.push_back(t->getString());
    EXPECT_NE(std::find(floated.begin(), floated.end(), "最小物攻 +7"), floated.end())
        << floated.size();
    const int worn = store->getRoleData()->getPower();
    EXPECT_GT(worn, power);
    // Both panels hold a Power_Label and the screen is a child of the hub, so each lookup starts
    // from its own panel.
    EXPECT_EQ(labelIn(hub()->findDeep("Panel_property"), "Power_Label"), mora::int2string(worn));
    EXPECT_EQ(labelIn(role->findDeep("Panel_Equip"), "Power_Label"), mora::int2string(worn));

    // Looked up under the screen, not the hub, which has a button of the same name.
    tapIn(role, "Role_Button");
    ASSERT_NO_FATAL_FAILURE(tapIn(role, "Kill_Button"));
    ASSERT_TRUE(role->tipsLayer);
    ASSERT_NO_FATAL_FAILURE(tapIn(role->tipsLayer.get(), "Enter_Button"));
    ASSERT_TRUE(waitFor([&] { return heard("Wash_Pk_Value"); })) << errors.size();
    app.step();
    EXPECT_TRUE(toastShown("使用成功"));
    // One drug takes off 100: the seeded 250 falls to 150, and the single drug is used up.
    EXPECT_EQ(store->getRoleData()->getKill(), 150);
    EXPECT_EQ(labelIn(role->attributePane(), "Kill_Label"), "150");
    EXPECT_EQ(store->getToolsItemCountForId(mora::ItemId::KillWashDrug), 0);
    EXPECT_TRUE(errors.empty());
}

}  // namespace

// Souls against the local service over loopback: from the hub to the character screen's soul
// view, a slot and a listed soul worn (the slot drawn at once, the power following the
// answer), then from the soul bag a soul rebuilt through its dialog and another resolved.
#include <gtest/gtest.h>

#include "engine/ui/TextAtlas.h"
#include "native/store/GlobalData.h"
#include "server/game/equip/EquipTables.h"
#include "src/ImageName.h"
#include "src/game/MainScene.h"
#include "src/game/package/PackageEquipLayer.h"
#include "src/game/package/PackageSoulLayer.h"
#include "src/game/role/RoleLayer.h"
#include "src/game/role/RoleSoulLayer.h"
#include "src/game/soul/SoulTipsLayer.h"
#include "src/loading/LoadingScene.h"
#include "src/moraDefine.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/support/ChildOf.h"

namespace {

using engine::test::childOf;

// Seeds three souls whose order in the bag decides which cell each tap hits, then spends them one
// by one: the first is worn, the second rebuilt, the third resolved. Every action goes out from
// the soul's card, and its result is checked once the matching event has come back and a frame has
// been stepped. The ids noted at seeding tie the cells on screen to the entries in GlobalData, so
// reordering the seed or the steps changes which soul is acted on.
constexpr double kWallLimit = 30;

// The slot is fixed at 0 because every soul here starts in the bag; wearing one is part of what is
// tested.
nlohmann::json soul(int64_t serverId, int soulId, int level) {
    return {{"serverId", serverId},
            {"soulId", soulId},
            {"slot", 0},
            {"level", level},
            {"exp", 0},
            {"soulGrade", 0},
            {"rand", nlohmann::json::array({{{"kind", 1}, {"value", 1}}})},
            {"basic", nlohmann::json::array({{{"kind", 1}, {"value", 100}}})}};
}

class E2ESoul : public entry_test::LocalServiceFixture {
protected:
    E2ESoul()
        : LocalServiceFixture(
              13,
              {"Start_Battle", "Equip_AttributeChange", "Soul_Restart_Property", "Soul_Resolve"},
              kWallLimit) {}

    // A failed tap leaves only this helper, which is why each call is wrapped in
    // ASSERT_NO_FATAL_FAILURE. The step gives the screen a frame to react before it is searched
    // again.
    void tapIn(engine::Node* root, const std::string& name) {
        ASSERT_TRUE(app.tapIn(root, name)) << name;
        app.step();
    }
    // Both the soul view and the hub have a Power_Label, so the caller passes the panel to search
    // under. The panel must exist; a missing atlas gives an empty string, which matches no power.
    std::string powerIn(engine::Node* under) const {
        auto* atlas = dynamic_cast<engine::ui::TextAtlas*>(under->findDeep("Power_Label"));
        return atlas ? atlas->getString() : "";
    }
};

TEST_F(E2ESoul, WearFromTheSoulViewThenRebuildAndResolveFromTheSoulBag) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("soulplayer", "魂者"));
    int64_t worn = 0, rebuilt = 0, resolved = 0;
    ASSERT_NO_FATAL_FAILURE(
        seedStoredRole([&](auto& record, auto& state, mserver::Storage& storage) {
            record["level"] = 20;
            // Enough for one rebuild, which takes 50 and leaves 50.
            record["gem"] = 100;
            state["wearEquip"] = {mserver::EquipTables::entry(120, storage.nextEquipServerId())};
            // Gives the soul a worn helmet to go with; the helmet slot is tapped before the soul
            // is picked.
            state["wearEquip"][0]["slot"] = mora::WearRegion::HELMET;
            worn = storage.nextSoulServerId();
            rebuilt = storage.nextSoulServerId();
            resolved = storage.nextSoulServerId();
            // Order matters. Cell 0 is first the soul to wear; once that leaves the bag, the one
            // to rebuild moves up to cell 0 and the one to resolve to cell 1.
            state["soulBag"] = {soul(worn, 803, 20), soul(rebuilt, 801, 5), soul(resolved, 802, 1)};
            state["colorSettings"] = {1, 1, 1, 1};
        }));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return heard("Start_Battle"); })) << errors.size();
    mora::GlobalData* store = mora::GlobalData::getInstance();
    // Taken before anything is worn, as the base for the comparison after the answer.
    const int power = store->getRoleData()->getPower();

    ASSERT_NO_FATAL_FAILURE(tapIn(hub(), "Role_Button"));
    ASSERT_TRUE(childOf<mora::RoleLayer>(hub()));
    ASSERT_NO_FATAL_FAILURE(tapIn(childOf<mora::RoleLayer>(hub()), "Soul_Button"));
    mora::RoleSoulLayer* view = childOf<mora::RoleSoulLayer>(hub());
    ASSERT_TRUE(view);
    // Selects the slot first, so that the soul then picked from the list is worn in the helmet
    // region.
    ASSERT_NO_FATAL_FAILURE(tapIn(view, "Helmet_Button"));
    ASSERT_NO_FATAL_FAILURE(tapIn(view, "Soul_Cell_0"));
    ASSERT_TRUE(childOf<mora::SoulTipsLayer>(view));
    ASSERT_NO_FATAL_FAILURE(tapIn(childOf<mora::SoulTipsLayer>(view), "Left_Button"));
    // Drawn at once, before the answer.
    engine::Node* slot = view->wearTable.at(mora::WearRegion::HELMET);
    EXPECT_TRUE(slot->isVisible());
    // The slot drawn above was the client's own doing; the checks that follow need the service's
    // answer.
    ASSERT_TRUE(waitFor([&] { return heard("Equip_AttributeChange"); })) << errors.size();
    app.step();
    EXPECT_TRUE(errors.empty());
    // Stops the test on an empty slot before the next line dereferences it.
    ASSERT_TRUE(store->getWearSoul(mora::WearRegion::HELMET));
    EXPECT_EQ(store->getWearSoul(mora::WearRegion::HELMET)->getServerId(), worn);
    EXPECT_TRUE(slot->isVisible());
    // Three were seeded, and wearing one takes it out of the bag count.
    EXPECT_EQ(store->getSoulItemCount(), 2);
    const int withSoul = store->getRoleData()->getPower();
    // Only a rise is required, so the test doesn't depend on the exact power a soul gives.
    EXPECT_GT(withSoul, power);
    // The open view and the hub beneath it must both follow the new value; checking just one would
    // miss a screen that kept the old number.
    EXPECT_EQ(powerIn(view->findDeep("Panel_Equip")), mora::int2string(withSoul));
    EXPECT_EQ(powerIn(hub()->findDeep("Panel_property")), mora::int2string(withSoul));
    ASSERT_NO_FATAL_FAILURE(tapIn(view, "Back_Button"));

    // The soul bag: the first soul rebuilt after its dialog, then the other resolved.
    ASSERT_NO_FATAL_FAILURE(tapIn(hub(), "Package_Button"));
    ASSERT_NO_FATAL_FAILURE(tapIn(childOf<mora::PackageEquipLayer>(hub()), "Soul_Button"));
    mora::PackageSoulLayer* bag = childOf<mora::PackageSoulLayer>(hub());
    ASSERT_TRUE(bag);
    ASSERT_NO_FATAL_FAILURE(tapIn(bag, "Soul_Cell_0"));
    mora::SoulTipsLayer* card = childOf<mora::SoulTipsLayer>(bag);
    ASSERT_TRUE(card);
    // On a bag soul this button opens the rebuild dialog, whereas in the soul view it wore the
    // soul. Nothing is sent until Enter_Button confirms within the same card.
    ASSERT_NO_FATAL_FAILURE(tapIn(card, "Left_Button"));
    ASSERT_NO_FATAL_FAILURE(tapIn(card, "Enter_Button"));
    ASSERT_TRUE(waitFor([&] { return heard("Soul_Restart_Property"); })) << errors.size();
    app.step();
    EXPECT_TRUE(toastShown("重铸成功"));
    // The card closes itself after the answer, so its pointer must not be used past this point.
    EXPECT_FALSE(childOf<mora::SoulTipsLayer>(bag));
    EXPECT_EQ(store->getRoleGem(), 50);
    ASSERT_TRUE(store->getSoulItemForId(static_cast<int>(rebuilt)));
    // Seeded at level 5: the rebuild resets the level but keeps the soul under the same server id.
    EXPECT_EQ(store->getSoulItemForId(static_cast<int>(rebuilt))->getLevel(), 0);

    ASSERT_NO_FATAL_FAILURE(tapIn(bag, "Soul_Cell_1"));
    // Looked up afresh, because the earlier card is gone and each tap on a cell opens another.
    card = childOf<mora::SoulTipsLayer>(bag);
    ASSERT_TRUE(card);
    // Resolving has no dialog; this single tap sends the request.
    ASSERT_NO_FATAL_FAILURE(tapIn(card, "Right_Button"));
    ASSERT_TRUE(waitFor([&] { return heard("Soul_Resolve"); })) << errors.size();
    app.step();
    EXPECT_TRUE(toastShown("分解成功"));
    EXPECT_FALSE(childOf<mora::SoulTipsLayer>(bag));
    // Of the two left after wearing, the resolved one is gone and the rebuilt one remains.
    EXPECT_EQ(store->getSoulItemCount(), 1);
    EXPECT_FALSE(store->getSoulItemForId(static_cast<int>(resolved)));
    EXPECT_EQ(store->getToolsItemCountForId(mora::ItemId::SoulBlood), 30);
    // Covers the whole run, so a refusal at any step fails the test even if the expected events
    // arrived.
    EXPECT_TRUE(errors.empty());
}

}  // namespace

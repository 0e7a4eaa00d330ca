// Soul growth against the local service over loopback: from the character soul view a worn
// soul takes a guide-soul step, one swallow and an automatic one; then from the soul bag a
// soul is raised with three copies, and comes back as the next kind at its level, the
// copies gone.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "server/game/equip/EquipTables.h"
#include "src/game/MainScene.h"
#include "src/game/package/PackageEquipLayer.h"
#include "src/game/package/PackageSoulLayer.h"
#include "src/game/role/RoleLayer.h"
#include "src/game/role/RoleSoulLayer.h"
#include "src/game/soul/SoulDegreeRaising.h"
#include "src/game/soul/SoulSwallowLayer.h"
#include "src/game/soul/SoulTipsLayer.h"
#include "src/game/soul/SoulUpgradeLayer.h"
#include "src/loading/LoadingScene.h"
#include "src/moraDefine.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/support/ChildOf.h"

namespace {

using engine::test::childOf;
using nlohmann::json;

// Seeds a stored role with exactly the souls, tools and gold the three operations need, then works
// through them by tapping. Each operation follows the same path: open the soul's card, open the
// panel from it, tap, wait for the service's event, step a frame, then compare labels and
// GlobalData. Gold is measured from a baseline taken after the first fight, and tool counts carry
// over from one step to the next, so the order of the steps matters.
constexpr double kWallLimit = 30;

// Builds one soul in the shape the stored role uses. Slot 0 is for souls lying in the bag; a worn
// one passes its wear region. The explicit json::array calls keep "rand" and "basic" arrays even
// though each holds a single entry.
json soul(int64_t serverId, int soulId, int level, int slot = 0) {
    return {{"serverId", serverId},
            {"soulId", soulId},
            {"slot", slot},
            {"level", level},
            {"exp", 0},
            {"soulGrade", 0},
            {"rand", json::array({{{"kind", 1}, {"value", 1}}})},
            {"basic", json::array({{{"kind", 1}, {"value", 100}}})}};
}

json stack(int toolsId, int quantity) {
    return {{"toolsId", toolsId}, {"quantity", quantity}};
}

class E2ESoulGrowth : public entry_test::LocalServiceFixture {
protected:
    E2ESoulGrowth()
        : LocalServiceFixture(14, {"Start_Battle", "Soul_Upgrade", "Soul_LevelUp", "Soul_Raising"},
                              kWallLimit) {}

    // The assertion returns only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well. The extra step lets a layer opened or closed by the tap settle
    // before the next lookup.
    void tapIn(engine::Node* root, const std::string& name) {
        ASSERT_TRUE(app.tapIn(root, name)) << name;
        app.step();
    }
    // Searches below the given root, since label names such as Count_Label need a box to narrow
    // them down. The root itself must exist; a missing label or one of another type gives an empty
    // string.
    static std::string textIn(engine::Node* root, const std::string& name) {
        auto* text = dynamic_cast<engine::ui::Text*>(root->findDeep(name));
        return text ? text->getString() : "";
    }
};

TEST_F(E2ESoulGrowth, UpgradeAndSwallowAWornSoulThenRaiseABagSoul) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("soulgrower", "养魂者"));
    // Filled inside the seeding lambda, because the ids come from the storage's own counters, and
    // used afterwards to find the same souls in GlobalData.
    int64_t worn = 0, raised = 0;
    std::vector<int64_t> copies;
    ASSERT_NO_FATAL_FAILURE(
        seedStoredRole([&](auto& record, auto& state, mserver::Storage& storage) {
            // Both the guide-soul step and the raise take 10000 gold, so 100000 leaves plenty.
            record["level"] = 20;
            record["gold"] = 100000;
            state["wearEquip"] = {mserver::EquipTables::entry(120, storage.nextEquipServerId())};
            state["wearEquip"][0]["slot"] = mora::WearRegion::HELMET;
            worn = storage.nextSoulServerId();
            // Shares its region with the helmet seeded above, so the Helmet_Button leads to this
            // soul.
            state["wearSoul"] = {soul(worn, 801, 0, mora::WearRegion::HELMET)};
            raised = storage.nextSoulServerId();
            // Placed first so that it gets cell 0 of the bag. It is level 6 while its copies are
            // level 0, which lets the end of the test tell whose level was kept.
            state["soulBag"] = {soul(raised, 801, 6)};
            for (int i = 0; i < 3; ++i) {
                copies.push_back(storage.nextSoulServerId());
                state["soulBag"].push_back(soul(copies.back(), 801, 0));
            }
            // The amounts show up in the labels: 5 of 1071 less 2 leaves 3, and 10 of 1077 less
            // one for each of two swallows leaves 8.
            state["tools"] = {stack(1071, 5), stack(1078, 5), stack(1077, 10)};
            state["colorSettings"] = {1, 1, 1, 1};
        }));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return heard("Start_Battle"); })) << errorList();
    mora::GlobalData* store = mora::GlobalData::getInstance();
    // What the first fight brought counts in; the next one is ten seconds away.
    const int gold = store->getRoleData()->getGold();

    ASSERT_NO_FATAL_FAILURE(tapIn(hub(), "Role_Button"));
    ASSERT_NO_FATAL_FAILURE(tapIn(childOf<mora::RoleLayer>(hub()), "Soul_Button"));
    // This view stays open under both panels, so the pointer serves until Back_Button is tapped.
    mora::RoleSoulLayer* view = childOf<mora::RoleSoulLayer>(hub());
    ASSERT_TRUE(view);

    // The guide-soul step: tier 1 from +0 takes 1071 x2, a drug and 10000 gold.
    ASSERT_NO_FATAL_FAILURE(tapIn(view, "Helmet_Button"));
    ASSERT_TRUE(childOf<mora::SoulTipsLayer>(view));
    ASSERT_NO_FATAL_FAILURE(tapIn(childOf<mora::SoulTipsLayer>(view), "Right_Button"));
    mora::SoulUpgradeLayer* upgrade = childOf<mora::SoulUpgradeLayer>(view);
    ASSERT_TRUE(upgrade);
    // Held against needed: five in the bag, two for the first step.
    EXPECT_EQ(textIn(upgrade->findDeep("Sub_Soul_Box"), "Count_Label"), "5/2");
    ASSERT_NO_FATAL_FAILURE(tapIn(upgrade, "Upgrade_Button"));
    ASSERT_TRUE(waitFor([&] { return heard("Soul_Upgrade"); })) << errorList();
    app.step();
    EXPECT_EQ(textIn(upgrade->findDeep("Before_Soul"), "Level_Label"), "引魂等级：+1");
    // Two were spent, 5 - 2 = 3, and the label already asks for the next step's four.
    EXPECT_EQ(textIn(upgrade->findDeep("Sub_Soul_Box"), "Count_Label"), "3/4");
    EXPECT_EQ(store->getWearSoul(mora::WearRegion::HELMET)->getSoulGrade(), 1);
    EXPECT_EQ(store->getRoleData()->getGold(), gold - 10000);
    ASSERT_NO_FATAL_FAILURE(tapIn(upgrade, "Close_Button"));

    // One swallow gives 20; the automatic one takes the level's other 20.
    ASSERT_NO_FATAL_FAILURE(tapIn(view, "Helmet_Button"));
    ASSERT_NO_FATAL_FAILURE(tapIn(childOf<mora::SoulTipsLayer>(view), "RightUp_Button"));
    mora::SoulSwallowLayer* swallow = childOf<mora::SoulSwallowLayer>(view);
    ASSERT_TRUE(swallow);
    ASSERT_NO_FATAL_FAILURE(tapIn(swallow, "Swallow_Button"));
    // Counted instead of merely heard, because the same event comes a second time for the
    // automatic swallow and the two answers must be told apart.
    ASSERT_TRUE(waitFor([&] { return times("Soul_LevelUp") == 1; })) << errorList();
    app.step();
    EXPECT_TRUE(toastShown("获得经验：20"));
    // The first swallow's 20 against the 40 that level 0 needs.
    EXPECT_EQ(textIn(swallow->findDeep("Panel_Main"), "Exp_Label"), "20/40");
    ASSERT_NO_FATAL_FAILURE(tapIn(swallow, "Auto_Swallow_Button"));
    // A total of two means the automatic run was answered with a single event.
    ASSERT_TRUE(waitFor([&] { return times("Soul_LevelUp") == 2; })) << errorList();
    app.step();
    EXPECT_TRUE(toastShown("等级提升"));
    // 20 + 20 fills the 40, so the soul moves from level 0 to 1.
    EXPECT_EQ(textIn(swallow->findDeep("Panel_Main"), "Level_Label"), "当前等级：1级");
    EXPECT_EQ(textIn(swallow->findDeep("Panel_Main"), "Number_Label"), "8个");
    EXPECT_EQ(store->getWearSoul(mora::WearRegion::HELMET)->getLevel(), 1);
    ASSERT_NO_FATAL_FAILURE(tapIn(swallow, "Close_Button"));
    ASSERT_NO_FATAL_FAILURE(tapIn(view, "Back_Button"));

    // The raise from the soul bag: three copies and 10000 gold.
    ASSERT_NO_FATAL_FAILURE(tapIn(hub(), "Package_Button"));
    ASSERT_NO_FATAL_FAILURE(tapIn(childOf<mora::PackageEquipLayer>(hub()), "Soul_Button"));
    mora::PackageSoulLayer* bag = childOf<mora::PackageSoulLayer>(hub());
    ASSERT_TRUE(bag);
    ASSERT_NO_FATAL_FAILURE(tapIn(bag, "Soul_Cell_0"));
    ASSERT_TRUE(childOf<mora::SoulTipsLayer>(bag));
    // The same button that opened the swallow panel for a worn soul opens the raising panel for
    // one in the bag.
    ASSERT_NO_FATAL_FAILURE(tapIn(childOf<mora::SoulTipsLayer>(bag), "RightUp_Button"));
    mora::SoulDegreeRaising* raising = childOf<mora::SoulDegreeRaising>(bag);
    ASSERT_TRUE(raising);
    ASSERT_NO_FATAL_FAILURE(tapIn(raising, "Raising_Button"));
    ASSERT_TRUE(waitFor([&] { return heard("Soul_Raising"); })) << errorList();
    app.step();
    EXPECT_TRUE(toastShown("获得天魂") && toastShown("火焰神"));
    EXPECT_FALSE(childOf<mora::SoulDegreeRaising>(bag));
    // Four souls were in the bag and three were used up. The worn one isn't part of this count.
    ASSERT_EQ(store->getSoulItemCount(), 1);
    // The raised soul keeps its server id while its kind changes from 801 to 802, so the id taken
    // at seeding still finds it. The lookup takes an int, hence the cast from the 64-bit id.
    const mora::SoulItem* now = store->getSoulItemForId(static_cast<int>(raised));
    ASSERT_TRUE(now);
    EXPECT_EQ(now->getSoulId(), 802);
    EXPECT_EQ(now->getLevel(), 6);
    for (int64_t copy : copies) EXPECT_FALSE(store->getSoulItemForId(static_cast<int>(copy)));
    // Two payments of 10000: the guide-soul step and this raise. The swallows cost no gold.
    EXPECT_EQ(store->getRoleData()->getGold(), gold - 20000);
    EXPECT_TRUE(errors.empty()) << errorList();
}

}  // namespace

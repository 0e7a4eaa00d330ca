// PK fights against the local service over loopback, with two players of one game server:
// the first opens the PK map from the hub, attacks the second, waits out the fight, reads
// its record naming the other and the city, and buys one attempt; the second then reads the
// matching record.
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/game/MainScene.h"
#include "src/game/arena/LazyPlayerList.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/map/PKMapFightInfoLayer.h"
#include "src/game/map/PKMapLayer.h"
#include "src/tips/TipsBoxLayer.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/client/WirePlayer.h"
#include "tests/support/ChildOf.h"

namespace {

using engine::test::childOf;
using nlohmann::json;

constexpr double kWallLimit = 90;
constexpr int kGems = 100;
// Level 20 reaches the second PK city.
constexpr const char* kCity = "血煞大殿";

class E2EPKMap : public entry_test::LocalServiceFixture {
protected:
    E2EPKMap()
        : LocalServiceFixture(
              29, {"Start_Battle", "Get_PK_Player", "Get_PK_Record", "Buy_PK_Count"}, kWallLimit) {}

    // The PK map from the hub's button, once both list answers are in.
    mora::PKMapLayer* openPKMap() {
        mora::MainScene* scene = hub();
        // The hub's buttons lie under the battle layer while it shows; it keeps fighting.
        scene->battleLayer->setVisible(false);
        const size_t lists = times("Get_PK_Player");
        tapIn(scene, "map_pk_btn");
        EXPECT_TRUE(waitFor([&] { return times("Get_PK_Player") >= lists + 2; })) << errorList();
        app.step();
        return childOf<mora::PKMapLayer>(scene);
    }
    // The sentences of the records screen opened from the PK map.
    std::vector<std::string> readRecords(mora::PKMapLayer* pk) {
        std::vector<std::string> out;
        const size_t answers = times("Get_PK_Record");
        tapIn(pk, "Review_Button");
        auto* records = childOf<mora::PKMapFightInfoLayer>(pk);
        EXPECT_TRUE(records);
        EXPECT_TRUE(waitFor([&] { return times("Get_PK_Record") > answers; })) << errorList();
        app.step();
        if (!records) return out;
        for (const auto& child : records->findDeep("Info_Container")->getChildren()) {
            std::string sentence;
            for (const auto& e : dynamic_cast<engine::ui::RichText*>(child.get())->getElements())
                sentence += e.text;
            out.push_back(sentence);
        }
        return out;
    }
};

TEST_F(E2EPKMap, AnAttackIsFoughtRecordedOnBothSidesAndAnAttemptIsBought) {
    ASSERT_TRUE(started);
    entry_test::WirePlayer makerA, makerB;
    const uint16_t login = service->loginPort(), game = service->gamePorts().front();
    const int64_t a = makerA.newCharacter(login, game, "pkattacker", "攻方", "01", "M");
    const int64_t b = makerB.newCharacter(login, game, "pkdefender", "守方", "02", "F");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    ASSERT_NO_FATAL_FAILURE(
        rewriteRoles({a, b}, [a](mserver::RoleRow& row, json& record, json& state) {
            record["level"] = 20;
            row.level = 20;
            // Nothing worn to lose.
            state["wearEquip"] = json::array();
            if (row.roleId != a) return;
            record["gem"] = kGems;
            // Strong enough to win whatever the draws.
            record["hp"] = 1000000;
            record["pAttack_min"] = 100000;
            record["pAttack_max"] = 100000;
            record["accuracy"] = 1000;
        }));

    ASSERT_NO_FATAL_FAILURE(playAs("pkattacker"));
    mora::MainScene* scene = hub();
    mora::RoleData* role = mora::GlobalData::getInstance()->getRoleData();
    scene->showBattleLayer(0);
    ASSERT_TRUE(waitFor([&] { return times("Start_Battle") >= 1; })) << errorList();
    mora::PKMapLayer* pk = openPKMap();
    ASSERT_TRUE(pk);
    engine::Node* row = pk->findDeep(mora::LazyPlayerList::rowName(0));
    ASSERT_TRUE(row);
    EXPECT_EQ(textOf(row, "Name_Label"), "守方");
    // No gladiator and not the own role: the one other player.
    EXPECT_FALSE(pk->findDeep(mora::LazyPlayerList::rowName(1)));
    const int attempts = role->getPkNumber();
    ASSERT_GT(attempts, 0);
    EXPECT_EQ(textOf(pk, "Number_Label"), std::to_string(attempts));

    const size_t fights = times("Start_Battle");
    tapIn(row, "Attack_Button");
    EXPECT_FALSE(childOf<mora::PKMapLayer>(scene));
    ASSERT_TRUE(waitFor([&] { return role->getPkNumber() == attempts - 1; })) << errorList();
    EXPECT_GT(times("Start_Battle"), fights);
    const size_t pkFight = times("Start_Battle");
    ASSERT_TRUE(waitFor([&] { return times("Start_Battle") > pkFight; })) << errorList();
    EXPECT_TRUE(errors.empty()) << errorList();

    pk = openPKMap();
    ASSERT_TRUE(pk);
    EXPECT_EQ(textOf(pk, "Number_Label"), std::to_string(attempts - 1));
    const auto mine = readRecords(pk);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0],
              std::string("刚刚，你在") + kCity + "地图中恶意攻击守方，你战胜了他，一无所获。");
    tapIn(childOf<mora::PKMapFightInfoLayer>(pk), "Close_Button");

    tapIn(pk, "Add_Button");
    auto* box = childOf<mora::TipsBoxLayer>(pk);
    ASSERT_TRUE(box);
    tapIn(box, "Enter_Button");
    ASSERT_TRUE(waitFor([&] { return heard("Buy_PK_Count"); })) << errorList();
    app.step();
    EXPECT_TRUE(toastShown("购买成功"));
    EXPECT_EQ(role->getGem(), kGems - 20);
    EXPECT_EQ(textOf(pk, "Number_Label"), std::to_string(attempts));
    EXPECT_EQ(role->getRoleExtendData("buyed_pk_number"), "1");

    ASSERT_NO_FATAL_FAILURE(playAs("pkdefender"));
    pk = openPKMap();
    ASSERT_TRUE(pk);
    const auto theirs = readRecords(pk);
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0],
              std::string("刚刚，你在") + kCity + "地图中被攻方恶意攻击，你战败了，无损失。");
    EXPECT_TRUE(errors.empty()) << errorList();
}

}  // namespace

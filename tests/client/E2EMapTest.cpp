// The screens around the battle against the local service over loopback: a new warrior in
// the hub ticks white equipment for auto-sell, takes a quick battle whose summary shows the
// white pieces sold, then opens the map choice and challenges the first map's boss with a
// free challenge; a won challenge opens the next map and the battle moves there.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <regex>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "server/ServerLog.h"
#include "server/Service.h"
#include "src/game/MainScene.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/battle/BattleOfflineLayer.h"
#include "src/game/battle/BattleSettingsLayer.h"
#include "src/game/battle/QuickBattleLayer.h"
#include "src/game/checkIn/CheckInLayer.h"
#include "src/game/map/MapLayer.h"
#include "src/loading/LoadingScene.h"
#include "src/tips/ErrorInfo.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace {

constexpr double kWallLimit = 60;

class E2EMap : public entry_test::LocalServiceFixture {
protected:
    E2EMap() : LocalServiceFixture(11, {"Start_Battle", "Text_Set"}, kWallLimit) {}

    template <class T>
    T* childOf(const engine::Node* parent) const {
        for (const auto& child : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(child.get())) return t;
        return nullptr;
    }
    void tapIn(engine::Node* root, const std::string& name) {
        engine::Node* node = root->findDeep(name);
        ASSERT_TRUE(node) << name;
        app.pressAt(engine::test::TestApp::centreOf(node));
        app.release();
    }
    static std::string textIn(engine::Node* root, const std::string& name) {
        auto* text = dynamic_cast<engine::ui::Text*>(root->findDeep(name));
        return text ? text->getString() : "";
    }
    static std::vector<std::string> linesOf(const mora::BattleOfflineLayer* summary) {
        std::vector<std::string> out;
        for (const auto& line : summary->lines()) {
            std::string text;
            for (const auto& e : line->getElements()) text += e.text;
            out.push_back(text);
        }
        return out;
    }
    // The level on the own fighter's panel.
    static std::string ownLevelShown(engine::Node* battle) {
        engine::Node* panel = battle->findDeep("Panel_player_left");
        auto* label = dynamic_cast<engine::ui::TextAtlas*>(
            panel ? panel->findDeep("battle_player0")->findDeep("Level_Label") : nullptr);
        return label ? label->getString() : "";
    }
    // The figure of the summary line that starts with prefix; -1 when there is none.
    static int figureAfter(const std::vector<std::string>& lines, const std::string& prefix) {
        for (const auto& line : lines)
            if (line.rfind(prefix, 0) == 0) return std::stoi(line.substr(prefix.size()));
        return -1;
    }
};

TEST_F(E2EMap, AutoSellQuickBattleAndAFreeBossChallengeAgainstTheLocalService) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("mapplayer", "选图侠"));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    mora::MainScene* scene = hub();
    mora::GlobalData* store = mora::GlobalData::getInstance();
    mora::RoleData* role = store->getRoleData();
    mora::BattleLayer* battle = scene->battleLayer.get();
    ASSERT_TRUE(battle);
    // The hub builds the summary beside the battle layer; a hub without one gets it here.
    mora::BattleOfflineLayer* summary = childOf<mora::BattleOfflineLayer>(scene);
    if (!summary) {
        auto made = mora::BattleOfflineLayer::create();
        scene->addChild(made.get());
        summary = made.get();
    }
    scene->showBattleLayer(0);
    ASSERT_TRUE(battle->isVisible());
    // A first fight, so the session has its record before the screens are used.
    ASSERT_TRUE(waitFor([&] { return times("Start_Battle") >= 1; }));

    // Auto-sell white: the store at once, the server with the request.
    tapIn(battle, "Setting_Button");
    auto* settings = childOf<mora::BattleSettingsLayer>(battle);
    ASSERT_TRUE(settings);
    tapIn(settings, "Wirte_Check");
    tapIn(settings, "Save_Button");
    EXPECT_EQ(store->getColorSettings(1), 1);
    EXPECT_EQ(store->getColorSettings(2), 0);

    // A quick battle on the first map: the white pieces are sold, the others kept; it
    // lifts the new warrior some levels.
    const int levelBefore = role->getLevel();
    const int quickLeft = role->getQuickBattleBuy();
    ASSERT_GT(quickLeft, 0);
    const int bagBefore = store->getEquipItemCount();
    tapIn(battle, "Quick_Button");
    auto* quick = childOf<mora::QuickBattleLayer>(battle);
    ASSERT_TRUE(quick);
    EXPECT_EQ(textIn(quick, "Vip_Text"), "Vip" + std::to_string(role->getVip()));
    EXPECT_EQ(textIn(quick, "Count_Text"), std::to_string(quickLeft) + "次");
    tapIn(quick, "Enter_Button");
    ASSERT_TRUE(waitFor([&] { return times("Text_Set") >= 1; })) << errors.size();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(summary->isVisible());
    const auto lines = linesOf(summary);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "你在离线的 02:00:00 内");
    const int white = figureAfter(lines, "获得:白色装备 X");
    EXPECT_GT(white, 0);
    int pieces = 0;
    for (const char* quality : {"白", "绿", "蓝", "紫", "金"})
        pieces += std::max(0, figureAfter(lines, std::string("获得:") + quality + "色装备 X"));
    EXPECT_GT(pieces, white);
    EXPECT_EQ(figureAfter(lines, "其中，卖出装备:"), white);
    EXPECT_GT(figureAfter(lines, "卖出得到金币:"), 0);
    EXPECT_EQ(store->getEquipItemCount(), bagBefore + pieces - white);
    EXPECT_EQ(role->getQuickBattleBuy(), quickLeft - 1);
    const int level = figureAfter(lines, "等级提升到:");
    EXPECT_GT(level, levelBefore);
    EXPECT_EQ(role->getLevel(), level);
    tapIn(summary, "Close_Button");
    EXPECT_FALSE(summary->isVisible());
    // The new role has not checked in today: the summary offers it on closing.
    auto* checkIn = childOf<mora::CheckInLayer>(scene);
    ASSERT_TRUE(checkIn);
    tapIn(checkIn, "Close_Button");
    app.step();
    EXPECT_FALSE(childOf<mora::CheckInLayer>(scene));

    // The next fight's panel shows the level the quick battle brought.
    const size_t fightsSoFar = times("Start_Battle");
    ASSERT_TRUE(waitFor([&] { return times("Start_Battle") > fightsSoFar; }));
    EXPECT_EQ(ownLevelShown(battle), std::to_string(level));

    // The map choice: the first map open, the second locked.
    ASSERT_EQ(role->getBossId(), 1);
    const int freeLeft = role->getBossChallengeNum();
    ASSERT_GT(freeLeft, 0);
    tapIn(battle, "Selectmap_Button");
    auto* maps = childOf<mora::MapLayer>(scene);
    ASSERT_TRUE(maps);
    EXPECT_FALSE(battle->isVisible());
    EXPECT_EQ(maps->mapList()->getItems().size(), 2u);
    EXPECT_EQ(textIn(maps, "boss_challenge_num"), std::to_string(freeLeft) + "次");
    tapIn(maps->mapList()->getItem(0), "boss");
    app.step();
    EXPECT_EQ(childOf<mora::MapLayer>(scene), nullptr);
    EXPECT_TRUE(battle->isVisible());

    // The challenge goes at the next request phase; it costs a free challenge win or lose.
    const size_t fightsBefore = times("Start_Battle");
    ASSERT_TRUE(waitFor([&] { return role->getBossChallengeNum() == freeLeft - 1; }))
        << errors.size();
    ASSERT_GT(times("Start_Battle"), fightsBefore);
    EXPECT_TRUE(errors.empty());
    auto* mapLabel = dynamic_cast<engine::ui::Text*>(scene->findDeep("Map_Label"));
    ASSERT_TRUE(mapLabel);
    const bool won = store->getBattleResultWinTeam() == 0;
    if (won) {
        // The newest boss beaten: on the way to the second map, then idling there.
        EXPECT_EQ(role->getBossId(), 2);
        EXPECT_EQ(battle->getMapIndex(), 1);
        EXPECT_EQ(mapLabel->getString(), "正赶往[" + store->getMapName(1).value() + "]");
        ASSERT_TRUE(waitFor([&] { return store->getLastLoginMapId() == 1; })) << errors.size();
        EXPECT_EQ(mapLabel->getString(), "在[" + store->getMapName(1).value() + "]挂机中");
    } else {
        EXPECT_EQ(role->getBossId(), 1);
        EXPECT_EQ(battle->getMapIndex(), 0);
    }
    EXPECT_TRUE(won) << "the warrior lost to the first boss after two hours of fights";
}

// A challenge that reaches the service while the last record is still being replayed (the
// service's clock held back here, as a slow answer would) is refused with a tip to wait; it
// costs nothing, the next fight is an ordinary one on the same map, and a challenge made
// again later is fought.
TEST_F(E2EMap, ABossChallengeTooSoonIsRefusedWithATipToWait) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("waitplayer", "候战者"));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    // The login scene shows the service's refusals; this run came in without it.
    mora::ErrorInfo::registerEventListener();
    mora::MainScene* scene = hub();
    mora::RoleData* role = mora::GlobalData::getInstance()->getRoleData();
    mora::BattleLayer* battle = scene->battleLayer.get();
    scene->showBattleLayer(0);
    ASSERT_TRUE(waitFor([&] { return times("Start_Battle") >= 1; }));
    const int freeLeft = role->getBossChallengeNum();

    auto challenge = [&] {
        tapIn(battle, "Selectmap_Button");
        auto* maps = childOf<mora::MapLayer>(scene);
        ASSERT_TRUE(maps);
        tapIn(maps->mapList()->getItem(0), "boss");
        app.step();
    };
    ASSERT_NO_FATAL_FAILURE(challenge());
    const size_t fights = times("Start_Battle");
    ASSERT_TRUE(app.runUntil([&] { return !errors.empty(); }, kWallLimit));
    EXPECT_EQ(errors, std::vector<std::string>{"3065"});
    EXPECT_TRUE(toastShown("本场战斗尚未结束，请稍后再挑战BOSS"));
    EXPECT_EQ(times("Start_Battle"), fights);
    EXPECT_EQ(role->getBossChallengeNum(), freeLeft);

    // The clock goes on: an ordinary fight on the same map, the challenge not spent.
    ASSERT_TRUE(waitFor([&] { return times("Start_Battle") > fights; }));
    EXPECT_NE(mora::GlobalData::getInstance()->getBattleRoleTag(1), 17019);  // not the boss
    EXPECT_EQ(role->getBossChallengeNum(), freeLeft);
    EXPECT_EQ(role->getBossId(), 1);
    EXPECT_EQ(battle->getMapIndex(), 0);

    ASSERT_NO_FATAL_FAILURE(challenge());
    ASSERT_TRUE(waitFor([&] { return role->getBossChallengeNum() == freeLeft - 1; }));
    EXPECT_EQ(mora::GlobalData::getInstance()->getBattleRoleTag(1), 17019);
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace

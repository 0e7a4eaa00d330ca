// The map choice: which maps it lists, what a tap on an open or a locked map does, and the
// boss challenge paid with a free challenge or a token, followed through the battle layer to
// the request it sends and the map a won fight opens.
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "src/game/map/MapBossTips.h"
#include "src/game/map/MapLayer.h"
#include "tests/client/MapScreensFixture.h"

namespace battletest {
namespace {

using StrList = std::vector<std::string>;

// The battle layer and the map choice are both children of the host, which logs the calls it gets
// as strings in host->calls. Most helpers read through mapLayer, so openFromBattle() or the test
// itself has to set it before a card, a count or the token box is looked up.
class MapLayerTest : public MapScreensFixture {
protected:
    // The battle layer on map 0 in the host, and the map choice opened from its button.
    mora::MapLayer* openFromBattle(int map = 0) {
        // The battle layer has to exist first, since the next tap goes to its own button.
        open(map);
        tapIn(layer.get(), "Selectmap_Button");
        // Comes out null when the tap opened no map choice, which is why the tests assert mapLayer
        // before they use a card.
        mapLayer = childOf<mora::MapLayer>(host.get());
        return mapLayer;
    }
    // Cards are found by name with the map index counted from 0, so Map_Card_2 is the third map.
    engine::ui::Button* card(int index) const {
        return dynamic_cast<engine::ui::Button*>(
            mapLayer->findDeep("Map_Card_" + std::to_string(index)));
    }
    size_t cardCount() const { return mapLayer->mapList()->getItems().size(); }
    // The part's node has to be there even when it is hidden, so lock and mask are looked up on
    // open cards as well as on the locked one.
    bool shown(int index, const char* part) const {
        return card(index)->findDeep(part)->isVisible();
    }
    mora::MapBossTips* bossTips() const { return childOf<mora::MapBossTips>(mapLayer); }
    // Without a package request this gives an empty text, so a comparison with bossPackage() fails
    // with a readable difference instead of reading through null.
    std::string packageText() const {
        const auto* r = server.lastRequest("package");
        return r ? r->text : "";
    }
    // The exact text of a boss request, line breaks included. Map ids count from 1 here while
    // cards count from 0, so card 2 is expected as map_id 3. Type 0 is a free challenge and type 1
    // one paid with a token.
    static std::string bossPackage(int mapId, int type) {
        return "{\n\"role_id\":7,\n\"map_id\":" + std::to_string(mapId) +
               ",\n\"type\":" + std::to_string(type) + "\n}\n";
    }

    // Not owned. Once the choice has left the host, the tests look for it again with childOf
    // instead of reading through this pointer.
    mora::MapLayer* mapLayer = nullptr;
};

TEST_F(MapLayerTest, ListsEveryOpenMapAndTheFirstLockedOne) {
    const int maps = mora::GlobalData::getInstance()->getMapCount();
    ASSERT_GE(maps, 3);
    struct Case {
        int bossId;
        size_t cards;
        int locked;  // -1: none
    };
    // The list holds bossId open maps plus one locked map, cut off at the number of maps. With
    // bossId 1, card 0 is open and card 1 locked; with 3, cards 0 to 2 are open and card 3 is
    // locked. At maps or above there is nothing left to lock, so five beyond the end still lists
    // just the maps.
    for (const Case& c : {Case{1, 2, 1}, Case{3, 4, 3}, Case{maps, size_t(maps), -1},
                          Case{maps + 5, size_t(maps), -1}}) {
        SCOPED_TRACE(c.bossId);
        role({{"bossId", c.bossId}, {"bossChallengeNum", 2}});
        // Built directly and not through the battle layer's button, so that each case gets a list
        // made from the role it has just set.
        auto made = mora::MapLayer::create();
        host->addChild(made.get());
        mapLayer = made.get();
        ASSERT_EQ(cardCount(), c.cards);
        for (int i = 0; i < static_cast<int>(c.cards); ++i) {
            EXPECT_EQ(shown(i, "lock"), i == c.locked) << i;
            EXPECT_EQ(shown(i, "mask"), i == c.locked) << i;
        }
        // The old choice leaves before the next case adds its own, so the host does not collect
        // several of them.
        mapLayer->removeFromParent();
        app.step();
    }
}

TEST_F(MapLayerTest, CardsShowTheMapTheDayCountAndWhereTheCharacterIdles) {
    // Boss 3 gives four cards, so the loop below checks the locked card 3 along with the open
    // ones.
    role({{"bossId", 3}, {"bossChallengeNum", 2}});
    // The idling mark follows this value and not the battle layer, which is opened on map 0 while
    // card 1 gets the mark.
    apply({change("lastLoginMapId", 1)});
    openFromBattle();
    ASSERT_TRUE(mapLayer);
    EXPECT_EQ(textIn(mapLayer, "boss_challenge_num"), "2次");

    mora::GlobalData* store = mora::GlobalData::getInstance();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* title = dynamic_cast<engine::Sprite*>(card(i)->findDeep("mode_title"));
        EXPECT_EQ(title->getDisplayFrameName(), "map_name_lv" + std::to_string(i) + ".png");
        auto* scenery = dynamic_cast<engine::Sprite*>(card(i)->findDeep("map_submap"));
        EXPECT_EQ(scenery->getDisplayFrameName(), "map_lv" + std::to_string(i) + ".png");
        EXPECT_EQ(textIn(card(i), "monster_lever"), "lv" + std::to_string(store->getMapLevel(i)));
        EXPECT_EQ(textIn(card(i), "info_label"), store->getMapDescription(i).value());
        // The last hang-up map carries the idling mark, 600 right and 100 up on its card.
        engine::Node* hanging = card(i)->getChildByName("Hanging_Title");
        EXPECT_EQ(hanging != nullptr, i == 1);
        // Three of the four cards are expected to have no mark, so the position is read just where
        // there is one.
        if (hanging) {
            EXPECT_EQ(hanging->getPosition(), engine::Vec2(600, 100));
        }
    }
}

TEST_F(MapLayerTest, AnOpenMapBecomesTheHangUpMapAndALockedOneNamesTheBossToBeat) {
    role({{"bossId", 1}, {"bossChallengeNum", 2}});
    openFromBattle();
    ASSERT_TRUE(mapLayer);
    EXPECT_FALSE(layer->isVisible());

    // With bossId 1 card 1 is the locked one. The message counts bosses from 1, so the map with
    // index 1 asks for boss 1, the boss of the map before it.
    tapNode(card(1));
    EXPECT_EQ(richTips(), StrList{"请先战胜第1个Boss"});
    // A refused tap leaves the choice open and tells the host nothing.
    EXPECT_EQ(childOf<mora::MapLayer>(host.get()), mapLayer);
    EXPECT_TRUE(host->calls.empty());

    // A map opened since the list was built counts at the tap.
    role({{"bossId", 2}});
    tapNode(card(1));
    EXPECT_EQ(host->calls, StrList{"showBattleLayer:1"});
    // The host is told at the tap, while the closed choice is looked for a frame later.
    app.step();
    EXPECT_EQ(childOf<mora::MapLayer>(host.get()), nullptr);
    EXPECT_TRUE(layer->isVisible());

    // The next ordinary request goes to the new map and stores it as the last one.
    server.clearRequests();
    // A little over one second lets exactly one ordinary request go out.
    app.advance(1.05);
    EXPECT_EQ(fights(), StrList{"setBattle:1"});
    EXPECT_EQ(host->calls.back(), "hangsMapStatus:1");
}

TEST_F(MapLayerTest, BackClosesTheChoiceAndLeavesTheBattleHidden) {
    openFromBattle();
    tapIn(mapLayer, "Back_Button");
    app.step();
    EXPECT_EQ(childOf<mora::MapLayer>(host.get()), nullptr);
    // Back makes no call to the host, so nothing brings the battle layer back; choosing a map does
    // so through showBattleLayer.
    EXPECT_FALSE(layer->isVisible());
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(MapLayerTest, AFreeChallengeQueuesTheBossAndAWinOverTheNewestOpensTheNextMap) {
    // One free challenge is left, so the tap on the boss goes straight to the queue and no token
    // box comes up.
    role({{"bossId", 3}, {"bossChallengeNum", 1}});
    openFromBattle();
    // The first ordinary request goes before the choice is made.
    app.advance(1.05);
    // The ordinary request is dropped from the log, so that fights() below holds the boss request
    // alone.
    server.clearRequests();

    tapNode(card(2)->findDeep("boss"));
    EXPECT_EQ(host->calls, StrList{"showBattleLayer:2:boss"});
    EXPECT_EQ(bossTips(), nullptr);
    app.step();
    EXPECT_EQ(childOf<mora::MapLayer>(host.get()), nullptr);
    EXPECT_TRUE(layer->isVisible());
    // The queued boss and the hang-up map are kept apart: boss 2 waits while the layer still idles
    // on map 0.
    EXPECT_EQ(layer->getBossFightIndex(), 2);
    EXPECT_EQ(layer->getMapIndex(), 0);
    mora::GlobalData* store = mora::GlobalData::getInstance();
    EXPECT_EQ(child<engine::ui::Text>("Desc_Label")->getString(),
              "下一场将挑战:" + store->getMapName(2).value() + "BOSS Lv" +
                  std::to_string(store->getMapLevel(2)));

    // The answer is prepared before time moves on, because the request goes out and is answered
    // within the advance below. Its role change raises bossId from 3 to 4, which opens the map
    // with index 3.
    server.answer("package",
                  startBattle(record(hits({{5}})), {change("roleMerge", {{"bossId", 4}})}));
    app.advance(1.0);
    EXPECT_EQ(fights(), StrList{"package:104"});
    EXPECT_EQ(packageText(), bossPackage(3, 0));
    app.step();
    // The win moves the layer from map 0 to the newly opened map 3, not to map 2 where the boss
    // was fought.
    EXPECT_EQ(layer->getMapIndex(), 3);
    EXPECT_EQ(host->calls.back(), "showBattleLayer:3");
}

TEST_F(MapLayerTest, ABossOnAnOlderMapIsQueuedAlikeAndItsWinLeavesTheHangUpMap) {
    role({{"bossId", 3}, {"bossChallengeNum", 1}});
    // The hang-up map is 2 and the boss fought is that of map 0, so a move to either map 0 or map
    // 1 after the win would show.
    openFromBattle(2);
    app.advance(1.05);
    server.clearRequests();
    tapNode(card(0)->findDeep("boss"));
    // This answer carries no new bossId: a win over an old boss opens nothing.
    server.answer("package", startBattle(record(hits({{5}}))));
    app.advance(1.0);
    EXPECT_EQ(packageText(), bossPackage(1, 0));
    app.step();
    EXPECT_EQ(layer->getMapIndex(), 2);
}

TEST_F(MapLayerTest, WithoutFreeChallengesTheTokenBoxDecides) {
    struct Case {
        int tokens;
        std::string shown;
        bool red;
    };
    // The case without tokens runs first. It queues no fight and ends with both windows closed, so
    // the second case can go on with the same battle layer.
    for (const Case& c : {Case{0, "0", true}, Case{2, "2", false}}) {
        SCOPED_TRACE(c.tokens);
        role({{"bossId", 3}, {"bossChallengeNum", 0}});
        // The box takes its count from the quantity of tool 1031.
        apply({change("tools", Json::array({{{"toolsId", 1031}, {"quantity", c.tokens}}}))});
        server.clearRequests();
        host->calls.clear();
        if (!layer) open();
        // The case before ended with Back, which leaves the battle layer hidden, so it is shown
        // again before its button is tapped.
        layer->setVisible(true);
        tapIn(layer.get(), "Selectmap_Button");
        mapLayer = childOf<mora::MapLayer>(host.get());
        ASSERT_TRUE(mapLayer);

        tapNode(card(1)->findDeep("boss"));
        mora::MapBossTips* box = bossTips();
        ASSERT_TRUE(box);
        // Opening the box commits to nothing; the host hears of the boss only after Sure_Button.
        EXPECT_TRUE(host->calls.empty());
        auto* count = dynamic_cast<engine::ui::Text*>(box->findDeep("challenge_num"));
        EXPECT_EQ(count->getString(), c.shown);
        EXPECT_EQ(count->getTextColor() == engine::Color4B(255, 0, 0, 255), c.red);

        // Cancel only closes the box.
        tapIn(box, "Cancel_Button");
        app.step();
        EXPECT_EQ(bossTips(), nullptr);
        EXPECT_EQ(childOf<mora::MapLayer>(host.get()), mapLayer);

        tapNode(card(1)->findDeep("boss"));
        box = bossTips();
        ASSERT_TRUE(box);
        tapIn(box, "Sure_Button");
        if (c.tokens == 0) {
            EXPECT_EQ(richTips(), StrList{"挑战令不足"});
            EXPECT_EQ(bossTips(), box);
            EXPECT_TRUE(host->calls.empty());
            // Waiting past the next request time shows that the refused challenge was not queued
            // either.
            app.advance(1.05);
            EXPECT_EQ(server.requestsOf("package").size(), 0u);
            tapIn(box, "Back_Button");
            app.step();
            EXPECT_EQ(bossTips(), nullptr);
            tapIn(mapLayer, "Back_Button");
        } else {
            EXPECT_EQ(host->calls, StrList{"showBattleLayer:1:boss"});
            app.step();
            EXPECT_EQ(childOf<mora::MapLayer>(host.get()), nullptr);
            app.advance(1.05);
            // Card 1 is sent as map_id 2, and type 1 says that a token pays.
            EXPECT_EQ(packageText(), bossPackage(2, 1));
        }
        app.step();
    }
}

}  // namespace
}  // namespace battletest

// Screenshots of the PK map from the hub's button: the candidates and the buy box, the
// records, the cities' dialogs in each state of an exploration with its countdown, speed-up
// and reward, and the battle layer's word on the next PK fight.
#include <gtest/gtest.h>

#include <string>

#include "src/Formatted.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/map/PKMapLayer.h"
#include "src/game/map/PKMapTipLayer.h"
#include "src/game/map/PKSpeedUpTips.h"
#include "tests/client/HubFixture.h"
#include "tests/screens/ShotFixture.h"
#include "tests/support/ChildOf.h"

namespace {

using engine::test::childOf;
using mora::test::FakeServer;
using mora::test::Json;

// Every field follows from i, so the rows are the same in each run: candidate(2) has role id 102,
// level 36, power 11742 and pkValue 240. Of the indexes 0 to 4 only 2 is protected, as the test is
// i % 4 == 2.
Json candidate(int i, const std::string& name, Json more = Json::object()) {
    Json row = {{"roleId", 100 + i},
                {"level", 30 + 3 * i},
                {"power", 9000 + 1371 * i},
                {"occupation", 1 + i % 3},
                {"sex", i % 2},
                {"pkValue", 120 * i},
                {"isInProtect", i % 4 == 2 ? 1 : 0},
                {"name", name},
                {"familyName", "青龙会"}};
    // Applied last, so the caller's fields win over the computed ones: candidate 4 would have
    // pkValue 480 but is sent with 620.
    row.update(more);
    return row;
}

// The age is carried only by the gap between dropTime and currentTime. Both are fixed numbers, so
// the record does not depend on the app's clock.
Json record(int kind, const std::string& name, int equipId, int color, long long age) {
    return {{"pkType", kind},   {"equipId", equipId},        {"mapId", 112},       {"name", name},
            {"dropTime", 1000}, {"currentTime", 1000 + age}, {"equipColor", color}};
}

class PkShots : public artshots::ShotFixture<mora::test::HubFixture> {
protected:
    // A level-40 role with 52000 power and two PK attempts, on the PK map from the hub.
    mora::PKMapLayer* open(Json more = Json::object()) {
        Json role = baseRole();
        role.update(
            {{"level", 40}, {"power", 52000}, {"pkNumber", 2}, {"kill", 260}, {"gem", 500}});
        // A shallow update: an object in more, such as "extend", replaces the role's whole object
        // of that name and is not merged into it.
        role.update(more);
        enter(role);
        build();
        // A failed assertion in tapIn leaves only tapIn, so open() still returns. If the layer did
        // not open, the caller gets null, which the next tapIn on it reports.
        tapIn(hub.get(), "map_pk_btn");
        return hubChild<mora::PKMapLayer>();
    }
    void candidates() {
        apply(Json::array({change("pkPlayers",
                                  Json::array({candidate(0, "青衫客"), candidate(1, "小道士"),
                                               candidate(2, "铁血狂刀"), candidate(3, "夜行者"),
                                               candidate(4, "紫霞仙子", {{"pkValue", 620}})}))}),
              Json::array({FakeServer::event("Get_PK_Player")}));
        app.step();
    }
    engine::Node* city(int index) const {
        return hubChild<mora::PKMapLayer>()
            ->findDeep("Map_Panel")
            ->getChildByName(mora::formatted("City_Node_%d", index));
    }
    // The button's name, City_Normal, has no index in it, so the search has to start at the one
    // city's node.
    void tapCity(int index) { tapIn(city(index), "City_Normal"); }
    long long now() const { return static_cast<long long>(app.epoch()); }
    // The three exploration values travel as strings inside "extend". The end is an absolute time
    // in epoch seconds, so callers build it from now().
    void explore(int map, long long end, int finish) {
        apply(Json::array({change("roleMerge", {{"extend",
                                                 {{"map", std::to_string(map)},
                                                  {"end_time", std::to_string(end)},
                                                  {"finish", std::to_string(finish)}}}})}),
              Json::array({FakeServer::event("exploration_change")}));
        app.step();
    }
};

TEST_F(PkShots, CandidatesAndTheBuyBox) {
    mora::PKMapLayer* pk = open({{"extend", {{"buyed_pk_number", "2"}}}});
    candidates();
    shot("200-pk-map");
    tapIn(pk, "Add_Button");
    shot("201-pk-map-buy-attempts");
}

TEST_F(PkShots, Records) {
    mora::PKMapLayer* pk = open();
    tapIn(pk, "Review_Button");
    // All six record kinds, 1 to 6, in mixed order. Only the first two name an equip id; the ages
    // run from 10 to 180000 (50 * 3600).
    apply(Json::array({change(
              "pkRecords",
              Json::array({record(6, "铁血狂刀", 1216, 2, 600), record(2, "夜行者", 101, 4, 7200),
                           record(3, "青衫客", 0, 0, 30 * 3600),
                           record(4, "紫霞仙子", 0, 0, 50 * 3600), record(1, "小道士", 0, 0, 10),
                           record(5, "无名", 0, 0, 90000)}))}),
          Json::array({FakeServer::event("Get_PK_Record")}));
    shot("202-pk-records");
}

TEST_F(PkShots, CityDialogsOpenAndLocked) {
    mora::PKMapLayer* pk = open();
    tapCity(2);
    shot("203-pk-city-dialog");
    // The first dialog goes before the next city is tapped, so that the second shot does not show
    // both.
    childOf<mora::PKMapTipLayer>(pk)->removeFromParent();
    tapCity(8);  // more level and power than the role has
    shot("204-pk-city-locked");
}

TEST_F(PkShots, ExplorationCountdownSpeedUpAndReward) {
    mora::PKMapLayer* pk = open();
    // 5025 seconds are 1 hour, 23 minutes and 45 seconds, so hours, minutes and seconds all have a
    // value to show.
    explore(113, now() + 5025, 0);
    shot("205-pk-exploring");
    tapCity(3);
    shot("206-pk-speed-up");
    childOf<mora::PKSpeedUpTips>(pk)->removeFromParent();
    // The same city again, with the end now one second in the past. The finish value stays 0, so
    // the end time is all that differs from the message before.
    explore(113, now() - 1, 0);
    app.advance(1.05);
    shot("207-pk-reward-ready");
    apply(Json::array(
              {change("message", {{"key", "Get_Item"}, {"text", "1#1020|5,1#1021|2,4#2|3000"}})}),
          Json::array({FakeServer::event("Update_Exploration")}));
    shot("208-pk-exploration-reward");
}

TEST_F(PkShots, TheBattleLayerNamesTheNextPkFight) {
    open();
    candidates();
    tapIn(hubChild<mora::PKMapLayer>()->findDeep(mora::LazyPlayerList::rowName(1)),
          "Attack_Button");
    // Without this check a hub that stayed on the map would still yield a picture, only of the
    // wrong screen.
    ASSERT_TRUE(hub->battleLayer->isVisible());
    app.advance(0.5);
    shot("209-battle-next-pk");
}

}  // namespace

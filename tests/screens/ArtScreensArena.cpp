// Screenshots of the arena and the player views: the challenge screen with its opponents and
// pop-ups, the arena ranking, and another player's sheet and soul sheet, the own sheet, and
// a sheet still waiting for its player, each in a fixed state.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "src/game/arena/ArenaLayer.h"
#include "src/game/arena/ArenaRankingLayer.h"
#include "src/game/arena/ArenaShowLayer.h"
#include "src/game/arena/LazyPlayerList.h"
#include "src/game/arena/PlayerLayer.h"
#include "src/game/arena/PlayerSoulLayer.h"
#include "src/tips/TipsBoxLayer.h"
#include "tests/client/HubFixture.h"
#include "tests/client/SoulViewFixture.h"
#include "tests/screens/ArtShot.h"
#include "tests/support/ChildOf.h"

namespace mora::test {
namespace {

using engine::test::childOf;

// Level and power follow from the rank, so rows differ without being spelled out. Rank 12 gives
// level 40 - 3 = 37 and power 98000 - 444 = 97556; rank 1200 gives 37 and 53600. Levels stay
// between 32 and 40, and power turns negative from rank 2649 on.
Json gladiator(int rank, int roleId, const std::string& name, int occupation, int sex) {
    return {{"ranking", rank},
            {"roleId", roleId},
            {"name", name},
            {"level", 40 - rank % 9},
            {"occupation", occupation},
            {"sex", sex},
            {"power", 98000 - rank * 37},
            {"exp", 0}};
}

class ArenaShots : public artshots::Bench<HubFixture> {
protected:
    ArenaShots() {
        // The own rank, 1268, is behind all five opponents that open() sends, the last of whom is
        // at 1200.
        enter(artshots::withFields(
            baseRole(),
            {{"challengeNumber", 3}, {"challengeBuy", 2}, {"arenaRanking", 1268}, {"vip", 3}}));
        build();
        app.step();
    }
    ArenaLayer* open() {
        // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value;
        // the test checks the returned pointer instead.
        EXPECT_TRUE(app.tapIn(hub.get(), "Arena_Button"));
        app.step();
        // The opponents come after the screen is opened, as an answer would, and the event tells
        // the screen to take them.
        apply(Json::array(
                  {change("gladiators", Json::array({gladiator(12, 11, "青衫客", 1, 0),
                                                     gladiator(318, 12, "小道士", 3, 1),
                                                     gladiator(907, 13, "法神归来", 2, 0),
                                                     gladiator(1105, 14, "月下独酌", 2, 1),
                                                     gladiator(1200, 15, "一刀九九九", 1, 0)}))}),
              Json::array({Json{{"name", "Arena_List"}}}));
        app.step();
        return hubChild<ArenaLayer>();
    }
    // The step lets a tap's result appear before the caller goes on. A failure here leaves only
    // this helper, not the test.
    void tapOn(engine::Node* on, const std::string& name) {
        ASSERT_TRUE(app.tapIn(on, name)) << name;
        app.step();
    }
};

TEST_F(ArenaShots, ChallengeScreenAndItsPopUps) {
    ArenaLayer* arena = open();
    ASSERT_TRUE(arena);
    tapOn(arena, LazyPlayerList::rowName(2));
    shot("125-arena");
    tapOn(arena, "BuyChallenge_Button");
    shot("126-arena-buy-challenge");
    // The purchase box is taken away first, so it neither covers the awards button nor shows up in
    // the next picture.
    childOf<TipsBoxLayer>(arena)->removeFromParent();
    tapOn(arena, "ArenaShow_Button");
    ASSERT_TRUE(childOf<ArenaShowLayer>(arena));
    shot("127-arena-awards");
}

TEST_F(ArenaShots, ArenaRanking) {
    // board holds the layer for the whole test, so the raw pointers taken from it below stay
    // valid.
    auto board = ArenaRankingLayer::create();
    hub->addChild(board.get());
    app.step();
    const char* names[] = {"剑指苍穹", "风中追风", "无名小卒", "一刀九九九", "月下独酌", "小道士",
                           "法神归来", "青衫客",   "霸刀",     "逍遥子",     "冷月",     "孤城"};
    Json rows = Json::array();
    // Ranks run from 1 to 12 and role ids from 100 to 111; occupation goes 1, 2, 3 in turn and sex
    // alternates. The bound has to match the number of names above.
    for (int i = 0; i < 12; ++i)
        rows.push_back(gladiator(i + 1, 100 + i, names[i], 1 + i % 3, i % 2));
    // The rows travel under the same "gladiators" key as the opponents; the event's name is what
    // tells a ranking from an arena list.
    apply(Json::array({change("gladiators", rows)}), Json::array({Json{{"name", "Ranking_List"}}}));
    app.step();
    tapOn(board.get(), LazyPlayerList::rowName(3));
    shot("128-arena-ranking");
}

}  // namespace
}  // namespace mora::test

namespace equiptest {
namespace {

namespace Slot = mora::WearRegion;

class PlayerShots : public artshots::Bench<SoulViewFixture> {
protected:
    PlayerShots() {
        // The own role, its six pieces and its souls are held before any sheet opens. Only some
        // slots are filled, so the pictures show full and empty ones.
        hold(role({{"level", 45}, {"power", 48210}, {"drainlife", 250}}), {},
             {piece(1, 2411, Slot::WEAPON, 15), piece(2, 2320, Slot::BREASTPLATE, 6),
              piece(3, 42230, Slot::HELMET, 3), piece(4, 2440, Slot::SHOE, 9),
              piece(5, 52350, Slot::NECKLACE, 0), piece(6, 2260, Slot::LWRIST, 12)});
        holdSouls({},
                  {soulOf(1, 801, Slot::WEAPON, 8, 0, 5), soulOf(2, 804, Slot::HELMET, 8, 0, 1)});
    }
    // A role id opens that player's sheet, which then waits for arrive(); no id opens the own
    // sheet, which is filled from what the constructor holds. The sheet is looked up on the host
    // and is null if none was added.
    mora::PlayerLayer* open(std::optional<int> roleId) {
        mora::PlayerLayer::openFor(host.get(), roleId);
        app.step();
        return engine::test::childOf<mora::PlayerLayer>(host.get());
    }
    void arrive() {
        // Starts from the default role and overrides what should differ; 42 is the id the test
        // passes to open().
        Json player = role({{"roleId", 42},
                            {"name", "月下独酌"},
                            {"level", 52},
                            {"power", 76543},
                            {"occupation", 2},
                            {"sex", 1},
                            {"hp", 18600},
                            {"mp", 4200},
                            {"mAttack_min", 420},
                            {"mAttack_max", 780},
                            {"pDefence_min", 120},
                            {"pDefence_max", 180},
                            {"mDefence_min", 150},
                            {"mDefence_max", 210},
                            {"drainlife", 300},
                            {"extend", {{"family_name", "龙腾"}}}});
        // Ids 11 to 16 here and 21 to 23 for the souls keep this player's things apart from the
        // own ones, which are numbered from 1.
        player["wearEquip"] =
            Json::array({piece(11, 32412, Slot::WEAPON, 9), piece(12, 22420, Slot::BREASTPLATE, 4),
                         piece(13, 2430, Slot::HELMET, 6), piece(14, 12440, Slot::SHOE, 0),
                         piece(15, 2450, Slot::NECKLACE, 3), piece(16, 32470, Slot::LRING, 12)});
        // Only the soul on the right ring carries property lists, which is why the test opens that
        // one for its card.
        player["wearSoul"] =
            Json::array({soulOf(21, 803, Slot::WEAPON, 12, 0, 2),
                         soulOf(22, 806, Slot::RRING, 30, 0, 6,
                                Json::array({property(1, 12), property(3, 6), property(5, 300)}),
                                Json::array({property(1, 600), property(2, 650), property(3, 600),
                                             property(4, 600)})),
                         soulOf(23, 802, Slot::SHOE, 4, 0, 0)});
        apply({FS::change("playerData", player)}, {FS::event("Player_Data")});
        app.step();
    }
};

TEST_F(PlayerShots, AnotherPlayersSheets) {
    mora::PlayerLayer* sheet = open(42);
    ASSERT_TRUE(sheet);
    // Must come before arrive(): this is the only moment the sheet has no player yet.
    shot("130-player-waiting");
    arrive();
    shot("131-player-other");
    ASSERT_TRUE(app.tapIn(sheet, "Soul_Button"));
    app.step();
    // The soul sheet is added to the host beside the player's sheet, not under it, so it is looked
    // up there.
    auto* souls = engine::test::childOf<mora::PlayerSoulLayer>(host.get());
    ASSERT_TRUE(souls);
    shot("132-player-other-souls");
    ASSERT_TRUE(app.tapIn(souls, "RRing_Button"));
    shot("133-player-other-soul-card");
}

TEST_F(PlayerShots, TheOwnSheets) {
    // No arrive() is needed, as the own data is already held.
    mora::PlayerLayer* own = open(std::nullopt);
    ASSERT_TRUE(own);
    shot("134-player-own");
    ASSERT_TRUE(app.tapIn(own, "Soul_Button"));
    shot("135-player-own-souls");
}

}  // namespace
}  // namespace equiptest

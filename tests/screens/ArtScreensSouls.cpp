// Screenshots of the soul screens: the soul card in each of its modes, the three growth
// screens, the character soul view with its list, and the soul shop with a draw playing and
// its result, each in a fixed state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/game/role/RoleSoulLayer.h"
#include "src/game/soul/SoulDegreeRaising.h"
#include "src/game/soul/SoulGetLayer.h"
#include "src/game/soul/SoulShopLayer.h"
#include "src/game/soul/SoulSwallowLayer.h"
#include "src/game/soul/SoulUpgradeLayer.h"
#include "tests/client/HubFixture.h"
#include "tests/client/SoulViewFixture.h"
#include "tests/screens/ArtShot.h"

namespace equiptest {
namespace {

namespace Mode = mora::SoulTipsMode;
namespace Slot = mora::WearRegion;

// A soul with a full set of lines: two random properties and the four spirit rows, the last
// two still locked at its level.
Json richSoul(int serverId, int soulId, int slot, int level, int grade) {
    return soulOf(
        serverId, soulId, slot, level, 120, grade, Json::array({property(1, 3), property(5, 250)}),
        Json::array({property(1, 150), property(2, 100), property(3, 100), property(4, 100)}));
}

// The constructor sets up one stock of souls for all the tests, which then pick theirs by server
// id through entryOf(): 1 to 3 have a wear slot, 10 to 17 have slot 0.
class SoulShots : public artshots::Bench<SoulViewFixture> {
protected:
    SoulShots() {
        hold(role({{"level", 45},
                   {"gold", 123456},
                   {"gem", 880},
                   {"soulCapacity", 40},
                   {"drainlife", 250}}),
             {}, {piece(1, 2411, Slot::WEAPON, 15), piece(2, 2320, Slot::BREASTPLATE, 6)});
        // Souls 11, 12 and 13 are alike but for their server id, and 11 is the one that the degree
        // raising screen opens with. The second list leaves the helmet without a soul, which
        // CharacterSoulView relies on.
        holdSouls(
            {richSoul(10, 803, 0, 25, 2), soulOf(11, 802, 0, 0), soulOf(12, 802, 0, 0),
             soulOf(13, 802, 0, 0), soulOf(14, 801, 0, 3, 0, 1), soulOf(15, 805, 0, 8, 0, 4),
             soulOf(16, 806, 0, 12, 0, 5), soulOf(17, 804, 0, 1)},
            {richSoul(1, 804, Slot::WEAPON, 32, 5), soulOf(2, 802, Slot::BREASTPLATE, 12, 0, 2),
             soulOf(3, 806, Slot::RRING, 30, 0, 6)});
        apply({FS::change("tools", Json::array({{{"toolsId", 1071}, {"quantity", 3}},
                                                {{"toolsId", 1077}, {"quantity", 9}},
                                                {{"toolsId", 1078}, {"quantity", 2}}}))});
        // Data of another role, id 8, with one weapon on, kept apart from the own role's pieces.
        apply({FS::change(
            "playerData",
            {{"roleId", 8}, {"wearEquip", Json::array({piece(5, 2411, Slot::WEAPON, 3)})}})});
    }
    // Works for any screen with create() and createLayerMenu(entry). The menu is made before the
    // screen joins soulHost, which keeps it once the local pointer is gone. Callers empty soulHost
    // before they open the next one.
    template <class Screen>
    void openGrowth(int serverId) {
        auto screen = Screen::create();
        screen->createLayerMenu(entryOf(serverId));
        soulHost->addChild(screen.get());
        app.step();
    }
};

TEST_F(SoulShots, SoulCardInEveryMode) {
    // The preview is looked up by soul id, not among the held souls. It must be checked before the
    // table below, which dereferences it.
    auto preview = mora::soulHandler->getSoulInXmlForId(803);
    ASSERT_TRUE(preview);
    struct Case {
        const char* name;
        mora::SoulEntry entry;
        int mode, slot, whose;
    } cases[] = {
        {"100-soul-card-preview", *preview, Mode::Preview, Slot::NOTHING, mora::PlayerType::ENEMY},
        {"101-soul-card-worn", entryOf(1), Mode::Worn, Slot::WEAPON, mora::PlayerType::ENEMY},
        {"102-soul-card-not-worn", entryOf(10), Mode::NotWorn, Slot::WEAPON,
         mora::PlayerType::ENEMY},
        {"103-soul-card-bag", entryOf(10), Mode::Package, Slot::NOTHING, mora::PlayerType::ENEMY},
        {"104-soul-card-others", entryOf(1), Mode::Others, Slot::WEAPON, mora::PlayerType::ENEMY},
    };
    for (const Case& c : cases) {
        auto* card = openSoulCard(c.entry, c.mode, c.slot, c.whose);
        shot(c.name);
        // The card is cleared and a frame run before the next one opens, so each shot has a single
        // card.
        card->clear();
        app.step();
    }
    // The loop has closed its last card, so a new one is opened from the bag for the question that
    // its left button brings up. Its number is 114 because the other tests here use 105 to 113.
    tapCard(openSoulCard(entryOf(10), Mode::Package), "Left_Button");
    shot("114-soul-card-rebuild-question");
}

TEST_F(SoulShots, GrowthScreens) {
    openGrowth<mora::SoulUpgradeLayer>(1);
    shot("105-soul-upgrade");
    // Takes the upgrade screen away, so that it is not behind the next one in the picture.
    soulHost->removeAllChildren();
    openGrowth<mora::SoulSwallowLayer>(10);
    shot("106-soul-swallow");
    soulHost->removeAllChildren();
    openGrowth<mora::SoulDegreeRaising>(11);
    shot("107-soul-degree-raising");
}

TEST_F(SoulShots, CharacterSoulView) {
    auto souls = mora::RoleSoulLayer::create();
    host->addChild(souls.get());
    shot("108-role-souls");
    ASSERT_TRUE(app.tapIn(souls.get(), "Helmet_Button"));  // empty: the soul bag is listed
    shot("109-role-souls-list");
}

}  // namespace
}  // namespace equiptest

namespace mora::test {
namespace {

// Slot and level are 0 for every drawn soul; only the ids and the grade vary.
Json shopSoul(int serverId, int soulId, int grade) {
    return {{"serverId", serverId},
            {"soulId", soulId},
            {"slot", 0},
            {"level", 0},
            {"soulGrade", grade}};
}

class SoulShopShots : public artshots::Bench<HubFixture> {
protected:
    // The clock is fixed before the hub and the shop open, so times worked out from it do not
    // change from run to run. A constructor cannot use ASSERT, so each test checks shop again.
    SoulShopShots() {
        app.setEpoch(1'800'000'000);
        enter(artshots::withFields(baseRole(), {{"gem", 2680}}));
        build();
        EXPECT_TRUE(app.tap("Soul_Button"));
        app.step();
        shop = hubChild<SoulShopLayer>();
        EXPECT_TRUE(shop);
    }
    // A press of the button and the service's grant of these souls and items.
    void draw(const std::string& button, const std::vector<Json>& souls, const std::string& items) {
        // 100 seconds after the time set in the constructor. The value is absolute, so a second
        // draw in the same test would set the same time again.
        app.setEpoch(1'800'000'100);
        ASSERT_TRUE(app.tapIn(shop, button));
        app.step();
        // Every id is followed by a comma, the last one too: souls 60 and 61 give "60,61,".
        std::string ids;
        for (const Json& soul : souls) ids += std::to_string(soul.at("serverId").get<int>()) + ",";
        // The bag and the list of bought ids come in one answer with the events, and both are made
        // from the same souls, so each listed id is in the bag.
        apply(Json::array({change("soulBag", Json(souls)), change("buySoulIds", ids),
                           change("message", {{"key", "Get_Item"}, {"text", items}})}),
              Json::array({FakeServer::event("Buy_Soul"), FakeServer::event("Update_Soul")}));
    }
    SoulShopLayer* shop = nullptr;
};

TEST_F(SoulShopShots, ShopPrayAndTheDrawnSouls) {
    ASSERT_TRUE(shop);
    shot("110-soul-shop");
    std::vector<Json> souls;
    // Server ids 40 to 49, with soul ids that cycle through 801 to 806 and grades through 0 to 3.
    // For i = 7 that is soul 47 with soul id 802 and grade 3.
    for (int i = 0; i < 10; ++i) souls.push_back(shopSoul(40 + i, 801 + i % 6, i % 4));
    draw("Soul_Pray_10_Button", souls, "");
    // The draw is caught while it plays, 0.4 seconds in; after 0.6 more the result layer must be
    // there.
    app.advance(0.4);
    shot("111-soul-pray");
    app.advance(0.6);
    ASSERT_TRUE(engine::test::childOf<SoulGetLayer>(shop));
    shot("112-soul-draw-ten");
}

// Only single draws bring award entries, so five souls and two items is the fullest trial.
TEST_F(SoulShopShots, FiveTrialSoulsWithTwoItems) {
    ASSERT_TRUE(shop);
    std::vector<Json> souls;
    // Server ids 60 to 64, soul ids 801, 802, 803, 801, 802 and grades that alternate between 0
    // and 1.
    for (int i = 0; i < 5; ++i) souls.push_back(shopSoul(60 + i, 801 + i % 3, i % 2));
    draw("Soul_Trial_5_Button", souls, "1#1080|1,1#1077|5");
    app.advance(1.0);
    ASSERT_TRUE(engine::test::childOf<SoulGetLayer>(shop));
    shot("113-soul-draw-trial-with-items");
}

}  // namespace
}  // namespace mora::test

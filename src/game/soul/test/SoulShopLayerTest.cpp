// The soul shop from the hub's soul button: the press guard, the pray animation and its
// sound, the result panel's cells and their places, the draw-again buttons of the family
// drawn, the previews, and closing while the animation plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/game/package/ToolsGetLayer.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "src/game/soul/SoulGetLayer.h"
#include "src/game/soul/SoulShopLayer.h"
#include "src/game/soul/SoulTipsLayer.h"
#include "tests/client/HubFixture.h"
#include "tests/support/ChildOf.h"

namespace {

using engine::test::childOf;
using mora::test::FakeServer;
using mora::test::Json;

Json soul(int serverId, int soulId, int soulGrade = 0) {
    return {{"serverId", serverId},
            {"soulId", soulId},
            {"slot", 0},
            {"level", 0},
            {"soulGrade", soulGrade}};
}

class SoulShopTest : public mora::test::HubFixture {
protected:
    SoulShopTest() {
        app.setEpoch(1'800'000'000);
        enter(baseRole());
        build();
        EXPECT_TRUE(app.tap("Soul_Button"));
        app.step();
        shop = hubChild<mora::SoulShopLayer>();
        EXPECT_TRUE(shop);
        if (shop)
            shop->setEffectPlayer([this](std::string_view name) { sounds.emplace_back(name); });
        server.clearRequests();
    }

    // A granted draw as the service answers it: the souls in the bag, their ids, the items.
    static void granted(const std::vector<Json>& souls, const std::string& ids,
                        const std::string& items = "") {
        apply(Json::array({change("soulBag", Json(souls)), change("buySoulIds", ids),
                           change("message", {{"key", "Get_Item"}, {"text", items}})}),
              Json::array({FakeServer::event("Buy_Soul"), FakeServer::event("Update_Soul")}));
    }
    // Past the 0.8 s of the animation.
    void animationEnds() { app.advance(0.9); }
    mora::SoulGetLayer* panel() const { return childOf<mora::SoulGetLayer>(shop); }
    std::vector<int> drawsSent() const {
        std::vector<int> kinds;
        for (const auto& r : server.requestsOf("buySoul")) kinds.push_back(r.args.at("buyType"));
        return kinds;
    }
    void tapShop(const std::string& name, double atEpoch) {
        app.setEpoch(atEpoch);
        ASSERT_TRUE(app.tapIn(shop, name)) << name;
        app.step();
    }
    static engine::Node* itemPanel(mora::SoulGetLayer* layer) {
        return layer->findDeep("Item_Panel");
    }
    // The cells of the panel, in the order they were placed.
    static std::vector<engine::Node*> cells(mora::SoulGetLayer* layer) {
        std::vector<engine::Node*> out;
        for (const auto& child : itemPanel(layer)->getChildren()) out.push_back(child.get());
        return out;
    }
    static bool shown(mora::SoulGetLayer* layer, const std::string& button) {
        return layer->findDeep(button)->isVisible();
    }

    mora::SoulShopLayer* shop = nullptr;
    std::vector<std::string> sounds;
};

TEST_F(SoulShopTest, PressesCloserThanThreeWholeSecondsToTheLastAcceptedAreDropped) {
    tapShop("Soul_Trial_1_Button", 1'800'000'100.9);
    EXPECT_EQ(drawsSent(), (std::vector<int>{1}));
    EXPECT_EQ(shop->pressTime, 1'800'000'100);
    EXPECT_EQ(shop->getType, 1);
    // 2 s apart in whole seconds, though 1.2 s on the clock.
    tapShop("Soul_Pray_1_Button", 1'800'000'102.1);
    EXPECT_EQ(drawsSent(), (std::vector<int>{1}));
    EXPECT_EQ(shop->getType, 1);
    tapShop("Soul_Pray_10_Button", 1'800'000'103.0);
    EXPECT_EQ(drawsSent(), (std::vector<int>{1, 4}));
    EXPECT_EQ(shop->pressTime, 1'800'000'103);
    EXPECT_EQ(shop->getType, 2);
    // A clock set back counts by its distance too.
    tapShop("Soul_Trial_5_Button", 1'800'000'101.0);
    EXPECT_EQ(drawsSent(), (std::vector<int>{1, 4}));
    EXPECT_TRUE(toasts().empty());
}

TEST_F(SoulShopTest, CellPlacesCentreEachRowForTheCellsItHolds) {
    const engine::Size box(800, 300);
    using mora::SoulGetLayer;
    struct Case {
        int n, place;
        float x, y;
    } cases[] = {
        {1, 1, 357, 107},
        {2, 1, 274, 107},
        {2, 2, 440, 107},
        {10, 1, 25, 44},
        {10, 5, 689, 44},
        {10, 6, 25, 170},
        {10, 10, 689, 170},
        // Ruling Q1: the upper row centred for its own two.
        {7, 5, 689, 44},
        {7, 6, 274, 170},
        {7, 7, 440, 170},
        // Past ten, rows of five go on above by the same rule.
        {12, 1, 25, -19},
        {12, 11, 274, 233},
        {12, 12, 440, 233},
    };
    for (const Case& c : cases) {
        const engine::Vec2 at = SoulGetLayer::placeOf(c.place, c.n, box);
        EXPECT_FLOAT_EQ(at.x, c.x) << c.n << " cells, place " << c.place;
        EXPECT_FLOAT_EQ(at.y, c.y) << c.n << " cells, place " << c.place;
    }
}

TEST_F(SoulShopTest, AGrantedDrawPlaysTheAnimationThenShowsTheSoulsInTheMiddle) {
    tapShop("Soul_Trial_1_Button", 1'800'000'200);
    granted({soul(31, 802, 2)}, "31,");
    auto* effect = dynamic_cast<engine::Sprite*>(shop->findDeep("Soul_Pray_Effect"));
    ASSERT_TRUE(effect);
    EXPECT_TRUE(effect->isVisible());
    EXPECT_EQ(sounds, (std::vector<std::string>{"Effect_Luck"}));
    EXPECT_FALSE(panel());
    app.advance(0.5);
    EXPECT_FALSE(panel());
    animationEnds();
    EXPECT_FALSE(effect->isVisible());
    mora::SoulGetLayer* result = panel();
    ASSERT_TRUE(result);
    const std::vector<engine::Node*> placed = cells(result);
    ASSERT_EQ(placed.size(), 1u);
    const engine::Size box = itemPanel(result)->getContentSize();
    EXPECT_FLOAT_EQ(placed[0]->getPosition().x + 43, box.width / 2);
    EXPECT_FLOAT_EQ(placed[0]->getPosition().y + 43, box.height / 2);
    auto* name = dynamic_cast<engine::ui::Text*>(placed[0]->findDeep("Name_Label"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->getString(), "火焰神+2");
    EXPECT_FALSE(placed[0]->findDeep("Level_Label")->isVisible());
    EXPECT_FALSE(
        dynamic_cast<engine::ui::Button*>(placed[0]->findDeep("Soul_Button"))->isTouchEnabled());
    // A trial draw offers the trial buttons alone.
    EXPECT_TRUE(shown(result, "Soul_Trial_1_Button"));
    EXPECT_TRUE(shown(result, "Soul_Trial_5_Button"));
    EXPECT_FALSE(shown(result, "Soul_Pray_1_Button"));
    EXPECT_FALSE(shown(result, "Soul_Pray_10_Button"));
}

TEST_F(SoulShopTest, TenSoulsOfAPrayDrawFillTwoRowsOfFiveTheFirstFiveBelow) {
    tapShop("Soul_Pray_10_Button", 1'800'000'300);
    std::vector<Json> souls;
    std::string ids;
    for (int i = 0; i < 10; ++i) {
        souls.push_back(soul(40 + i, 801 + i % 6));
        ids += std::to_string(40 + i) + ",";
    }
    granted(souls, ids);
    animationEnds();
    mora::SoulGetLayer* result = panel();
    ASSERT_TRUE(result);
    const std::vector<engine::Node*> placed = cells(result);
    ASSERT_EQ(placed.size(), 10u);
    const engine::Size box = itemPanel(result)->getContentSize();
    for (int i = 0; i < 10; ++i) {
        const engine::Vec2 at = mora::SoulGetLayer::placeOf(i + 1, 10, box);
        EXPECT_EQ(placed[i]->getPosition().x, at.x) << i;
        EXPECT_EQ(placed[i]->getPosition().y, at.y) << i;
    }
    EXPECT_LT(placed[4]->getPosition().y, placed[5]->getPosition().y);
    EXPECT_EQ(placed[0]->getPosition().x, placed[5]->getPosition().x);
    EXPECT_FALSE(shown(result, "Soul_Trial_1_Button"));
    EXPECT_FALSE(shown(result, "Soul_Trial_5_Button"));
    EXPECT_TRUE(shown(result, "Soul_Pray_1_Button"));
    EXPECT_TRUE(shown(result, "Soul_Pray_10_Button"));
}

TEST_F(SoulShopTest, ItemsFollowTheSoulsAndUnknownOnesKeepTheirPlaceEmpty) {
    struct Case {
        std::string ids;
        std::string items;
        int n;                    // places counted
        std::vector<int> filled;  // the places that hold a cell
    } cases[] = {
        // A soul and a tools entry, centred for two.
        {"51,", "1#1077|10", 2, {1, 2}},
        // Ruling Q1 with seven cells: five souls below, two items above.
        {"51,52,53,54,55,", "4#2|5000,1#1078|2", 7, {1, 2, 3, 4, 5, 6, 7}},
        // A soul without a record, a kind without cells and an unknown tools id hold places;
        // an entry of count 0 counts for none; the last id without its comma is lost.
        {"51,99,52", "3#1|1,1#9999|1,1#1077|0,4#1|20", 5, {1, 5}},
    };
    double at = 1'800'000'400;
    for (const Case& c : cases) {
        tapShop("Soul_Trial_1_Button", at += 10);
        granted({soul(51, 801), soul(52, 802), soul(53, 803), soul(54, 804), soul(55, 805)}, c.ids,
                c.items);
        animationEnds();
        mora::SoulGetLayer* result = panel();
        ASSERT_TRUE(result) << c.ids;
        const std::vector<engine::Node*> placed = cells(result);
        ASSERT_EQ(placed.size(), c.filled.size()) << c.ids << " " << c.items;
        const engine::Size box = itemPanel(result)->getContentSize();
        for (size_t i = 0; i < placed.size(); ++i) {
            const engine::Vec2 want = mora::SoulGetLayer::placeOf(c.filled[i], c.n, box);
            EXPECT_EQ(placed[i]->getPosition().x, want.x) << c.items << " cell " << i;
            EXPECT_EQ(placed[i]->getPosition().y, want.y) << c.items << " cell " << i;
        }
        ASSERT_TRUE(app.tapIn(result, "Close_Button"));
        app.step();
        EXPECT_FALSE(panel());
    }
}

TEST_F(SoulShopTest, ADrawWithoutItemsAfterAGiftPanelShowsTheSoulsAlone) {
    // An earlier gift came with its own event; an open tools card showed its panel.
    ASSERT_TRUE(app.tapIn(shop, "soul_btn_1"));
    app.step();
    mora::ToolsTipsLayer* card = childOf<mora::ToolsTipsLayer>(shop);
    ASSERT_TRUE(card);
    apply(Json::array(), Json::array({FakeServer::event("Get_Item", "1#1020|3")}));
    app.step();
    const size_t giftPanels = shop->getChildrenCount();

    // The tools card covers the shop; the answer of a draw sent before it opened comes.
    granted({soul(61, 803)}, "61,", "");
    animationEnds();
    mora::SoulGetLayer* result = panel();
    ASSERT_TRUE(result);
    EXPECT_EQ(cells(result).size(), 1u);
    // The draw raised no "Get_Item": the tools card made no second gift panel.
    EXPECT_EQ(shop->getChildrenCount(), giftPanels + 1);
}

TEST_F(SoulShopTest, DrawAgainSendsAtOnceByTheFamilyAndClosesThePanel) {
    tapShop("Soul_Trial_1_Button", 1'800'000'600);
    granted({soul(71, 801)}, "71,");
    animationEnds();
    ASSERT_TRUE(panel());
    // Within the press guard's two seconds: the panel's buttons do not ask it.
    app.setEpoch(1'800'000'601);
    ASSERT_TRUE(app.tapIn(panel(), "Soul_Trial_5_Button"));
    app.step();
    EXPECT_EQ(drawsSent(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(panel());
    EXPECT_EQ(shop->pressTime, 1'800'000'600);
    EXPECT_EQ(shop->getType, 1);
    granted({soul(71, 801), soul(72, 801)}, "72,");
    animationEnds();
    ASSERT_TRUE(panel());
    EXPECT_EQ(cells(panel()).size(), 1u);
}

TEST_F(SoulShopTest, ASecondAnswerDuringTheAnimationPlaysTheSoundAndOpensNothingMore) {
    tapShop("Soul_Pray_1_Button", 1'800'000'700);
    granted({soul(81, 801)}, "81,");
    app.advance(0.3);
    granted({soul(81, 801), soul(82, 802)}, "82,");
    EXPECT_EQ(sounds.size(), 2u);
    animationEnds();
    app.advance(1.0);
    size_t panels = 0;
    for (const auto& child : shop->getChildren())
        if (dynamic_cast<mora::SoulGetLayer*>(child.get())) ++panels;
    EXPECT_EQ(panels, 1u);
    // Once it has ended, the next answer plays it again.
    granted({soul(83, 803)}, "83,");
    EXPECT_TRUE(shop->findDeep("Soul_Pray_Effect")->isVisible());
}

TEST_F(SoulShopTest, ClosingDuringTheAnimationOpensNoPanelAndAsksForTheBadges) {
    size_t checks = 0;
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    events.addCustomListener("Check_New_Tip", [&](const engine::EventCustom&) { ++checks; });
    // Another owner's "Buy_Soul" listener outlives the shop.
    size_t heardElsewhere = 0;
    events.addCustomListener("Buy_Soul", [&](const engine::EventCustom&) { ++heardElsewhere; });
    tapShop("Soul_Trial_1_Button", 1'800'000'800);
    granted({soul(91, 801)}, "91,");
    engine::RefPtr<mora::SoulShopLayer> kept(shop);
    ASSERT_TRUE(app.tapIn(shop, "Close_Button"));
    app.step();
    EXPECT_GE(checks, 1u);
    EXPECT_FALSE(hubChild<mora::SoulShopLayer>());
    EXPECT_FALSE(kept->sequenceAction);
    animationEnds();
    EXPECT_FALSE(childOf<mora::SoulGetLayer>(kept.get()));
    granted({soul(92, 801)}, "92,");
    EXPECT_EQ(heardElsewhere, 2u);
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(SoulShopTest, PreviewsShowTheFirstSoulKindsAndTheSpecialItems) {
    const auto& list = mora::soulHandler->getSoulShowList();
    ASSERT_GE(list.size(), 4u);
    for (int i = 1; i <= 4; ++i) {
        engine::Node* cell = shop->findDeep("Soul_Node_" + std::to_string(i));
        ASSERT_TRUE(cell);
        auto* icon = dynamic_cast<engine::Sprite*>(cell->findDeep("Soul_Sprite"));
        EXPECT_EQ(icon->getDisplayFrameName(), std::to_string(list[i - 1].id) + ".png");
        EXPECT_EQ(dynamic_cast<engine::ui::Text*>(cell->findDeep("Grade_Label"))->getString(),
                  std::to_string(list[i - 1].grade));
        EXPECT_FALSE(cell->findDeep("Level_Label")->isVisible());
    }
    for (int i : {1, 2}) {
        engine::Node* cell = shop->findDeep("soul_" + std::to_string(i));
        auto* icon = dynamic_cast<engine::Sprite*>(cell->findDeep("Item_Sprite"));
        EXPECT_EQ(icon->getDisplayFrameName(), std::to_string(1079 + i) + ".png");
        EXPECT_EQ(
            dynamic_cast<engine::Sprite*>(cell->findDeep("Color_Sprite"))->getDisplayFrameName(),
            "05.png");
        EXPECT_FALSE(cell->findDeep("Number_Label")->isVisible());
    }
    ASSERT_TRUE(app.tapIn(shop->findDeep("Soul_Node_2"), "Soul_Button"));
    app.step();
    EXPECT_TRUE(childOf<mora::SoulTipsLayer>(shop));
    EXPECT_TRUE(server.requestsOf("buySoul").empty());
}

}  // namespace

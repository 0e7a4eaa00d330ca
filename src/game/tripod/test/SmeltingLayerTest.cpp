// The refining screen through real touches: the stones a reroll needs, the prices tested on
// the device, the tier walk with its perfect marks and the bonus on the best attributes, and
// the card's button opening it for a bag or a worn piece, acting through its own server id.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "native/moraui/BattleLabel.h"
#include "src/game/tripod/SmeltingLayer.h"
#include "src/moraDefine.h"
#include "tests/client/EquipCardFixture.h"
#include "tests/support/ChildOf.h"

namespace equiptest {
namespace {

using mora::SmeltingLayer;

class SmeltingLayerTest : public EquipCardFixture {
protected:
    // Declaring open and tap here hides the base fixture's functions of the same names. The using
    // lines below bring those back, because the card test calls both kinds.
    SmeltingLayer* open(int index, mora::EquipItem* record) {
        auto layer = SmeltingLayer::create(index, record);
        host->addChild(layer.get());
        app.step();
        return layer.get();
    }
    using EquipCardFixture::open;
    using EquipCardFixture::tap;
    void tap(SmeltingLayer* layer, const std::string& name) {
        ASSERT_TRUE(app.tapIn(layer, name)) << name;
        app.step();
    }
    std::string text(SmeltingLayer* layer, const std::string& name) {
        auto* t = dynamic_cast<engine::ui::Text*>(layer->findDeep(name));
        return t ? t->getString() : "<none>";
    }
    // A missing node counts as not shown, so a false result does not prove that the node exists.
    bool shown(SmeltingLayer* layer, const std::string& name) {
        engine::Node* n = layer->findDeep(name);
        return n && n->isVisible();
    }
    // Position k of the list fills key xue(k+1), so {"3", "3", "3"} sets xue1 to xue3 and leaves
    // later keys as they were. The piece is taken by value, so the caller's copy stays unchanged.
    static Json refined(Json p, std::vector<const char*> xue) {
        for (size_t k = 0; k < xue.size(); ++k) p["extend"]["xue" + std::to_string(k + 1)] = xue[k];
        return p;
    }
};

TEST_F(SmeltingLayerTest, StonesFollowLevelAndColourAndGateTheReroll) {
    struct Case {
        int level, color, need;
    } cases[] = {{42, 4, 34}, {40, 6, 40}, {1, 1, 1}};
    for (const auto& c : cases) {
        Json p = piece(5, 2030);
        p["level"] = c.level;
        p["color"] = c.color;
        hold(1, 60, {p});
        // The stock is exactly what the reroll needs, so this tap tests the limit itself; the
        // later one, with a single stone less, must be refused.
        apply({FS::change("tools", Json::array({{{"toolsId", 1022}, {"quantity", c.need}}}))});
        SmeltingLayer* layer = open(0, nullptr);
        EXPECT_EQ(layer->stonesNeeded(), c.need);
        EXPECT_EQ(text(layer, "Number_Label"), "x" + std::to_string(c.need));
        server.clearRequests();
        tap(layer, "DoSmelting_Button");
        EXPECT_EQ(server.requestsOf("setEquipSmeltingChange").size(), 1u);
        apply({FS::change("tools", Json::array({{{"toolsId", 1022}, {"quantity", c.need - 1}}}))});
        tap(layer, "DoSmelting_Button");
        // The count stays at the one request sent before, which shows that the second tap was
        // stopped on the device.
        EXPECT_EQ(server.requestsOf("setEquipSmeltingChange").size(), 1u);
        EXPECT_EQ(tips().back(), "洗炼神石不足");
        layer->close();
        app.step();
    }
}

TEST_F(SmeltingLayerTest, PricesAreTestedInGoldThenGems) {
    hold(1, 60, {piece(5, 2030)});
    SmeltingLayer* layer = open(0, nullptr);
    // One coin under the price of tier 1: 2399 is refused and 2400 passes. The later merge names
    // only the gold, leaving the 15 gems from here for the tier 4 tap.
    apply({FS::change("roleMerge", {{"gold", 2399}, {"gem", 15}})});
    tap(layer, "Smelting_Btn1");
    EXPECT_TRUE(server.requestsOf("setEquipSmeltingUp").empty());
    EXPECT_EQ(tips().back(), "金币不足");
    apply({FS::change("roleMerge", {{"gold", 2400}})});
    tap(layer, "Smelting_Btn1");
    ASSERT_EQ(server.requestsOf("setEquipSmeltingUp").size(), 1u);
    EXPECT_EQ(server.lastRequest("setEquipSmeltingUp")->args["tier"], 1);
    // Tier 4 shows once tiers 1 to 3 hold values.
    apply({FS::change("equipMerge", Json::array({refined(piece(5, 2030), {"3", "3", "3"})}))},
          {FS::event("Smelting_Up")});
    tap(layer, "Smelting_Btn4");
    // The record is not cleared between taps, so two means tier 1's request plus this one.
    ASSERT_EQ(server.requestsOf("setEquipSmeltingUp").size(), 2u);
    EXPECT_EQ(server.lastRequest("setEquipSmeltingUp")->args["tier"], 4);
}

TEST_F(SmeltingLayerTest, TheTierWalkMarksPerfectTiersAndRaisesTheBestAttributes) {
    // Tier 1 at 20 is perfect, so its mark replaces its panel. Tier 2 at 7 stays open and, holding
    // a value, also opens tier 3. Tier 3 holds 0, so tiers 4 and 5 stay hidden. The total is 20 +
    // 7 = 27.
    Json p = refined(piece(5, 2030), {"20", "7", "0", "0", "0"});
    p["bestAttrs"] = Json::array({{{"name", "幸运"}, {"value", 50}}});
    Json plain = piece(6, 2030);
    plain["bestAttrs"] = p["bestAttrs"];
    plain["extend"]["xue1"] = "abc";  // not a number: reads 0
    hold(1, 60, {p, plain});
    SmeltingLayer* layer = open(0, nullptr);
    EXPECT_FALSE(shown(layer, "Panel_xue1"));
    EXPECT_TRUE(shown(layer, "perfect1"));
    EXPECT_TRUE(shown(layer, "Panel_xue2"));
    EXPECT_EQ(text(layer, "xue_2"), "7%");
    EXPECT_TRUE(shown(layer, "Panel_xue3"));
    EXPECT_FALSE(shown(layer, "Panel_xue4"));
    EXPECT_FALSE(shown(layer, "Panel_xue5"));
    EXPECT_TRUE(shown(layer, "xue_text"));
    EXPECT_EQ(text(layer, "xue_text"), "血炼+27%");
    auto* line =
        dynamic_cast<moraui::BattleLabel*>(layer->findDeep("Best_Lines")->getChildren()[0].get());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->getValueText(), "  +50  ");
    // The bonus is 27% of 50, which is 13.5 and shows as 14, so the fraction is not cut off. It
    // stands beside the base value of 50, not added into it.
    EXPECT_EQ(line->getExtraText(), "(＋14)");
    // Finding the text at position 0 makes this a test of the beginning only; the rest of the
    // description is free.
    EXPECT_EQ(text(layer, "Equip_Text").rfind("描述:", 0), 0u);
    layer->close();
    app.step();

    // Bag position 1 is the plain piece. Its unreadable tier 1 value counts as 0, so the walk
    // stops at the first tier and no bonus is shown.
    layer = open(1, nullptr);
    EXPECT_EQ(layer->total(), 0);
    EXPECT_FALSE(shown(layer, "xue_text"));
    EXPECT_TRUE(shown(layer, "Panel_xue1"));
    EXPECT_FALSE(shown(layer, "Panel_xue2"));
    line =
        dynamic_cast<moraui::BattleLabel*>(layer->findDeep("Best_Lines")->getChildren()[0].get());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->getExtraText(), "");
}

// The card's refining button, in both of its modes: the screen goes on the host, the card
// closes, and the requests carry the piece's own server id, never its bag position.
TEST_F(SmeltingLayerTest, TheCardOpensItForItsOwnPiece) {
    namespace Mode = mora::EquipTipsMode;
    namespace Slot = mora::WearRegion;
    Json best = piece(4, 2030);
    best["bestAttrs"] = Json::array({{{"name", "幸运"}, {"value", 10}}});
    // Ids and positions differ on purpose: bag position 1 holds id 4 and the worn weapon has id
    // 42. A request built from the position would carry 1 and fail the comparison.
    hold(1, 60, {piece(3, 2030), best}, {piece(42, 2030, Slot::WEAPON)});
    apply({FS::change("roleMerge", {{"gold", 5000}}),
           FS::change("tools", Json::array({{{"toolsId", 1022}, {"quantity", 50}}}))});

    // These are the base fixture's open and tap, working on the equipment card; the refining
    // screen is then looked for on the host.
    tap(open(1, Slot::NOTHING, Mode::Package), "Smelting_Button");
    EXPECT_EQ(openCard(), nullptr);
    auto* bag = engine::test::childOf<SmeltingLayer>(host.get());
    ASSERT_TRUE(bag);
    tap(bag, "DoSmelting_Button");
    ASSERT_TRUE(server.lastRequest("setEquipSmeltingChange"));
    EXPECT_EQ(server.lastRequest("setEquipSmeltingChange")->args, (Json{{"serverId", 4}}));
    // The answer rerolled the piece in place and took the stones.
    best["bestAttrs"] = Json::array({{{"name", "暴击"}, {"value", 30}}});
    // The piece and the stone count change before the event is raised, so the redraw it causes
    // finds the new attribute and 49 stones.
    apply({FS::change("equipMerge", Json::array({best})),
           FS::change("toolsMerge", Json::array({{{"toolsId", 1022}, {"quantity", 49}}}))},
          {FS::event("Smelting_Change")});
    EXPECT_EQ(tips().back(), "洗练成功");
    EXPECT_EQ(text(bag, "ChangeStone_Number"), "49");
    // The line is fetched after the answer, since a redraw may replace the lines and a pointer
    // taken earlier could be stale.
    auto* line =
        dynamic_cast<moraui::BattleLabel*>(bag->findDeep("Best_Lines")->getChildren()[0].get());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->getValueText(), "  +30  ");
    tap(bag, "Back_Button");
    EXPECT_FALSE(engine::test::childOf<SmeltingLayer>(host.get()));

    // The worn mode finds its piece by slot, not by bag position, and must still send that piece's
    // own id. The 5000 gold set above covers tier 1's price of 2400.
    tap(open(0, Slot::WEAPON, Mode::Wear), "Smelting_Button");
    auto* worn = engine::test::childOf<SmeltingLayer>(host.get());
    ASSERT_TRUE(worn);
    tap(worn, "Smelting_Btn1");
    ASSERT_TRUE(server.lastRequest("setEquipSmeltingUp"));
    EXPECT_EQ(server.lastRequest("setEquipSmeltingUp")->args,
              (Json{{"serverId", 42}, {"tier", 1}}));
}

}  // namespace
}  // namespace equiptest

// The strengthen screen, the rank-up screen and the luck pop-up through real touches, opened
// the way players open them (the equipment card's buttons, the character screen's luck
// button): the costs and what is held, the order of the refusals, the flash on the fake
// clock, the nodes at each level, the materials and the oils, and what went to the server.
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "src/game/effect/Effect.h"
#include "src/game/strengthen/EquipUpgradeLayer.h"
#include "src/game/strengthen/LuckUseLayer.h"
#include "src/game/strengthen/StrengthenLayer.h"
#include "tests/client/RoleViewFixture.h"
#include "tests/support/ChildOf.h"

namespace equiptest {
namespace {

using engine::test::childOf;
using Strings = std::vector<std::string>;
namespace Mode = mora::EquipTipsMode;

// 龙鳞剑: a level-40 warrior sword of quality 2. 魔龙剑: level 30, quality 3, ranks up to 麒麟剑
// for 5 升阶神石 (1023) and 10 玄晶矿石 (1019). 鸿蒙剑 is the top rank.
constexpr int kArtifactSword = 2411;
constexpr int kRankUpSword = 2711;
constexpr int kTopRankSword = 2911;
constexpr int kWhiteSword = 2011;  // level 1, quality 1

// An item left out of the list counts as none held: the luck pop-up shows 0 for 1027 when only
// 1026 is passed. With no pairs at all the result is an empty array, not null, because out starts
// as one.
Json stacks(std::initializer_list<std::pair<int, int>> held) {
    Json out = Json::array();
    for (const auto& [id, count] : held) out.push_back({{"toolsId", id}, {"quantity", count}});
    return out;
}

// Also the base of the rank-up and luck fixtures below, which share stacks and the stepping style
// but open their own layers.
class StrengthenScreensTest : public RoleViewFixture {
protected:
    // Replaces the whole role: the gold, an empty bag and one worn piece with server id 1, the id
    // the request checks expect. Call it before openStrengthen, since the screen is reached
    // through that piece's card.
    void wearing(int templateId, int strengthen, const Json& tools, int gold) {
        hold(role({{"gold", gold}}), {}, {piece(1, templateId, 1, strengthen)});
        apply({FS::change("tools", tools)});
    }
    // The strengthen screen, opened from the worn sword's card.
    mora::StrengthenLayer* openStrengthen() {
        // The card has to close itself as it hands over, so openCard must find nothing before the
        // new layer is looked up under the host.
        tap(open(0, 1, Mode::Wear), "Right_Button");
        EXPECT_EQ(openCard(), nullptr);
        screen = childOf<mora::StrengthenLayer>(host.get());
        // EXPECT rather than ASSERT because a fatal gtest assertion can only stand in a function
        // that returns void. A failure here therefore goes on with a null screen.
        EXPECT_TRUE(screen);
        return screen;
    }
    // Returns void so that ASSERT can be used, but a failed ASSERT leaves only this helper and not
    // the test that called it.
    void tapScreen(const std::string& name) {
        ASSERT_TRUE(app.tapIn(screen, name)) << name;
        app.step();
    }
    std::string text(const std::string& name) const { return textIn(screen, name); }
    // The Before, After and Ultimate nodes hold children with the same names, such as Color_Sprite
    // and Level_Label, so the search starts inside the named node.
    std::string under(const char* node, const char* name) const {
        return textIn(screen->findDeep(node), name);
    }
    // Counts since the last clearRequests, or since the start of a test that never clears.
    size_t strengthens() const { return server.requestsOf("setEquipStrengthen").size(); }
    // Plays the server's answer to a press: the piece, the stacks and the gold change together
    // with the Strengthen_Update event. It rebuilds the piece as kArtifactSword with server id 1,
    // so use it only in tests that wear that sword.
    void strengthened(int level, const Json& tools, int gold) {
        apply({FS::change("equipMerge", Json::array({piece(1, kArtifactSword, 1, level)})),
               FS::change("tools", tools), FS::change("roleMerge", {{"gold", gold}})},
              {FS::event("Strengthen_Update")});
        app.step();
    }
    bool effectShown() const { return screen->findDeep("Panel_Effect")->isVisible(); }
    // The star decoration an icon plays, "" for none.
    static std::string stars(engine::Node* icon) {
        // Looks at direct children only and skips tagged effects whose frame is not a star. The
        // name is cut to five characters so that the result, "star3" for example, does not depend
        // on which frame of the animation is showing.
        for (const auto& child : icon->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(child.get());
            if (!s || child->getTag() != mora::kEquipEffectTag) continue;
            const std::string frame = s->getDisplayFrameName();
            if (frame.rfind("star", 0) == 0) return frame.substr(0, 5);
        }
        return "";
    }

    // Borrowed from the node tree, not owned. It goes stale once the screen closes, until
    // openStrengthen sets it again.
    mora::StrengthenLayer* screen = nullptr;
};

TEST_F(StrengthenScreensTest, TheScreenShowsTheCostsWhatIsHeldAndTheThreeNodes) {
    wearing(kArtifactSword, 0, stacks({{1020, 35}, {1021, 80}}), 12345);
    openStrengthen();
    EXPECT_EQ(text("Before_Position"), "武器");
    EXPECT_EQ(text("After_Job"), "战士");
    EXPECT_EQ(text("strengthen_add_title"), "本次主属性+5%");
    // The row's figures are per level of the piece: 1000 gold and 2 stones, times the sword's
    // level 40, give the totals of 40000 and 80 below.
    EXPECT_EQ(text("Money_Label"), "1000");
    EXPECT_EQ(text("Stone_Label"), "2");
    // The cost comes first and the amount held second, so 80/35 means 80 wanted and 35 held. The
    // stone is 1020 and the protect stone 1021; their unequal stacks would show a swap of the two.
    EXPECT_EQ(text("stone"), "80/35");
    EXPECT_EQ(text("gold"), "40000/12345");
    EXPECT_EQ(text("tian_gong"), "40/80");
    EXPECT_EQ(text("MoneyCur_Label"), "(当前拥有:          12345 )");
    EXPECT_EQ(text("StoneCur_Label"), "(当前拥有:          35 )");
    EXPECT_EQ(text("ProtectCur_Label"), "(当前拥有:          80 )");
    EXPECT_FALSE(effectShown());
    // Level 0 shows +0, where the card shows the bare name; the top node carries the prefix.
    EXPECT_EQ(under("Before_Node", "Before_Name"), "龙鳞剑+0");
    EXPECT_EQ(under("After_Node", "After_Name"), "龙鳞剑+1");
    EXPECT_EQ(under("Ultimate_Node", "Ultimate_Name"), "【圣】龙鳞剑+20");
    EXPECT_EQ(under("Before_Node", "Level_Label"), "Lv 40");
    EXPECT_EQ(frameIn(screen->findDeep("Before_Node"), "Equip_Sprite"), "411.png");
    EXPECT_EQ(frameIn(screen->findDeep("Before_Node"), "Color_Sprite"), "06.png");
    // The frame name alone would also match on a hidden sprite, so visibility is tested apart.
    EXPECT_TRUE(screen->findDeep("Before_Node")->findDeep("Equip_Sprite")->isVisible());

    // A white piece keeps its own colour and never takes the prefix.
    screen->close();
    // The first screen had to close before this point: openStrengthen finds its layer by type, and
    // two of them under the host would be ambiguous.
    wearing(kWhiteSword, 0, stacks({}), 0);
    openStrengthen();
    EXPECT_EQ(under("Ultimate_Node", "Ultimate_Name"), "新手剑+20");
    EXPECT_EQ(frameIn(screen->findDeep("Ultimate_Node"), "Color_Sprite"), "01.png");
}

TEST_F(StrengthenScreensTest, ThePressTestsProtectStonesFirstAloneAndSendsWhatTheBoxSays) {
    // At level 0 a press costs 40 protect stones, 80 strengthen stones and 40000 gold, and each
    // shortage is one below its bound. The case with 39, 79 and 0 lacks all three yet names only
    // the protect stones, so the first refusal ends the press. Protect stones are wanted even with
    // the box unticked; the tick changes only what is sent.
    struct Case {
        const char* what;
        int protects, stones, gold;
        bool ticked;
        const char* tip;  // none: sent
    } cases[] = {
        {"all held, unticked", 40, 80, 40000, false, nullptr},
        {"all held, ticked", 40, 80, 40000, true, nullptr},
        {"one protect stone short, unticked", 39, 80, 40000, false, "天工神石不足"},
        {"both stones short", 39, 79, 0, false, "天工神石不足"},
        {"strengthen stones short", 40, 79, 0, true, "黑铁矿石不足"},
        {"gold short", 40, 80, 39999, false, "金币不足"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the sends of earlier cases would add up and the counts of 0 and 1 below
        // would fail.
        server.clearRequests();
        wearing(kArtifactSword, 0, stacks({{1021, c.protects}, {1020, c.stones}}), c.gold);
        openStrengthen();
        if (c.ticked) tapScreen("Protect_Check");
        // Tips pile up over the cases, so the test compares with the number before the press; one
        // more means that a single refusal spoke.
        const size_t before = tips().size();
        tapScreen("Strengthen_Button");
        if (c.tip) {
            EXPECT_EQ(strengthens(), 0u);
            EXPECT_EQ(tips().size(), before + 1);
            EXPECT_EQ(tips().back(), c.tip);
            EXPECT_FALSE(effectShown());
        } else {
            ASSERT_EQ(strengthens(), 1u);
            // The box travels as the number 1 or 0, not as a boolean.
            EXPECT_EQ(server.requestsOf("setEquipStrengthen")[0].args,
                      (Json{{"serverId", 1}, {"protect", c.ticked ? 1 : 0}}));
            EXPECT_TRUE(effectShown());
        }
        // Each case needs a new screen, because the unticked cases rely on the box starting clear.
        screen->close();
        app.step();
    }
}

TEST_F(StrengthenScreensTest, TheFlashPlaysSixteenFramesOnceAndEachPressSendsAgain) {
    // The stock is large enough for two presses in a row, and nothing is spent in the store until
    // an answer arrives.
    wearing(kArtifactSword, 3, stacks({{1021, 999}, {1020, 999}}), 999999);
    openStrengthen();
    tapScreen("Strengthen_Button");
    auto* flash = dynamic_cast<engine::Sprite*>(screen->findDeep("Strengthen_Effect"));
    ASSERT_TRUE(flash);
    EXPECT_TRUE(effectShown());
    // Each frame lasts 0.08 s, so 8 × 0.08 = 0.64 s moves the flash eight frames on from the
    // first, to frame 09.
    app.advance(0.08 * 8);
    EXPECT_TRUE(effectShown());
    EXPECT_EQ(flash->getDisplayFrameName(), "strengthen_09.png");
    // Before any answer another press sends again and starts the flash over.
    tapScreen("Strengthen_Button");
    EXPECT_EQ(strengthens(), 2u);
    // Fifteen frames after a restart is frame 16, the last. Had the second press not started over,
    // 8 + 15 = 23 frames would have run past the end and the panel would be hidden.
    app.advance(0.08 * 15);
    EXPECT_EQ(flash->getDisplayFrameName(), "strengthen_16.png");
    // Longer than the 0.08 s the last frame still has, so the flash ends and its panel hides.
    app.advance(0.2);
    EXPECT_FALSE(effectShown());
    // Back removes the screen and its listener: a late answer reaches nothing.
    tapScreen("Back_Button");
    EXPECT_EQ(childOf<mora::StrengthenLayer>(host.get()), nullptr);
    // Nothing is asserted after this: the test is that the event can be dispatched with the layer
    // gone. The screen pointer is stale here and must not be read.
    strengthened(4, stacks({}), 0);
}

TEST_F(StrengthenScreensTest, AnUpdateRedrawsFromTheStoreAndTheNodesOnlyWhenTheLevelMoved) {
    wearing(kArtifactSword, 14, stacks({{1021, 900}, {1020, 900}}), 900000);
    openStrengthen();
    // The next node of a quality-2 piece at 14 carries the prefix and +15, and already plays
    // the stars of 15.
    EXPECT_EQ(under("After_Node", "After_Name"), "【圣】龙鳞剑+15");
    EXPECT_EQ(stars(screen->findDeep("After_Node")->findDeep("Equip_Sprite")), "star3");
    // The star changes between 14 and 15: the current node still plays star2 while the next one
    // already plays star3.
    EXPECT_EQ(stars(screen->findDeep("Before_Node")->findDeep("Equip_Sprite")), "star2");

    // Same level: the counts follow, the nodes stay as drawn.
    auto* afterName = dynamic_cast<engine::ui::Text*>(screen->findDeep("After_Name"));
    // A marker that no redraw would write. If it survives the update, the node was left alone; the
    // level change further down must overwrite it.
    afterName->setString("drawn");
    strengthened(14, stacks({{1021, 300}, {1020, 200}}), 5000);
    EXPECT_EQ(text("StoneCur_Label"), "(当前拥有:          200 )");
    EXPECT_EQ(text("tian_gong"), "600/300");
    EXPECT_EQ(afterName->getString(), "drawn");

    // The level moved: every node again.
    strengthened(15, stacks({{1021, 300}, {1020, 200}}), 5000);
    EXPECT_EQ(under("Before_Node", "Before_Name"), "【圣】龙鳞剑+15");
    EXPECT_EQ(under("After_Node", "After_Name"), "【圣】龙鳞剑+16");
    // The cost now comes from the row of level 15: 17 stones for each of the sword's 40 levels
    // make 680.
    EXPECT_EQ(text("stone"), "680/200");
    EXPECT_EQ(text("strengthen_add_title"), "本次主属性+10%");
}

TEST_F(StrengthenScreensTest, AtTheTopOnlyTheNextNameEmptiesItsPreviewDoesNothingAndThePressSends) {
    // Opens at 19 so that the next node has been drawn once as +20; the update then moves the
    // piece to the top while the screen is open.
    wearing(kArtifactSword, 19, stacks({{1021, 9999}, {1020, 9999}}), 9999999);
    openStrengthen();
    strengthened(20, stacks({{1021, 9999}, {1020, 9999}}), 9999999);
    EXPECT_EQ(under("After_Node", "After_Name"), "");
    // The node keeps what it showed.
    EXPECT_EQ(frameIn(screen->findDeep("After_Node"), "Equip_Sprite"), "411.png");
    // Level 20 has no row: the gain and the row's costs are empty.
    EXPECT_EQ(text("strengthen_add_title"), "");
    EXPECT_EQ(text("Money_Label"), "");
    EXPECT_EQ(text("Stone_Label"), "");
    tapScreen("After_Button");
    EXPECT_EQ(childOf<mora::EquipTipsLayer>(screen), nullptr);
    tapScreen("Strengthen_Button");
    // The only press of the test. With no row for level 20 no cost stands in its way, so the
    // request goes out.
    EXPECT_EQ(strengthens(), 1u);
}

TEST_F(StrengthenScreensTest, PreviewsOpenTheShownOnlyCardAtTheirLevels) {
    // Nothing is held and there is no gold: previews do not depend on being able to pay.
    wearing(kArtifactSword, 14, stacks({}), 0);
    openStrengthen();
    struct Case {
        const char* button;
        const char* name;
    } cases[] = {{"Before_Button", "龙鳞剑+14"},
                 {"After_Button", "【圣】龙鳞剑+15"},
                 {"Ultimate_Button", "【圣】龙鳞剑+20"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        tapScreen(c.button);
        // The preview card is a child of the strengthen screen itself, not of the host as that
        // screen is.
        mora::EquipTipsLayer* card = childOf<mora::EquipTipsLayer>(screen);
        ASSERT_TRUE(card);
        EXPECT_EQ(textIn(card, "EquipName_Label"), c.name);
        EXPECT_TRUE(card->findDeep("Close_Button")->isVisible());
        EXPECT_FALSE(card->findDeep("Left_Button")->isVisible());
        // The card must go before the next case, or childOf could return the old card and its name
        // would be compared with the wrong level.
        app.tapIn(card, "Close_Button");
        app.step();
    }
}

class UpgradeScreenTest : public StrengthenScreensTest {
protected:
    mora::EquipUpgradeLayer* openUpgrade(int templateId, const Json& tools) {
        // The piece lies in the bag, not on the body, and has server id 5, which the sent request
        // must carry.
        hold(role(), {piece(5, templateId)});
        apply({FS::change("tools", tools)});
        tap(open(0, -1, Mode::Package), "Left_Button");
        upgrade = childOf<mora::EquipUpgradeLayer>(host.get());
        EXPECT_TRUE(upgrade);
        return upgrade;
    }
    bool rowShown(int i) const {
        return upgrade->findDeep("Panel_" + std::to_string(i))->isVisible();
    }
    // Sure closes the layer whether the request was sent or refused, so upgrade is stale
    // afterwards and another try needs openUpgrade again.
    void sure() {
        ASSERT_TRUE(app.tapIn(upgrade, "Sure_Button"));
        app.step();
        EXPECT_EQ(childOf<mora::EquipUpgradeLayer>(host.get()), nullptr);
    }
    size_t upgrades() const { return server.requestsOf("equipmentUpGrade").size(); }

    mora::EquipUpgradeLayer* upgrade = nullptr;
};

TEST_F(UpgradeScreenTest, TheMaterialsShowWithTheirCountsAndOneHeldSends) {
    // The first material is held at exactly 5 of 5 and the second at only 3 of 10, so the send
    // below shows that the screen does not ask for both.
    openUpgrade(kRankUpSword, stacks({{1023, 5}, {1019, 3}}));
    EXPECT_FALSE(upgrade->findDeep("Text_over")->isVisible());
    EXPECT_EQ(textIn(upgrade, "Text_need1"), "升阶神石 X 5");
    EXPECT_EQ(textIn(upgrade, "Text_have1"), "X 5");
    EXPECT_EQ(textIn(upgrade, "Text_need2"), "玄晶矿石 X 10");
    EXPECT_EQ(textIn(upgrade, "Text_have2"), "X 3");
    EXPECT_TRUE(rowShown(1));
    EXPECT_TRUE(rowShown(2));
    EXPECT_FALSE(rowShown(3));
    engine::Node* cell = upgrade->findDeep("Panel_have1")->getChildren().at(0).get();
    EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(cell)->isTouchEnabled());
    EXPECT_EQ(frameIn(cell, "Item_Sprite"), "1023.png");
    EXPECT_EQ(frameIn(cell, "Color_Sprite"), "04.png");
    // The cell's own number is a single space, since the count stands beside it in Text_have1.
    EXPECT_EQ(textIn(cell, "Number_Label"), " ");
    EXPECT_FALSE(cell->findDeep("boss_tips_probability_1")->isVisible());
    // The first material held in exactly its count is enough for the screen.
    sure();
    ASSERT_EQ(upgrades(), 1u);
    EXPECT_EQ(server.requestsOf("equipmentUpGrade")[0].args, (Json{{"serverId", 5}}));
}

TEST_F(UpgradeScreenTest, NothingHeldInItsCountOrTheTopRankTipsAndSendsNothing) {
    // Both materials are one short: 4 of 5 and 9 of 10.
    openUpgrade(kRankUpSword, stacks({{1023, 4}, {1019, 9}}));
    sure();
    EXPECT_EQ(tips().back(), "进阶材料不足");

    // Plenty of stones are held, so the refusal can only come from the rank and not from the
    // materials.
    openUpgrade(kTopRankSword, stacks({{1023, 99}}));
    EXPECT_TRUE(upgrade->findDeep("Text_over")->isVisible());
    EXPECT_FALSE(rowShown(1));
    sure();
    EXPECT_EQ(tips().back(), "已经达到最高阶级");
    EXPECT_EQ(upgrades(), 0u);

    openUpgrade(kRankUpSword, stacks({}));
    ASSERT_TRUE(app.tapIn(upgrade, "Cancel_Button"));
    app.step();
    EXPECT_EQ(childOf<mora::EquipUpgradeLayer>(host.get()), nullptr);
    EXPECT_EQ(upgrades(), 0u);
}

TEST(EquipUpgradeList, ThreeMaterialsAtMostAndNoneThatWantsNothing) {
    using mora::AwardEntry;
    // Entries are split by commas and read as type#id|count, so 1#1023|5 gives {1, 1023, 5}. Past
    // three, the rest are dropped. In the last case a count of 0, an unreadable x and an id too
    // large for 32 bits are each skipped without ending the list, and the entry after them is
    // still read.
    struct Case {
        const char* counts;
        std::vector<AwardEntry> materials;
    } cases[] = {
        {"", {}},
        {"0", {}},
        {"1#1023|5,1#1019|10", {{1, 1023, 5}, {1, 1019, 10}}},
        {"1#1023|5", {{1, 1023, 5}}},
        {"1#1|1,1#2|2,1#3|3,1#4|4,1#5|5", {{1, 1, 1}, {1, 2, 2}, {1, 3, 3}}},
        {"1#1023|0,x,1#9999999999|1,2#2711|1", {{2, 2711, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mora::EquipUpgradeLayer::getEquipUpgradeList(c.counts), c.materials) << c.counts;
}

class LuckPopupTest : public StrengthenScreensTest {
protected:
    mora::LuckUseLayer* openLuck(const Json& tools) {
        hold(role(), {});
        apply({FS::change("tools", tools)});
        openView();
        tapView("Luck_Button");
        // The pop-up hangs under the character view, not under the host. It has a Luck_Button of
        // its own, so taps on the oils go through tapLuck, which searches only the pop-up.
        luck = childOf<mora::LuckUseLayer>(view);
        EXPECT_TRUE(luck);
        return luck;
    }
    void tapLuck(const std::string& name) {
        ASSERT_TRUE(app.tapIn(luck, name)) << name;
        app.step();
    }
    bool selected(const char* button) const {
        return luck->findDeep(button)->findDeep("Select_Sprite")->isVisible();
    }
    // Plays the server's answer: the outcome, the remaining oils and the new luck value are in the
    // store together with the event that makes the pop-up read them.
    void used(int state, int luckValue, const Json& tools) {
        apply({FS::change("useLuckState", state), FS::change("tools", tools),
               FS::change("roleMerge", {{"luck", luckValue}})},
              {FS::event("Use_Add_Luck")});
        app.step();
    }

    mora::LuckUseLayer* luck = nullptr;
};

TEST_F(LuckPopupTest, TheOilsShowFromTheirRowsAndNoneIsChosenAtFirst) {
    openLuck(stacks({{1026, 4}}));
    // The 7 is the luck of the fixture's default role.
    EXPECT_EQ(textIn(luck, "Luck_Label"), "幸运值：7");
    engine::Node* oil = luck->findDeep("Luck_Button");
    engine::Node* super = luck->findDeep("SuperLuck_Button");
    EXPECT_EQ(textIn(oil, "Name_Label"), "祝福油");
    EXPECT_EQ(textIn(oil, "Number_Label"), "4");
    EXPECT_EQ(frameIn(oil, "Color_Sprite"), "03.png");
    EXPECT_EQ(frameIn(super, "Item_Sprite"), "1027.png");
    EXPECT_EQ(textIn(super, "Name_Label"), "超级祝福油");
    EXPECT_EQ(textIn(super, "Number_Label"), "0");
    EXPECT_FALSE(selected("Luck_Button"));
    EXPECT_FALSE(selected("SuperLuck_Button"));

    tapLuck("Use_Button");
    EXPECT_EQ(tips().back(), "请先选择一种祝福油");
    EXPECT_TRUE(server.requestsOf("useAddLuck").empty());

    // Choosing one oil has to clear the other, so the second is tapped first and then the first.
    tapLuck("SuperLuck_Button");
    EXPECT_TRUE(selected("SuperLuck_Button"));
    tapLuck("Luck_Button");
    EXPECT_TRUE(selected("Luck_Button"));
    EXPECT_FALSE(selected("SuperLuck_Button"));
}

TEST_F(LuckPopupTest, EachUseSendsWithoutACountTestAndEachAnswerTipsAndRedraws) {
    // No oil is held, yet both presses send. The second request still names 1027, so the choice
    // outlives a use.
    openLuck(stacks({}));
    tapLuck("SuperLuck_Button");
    tapLuck("Use_Button");
    tapLuck("Use_Button");
    ASSERT_EQ(server.requestsOf("useAddLuck").size(), 2u);
    EXPECT_EQ(server.requestsOf("useAddLuck")[1].args, (Json{{"toolsId", 1027}}));

    // Only 1, -1 and 0 have a tip. State 5 stays silent but must still redraw the luck and the
    // count.
    struct Answer {
        int state, luckValue;
        const char* tip;  // none: no tip
    } answers[] = {{1, 8, "恭喜你，幸运值+1"},
                   {-1, 7, "很遗憾，幸运值-1"},
                   {0, 7, "幸运值不变"},
                   {5, 9, nullptr}};
    int oils = 6;
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.state);
        const size_t before = tips().size();
        // The decrement happens before the answer is applied, so the count checked below is the
        // one just sent: 5, 4, 3 and then 2.
        used(a.state, a.luckValue, stacks({{1026, --oils}}));
        EXPECT_EQ(tips().size(), before + (a.tip ? 1 : 0));
        if (a.tip) {
            EXPECT_EQ(tips().back(), a.tip);
        }
        EXPECT_EQ(textIn(luck, "Luck_Label"), "幸运值：" + std::to_string(a.luckValue));
        EXPECT_EQ(textIn(luck->findDeep("Luck_Button"), "Number_Label"), std::to_string(oils));
    }
    EXPECT_EQ(childOf<mora::LuckUseLayer>(view), luck);

    tapLuck("Close_Button");
    EXPECT_EQ(childOf<mora::LuckUseLayer>(view), nullptr);
    const size_t before = tips().size();
    // State 1 raised a tip while the pop-up was open; with it closed the same answer must add
    // none.
    used(1, 8, stacks({}));
    EXPECT_EQ(tips().size(), before);
}

}  // namespace
}  // namespace equiptest

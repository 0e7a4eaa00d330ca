// The soul card through real touches: the header, the attribute list's lines in every mode
// (engraving in whole numbers, properties in their shortest form, spirit rows locked by
// level, the layout 30 apart), the buttons of each mode, wearing and taking off calling back
// the host, rebuilding through its dialog, resolving at once, degree raising at the top, and
// the two answers that close the card.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RichText.h"
#include "src/game/soul/SoulDegreeRaising.h"
#include "src/game/soul/SoulSwallowLayer.h"
#include "src/game/soul/SoulUpgradeLayer.h"
#include "src/tips/TipsBoxLayer.h"
#include "tests/client/SoulViewFixture.h"

namespace equiptest {
namespace {

namespace Mode = mora::SoulTipsMode;
using Strings = std::vector<std::string>;

class SoulTipsLayerTest : public SoulViewFixture {
protected:
    // Equipment with the figures the engraving cases need, found before the built-in table.
    void holdTestEquipment() {
        std::filesystem::create_directories(app.tempDir() + "/res/config");
        auto row = [](int id, int region, int hp, int pMin, int pMax, int dMin, int dMax) {
            return Json{{"id", id},
                        {"name", "测试"},
                        {"description", ""},
                        {"color", 1},
                        {"quality", 1},
                        {"level", 1},
                        {"occupation", 0},
                        {"region", region},
                        {"power", 1},
                        {"hp", hp},
                        {"mp", 0},
                        {"price", 1},
                        {"pAttackMin", pMin},
                        {"pAttackMax", pMax},
                        {"mAttackMin", 0},
                        {"mAttackMax", 0},
                        {"tAttackMin", 0},
                        {"tAttackMax", 0},
                        {"pDefenceMin", dMin},
                        {"pDefenceMax", dMax},
                        {"mDefenceMin", 0},
                        {"mDefenceMax", 0},
                        {"tDefenceMin", 0},
                        {"tDefenceMax", 0}};
        };
        std::ofstream(app.tempDir() + "/res/config/equipment.json")
            << Json::array({row(901, 1, 1000, 0, 12, 0, 0), row(902, 3, 100, 0, 0, 0, 10)}).dump();
        engine::FileUtils::getInstance()->setSearchPaths({app.tempDir() + "/", "res/"});
    }
    std::vector<std::string> sent(const std::string& op) const {
        std::vector<std::string> out;
        for (const auto& r : server.requestsOf(op)) out.push_back(r.args.dump());
        return out;
    }
};

TEST_F(SoulTipsLayerTest, PreviewShowsTheKindWithNothingEngravedOrKnownAndOnlyCloses) {
    auto entry = mora::soulHandler->getSoulInXmlForId(803);
    ASSERT_TRUE(entry);
    auto* card = openSoulCard(*entry, Mode::Preview);
    EXPECT_EQ(frameIn(card, "Equip_Sprite"), "803.png");
    EXPECT_EQ(frameIn(card, "Color_Sprite"), "03.png");
    EXPECT_EQ(textIn(card, "EquipName_Label"), "牛魔霸主");
    EXPECT_EQ(textIn(card, "Job_Label"), "阶位：3阶");
    EXPECT_EQ(textIn(card, "Grade_Label"), "3");
    EXPECT_EQ(lines(card),
              (Strings{"灵魂铭刻：铭刻16%装备属性", "当前等级：1/30  经验值：0%",
                       "等级加成：铭刻属性+0%", "引魂加成：通灵属性+0%", "【铭刻属性】", "未装备",
                       "【定魂属性】", "未知", "【通灵属性】", "未知"}));
    for (const char* hidden : {"Left_Button", "Right_Button", "RightUp_Button"})
        EXPECT_FALSE(card->findDeep(hidden)->isVisible()) << hidden;
    ASSERT_TRUE(card->findDeep("Close_Button")->isVisible());
    tapCard(card, "Close_Button");
    EXPECT_FALSE(soulCard());
    EXPECT_TRUE(soulHost->calls.empty());

    openSoulCard(*entry, Mode::Preview);
    tapCard(soulCard(), "Back_Button");
    EXPECT_FALSE(soulCard());
}

TEST_F(SoulTipsLayerTest, EngravingIsInWholeNumbersFromTheSlotsPieceInWornAndOthersOnly) {
    holdTestEquipment();
    hold(role(), {}, {piece(1, 901, 1), piece(2, 902, 3)});
    // 801 engraves 5 %; level 20 adds 2 %: r = 0.07.
    holdSouls({soulOf(30, 801, 0, 20)}, {soulOf(31, 801, 1, 20), soulOf(32, 801, 3, 20)});
    apply({FS::change("playerData",
                      {{"roleId", 8}, {"wearEquip", Json::array({piece(5, 902, 1)})}})});
    struct Case {
        const char* what;
        int serverId, mode, slot, whose;
        Strings engraved;
    } cases[] = {
        {"life 1000 and attack 0-12", 31, Mode::Worn, 1, 0, {"生命：70", "物理攻击：0-1"}},
        // 100 x 0.07 in floating point rounds up to 8; a defence of minimum 0 shows nothing.
        {"life 100", 32, Mode::Worn, 3, 0, {"生命：7"}},
        {"not worn, though a slot is chosen", 30, Mode::NotWorn, 1, 0, {"未装备"}},
        {"the viewed player's piece", 31, Mode::Others, 1, mora::PlayerType::ENEMY, {"生命：7"}},
        {"the own sheet's piece",
         31,
         Mode::Others,
         1,
         mora::PlayerType::SELF,
         {"生命：70", "物理攻击：0-1"}},
        {"an empty slot", 31, Mode::Worn, 5, 0, {"未装备"}},
        {"the bag", 30, Mode::Package, mora::WearRegion::NOTHING, 0, {"未装备"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* card = openSoulCard(entryOf(c.serverId), c.mode, c.slot, c.whose);
        EXPECT_EQ(section(card, "【铭刻属性】"), c.engraved);
        card->clear();
        app.step();
    }
}

TEST_F(SoulTipsLayerTest, HeaderAndTheFigureLinesFollowTheSoul) {
    struct Case {
        const char* what;
        Json soul;
        const char* name;
        Strings figures;
    } cases[] = {
        {"40 of the 160 the next level needs",
         soulOf(40, 801, 0, 3, 40, 0),
         "狮龙王",
         {"灵魂铭刻：铭刻5%装备属性", "当前等级：3/10  经验值：25%", "等级加成：铭刻属性+0%",
          "引魂加成：通灵属性+0%"}},
        // Guide grade 4 of tier 1: power 2000.
        {"guide grade 4",
         soulOf(41, 801, 0, 25, 10, 4),
         "狮龙王+4",
         {"灵魂铭刻：铭刻5%装备属性", "当前等级：25/10  经验值：0%", "等级加成：铭刻属性+2%",
          "引魂加成：通灵属性+20%"}},
        // The top level needs nothing more.
        {"level 60",
         soulOf(42, 806, 0, 60, 500, 0),
         "【神】混沌第一王",
         {"灵魂铭刻：铭刻40%装备属性", "当前等级：60/60  经验值：100%", "等级加成：铭刻属性+6%",
          "引魂加成：通灵属性+0%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        holdSouls({c.soul});
        auto* card = openSoulCard(entryOf(c.soul["serverId"]), Mode::Package);
        EXPECT_EQ(textIn(card, "EquipName_Label"), c.name);
        EXPECT_EQ(textIn(card, "Level_Label"), "Lv" + std::to_string(c.soul["level"].get<int>()));
        const Strings all = lines(card);
        EXPECT_EQ(Strings(all.begin(), all.begin() + 4), c.figures);
        card->clear();
        app.step();
    }
}

TEST_F(SoulTipsLayerTest, PropertiesInTheirShortestFormAndSpiritRowsLockedByLevel) {
    struct Case {
        const char* what;
        Json soul;
        Strings random, spirit;
    } cases[] = {
        {"accuracy and stun; level 25 with rows 1 to 4",
         soulOf(
             50, 801, 0, 25, 0, 0, Json::array({property(1, 3), property(5, 250)}),
             Json::array({property(1, 150), property(2, 100), property(3, 100), property(4, 100)})),
         {"准确+3", "眩晕+2.5%"},
         {"生命+1.5%", "法力+1%", "未领悟(lv.30领悟)", "未领悟(lv.40领悟)"}},
        {"power 2000 adds its share",
         soulOf(51, 801, 0, 25, 0, 4, Json::array(), Json::array({property(1, 150)})),
         {},
         {"生命+1.5%(+0.3%)"}},
        // Position 3 empty: its row shows nothing, and position 4 still waits for level 40.
        {"an empty position 3",
         soulOf(
             52, 801, 0, 39, 0, 0, Json::array(),
             Json::array({property(1, 100), property(2, 100), property(9, 5), property(4, 100)})),
         {},
         {"生命+1%", "法力+1%", "未领悟(lv.40领悟)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        holdSouls({c.soul});
        auto* card = openSoulCard(entryOf(c.soul["serverId"]), Mode::Package);
        EXPECT_EQ(section(card, "【定魂属性】"), c.random);
        EXPECT_EQ(section(card, "【通灵属性】"), c.spirit);
        card->clear();
        app.step();
    }
}

TEST_F(SoulTipsLayerTest, LinesStand30ApartAndPlainOnesWrapInsideTheScrollArea) {
    holdSouls({soulOf(60, 801, 0, 25, 0, 0, Json::array({property(2, 4)}),
                      Json::array({property(1, 100), property(2, 100), property(3, 100)}))});
    auto* card = openSoulCard(entryOf(60), Mode::Package);
    engine::Node* list = attributeList(card);
    ASSERT_TRUE(list);
    const auto& children = list->getChildren();
    const size_t n = children.size();
    ASSERT_EQ(n, 12u);
    EXPECT_FLOAT_EQ(list->getContentSize().height, 30.f * (n + 1));
    EXPECT_FLOAT_EQ(card->dataHeight, 30.f * (n + 1));
    const float width = card->findDeep("Attr_Scroll")->getContentSize().width;
    for (size_t i = 0; i < n; ++i) {
        EXPECT_FLOAT_EQ(children[i]->getPositionY(), 30.f * (n - i)) << i;
        EXPECT_FLOAT_EQ(children[i]->getPositionX(), 0) << i;
        if (auto* text = dynamic_cast<engine::ui::Text*>(children[i].get())) {
            EXPECT_LE(text->getContentSize().width, width - 5) << text->getString();
        }
    }
}

TEST_F(SoulTipsLayerTest, EachModeHasItsButtonsAndTitles) {
    hold(role(), {});
    holdSouls({soulOf(70, 802)}, {soulOf(71, 802, 2)});
    struct Case {
        int mode;
        int serverId;
        bool acts;
        const char *left, *right, *rightUp;
    } cases[] = {
        {Mode::Worn, 71, true, "soul_btnsprite_unwear.png", "soul_btnsprite_upgrade.png",
         "soul_btnsprite_swallow.png"},
        {Mode::NotWorn, 70, true, "equip_wear_title.png", "soul_btnsprite_upgrade.png",
         "soul_btnsprite_swallow.png"},
        {Mode::Package, 70, true, "soul_btnsprite_rebuild.png", "soul_btnsprite_resolve.png",
         "soul_upgrade_btn_title.png"},
        {Mode::Others, 71, false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto* card = openSoulCard(entryOf(c.serverId), c.mode, 2);
        EXPECT_EQ(card->findDeep("Close_Button")->isVisible(), !c.acts);
        for (const char* name : {"Left_Button", "Right_Button", "RightUp_Button"})
            EXPECT_EQ(card->findDeep(name)->isVisible(), c.acts) << name;
        if (c.acts) {
            EXPECT_EQ(frameIn(card->findDeep("Left_Button"), "LeftBtn_Title"), c.left);
            EXPECT_EQ(frameIn(card->findDeep("Right_Button"), "RightBtn_Title"), c.right);
            EXPECT_EQ(frameIn(card->findDeep("RightUp_Button"), "RightBtn_Title"), c.rightUp);
        }
        card->clear();
        app.step();
    }
}

TEST_F(SoulTipsLayerTest, WearAndTakeOffSendRecordCallBackAndClose) {
    hold(role(), {});
    holdSouls({soulOf(80, 801)}, {soulOf(81, 802, 4)});
    auto* card = openSoulCard(entryOf(80), Mode::NotWorn, 6);
    tapCard(card, "Left_Button");
    EXPECT_EQ(sent("soulWear"), (Strings{R"({"serverId":80,"slot":6})"}));
    // In the store at once, before the answer.
    ASSERT_TRUE(mora::GlobalData::getInstance()->getWearSoul(6));
    EXPECT_EQ(mora::GlobalData::getInstance()->getWearSoul(6)->getServerId(), 80);
    EXPECT_EQ(soulHost->calls, (Strings{"wear:80"}));
    EXPECT_FALSE(soulCard());

    card = openSoulCard(entryOf(81), Mode::Worn, 4);
    tapCard(card, "Left_Button");
    EXPECT_EQ(sent("soulUnWear"), (Strings{R"({"serverId":81})"}));
    EXPECT_EQ(soulHost->calls, (Strings{"wear:80", "unwear:4"}));
    EXPECT_FALSE(soulCard());

    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(SoulTipsLayerTest, TheGrowthButtonsOpenTheirScreensOnTheOpenerAndClose) {
    hold(role(), {});
    holdSouls({soulOf(80, 801)}, {soulOf(81, 802, 4)});
    auto* card = openSoulCard(entryOf(81), Mode::Worn, 4);
    tapCard(card, "Right_Button");
    EXPECT_FALSE(soulCard());
    EXPECT_TRUE(engine::test::childOf<mora::SoulUpgradeLayer>(soulHost.get()));

    card = openSoulCard(entryOf(80), Mode::NotWorn, 4);
    tapCard(card, "RightUp_Button");
    EXPECT_FALSE(soulCard());
    EXPECT_TRUE(engine::test::childOf<mora::SoulSwallowLayer>(soulHost.get()));

    card = openSoulCard(entryOf(80), Mode::Package);
    tapCard(card, "RightUp_Button");
    EXPECT_FALSE(soulCard());
    EXPECT_TRUE(engine::test::childOf<mora::SoulDegreeRaising>(soulHost.get()));
    // Opening sends nothing.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(SoulTipsLayerTest, RebuildAsksFirstResolveGoesAtOnceAndTheAnswersClose) {
    hold(role(), {});
    holdSouls({soulOf(90, 801)});
    auto* card = openSoulCard(entryOf(90), Mode::Package);
    tapCard(card, "Left_Button");
    auto* dialog = engine::test::childOf<mora::TipsBoxLayer>(card);
    ASSERT_TRUE(dialog);
    std::vector<Strings> shown;
    for (const auto& line : dialog->findDeep("Msg_Panel")->getChildren()) {
        Strings runs;
        for (const auto& e : dynamic_cast<engine::ui::RichText*>(line.get())->getElements())
            runs.push_back(e.text);
        shown.push_back(runs);
    }
    EXPECT_EQ(shown, (std::vector<Strings>{{"是否花", "50元宝", "重铸天魂"},
                                           {"(重铸后返还80%魂魄精血) "}}));
    EXPECT_TRUE(sent("soulRestartProperty").empty());
    app.tapIn(dialog, "Enter_Button");
    app.step();
    EXPECT_EQ(sent("soulRestartProperty"), (Strings{R"({"serverId":90})"}));
    EXPECT_EQ(soulCard(), card);
    apply({}, {FS::event("Soul_Restart_Property")});
    EXPECT_EQ(tips(), (Strings{"重铸成功"}));
    EXPECT_FALSE(soulCard());

    card = openSoulCard(entryOf(90), Mode::Package);
    tapCard(card, "Right_Button");
    EXPECT_EQ(sent("soulResolve"), (Strings{R"({"serverId":90})"}));
    EXPECT_FALSE(engine::test::childOf<mora::TipsBoxLayer>(card));
    EXPECT_EQ(soulCard(), card);
    // Another owner's listener of the same answer stays when the card goes.
    int heard = 0;
    auto other = engine::Director::getInstance()->getEventDispatcher().addCustomListener(
        "Soul_Resolve", [&](const engine::EventCustom&) { ++heard; });
    apply({}, {FS::event("Soul_Resolve")});
    EXPECT_FALSE(soulCard());
    EXPECT_EQ(tips(), (Strings{"重铸成功", "分解成功"}));
    apply({}, {FS::event("Soul_Resolve")});
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(tips(), (Strings{"重铸成功", "分解成功"}));
    engine::Director::getInstance()->getEventDispatcher().removeListener(other);
}

TEST_F(SoulTipsLayerTest, DegreeRaisingAtTheTopOrWithoutATierRowTellsAndStays) {
    hold(role(), {});
    holdSouls({soulOf(100, 806), soulOf(101, 777)});
    // 806 is the top tier; 777 has no row.
    const std::pair<int, Strings> cases[] = {{100, {"该天魂已是最高阶"}},
                                             {101, {"该天魂已是最高阶"}}};
    for (const auto& [serverId, tip] : cases) {
        SCOPED_TRACE(serverId);
        auto* card = openSoulCard(entryOf(serverId), Mode::Package);
        tapCard(card, "RightUp_Button");
        EXPECT_EQ(soulCard(), card);
        EXPECT_EQ(tips(), tip);
        card->clear();
        app.advance(5);
        app.step();
    }
}

}  // namespace
}  // namespace equiptest

// The three soul growth screens through real touches: the guide-soul step before and after,
// its costs and the effect that never restarts while it plays; swallowing with its texts,
// bar and tips; degree raising with the copies it picks, the package text it sends and the
// tips around it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "src/AudioHandler.h"
#include "src/game/soul/SoulDegreeRaising.h"
#include "src/game/soul/SoulSwallowLayer.h"
#include "src/game/soul/SoulUpgradeLayer.h"
#include "tests/client/SoulViewFixture.h"

namespace equiptest {
namespace {

using Strings = std::vector<std::string>;

Json stack(int toolsId, int quantity) {
    return {{"toolsId", toolsId}, {"quantity", quantity}};
}

// The node at the end of a path of names, each found below the one before.
engine::Node* under(engine::Node* root, std::initializer_list<const char*> path) {
    engine::Node* node = root;
    for (const char* name : path) {
        node = node ? node->findDeep(name) : nullptr;
        EXPECT_TRUE(node) << name;
    }
    return node;
}

class SoulGrowthScreensTest : public SoulViewFixture {
protected:
    SoulGrowthScreensTest() { hold(role(), {}); }

    template <class Screen>
    Screen* openScreen(int serverId) {
        auto screen = Screen::create();
        screen->createLayerMenu(entryOf(serverId));
        soulHost->addChild(screen.get());
        app.step();
        return screen.get();
    }
    template <class Screen>
    Screen* screen() const {
        return engine::test::childOf<Screen>(soulHost.get());
    }
    void tapOn(engine::Node* screen, const std::string& name) {
        app.tapIn(screen, name);
        app.step();
    }
    static void holdTools(std::vector<Json> stacks) {
        apply({FS::change("tools", Json(std::move(stacks)))});
    }
    static void sound(bool on) { engine::UserDefault::getInstance()->setBoolForKey("Sound", on); }
    static int sounds() { return mora::AudioHandler::getInstance()->effectsAsked(); }
    // A soul level table of the test's own, found before the built-in one.
    void holdLevels(const Json& rows) {
        std::filesystem::create_directories(app.tempDir() + "/res/config");
        std::ofstream(app.tempDir() + "/res/config/soul_level.json") << rows.dump();
        engine::FileUtils::getInstance()->setSearchPaths({app.tempDir() + "/", "res/"});
    }
    Strings sent(const std::string& op) const {
        Strings out;
        for (const auto& r : server.requestsOf(op)) out.push_back(r.args.dump());
        return out;
    }
};

// --- Guide-soul step ---

struct UpgradeView {
    std::string beforeGrade, beforeDesc, afterGrade, afterDesc, material, drug, money;
};

UpgradeView upgradeView(mora::SoulUpgradeLayer* s) {
    auto text = [&](std::initializer_list<const char*> path) {
        auto* t = dynamic_cast<engine::ui::Text*>(under(s, path));
        return t ? t->getString() : std::string("?");
    };
    return {text({"Before_Soul", "Level_Label"}),  text({"Before_Box", "Desc_Label"}),
            text({"After_Soul", "Level_Label"}),   text({"After_Box", "Desc_Label"}),
            text({"Sub_Soul_Box", "Count_Label"}), text({"Soul_Drug_Box", "Count_Label"}),
            text({"Panel_Under", "Money_Label"})};
}

bool operator==(const UpgradeView& a, const UpgradeView& b) {
    return std::tie(a.beforeGrade, a.beforeDesc, a.afterGrade, a.afterDesc, a.material, a.drug,
                    a.money) == std::tie(b.beforeGrade, b.beforeDesc, b.afterGrade, b.afterDesc,
                                         b.material, b.drug, b.money);
}
std::ostream& operator<<(std::ostream& os, const UpgradeView& v) {
    return os << v.beforeGrade << " | " << v.beforeDesc << " | " << v.afterGrade << " | "
              << v.afterDesc << " | " << v.material << " | " << v.drug << " | " << v.money;
}

TEST_F(SoulGrowthScreensTest, AStepFromFiveShowsSixAfterAndTheTopOnceItIsTaken) {
    // Tier 1 at +5: fragments 1071 x12, drugs x6, gold 60000; power 25 % then 30 %.
    holdSouls({}, {soulOf(20, 801, 3, 4, 0, 5)});
    holdTools({stack(1071, 3), stack(1078, 2)});
    sound(true);
    auto* s = openScreen<mora::SoulUpgradeLayer>(20);
    EXPECT_EQ(upgradeView(s), (UpgradeView{"引魂等级：+5", "通灵属性威力：25%", "引魂等级：+6",
                                           "通灵属性威力：30%", "3/12", "2/6", "60000"}));
    for (const char* box : {"Before_Soul", "After_Soul"}) {
        engine::Node* node = under(s, {box, "Soul_Node"});
        EXPECT_EQ(frameIn(node, "Soul_Sprite"), "801.png");
        EXPECT_EQ(frameIn(node, "Color_Sprite"), "01.png");
        EXPECT_EQ(textIn(node, "Level_Label"), "Lv4");
        EXPECT_EQ(textIn(under(s, {box}), "Name_Label"), "狮龙王");
    }
    EXPECT_EQ(frameIn(under(s, {"Sub_Soul_Box"}), "Tools_Sprite"), "1071.png");
    EXPECT_EQ(frameIn(under(s, {"Soul_Drug_Box"}), "Tools_Sprite"), "1078.png");
    EXPECT_FALSE(s->findDeep("Upgrade_Effect")->isVisible());

    tapOn(s, "Upgrade_Button");
    EXPECT_EQ(sent("soulUpgrade"), (Strings{R"({"serverId":20})"}));
    const int before = sounds();
    apply({FS::change("upgradeSoul", soulOf(20, 801, 3, 4, 0, 6)),
           FS::change("tools", Json::array({stack(1071, 0), stack(1078, 0)}))},
          {FS::event("Soul_Upgrade")});
    EXPECT_EQ(upgradeView(s), (UpgradeView{"引魂等级：+6", "通灵属性威力：30%", "已满级", "已满级",
                                           "", "0/0", "已满级"}));
    // No step from +6 names no material.
    EXPECT_FALSE(under(s, {"Sub_Soul_Box", "Tools_Sprite"})->isVisible());
    EXPECT_EQ(sounds(), before + 1);
    EXPECT_TRUE(s->findDeep("Upgrade_Effect")->isVisible());
    // The soul nodes stay as drawn at opening.
    EXPECT_EQ(textIn(under(s, {"After_Soul", "Soul_Node"}), "Level_Label"), "Lv4");
    app.advance(1);
    EXPECT_FALSE(s->findDeep("Upgrade_Effect")->isVisible());

    // At +6 the button still sends: the server answers.
    tapOn(s, "Upgrade_Button");
    EXPECT_EQ(sent("soulUpgrade").size(), 2u);
    tapOn(s, "Close_Button");
    EXPECT_FALSE(screen<mora::SoulUpgradeLayer>());
}

TEST_F(SoulGrowthScreensTest, ASoulAtSixOpensFullAndARefusedStepChangesNothing) {
    holdSouls({soulOf(21, 802, 0, 1, 0, 6)});
    holdTools({});
    sound(true);
    auto* s = openScreen<mora::SoulUpgradeLayer>(21);
    // Tier 2: power 36 % at +6; 1078 is held 0 times and +6 needs none.
    const UpgradeView full{"引魂等级：+6", "通灵属性威力：36%", "已满级", "已满级", "", "0/0",
                           "已满级"};
    EXPECT_EQ(upgradeView(s), full);
    const int before = sounds();
    apply({}, {FS::event("Error_Info", "3035")});
    EXPECT_EQ(upgradeView(s), full);
    EXPECT_EQ(sounds(), before);
    EXPECT_FALSE(s->findDeep("Upgrade_Effect")->isVisible());
    // An answer while the store has no upgraded soul redraws nothing.
    apply({}, {FS::event("Soul_Upgrade")});
    EXPECT_EQ(upgradeView(s), full);
}

TEST_F(SoulGrowthScreensTest, QuickAnswersRedrawButTheEffectPlaysOnceAndSilentlyWithSoundOff) {
    holdSouls({soulOf(22, 801)});
    holdTools({stack(1071, 20), stack(1078, 20)});
    sound(false);
    auto* s = openScreen<mora::SoulUpgradeLayer>(22);
    auto* effect = dynamic_cast<engine::Sprite*>(s->findDeep("Upgrade_Effect"));
    const int before = sounds();
    apply({FS::change("upgradeSoul", soulOf(22, 801, 0, 1, 0, 1))}, {FS::event("Soul_Upgrade")});
    app.advance(0.31);
    EXPECT_EQ(effect->getDisplayFrameName(), "soulUpgrade_03.png");
    apply({FS::change("upgradeSoul", soulOf(22, 801, 0, 1, 0, 2))}, {FS::event("Soul_Upgrade")});
    app.step();
    EXPECT_EQ(effect->getDisplayFrameName(), "soulUpgrade_03.png");
    EXPECT_EQ(upgradeView(s).beforeGrade, "引魂等级：+2");
    app.advance(0.5);
    EXPECT_FALSE(effect->isVisible());
    EXPECT_EQ(sounds(), before);
    // Once it ended the next step plays it again.
    apply({FS::change("upgradeSoul", soulOf(22, 801, 0, 1, 0, 3))}, {FS::event("Soul_Upgrade")});
    EXPECT_TRUE(effect->isVisible());
}

// --- Swallowing ---

TEST_F(SoulGrowthScreensTest, SwallowsSendAtOnceAndEachAnswerRedrawsAndTips) {
    // Level 8 engraves 9.5 % here and level 9 needs 360.
    holdLevels(Json::array({{{"level", 8}, {"exp", 320}, {"property_percent", 950}},
                            {{"level", 9}, {"exp", 360}, {"property_percent", 960}}}));
    holdSouls({soulOf(30, 803, 0, 7, 0, 2)});
    holdTools({stack(1077, 9)});
    auto* s = openScreen<mora::SoulSwallowLayer>(30);
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(s->findDeep("Exp_Bar"));
    auto* panel = s->findDeep("Panel_Main");
    auto shown = [&] {
        return Strings{textIn(under(s, {"Soul_Node"}), "Level_Label"),
                       textIn(panel, "Level_Label"),
                       textIn(panel, "Grade_Label"),
                       textIn(panel, "Attr_Label"),
                       textIn(panel, "Number_Label"),
                       textIn(panel, "Exp_Label")};
    };
    EXPECT_EQ(shown(), (Strings{"Lv7", "当前等级：7级", "引魂等级：2", "+0%", "9个", "0/320"}));
    EXPECT_EQ(textIn(panel, "Name_Label"), "牛魔霸主");

    tapOn(s, "Swallow_Button");
    tapOn(s, "Auto_Swallow_Button");
    tapOn(s, "Swallow_Button");
    EXPECT_EQ(sent("getSoulUpExp"),
              (Strings{R"({"serverId":30,"state":true})", R"({"serverId":30,"state":false})",
                       R"({"serverId":30,"state":true})"}));

    apply({FS::change("levelUpSoul", soulOf(30, 803, 0, 7, 120, 2)),
           FS::change("tools", Json::array({stack(1077, 3)}))},
          {FS::event("Soul_LevelUp")});
    EXPECT_EQ(shown(), (Strings{"Lv7", "当前等级：7级", "引魂等级：2", "+0%", "3个", "120/320"}));
    EXPECT_FLOAT_EQ(bar->getPercent(), 37.5f);
    apply({FS::change("levelUpSoul", soulOf(30, 803, 0, 8, 40, 2))}, {FS::event("Soul_LevelUp")});
    EXPECT_EQ(shown(), (Strings{"Lv8", "当前等级：8级", "引魂等级：2", "+9%", "3个", "40/360"}));
    // The same level and experience again: no tip.
    apply({FS::change("levelUpSoul", soulOf(30, 803, 0, 8, 40, 2))}, {FS::event("Soul_LevelUp")});
    EXPECT_EQ(tips(), (Strings{"获得经验：120", "等级提升"}));
    EXPECT_EQ(s->oldLevel, 8);
    EXPECT_EQ(s->oldExp, 40);
    // A level without a need in the table: the bar stays empty.
    apply({FS::change("levelUpSoul", soulOf(30, 803, 0, 12, 5, 2))}, {FS::event("Soul_LevelUp")});
    EXPECT_EQ(textIn(panel, "Exp_Label"), "5/0");
    EXPECT_FLOAT_EQ(bar->getPercent(), 0.f);
    // Level 30 is the top here, after an answer as at opening.
    apply({FS::change("levelUpSoul", soulOf(30, 803, 0, 30, 0, 2))}, {FS::event("Soul_LevelUp")});
    EXPECT_EQ(textIn(panel, "Exp_Label"), "已满级");
    EXPECT_FLOAT_EQ(bar->getPercent(), 100.f);

    tapOn(s, "Close_Button");
    EXPECT_FALSE(screen<mora::SoulSwallowLayer>());
}

TEST_F(SoulGrowthScreensTest, ASoulOpenedAtThirtyIsFull) {
    holdSouls({soulOf(31, 806, 0, 30, 77)});
    holdTools({});
    auto* s = openScreen<mora::SoulSwallowLayer>(31);
    EXPECT_EQ(textIn(s->findDeep("Panel_Main"), "Exp_Label"), "已满级");
    EXPECT_EQ(textIn(s->findDeep("Panel_Main"), "Number_Label"), "0个");
    EXPECT_FLOAT_EQ(dynamic_cast<engine::ui::LoadingBar*>(s->findDeep("Exp_Bar"))->getPercent(),
                    100.f);
}

// --- Degree raising ---

TEST_F(SoulGrowthScreensTest, RaisingPicksTheFirstFreshCopiesInBagOrderAndSendsThePackage) {
    // 11, 12 and 15 are copies; 13 is at level 1, 14 at guide grade 1, 16 comes too late.
    holdSouls({soulOf(10, 802, 0, 0, 0, 0), soulOf(11, 802, 0, 0), soulOf(13, 802, 0, 1),
               soulOf(14, 802, 0, 0, 0, 1), soulOf(12, 802, 0, 0), soulOf(15, 802, 0, 0),
               soulOf(16, 802, 0, 0)},
              {soulOf(17, 802, 1, 0)});
    EXPECT_EQ(mora::SoulDegreeRaising::pickCopies(entryOf(10), 3), (std::vector<int>{11, 12, 15}));
    auto* s = openScreen<mora::SoulDegreeRaising>(10);
    tapOn(s, "Raising_Button");
    auto packages = server.requestsOf("package");
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(packages[0].code, 109);
    EXPECT_EQ(packages[0].text, "{\n\"role_id\":7,\n\"sn\":10,\n\"soul_sn_list\":[11,12,15]\n}\n");
    // A refusal keeps the screen and its pick.
    apply({}, {FS::event("Error_Info", "3000")});
    tapOn(s, "Raising_Button");
    ASSERT_EQ(server.requestsOf("package").size(), 2u);
    EXPECT_EQ(server.requestsOf("package")[1].text, packages[0].text);

    apply({}, {FS::event("Soul_Raising")});
    EXPECT_FALSE(screen<mora::SoulDegreeRaising>());
    const auto toasts = mora::test::shownToasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back().text(), "合成成功，获得天魂牛魔霸主");
}

TEST_F(SoulGrowthScreensTest, TooFewCopiesTellHowManyMoreAndSendNothing) {
    // The soul itself is no copy, nor one at level 1 or guide grade 1, nor a worn one.
    holdSouls({soulOf(10, 801, 0, 0), soulOf(11, 801, 0, 0), soulOf(12, 801, 0, 1),
               soulOf(13, 801, 0, 0, 0, 1), soulOf(14, 801, 0, 0)},
              {soulOf(15, 801, 2, 0)});
    auto* s = openScreen<mora::SoulDegreeRaising>(10);
    tapOn(s, "Raising_Button");
    EXPECT_TRUE(server.requestsOf("package").empty());
    const auto toasts = mora::test::shownToasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text(), "还需要1个狮龙王");
    bool green = false;
    for (const auto& run : toasts[0].runs)
        if (run.text == "1") green = run.color == engine::Color3B(0, 255, 0);
    EXPECT_TRUE(green);
    EXPECT_TRUE(screen<mora::SoulDegreeRaising>());
}

TEST_F(SoulGrowthScreensTest, RaisingTheFifthTierShowsTheTopKindAtTheSoulsLevel) {
    holdSouls({soulOf(40, 805, 0, 44)});
    auto* s = openScreen<mora::SoulDegreeRaising>(40);
    engine::Node* after = under(s, {"After_Box"});
    EXPECT_EQ(textIn(after, "Name_Label"), "【神】混沌第一王");
    EXPECT_EQ(textIn(after, "Level_Label"), "60");
    EXPECT_EQ(frameIn(after, "Soul_Sprite"), "806.png");
    EXPECT_EQ(frameIn(after, "Color_Sprite"), "06.png");
    EXPECT_EQ(textIn(under(after, {"Soul_Node"}), "Level_Label"), "Lv44");
    EXPECT_EQ(textIn(under(s, {"Before_Box"}), "Level_Label"), "50");
    EXPECT_EQ(textIn(under(s, {"Panel_Under"}), "soul_need"), "需要3个");
    EXPECT_EQ(textIn(under(s, {"Panel_Under"}), "Money_Label"), "3000000");
    EXPECT_FALSE(under(s, {"Soul_Node_Need", "Level_Box"})->isVisible());
    tapOn(s, "Close_Button");
    EXPECT_FALSE(screen<mora::SoulDegreeRaising>());
}

}  // namespace
}  // namespace equiptest

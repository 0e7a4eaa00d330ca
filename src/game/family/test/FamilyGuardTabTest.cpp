// The family guard tab of the temple on the hub's bench: the bosses of the family's level
// with the current one's HP share, their looks and taps, the challenge purchase, the
// challenge card handing the boss to the battle layer, and the chest with its claim.
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "src/game/family/FamilyGuardView.h"
#include "src/game/family/Family_Guard_Box.h"
#include "src/game/family/Family_Guard_Tip.h"
#include "src/game/family/Family_Member_TempleLayer.h"
#include "src/game/family/test/FamilyFixture.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "src/game/setting/HelpLayer.h"

namespace {

using mora::test::Json;
using StrList = std::vector<std::string>;

// Names in screen order. Positions in these tests count from 1, so boss(2) reads index 1,
// "Boss_two"; a position outside 1 to 5 throws from at() instead of returning a wrong node.
const StrList kBossNodes = {"Boss_one", "Boss_two", "Boss_three", "Boss_four", "Boss_five"};

// Every test starts with the role entered and the hub built but no temple; openGuard puts the
// state in and opens it. The helpers look the temple up again on each call, so they follow a
// reopened screen, while a pointer a test has kept does not.
class FamilyGuardTabTest : public mora::test::FamilyFixture {
protected:
    void SetUp() override {
        enter(baseRole());
        build();
    }

    // The temple opened from my family, the family at that level and boss.
    mora::Family_Member_TempleLayer* openGuard(int level, int boss, int blood, int box = 0,
                                               int left = 3, int bought = 0, int gift = 0) {
        // Job 3 is a plain member, so what these tests do with bosses, purchases and the chest
        // needs no office in the family.
        Json family = ownFamily(3, level);
        family.update({{"bossId", boss}, {"bossBlood", blood}, {"boxStatus", box}});
        // The family, the guard counters and the Open_Family event go in with one call. The screen
        // is opened by the taps that follow, so it is built from this state and not updated into
        // it later.
        apply(
            Json::array({change("myFamily", family), change("roleGuard", {{"cishu", left},
                                                                          {"buyCishu", bought},
                                                                          {"gift", gift},
                                                                          {"fightCityGift", 0}})}),
            Json::array({{{"name", "Open_Family"}}}));
        // My family and the temple take turns in the same hub slot: the tap is sent to whatever
        // familyMineLayer holds, and temple() then reads the new screen from that slot.
        tapIn(hub->familyMineLayer.get(), "Temple_Button");
        return temple();
    }
    // Null when the slot is empty or holds another family screen; the helpers below use the result
    // unchecked, so call them with the temple open.
    mora::Family_Member_TempleLayer* temple() const {
        return dynamic_cast<mora::Family_Member_TempleLayer*>(hub->familyMineLayer.get());
    }
    engine::Node* boss(int position) const {
        return temple()->findDeep(kBossNodes.at(static_cast<size_t>(position - 1)));
    }
    void tapBoss(int position) { tapIn(boss(position), "Boss_Button"); }
    // The share labels are numbered by position and searched from the temple, not from the boss's
    // own node. An empty string means that no share is shown.
    std::string hpText(int position) const {
        return temple()
            ->findDeep<engine::ui::Text>("Text_number_" + std::to_string(position))
            ->getString();
    }
    // Per boss: "over" beaten, "open", "locked"; anything else as its marks show.
    std::string look(int position) const {
        engine::Node* b = boss(position);
        const bool over = b->findDeep("Image_over_" + std::to_string(position))->isVisible();
        const bool lock = b->findDeep("Boss_Lock")->isVisible();
        const bool lockBg = b->findDeep("Boss_Lock_bg")->isVisible();
        // A beaten boss is judged without Boss_Lock_bg, while "open" and "locked" need all three
        // marks to agree. Over and lock visible together give "odd", which no expected list
        // contains, so a mixed look fails the comparison.
        if (over && !lock) return "over";
        if (!over && !lock && !lockBg) return "open";
        if (!over && lock && lockBg) return "locked";
        return "odd";
    }
    StrList looks() const {
        StrList out;
        for (int k = 1; k <= 5; ++k) out.push_back(look(k));
        return out;
    }
    // Null when the temple has no such child, so the same call proves that a popup has opened and
    // that it has gone. Fetch it again after a reopening, as the old pointer belongs to the
    // earlier popup.
    template <class T>
    T* popup() const {
        return childOf<T>(temple());
    }
    std::string number() const {
        return temple()->findDeep<engine::ui::Text>("Number_Label")->getString();
    }
    // The shipped level-3 boss at that position, as family_guard.json has it.
    static Json shippedBoss(int level, int position) {
        // Level and position count from 1 and the table from 0: level 3, position 2 is row 2, boss
        // 1. A missing row throws from at(). The boss is returned by value, so it outlives the
        // local table.
        auto table = mora::ConfigTables::loadTable("family_guard");
        return table->at(static_cast<size_t>(level - 1))
            .at("bosses")
            .at(static_cast<size_t>(position - 1));
    }
};

TEST_F(FamilyGuardTabTest, TheFiveBossesOfTheLevelAndTheCurrentOnesShare) {
    // Taken from the shipped table, so the cases keep their meaning when the boss's HP is
    // rebalanced.
    const int full = shippedBoss(3, 2).at("hp");
    struct Case {
        int blood;
        std::string shows;
    };
    // Blood 0 reads as a full bar, not as a dead boss. The rest is rounded up: a single point
    // still shows 1%, one point short of full shows 100%, and half stays 50% even when an odd HP
    // makes the integer division drop a half.
    for (const Case& c :
         {Case{0, "100%"}, Case{1, "1%"}, Case{full - 1, "100%"}, Case{full / 2, "50%"}}) {
        SCOPED_TRACE(c.blood);
        openGuard(3, 2, c.blood);
        for (int k = 1; k <= 5; ++k) {
            const Json row = shippedBoss(3, k);
            EXPECT_EQ(boss(k)->findDeep<engine::ui::Text>("Name_Label")->getString(),
                      row.at("name").get<std::string>());
            EXPECT_EQ(boss(k)->findDeep<engine::ui::TextBMFont>("Level_Label")->getString(),
                      "Lv " + std::to_string(row.at("level").get<int>()));
        }
        EXPECT_EQ(hpText(2), c.shows);
        EXPECT_EQ(hpText(1), "") << "only the current boss shows its share";
        // With boss 2 current, position 1 counts as beaten and 3 to 5 wait behind it; the look
        // follows from the position alone, since the blood differs in every case and the list does
        // not.
        EXPECT_EQ(looks(), (StrList{"over", "open", "locked", "locked", "locked"}));
        // The next case has to open the temple anew to show its own blood.
        tapIn(temple(), "Close_Button");
    }
}

TEST_F(FamilyGuardTabTest, HpShareRoundsUpAndGuardsAnUnusableFullHp) {
    using V = mora::FamilyGuardView;
    // Zero blood is handled as a full boss before any division; the plain formula would give 0%
    // here.
    EXPECT_EQ(V::hpShare(0, 1000), "100%");
    EXPECT_EQ(V::hpShare(1, 1000), "1%");
    // 999 of 1000 is 99.9%, which rounds up to 100; 501 of 1000 is 50.1% and becomes 51, where
    // rounding to the nearest would give 50.
    EXPECT_EQ(V::hpShare(999, 1000), "100%");
    EXPECT_EQ(V::hpShare(501, 1000), "51%");
    // A full HP of zero or below cannot be divided by, so the share falls back to 100%.
    EXPECT_EQ(V::hpShare(5, 0), "100%");
    EXPECT_EQ(V::hpShare(5, -3), "100%");
}

TEST_F(FamilyGuardTabTest, TapsOfALaterAnEarlierAndTheCurrentBoss) {
    // No challenges are left, so a tap on the current boss gets as far as the count check and
    // stops there.
    openGuard(1, 2, 0, 0, 0);
    tapBoss(4);
    // The toast names the boss that has to fall first, the current 2, and not the tapped 4.
    EXPECT_EQ(toasts(), StrList{"请先战胜第2个Boss"});
    tapBoss(1);
    EXPECT_EQ(toasts().size(), 1u) << "a beaten boss does nothing";
    tapBoss(2);
    // The current boss passes the order check and fails on the count, so a toast comes and the
    // card stays closed.
    EXPECT_EQ(toasts().back(), "挑战次数不足");
    EXPECT_FALSE(popup<mora::Family_Guard_Tip>());

    // All five beaten: every mark shows and no boss does anything.
    tapIn(temple(), "Close_Button");
    // Box status 1 is what turns the fifth boss from current to beaten. Three challenges are left
    // by default, so the silence below cannot come from a missing count.
    openGuard(1, 5, 0, 1);
    EXPECT_EQ(looks(), (StrList{"over", "over", "over", "over", "over"}));
    EXPECT_EQ(hpText(5), "");
    // Toasts from the first half may still be listed, so the number is compared and not expected
    // to be zero.
    const size_t before = toasts().size();
    for (int k = 1; k <= 5; ++k) tapBoss(k);
    EXPECT_EQ(toasts().size(), before);
    EXPECT_FALSE(popup<mora::Family_Guard_Tip>());
}

TEST_F(FamilyGuardTabTest, APurchaseLetsTheBossBeChallengedInTheSameVisit) {
    // No challenge left and two already bought: the purchase offered is the third, at 60.
    openGuard(3, 1, 0, 0, 0, 2);
    EXPECT_EQ(number(), "0");
    tapIn(temple(), "Add_Button");
    auto* dialog = popup<mora::Family_MessageBox_Layer>();
    ASSERT_TRUE(dialog);
    // The list starts with the title's frame name and marks red pieces with "red:", which puts the
    // price at index 2, where it is read again below.
    EXPECT_EQ(dialogShows(dialog), (StrList{"boss_subtitle_buycount.png", "是否花 ", "red:60",
                                            " 元宝购买 ", "red:1", " 次挑战次数"}));
    tapIn(dialog, "Enter_Button");
    EXPECT_EQ(server.requestsOf("buyFamilyBatTimes").size(), 1u);
    EXPECT_TRUE(dialog->getParent()) << "the dialog waits for the answer";

    answered("Buy_Bat_Times");
    EXPECT_EQ(toasts(), StrList{"购买成功"});
    // It is the answer that removes the dialog and raises the number, not the press on
    // Enter_Button.
    EXPECT_FALSE(popup<mora::Family_MessageBox_Layer>());
    EXPECT_EQ(number(), "1");
    tapIn(temple(), "Add_Button");
    // The reopened dialog must quote the price of the fourth purchase, 80 after 60, so the one
    // just made has to be counted without leaving the temple.
    EXPECT_EQ(dialogShows(popup<mora::Family_MessageBox_Layer>()).at(2), "red:80");
    tapIn(popup<mora::Family_MessageBox_Layer>(), "Close_Button");

    // At zero challenges this tap would end in a toast; the card opening proves that the bought
    // one is usable at once.
    tapBoss(1);
    auto* tip = popup<mora::Family_Guard_Tip>();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->findDeep<engine::ui::Text>("Reward_Text")->getString(),
              "挑战它每次可得30贡献值，击杀者可获得贡献值翻倍。");
    EXPECT_FLOAT_EQ(tip->findDeep("Reward_Text")->getScale(), 1.5f);
    EXPECT_TRUE(tip->findDeep<engine::ui::ListView>("ItemListView")->getItems().empty());
    tapIn(tip, "Close_Button");
    EXPECT_FALSE(popup<mora::Family_Guard_Tip>());
}

TEST_F(FamilyGuardTabTest, TheCardsRewardLineWrapsInsideItAndNoDropHeadingShows) {
    openGuard(3, 2, 0, 0, 2);
    tapBoss(2);
    auto* tip = popup<mora::Family_Guard_Tip>();
    ASSERT_TRUE(tip);
    auto* line = tip->findDeep<engine::ui::Text>("Reward_Text");
    ASSERT_TRUE(line);
    // The bounding box is in the parent's coordinates and includes the text's scale, so it can be
    // held against 0 and the parent's width directly.
    const engine::Rect box = line->getBoundingBox();
    const float width = line->getParent()->getContentSize().width;
    EXPECT_GE(box.origin.x, 0.f);
    EXPECT_LE(box.origin.x + box.size.width, width);
    // The bounds alone would also hold for a short text; more than one line shows that the
    // sentence fits because it wraps.
    EXPECT_GT(line->getStringNumLines(), 1);
    EXPECT_FALSE(tip->findDeep("Drop_Title")->isVisible());
}

TEST_F(FamilyGuardTabTest, AChallengeClosesTheFamilyScreensAndQueuesTheFight) {
    // Counting starts before the temple opens; the pointer is read after the tap, when the event
    // has been raised.
    size_t* removals = counting("RemoveFamilyMineLayer");
    openGuard(2, 3, 500);
    const Json row = shippedBoss(2, 3);
    tapBoss(3);
    tapIn(popup<mora::Family_Guard_Tip>(), "Chanllenge_Button");

    EXPECT_EQ(*removals, 1u);
    EXPECT_FALSE(hub->familyMineLayer);
    EXPECT_FALSE(hubChild<mora::Family_Member_TempleLayer>());
    // Zero, not merely fewer: a listener left behind would answer a later purchase or claim for a
    // screen that is gone.
    for (const char* event : {"Buy_Bat_Times", "Get_Family_Boss_Box"})
        EXPECT_EQ(listeners(event), 0u) << event;
    // The card's boss has to survive the removal of the family screens, since the battle layer
    // shows it and later sends its position.
    mora::BattleLayer* battle = hub->getBattleLayer();
    ASSERT_TRUE(battle);
    EXPECT_TRUE(battle->isVisible());
    EXPECT_EQ(battle->findDeep<engine::ui::Text>("Desc_Label")->getString(),
              "下一场将挑战BOSS:" + row.at("name").get<std::string>() + " Lv " +
                  std::to_string(row.at("level").get<int>()));

    // Cleared after the tap, so the count below covers just what leaves while time runs with the
    // battle layer in front.
    server.clearRequests();
    app.advance(2);
    const auto sent = server.requestsOf("startFamilyBoss");
    ASSERT_EQ(sent.size(), 1u);
    // The position is the whole argument; neither level nor blood is sent.
    EXPECT_EQ(sent[0].args, (Json{{"position", 3}}));
    // Further time must not start the same fight again.
    app.advance(3);
    EXPECT_EQ(server.requestsOf("startFamilyBoss").size(), 1u) << "sent once";
}

TEST_F(FamilyGuardTabTest, TheChestShowsToolsAndContributionAndIsClaimedOnce) {
    // Level 3's chest: 15 strengthen stones, 3 protect stones, 300 contribution.
    openGuard(3, 4, 0);
    tapIn(temple(), "Button_baoxiang");
    auto* box = popup<mora::Family_Guard_Box>();
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->findDeep("Chanllenge_Button")->isVisible());
    EXPECT_TRUE(box->findDeep("Enter_Button")->isVisible());
    auto* list = box->findDeep<engine::ui::ListView>("ItemListView");
    ASSERT_EQ(list->getItems().size(), 3u);
    EXPECT_EQ(box->findDeep("Item_Cell_1")->findDeep<engine::ui::Text>("Number_Label")->getString(),
              "15");
    // Contribution comes after the two tools. It has no tool behind it, so its name and its frames
    // are checked as literals.
    engine::Node* points = box->findDeep("Item_Cell_3");
    EXPECT_EQ(points->findDeep<engine::ui::Text>("Name_Label")->getString(), "贡献点");
    EXPECT_EQ(points->findDeep<engine::Sprite>("Item_Sprite")->getDisplayFrameName(), "4.png");
    EXPECT_EQ(points->findDeep<engine::Sprite>("Color_Sprite")->getDisplayFrameName(), "03.png");
    EXPECT_EQ(points->findDeep<engine::ui::Text>("Number_Label")->getString(), "300");
    EXPECT_FALSE(points->findDeep("boss_tips_probability_1")->isVisible());
    tapNode(points);
    EXPECT_FALSE(childOf<mora::ToolsTipsLayer>(box)) << "contribution has no card";
    tapIn(box, "Enter_Button");
    EXPECT_FALSE(popup<mora::Family_Guard_Box>());
    // Looking and closing sends nothing; the claim further down is the first request of this test.
    EXPECT_TRUE(server.requests().empty());
    tapIn(temple(), "Button_baoxiang");
    box = popup<mora::Family_Guard_Box>();
    ASSERT_TRUE(box);
    // The counterpart to the contribution cell: a tool's cell does open a card, as a child of the
    // chest, so it is closed before the chest is.
    tapNode(box->findDeep("Item_Cell_1"));
    ASSERT_TRUE(childOf<mora::ToolsTipsLayer>(box));
    tapIn(childOf<mora::ToolsTipsLayer>(box), "Back_Button");
    tapIn(box, "Close_Button");
    EXPECT_FALSE(popup<mora::Family_Guard_Box>());

    // Open: the claim goes out and the chest closes at once; the answer marks it claimed.
    tapIn(temple(), "Close_Button");
    // All bosses beaten and no gift taken: the state in which the chest offers its claim.
    openGuard(3, 5, 0, 1);
    tapIn(temple(), "Button_baoxiang");
    box = popup<mora::Family_Guard_Box>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->findDeep("Chanllenge_Button")->isVisible());
    tapIn(box, "Chanllenge_Button");
    EXPECT_EQ(server.requestsOf("getFamilyBossBox").size(), 1u);
    // Unlike the purchase dialog, the chest does not wait for its answer, so a second press on the
    // same claim is not possible.
    EXPECT_FALSE(popup<mora::Family_Guard_Box>());
    answered("Get_Family_Boss_Box");
    EXPECT_EQ(toasts(), StrList{"领取成功"});
    EXPECT_TRUE(temple()->findDeep("Get_All_Unoperate_Sprite")->isVisible());
    tapIn(temple(), "Button_baoxiang");
    // After a claim in this visit the chest answers a tap with a toast instead of opening.
    EXPECT_EQ(toasts().back(), "已经领取过了");
    EXPECT_FALSE(popup<mora::Family_Guard_Box>());
}

TEST_F(FamilyGuardTabTest, AChestClaimedBeforeShowsItsMarkAndDoesNothing) {
    // The last argument is the gift flag: the claim was made before the temple opened. The mark
    // shows at once, and the tap stays silent, without the toast that follows a claim made during
    // the visit.
    openGuard(3, 5, 0, 1, 3, 0, 1);
    EXPECT_TRUE(temple()->findDeep("Get_All_Unoperate_Sprite")->isVisible());
    tapIn(temple(), "Button_baoxiang");
    EXPECT_FALSE(popup<mora::Family_Guard_Box>());
    EXPECT_TRUE(toasts().empty());
    tapIn(temple(), "Help_Button");
    EXPECT_TRUE(popup<mora::HelpLayer>());
}

TEST_F(FamilyGuardTabTest, ALevelWithoutBossRowsShowsNoneAndItsChallengeStillGoesOut) {
    // Level 8 has no boss rows to read, so name and share stay empty while the boss nodes
    // themselves remain and can be tapped.
    openGuard(8, 1, 0);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(boss(k)->findDeep<engine::ui::Text>("Name_Label")->getString(), "");
        EXPECT_EQ(hpText(k), "");
    }
    tapBoss(1);
    auto* tip = popup<mora::Family_Guard_Tip>();
    ASSERT_TRUE(tip);
    // A missing row counts as 0 contribution, and the sentence is still built whole.
    EXPECT_EQ(tip->findDeep<engine::ui::Text>("Reward_Text")->getString(),
              "挑战它每次可得0贡献值，击杀者可获得贡献值翻倍。");
    tapIn(tip, "Chanllenge_Button");
    server.clearRequests();
    app.advance(2);
    // The start request needs just the position, which the family's state supplies, so the absent
    // row does not stop the fight.
    EXPECT_EQ(server.requestsOf("startFamilyBoss").size(), 1u);
}

TEST_F(FamilyGuardTabTest, ChestEntriesWithoutACellAreLeftOut) {
    openGuard(1, 1, 0);
    auto box = mora::Family_Guard_Box::create();
    // The chest is filled by hand, before it is added, to feed it a list of the test's own: four
    // entries separated by commas, the number after the bar being the amount.
    box->createLayerMenu(1, mora::readAwardEntries("1#1020|5,4#11|100,4#1|50,1#99999|1"), 1);
    temple()->addChild(box);
    auto* list = box->findDeep<engine::ui::ListView>("ItemListView");
    // Four entries go in and two cells come out. An entry that yields no cell must not leave an
    // empty one or a gap in the numbering.
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(box->findDeep("Item_Cell_1")->findDeep<engine::ui::Text>("Number_Label")->getString(),
              "5");
    EXPECT_EQ(box->findDeep("Item_Cell_2")->findDeep<engine::ui::Text>("Name_Label")->getString(),
              "贡献点");
}

}  // namespace

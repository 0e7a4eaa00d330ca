// The city war tab of the temple, its registration tip, the salary, the progress and the
// replay, on the hub's bench with the device's zone fixed.
#include <gtest/gtest.h>

#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "src/game/family/FamilyWarStage.h"
#include "src/game/family/FamilyWarView.h"
#include "src/game/family/Family_Member_TempleLayer.h"
#include "src/game/family/Family_War_Tip.h"
#include "src/game/family/family_War_Battle.h"
#include "src/game/family/family_War_Progress.h"
#include "src/game/family/test/FamilyFixture.h"
#include "src/game/gift/GiftDataHandler.h"
#include "src/game/setting/HelpLayer.h"
#include "tests/client/FixedZone.h"

namespace {

using mora::test::FixedZone;
using mora::test::Json;
using StrList = std::vector<std::string>;

// secondsLeft leaves out the closing second of a stage. Monday 00:00:00 is 86400 s before the
// stage ends at midnight and reads 23:59:59, and the last second of a stage reads 0. The cases sit
// on the edges: Tuesday turns at 20:00 and 21:00, and the stage from Tuesday 21:00 runs 27 hours
// to the end of Wednesday, the one from Friday 21:00 runs 51 hours to the end of Sunday.
TEST(FamilyWarStageTest, TheWeekInTheDevicesZone) {
    FixedZone zone;
    // 2026-12-28 is a Monday.
    struct Case {
        int day, hour, minute, second;
        const char* label;
        long long left;
    } cases[] = {
        {28, 0, 0, 0, "家族报名中", 23 * 3600 + 59 * 60 + 59},
        {29, 19, 59, 59, "成员参战报名中", 0},
        {29, 20, 0, 0, "城战争夺中", 59 * 60 + 59},
        {29, 21, 0, 0, "城战已结束", 26 * 3600 + 59 * 60 + 59},
        {30, 12, 0, 0, "城战已结束", 11 * 3600 + 59 * 60 + 59},
        {31, 8, 0, 0, "家族报名中", 15 * 3600 + 59 * 60 + 59},
        {32, 21, 0, 0, "城战已结束", 50 * 3600 + 59 * 60 + 59},  // Friday, 2027-01-01
        {34, 23, 59, 59, "城战已结束", 0},                       // Sunday
    };
    for (const Case& c : cases) {
        // Day 32 of December carries over to 1 January, so one month number serves the whole
        // table.
        const long long at = FixedZone::at(2026, 12, c.day, c.hour, c.minute, c.second);
        const auto stage = mora::FamilyWarStage::at(at);
        EXPECT_STREQ(stage.label(), c.label) << c.day << " " << c.hour;
        EXPECT_EQ(stage.secondsLeft, c.left) << c.day << " " << c.hour;
    }
    // Another zone moves the stages: Monday 00:30 in UTC+8 is Sunday 16:30 in UTC.
    FixedZone utc("UTC0");
    // In the first zone this same instant would already be Monday and give the registration stage.
    // In UTC it is still Sunday, so the result stage holds.
    EXPECT_STREQ(mora::FamilyWarStage::at(FixedZone::at(2026, 12, 27, 16, 30)).label(),
                 "城战已结束");
}

// The parser is lenient: it picks out pairs of numbers around a bar and passes over whatever lies
// between them. In "x1|2|3" the pair 1|2 is taken and the 3 is left without a partner. A number
// too large for int drops its own entry but not the next, and an entry missing either side gives
// nothing.
TEST(IdCountAwardTest, ReadsEntriesBySeparatorOfAnyKind) {
    using E = std::vector<std::pair<int, int>>;
    struct Case {
        const char* text;
        E entries;
    } cases[] = {
        {"", {}},
        {"1|100,1020|5,2|500", {{1, 100}, {1020, 5}, {2, 500}}},
        {"1|100;", {{1, 100}}},
        {"x1|2|3", {{1, 2}}},
        {"ab 7|8 zz9|10", {{7, 8}, {9, 10}}},
        {"99999999999|5,3|4", {{3, 4}}},
        {"5|", {}},
        {"|5", {}},
    };
    for (const Case& c : cases) {
        E got;
        // The entries are copied into plain pairs so that order, count and values are compared in
        // one go.
        for (const auto& e : mora::GiftDataHandler::parseAwardStr(c.text))
            got.emplace_back(e.itemType, e.itemCount);
        EXPECT_EQ(got, c.entries) << c.text;
    }
}

// A test first calls openWar, which taps through to the war tab and leaves its request on the fake
// server, then warArrives, which plays the server's answer and has the tab drawn. The lookups
// below read that drawn tab, so they need an answer to have come first.
class FamilyWarTest : public mora::test::FamilyFixture {
protected:
    void SetUp() override {
        enter(baseRole());
        build();
    }

    // The own family (id 5) with its war fields.
    static Json warFamily(int job, int city = 0, const std::string& actors = "") {
        // In these tests job 3 is a plain member and job 2 an officer. City 0 means the family has
        // registered for none, and actors is a comma-separated list of the role ids that joined.
        Json f = ownFamily(job);
        f["fightCityId"] = city;
        f["fightCityActor"] = actors;
        return f;
    }
    // Id 0 with an empty name is a city nobody holds. The same shape serves for an entry in the
    // joiners lists.
    static Json holder(int id = 0, const std::string& name = "") {
        return {{"familyId", id}, {"name", name}};
    }
    // The war data of a server time, with holders and the joiners of each city.
    void warArrives(long long serverTime, const Json& family, Json holders = Json(),
                    Json joiners = Json(), int gift = 0) {
        // A null argument stands for three unheld cities. The arrays are indexed by city, so even
        // an empty state needs three entries.
        if (holders.is_null()) holders = Json::array({holder(), holder(), holder()});
        if (joiners.is_null()) joiners = Json::array({Json::array(), Json::array(), Json::array()});
        // The first array changes the stored data, the second names the event to send. Both go in
        // one call, so the tab is redrawn from the new values. Each call also writes fightCityGift
        // again, 0 unless told otherwise, which is the state of a salary not yet taken.
        apply(
            Json::array(
                {change("myFamily", family),
                 change("roleGuard",
                        {{"cishu", 0}, {"buyCishu", 0}, {"gift", 0}, {"fightCityGift", gift}}),
                 change("familyBattle",
                        {{"serverTime", serverTime}, {"holders", holders}, {"joiners", joiners}})}),
            Json::array({{{"name", "Family_Battle_Init"}}}));
    }
    mora::Family_Member_TempleLayer* openWar(const Json& family) {
        openFamilyArrives(family);
        tapIn(hub->familyMineLayer.get(), "Temple_Button");
        auto* temple = dynamic_cast<mora::Family_Member_TempleLayer*>(hub->familyMineLayer.get());
        // The requests made on the way here are dropped before the tab is tapped, so a later count
        // holds just what the war tab asked for. Clearing after the tap would lose the
        // familyBattleInit request.
        server.clearRequests();
        tapNode(temple->findDeep<engine::ui::ListView>("Button_ListView")->getItems().at(2).get());
        return temple;
    }
    // Looked up afresh on each call, because the tab is emptied while an answer is awaited and
    // built again when it comes. A kept pointer could outlive its node. The result is null in
    // between.
    engine::Node* tab() const { return hub->familyMineLayer->findDeep("FamilyWar_main"); }
    bool shown(const std::string& name) const {
        // A missing widget fails the test and then counts as hidden. Without that check a renamed
        // widget would pass wherever a test expects it not to be shown.
        engine::Node* n = tab() ? tab()->findDeep(name) : nullptr;
        EXPECT_TRUE(n) << name;
        return n && n->isVisible();
    }
    // The shown names among those of the three cities.
    StrList shownOf(const std::string& widget) const {
        StrList out;
        // All three names are looked up, so the widget must exist for each city even when it is
        // hidden. The result is in city order.
        for (int city = 1; city <= 3; ++city)
            if (shown(widget + std::to_string(city))) out.push_back(widget + std::to_string(city));
        return out;
    }
    std::string tabText(const std::string& name) const {
        auto* t = tab() ? tab()->findDeep<engine::ui::Text>(name) : nullptr;
        EXPECT_TRUE(t) << name;
        return t ? t->getString() : "";
    }
    void tapWar(const std::string& name) { tapIn(tab(), name); }

    // Must stay above the three dates: members are initialised in order of declaration, and the
    // dates are wall-clock times that have to be read in this zone.
    FixedZone zone;
    const long long monday = FixedZone::at(2026, 12, 28, 10, 0);
    const long long tuesday = FixedZone::at(2026, 12, 29, 10, 0);
    const long long wednesday = FixedZone::at(2026, 12, 30, 10, 0);
};

TEST_F(FamilyWarTest, ChoosingTheTabAsksAndItsAnswerDrawsTheStage) {
    openWar(warFamily(1));
    EXPECT_EQ(server.requestsOf("familyBattleInit").size(), 1u);
    warArrives(monday, warFamily(1));
    EXPECT_EQ(tabText("stage_label"), "家族报名中");
    // At 10:00 there are 14 hours to midnight, less the one second that secondsLeft leaves out.
    EXPECT_EQ(tabText("time_label"), "13:59:59");
    EXPECT_EQ(shownOf("Button_apply"),
              (StrList{"Button_apply1", "Button_apply2", "Button_apply3"}));
    EXPECT_TRUE(shownOf("Button_join").empty());
    app.advance(1);
    EXPECT_EQ(tabText("time_label"), "13:59:58");
}

TEST_F(FamilyWarTest, APlainMemberMayNotRegisterAndAnOfficerRegistersThroughTheTip) {
    openWar(warFamily(3));
    warArrives(monday, warFamily(3));
    tapWar("Button_apply2");
    EXPECT_EQ(toasts().back(), "不可操作");
    // The refusal comes before the tip is opened, so nothing can be confirmed by a plain member.
    EXPECT_FALSE(childOf<mora::Family_War_Tip>(hub->familyMineLayer.get()));

    // The page is closed and a frame is run before the temple is opened again, now with an
    // officer's job.
    tapIn(hub->familyMineLayer.get(), "Close_Button");
    app.step();
    auto* temple = openWar(warFamily(2));
    warArrives(monday, warFamily(2));
    tapWar("Button_apply2");
    auto* tip = childOf<mora::Family_War_Tip>(temple);
    ASSERT_TRUE(tip);
    // City 2 pays 6 strengthen stones, 120 gems and gold, which the line leaves out.
    const std::string stone = mora::GlobalData::getInstance()->getToolsItemInXml(1020)->getName();
    EXPECT_EQ(tip->findDeep<engine::ui::Text>("Text_2_0")->getString(), stone + " X 6 元宝 X 120 ");
    tapIn(tip, "Enter_Button");
    // An assertion that stops the test here, since the next line reads the first request.
    ASSERT_EQ(server.requestsOf("familyBattleApply").size(), 1u);
    EXPECT_EQ(server.requestsOf("familyBattleApply")[0].args, (Json{{"city", 2}}));
    // The tip is checked after a frame has run, and it is gone before the server has answered.
    app.step();
    EXPECT_FALSE(childOf<mora::Family_War_Tip>(temple));
    answered("Family_Battle_Apply");
    EXPECT_EQ(toasts().back(), "报名成功");
    EXPECT_TRUE(shownOf("Button_apply").empty());
    // The family data still says city 0, so the mark on city 2 comes from the answer to the
    // registration just sent.
    EXPECT_EQ(shownOf("Image_over"), StrList{"Image_over2"});
}

// Runs without the fixture, so it sets up the zone, the app and the resource path itself. The path
// has to be set before the item table is first read for the name of the stone.
TEST(FamilyWarTipTest, SalaryLineOfThreeEntries) {
    mora::test::FixedZone zone;
    engine::test::TestApp app;
    engine::FileUtils::getInstance()->setSearchPaths({"res/"});
    const std::string stone = mora::GlobalData::getInstance()->getToolsItemInXml(1020)->getName();
    // After the # an entry reads as type and count. Type 1020 shows by its item name and type 1 as
    // gems, while type 2, the gold, is left out as it is in the tip.
    EXPECT_EQ(mora::Family_War_Tip::salaryLine("1#1020|5,4#1|100,4#2|500"),
              stone + " X 5 元宝 X 100 ");
    // Nothing is shown for either entry, and the result is an empty string with no stray separator
    // or count.
    EXPECT_EQ(mora::Family_War_Tip::salaryLine("1#99999|5,5#1|1"), "");
}

TEST_F(FamilyWarTest, JoiningOnlyOnMyFamilysCity) {
    openWar(warFamily(3, 2, "3,70"));
    // Family 8 stands twice to show that joiners are folded by family. The name with a tag in it
    // shows that names are not read as markup.
    Json joiners = Json::array({Json::array({holder(8, "甲"), holder(8, "甲"), holder(9, "<b>乙")}),
                                Json::array({holder(5, "龙腾")}), Json::array()});
    warArrives(tuesday, warFamily(3, 2, "3,70"), Json(), joiners);
    EXPECT_EQ(tabText("stage_label"), "成员参战报名中");
    // All three buttons show although two of them will refuse. Which city is mine is checked at
    // the tap, against fightCityId.
    EXPECT_EQ(shownOf("Button_join"), (StrList{"Button_join1", "Button_join2", "Button_join3"}));
    tapWar("Button_join1");
    tapWar("Button_join3");
    EXPECT_EQ(toasts(), (StrList{"不可操作", "不可操作"}));
    // The two refusals stayed on the client and sent nothing.
    EXPECT_TRUE(server.requestsOf("familyBattleJoin").empty());
    tapWar("Button_join2");
    EXPECT_EQ(server.requestsOf("familyBattleJoin").size(), 1u);
    answered("Family_Battle_Join");
    EXPECT_EQ(toasts().back(), "加入成功");
    EXPECT_TRUE(shownOf("Button_join").empty());
    EXPECT_EQ(shownOf("Image_over"), StrList{"Image_over2"});

    // The box of city 1: one line per family, the name as it came, then the red mark.
    tapWar("Button_quick1");
    EXPECT_EQ(shownOf("Tips_Box"), StrList{"Tips_Box1"});
    auto* list = tab()->findDeep<engine::ui::ListView>("ListView_1");
    // Three joiners give two lines, as the two entries of family 8 share one. The test stops here
    // on another count, because the second line is read next.
    ASSERT_EQ(list->getItems().size(), 2u);
    auto* line = dynamic_cast<engine::ui::RichText*>(list->getItems()[1].get());
    ASSERT_TRUE(line);
    ASSERT_EQ(line->getElements().size(), 2u);
    EXPECT_EQ(line->getElements()[0].text, "<b>乙");
    EXPECT_EQ(line->getElements()[0].color, engine::Color3B::white());
    EXPECT_EQ(line->getElements()[1].text, "  已报名");
    EXPECT_EQ(line->getElements()[1].color, engine::Color3B(255, 0, 0));
    EXPECT_EQ(line->getElements()[1].fontSize, 15);
    tapWar("Button_quick2");
    // Opening the box of city 2 has closed that of city 1, so one box is open at a time.
    EXPECT_EQ(shownOf("Tips_Box"), StrList{"Tips_Box2"});
}

TEST_F(FamilyWarTest, AnActorIdIsMatchedAsANumber) {
    // 70 is not 7, but 007 is once its zeros are dropped. Comparing the pieces as text would miss
    // it, and searching the whole string for a 7 would wrongly match the next list, 17,70.
    openWar(warFamily(3, 1, "70,007"));
    warArrives(tuesday, warFamily(3, 1, "70,007"));
    EXPECT_TRUE(shownOf("Button_join").empty()) << "007 reads as my id 7";
    EXPECT_EQ(shownOf("Image_over"), StrList{"Image_over1"});
    tapIn(hub->familyMineLayer.get(), "Close_Button");
    app.step();
    openWar(warFamily(3, 1, "17,70"));
    warArrives(tuesday, warFamily(3, 1, "17,70"));
    EXPECT_EQ(shownOf("Button_join").size(), 3u);
}

TEST_F(FamilyWarTest, ResultsShowHoldersAndTheSalaryOfTheFirstHeldCityCreditedOnce) {
    openWar(warFamily(3));
    // My family holds cities 2 and 3, and the salary button shows on city 2 alone, the first of
    // them.
    Json holders = Json::array({holder(), holder(5, "龙腾"), holder(5, "龙腾")});
    warArrives(wednesday, warFamily(3), holders);
    EXPECT_EQ(tabText("Text_zhanling1"), "无家族占领");
    EXPECT_EQ(tabText("Text_zhanling2"), "占领: 龙腾");
    EXPECT_EQ(shownOf("get_Button"), StrList{"get_Button2"});
    EXPECT_TRUE(shownOf("Get_All_").empty());

    // The counters start before the answer is applied, so they hold the events it causes.
    size_t* mains = counting("Update_Main");
    size_t* awards = counting("Get_FamilyAward");
    tapWar("get_Button2");
    EXPECT_EQ(server.requestsOf("familyBattleGetPay").size(), 1u);
    auto* store = mora::GlobalData::getInstance();
    // Read before the answer, since the checks below compare the gain with these amounts and not
    // with fixed totals.
    const int gems = store->getRoleGem(), gold = store->getRoleGold();
    const int stones = store->getToolsItemCountForId(1020);
    apply(Json::array({change("achieveAward", "1020|6,1|120,2|60000")}),
          Json::array({{{"name", "Family_Battle_Get_Pay"}}}));
    EXPECT_EQ(store->getRoleGem(), gems + 120);
    EXPECT_EQ(store->getRoleGold(), gold + 60000);
    EXPECT_EQ(store->getToolsItemCountForId(1020), stones + 6);
    // Three awards are credited with two Update_Main events, while Get_FamilyAward comes once for
    // the whole answer.
    EXPECT_EQ(*mains, 2u);
    EXPECT_EQ(*awards, 1u);
    const std::string stone = store->getToolsItemInXml(1020)->getName();
    // One toast per entry, in the order of the award string.
    EXPECT_EQ(toasts(), (StrList{"获得" + stone + "*6", "获得元宝*120", "获得金币*60000"}));
    EXPECT_TRUE(shownOf("get_Button").empty());
    EXPECT_EQ(shownOf("Get_All_"), StrList{"Get_All_2"});

    // Drawn again in the same visit, the store still reading untaken: no button comes back.
    warArrives(wednesday, warFamily(3), holders);
    EXPECT_TRUE(shownOf("get_Button").empty());
    EXPECT_EQ(shownOf("Get_All_"), StrList{"Get_All_2"});
}

TEST_F(FamilyWarTest, AnEmptySalaryStillMarksItTaken) {
    openWar(warFamily(3));
    Json holders = Json::array({holder(5, "龙腾"), holder(), holder()});
    warArrives(wednesday, warFamily(3), holders);
    size_t* mains = counting("Update_Main");
    // The answer is applied without a tap. An empty award credits nothing and sends no
    // Update_Main, yet the taken mark replaces the button, so it cannot be asked for again.
    apply(Json::array({change("achieveAward", "")}),
          Json::array({{{"name", "Family_Battle_Get_Pay"}}}));
    EXPECT_EQ(*mains, 0u);
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(shownOf("Get_All_"), StrList{"Get_All_1"});
}

TEST_F(FamilyWarTest, ARedrawingReplacesTheListenersAndTheCountdownOfTheLast) {
    openWar(warFamily(3));
    Json holders = Json::array({holder(5, "龙腾"), holder(), holder()});
    warArrives(wednesday, warFamily(3), holders);
    // The second drawing has to remove what the first one registered. Had both sets stayed, the
    // salary answer would be handled twice and the 10 gems below would become 20.
    warArrives(wednesday, warFamily(3), holders);
    for (const char* name :
         {"Family_Battle_Apply", "Family_Battle_Join", "Family_Battle_Get_Pay", "Get_FamilyAward"})
        EXPECT_EQ(listeners(name), 1u) << name;
    auto* store = mora::GlobalData::getInstance();
    const int gems = store->getRoleGem();
    apply(Json::array({change("achieveAward", "1|10")}),
          Json::array({{{"name", "Family_Battle_Get_Pay"}}}));
    EXPECT_EQ(store->getRoleGem(), gems + 10) << "credited once";

    // Another tab takes the listeners and the countdown away.
    tapNode(hub->familyMineLayer->findDeep<engine::ui::ListView>("Button_ListView")
                ->getItems()
                .at(1)
                .get());
    for (const char* name : {"Family_Battle_Apply", "Get_FamilyAward"})
        EXPECT_EQ(listeners(name), 0u) << name;
}

TEST_F(FamilyWarTest, TheCountdownsEndAsksAgainAndALastSecondWaitsOneSecond) {
    openWar(warFamily(3));
    // Three seconds before the battle stage secondsLeft is 2. One second later the label shows 1,
    // and at 0 the tab asks the server for the next stage.
    warArrives(FixedZone::at(2026, 12, 29, 19, 59, 57), warFamily(3));
    // The request from choosing the tab is still recorded and would add to the count below.
    server.clearRequests();
    app.advance(1);
    EXPECT_EQ(tabText("time_label"), "00:00:01");
    app.advance(1);
    EXPECT_EQ(server.requestsOf("familyBattleInit").size(), 1u);
    EXPECT_FALSE(tab()) << "emptied until the answer";
    // The answer still tells the last second: 0 shows, and the next ask comes 1 s later.
    warArrives(FixedZone::at(2026, 12, 29, 19, 59, 59), warFamily(3));
    // Asking again at once on a 0 would loop without pause for as long as the server still tells
    // the last second. The wait of one second, taken here in two halves, breaks that loop.
    EXPECT_EQ(tabText("time_label"), "00:00:00");
    server.clearRequests();
    app.advance(0.5);
    EXPECT_TRUE(server.requestsOf("familyBattleInit").empty());
    app.advance(0.5);
    EXPECT_EQ(server.requestsOf("familyBattleInit").size(), 1u);
}

TEST_F(FamilyWarTest, ProgressOnlyInTheResultsAndItsHelp) {
    openWar(warFamily(3));
    warArrives(FixedZone::at(2026, 12, 31, 10, 0), warFamily(3));  // Thursday
    tapWar("Button_zhankuang");
    EXPECT_EQ(toasts().back(), "暂不能查看");
    warArrives(FixedZone::at(2027, 1, 1, 20, 59), warFamily(3));  // Friday's battle
    tapWar("Button_zhankuang");
    // One minute before 21:00 the battle still runs, so the progress stays closed. The Saturday
    // answer below falls in the result stage, and the same button then sends its request.
    EXPECT_TRUE(server.requestsOf("familyBattleGetDate").empty());
    warArrives(FixedZone::at(2027, 1, 2, 10, 0), warFamily(3));  // Saturday
    tapWar("Button_zhankuang");
    EXPECT_EQ(server.requestsOf("familyBattleGetDate").size(), 1u);
    tapWar("Button_explain");
    EXPECT_TRUE(childOf<mora::HelpLayer>(hub->familyMineLayer.get()));
}

// The hp and mp given here are both the starting values and the maxima that the labels show after
// the slash.
Json fighter(int id, int hp, int mp) {
    return {{"id", id},
            {"hp", hp},
            {"mp", mp},
            {"level", 30},
            {"nichname", "战士" + std::to_string(id)},
            {"sex", 0},
            {"occupation", 1}};
}
// roleAHp and roleAMp are what fighter A has left after the duel, and addHp and addMp what it
// regains afterwards. In the duels played below it is B who falls.
Json duel(int a, int b, int hp, int mp, int addHp, int addMp) {
    return {{"roleA", a},    {"roleB", b},     {"roleAHp", hp},
            {"roleAMp", mp}, {"addHp", addHp}, {"addMp", addMp}};
}
// win holds a family id, not a side. An id belonging to neither family leaves the match without a
// winner.
Json match(int a, int b, int win, Json teamA, Json teamB, Json duels) {
    return {{"teamAFamilyId", a}, {"teamAFamilyName", "家" + std::to_string(a)},
            {"teamBFamilyId", b}, {"teamBFamilyName", "家" + std::to_string(b)},
            {"winTeamId", win},   {"teamA", teamA},
            {"teamB", teamB},     {"duels", duels}};
}

TEST_F(FamilyWarTest, ProgressListsSixBlocksWithWinnersAndEmptyCities) {
    auto* temple = openWar(warFamily(3));
    Json city1 = Json::array();
    // Ten matches make the round number reach two digits. The second is won by family 2, the third
    // by an id of neither side, and the rest by family 1.
    for (int i = 0; i < 10; ++i)
        city1.push_back(match(1, 2,
                              i == 1   ? 2
                              : i == 2 ? 99
                                       : 1,
                              Json::array(), Json::array(), Json::array()));
    apply(Json::array(
              {change("familyBattleMatches", Json::array({city1, Json::array(), Json::array()}))}),
          Json::array({{{"name", "Family_Battle_Get_Date"}}}));
    auto* progress = childOf<mora::family_War_Progress>(temple);
    ASSERT_TRUE(progress);
    auto items = progress->findDeep<engine::ui::ListView>("ListView_list")->getItems();
    // Each city has a title row followed by its matches, or by a single placeholder row if it has
    // none: 1 + 10 for the first, then 1 + 1 twice. The titles therefore stand at 0, 11 and 13.
    ASSERT_EQ(items.size(), 1u + 10 + 1 + 1 + 1 + 1);
    // Title panels do not follow the order of the data: the first array is headed by Panel_name2
    // and the second by Panel_name1.
    EXPECT_TRUE(items[0]->findDeep("Panel_name2")->isVisible());
    EXPECT_FALSE(items[0]->findDeep("Panel_name1")->isVisible());
    EXPECT_TRUE(items[11]->findDeep("Panel_name1")->isVisible());
    EXPECT_TRUE(items[13]->findDeep("Panel_name3")->isVisible());
    auto winMarks = [&](size_t i) {
        return std::make_pair(items[i]->findDeep("Image_win1")->isVisible(),
                              items[i]->findDeep("Image_win2")->isVisible());
    };
    EXPECT_EQ(winMarks(1), std::make_pair(true, false));
    EXPECT_EQ(winMarks(2), std::make_pair(false, true));
    EXPECT_EQ(winMarks(3), std::make_pair(false, false));
    EXPECT_EQ(items[10]->findDeep<engine::ui::TextAtlas>("AtlasLabel_changci")->getString(), "10");
    EXPECT_EQ(items[1]->findDeep<engine::ui::Text>("Text_name1")->getString(), "家1");
    EXPECT_TRUE(items[12]->findDeep("Text_1")->isVisible());
    EXPECT_FALSE(items[12]->findDeep("Panel_2")->isVisible());

    tapIn(items[1].get(), "Button_apply1");
    EXPECT_TRUE(childOf<mora::family_War_Battle>(progress));
}

class FamilyWarReplayTest : public FamilyWarTest {
protected:
    mora::family_War_Battle* openReplay(const Json& m) {
        // The match is stored as the first of city 2 without sending an event, and the replay
        // reads it when created. Its arguments are a match index from 0 and a city number from 1.
        apply(Json::array({change("familyBattleMatches",
                                  Json::array({Json::array(), Json::array({m}), Json::array()}))}));
        replay = mora::family_War_Battle::create(0, 2);
        hub->addChild(replay);
        return replay.get();
    }
    // Fighters are found by a node name made from their id, so the ids in a match must differ
    // across both sides.
    std::string label(int fighter, const char* name) const {
        return replay->findDeep("War_Fighter_" + std::to_string(fighter))
            ->findDeep<engine::ui::Text>(name)
            ->getString();
    }
    float bar(int fighter, const char* name) const {
        return replay->findDeep("War_Fighter_" + std::to_string(fighter))
            ->findDeep<engine::ui::LoadingBar>(name)
            ->getPercent();
    }
    bool dead(int fighter) const {
        return replay->findDeep("War_Fighter_" + std::to_string(fighter))
            ->findDeep("Dead_Title")
            ->isVisible();
    }
    engine::RefPtr<mora::family_War_Battle> replay;
};

TEST_F(FamilyWarReplayTest, NoDuelsEndsAtTheFirstTick) {
    openReplay(match(1, 2, 99, Json::array({fighter(11, 100, 0)}), Json::array(), Json::array()));
    EXPECT_EQ(label(11, "Hp_Label"), "100/100");
    EXPECT_EQ(bar(11, "Hp_Progress"), 100.f);
    EXPECT_EQ(label(11, "Mp_Label"), "0/0");
    // A maximum of 0 has no ratio to show, so the bar is empty and not a division by zero.
    EXPECT_EQ(bar(11, "Mp_Progress"), 0.f);
    // With a winner of neither side both names keep the same colour.
    EXPECT_EQ(replay->findDeep<engine::ui::Text>("Text_Name1")->getTextColor(),
              replay->findDeep<engine::ui::Text>("Text_Name2")->getTextColor());
    app.advance(2.9);
    EXPECT_TRUE(toasts().empty());
    // The total is now 3.1 s. The first tick comes at 3 s, finds no duel to play and announces the
    // end.
    app.advance(0.2);
    EXPECT_EQ(toasts(), StrList{"战斗结束"});
}

TEST_F(FamilyWarReplayTest, DuelsPlayEveryThreeSecondsAndTheRegainIsCapped) {
    Json duels = Json::array(
        {duel(11, 21, 80, 40, 30, 5), duel(11, 22, 50, 10, 1, 1), duel(99, 22, 1, 1, 1, 1)});
    // 2000000000 still fits a 32-bit int, but a hundred times that does not, so a percentage of it
    // cannot be worked out in int.
    openReplay(match(1, 2, 1, Json::array({fighter(11, 100, 50)}),
                     Json::array({fighter(21, 2000000000, 10), fighter(22, 90, 30)}), duels));
    EXPECT_EQ(replay->findDeep<engine::ui::Text>("Text_Name1")->getTextColor(),
              engine::Color4B(255, 0, 0, 255));
    EXPECT_EQ(replay->findDeep<engine::ui::Text>("Text_Name2")->getTextColor(),
              engine::Color4B(40, 40, 40, 255));
    // The first duel starts at 3 s. By 3.6 s the hits are shown but not yet the regain, so A
    // stands at 80.
    app.advance(3.6);
    EXPECT_EQ(label(11, "Hp_Label"), "80/100");
    EXPECT_EQ(label(21, "Hp_Label"), "0/2000000000");
    EXPECT_EQ(bar(21, "Hp_Progress"), 0.f);
    EXPECT_TRUE(dead(21));
    EXPECT_EQ(label(21, "Mp_Label"), "10/10");
    // At 5.8 s the regain is in: 80 + 30 is cut to the maximum of 100, and 40 + 5 gives 45 of 50,
    // a bar of 90.
    app.advance(2.2);
    EXPECT_EQ(label(11, "Hp_Label"), "100/100") << "80 + 30 capped at the start";
    EXPECT_EQ(label(11, "Mp_Label"), "45/50");
    EXPECT_EQ(bar(11, "Mp_Progress"), 90.f);
    app.advance(0.8);  // the second duel, from 6 s
    EXPECT_TRUE(dead(22));
    EXPECT_TRUE(dead(21)) << "a fallen mark stays";
    // The third duel, at 9 s, names a fighter of neither side and is skipped; the toast
    // follows at the tick after it.
    app.advance(5.3);
    EXPECT_TRUE(toasts().empty());
    app.advance(0.2);
    EXPECT_EQ(toasts(), StrList{"战斗结束"});
}

TEST_F(FamilyWarReplayTest, ClosingMidDuelStopsItAndAMissingMatchIsEmpty) {
    openReplay(match(1, 2, 1, Json::array({fighter(11, 100, 50)}),
                     Json::array({fighter(21, 100, 10)}),
                     Json::array({duel(11, 21, 80, 40, 3, 3)})));
    app.advance(3.2);
    // Closed 0.2 s into the first duel. The ten seconds that follow would cover the rest of it and
    // the closing toast if the timers were still running.
    replay->clear();
    app.advance(10);
    EXPECT_TRUE(toasts().empty());

    // City 2 has one match, so index 5 does not exist. The replay opens with no fighters and ends
    // at its first tick, like a match without duels.
    replay = mora::family_War_Battle::create(5, 2);
    hub->addChild(replay);
    EXPECT_EQ(replay->findDeep<engine::ui::ListView>("ListView_family1")->getItems().size(), 0u);
    app.advance(3.1);
    EXPECT_EQ(toasts(), StrList{"战斗结束"});
}

}  // namespace

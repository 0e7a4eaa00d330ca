/*
 * Drives the whole battle layer against scripted server answers and simulated time, then checks
 * the requests, log lines, pictures, sounds and host calls that result. A test sets the answer
 * first and then advances the clock, because the layer asks by itself once per second until a
 * record arrives. From then on times are measured from startedAt, the start of the newest replay.
 * A replay ticks every 2.2 s and the next request follows 11 s after its end, so checks sit about
 * 0.1 s on either side of those moments.
 */
#include "tests/client/BattleLayerFixture.h"

#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

namespace battletest {
namespace {

using StrList = std::vector<std::string>;

class BattleLayerTest : public BattleLayerFixture {
protected:
    // Takes an absolute time on the test clock, so small rounding errors of separate steps don't
    // add up. A time already past does nothing.
    void advanceTo(double t) {
        if (t > now()) app.advance(t - now());
    }
    std::string roundShown() const {
        return child<engine::ui::TextAtlas>("Round_Label")->getString();
    }
    engine::Sprite* picture(const char* name) const { return child<engine::Sprite>(name); }
    std::string frameOf(const char* name) const { return picture(name)->getDisplayFrameName(); }
    // Lets the first request go out and its record arrive.
    void startFirstFight(const Json& battle) {
        // A layer opened earlier is kept, so a test can prepare it before the fight.
        if (!layer) open();
        server.answer("setBattle", startBattle(battle));
        app.advance(1.05);
        // A fatal assertion leaves just this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_GT(startedAt, 0) << "no record arrived";
    }
};

TEST_F(BattleLayerTest, AsksEverySecondUntilARecordThenReplaysCountsDownAndAsksAtElevenSeconds) {
    open();
    app.advance(0.9);
    EXPECT_TRUE(fights().empty());
    app.advance(0.2);
    EXPECT_EQ(fights(), StrList{"setBattle:0"});
    app.advance(2.0);
    // 3.1 s have passed, so the requests due at 1, 2 and 3 s are out; without a record the layer
    // keeps asking.
    EXPECT_EQ(fights(), (StrList{"setBattle:0", "setBattle:0", "setBattle:0"}));

    server.answer("setBattle", startBattle(record(hits({{30}, {40}}))));
    app.advance(1.0);
    ASSERT_GT(startedAt, 0);
    // Kept to show later that no request goes out during the replay or the countdown.
    const size_t asked = fights().size();
    EXPECT_EQ(asked, 4u);
    EXPECT_EQ(roundShown(), "0");
    EXPECT_FALSE(picture("Search_Sprite")->isVisible());
    EXPECT_EQ(frameOf("Result_Sprite"), "battleStart_01.png");
    EXPECT_EQ(linesContaining("你遇见了稻草人"), 1u);

    // One attack every 2.2 s, the round label following the rounds.
    advanceTo(startedAt + 2.1);
    EXPECT_EQ(linesContaining("血量-30"), 0u);
    advanceTo(startedAt + 2.3);
    EXPECT_EQ(roundShown(), "1");
    EXPECT_EQ(linesContaining("血量-30"), 1u);
    EXPECT_EQ(linesContaining("血量-40"), 0u);
    EXPECT_EQ(wins, 0);
    advanceTo(startedAt + 4.5);
    EXPECT_EQ(roundShown(), "2");
    EXPECT_EQ(linesContaining("血量-40"), 1u);

    // The end: the countdown line before the result lines, the win told once, the replay
    // reported over.
    const double end = startedAt + 4.4;
    // Two rounds of one attack each end at the second tick, 2 x 2.2 = 4.4 s. The last four lines
    // are read from the back because the number of lines before them doesn't matter.
    StrList lines = logLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[lines.size() - 4], "正在恢复中，下一场战斗即将开始(10)...");
    EXPECT_EQ(lines[lines.size() - 3], "你获胜了");
    EXPECT_EQ(lines[lines.size() - 2], "获得经验:10");
    EXPECT_EQ(lines[lines.size() - 1], "获得金钱:20");
    EXPECT_EQ(wins, 1);
    // The message goes out once per finished replay, not once per round.
    EXPECT_EQ(requestsOf("gameTheEnd"), 1u);

    advanceTo(end + 1.1);
    EXPECT_TRUE(picture("Result_Sprite")->isVisible());
    EXPECT_EQ(frameOf("Result_Sprite"), "battleWin_01.png");
    EXPECT_TRUE(picture("Search_Sprite")->isVisible());
    advanceTo(end + 3.2);
    EXPECT_FALSE(picture("Result_Sprite")->isVisible());

    advanceTo(end + 7.9);
    EXPECT_FALSE(picture("Reciprocal_Sprite")->isVisible());
    for (int n : {3, 2, 1}) {
        // Digit n appears 11 - n seconds after the end: 3 at 8 s, 2 at 9 s and 1 at 10 s.
        advanceTo(end + 11 - n + 0.1);
        EXPECT_TRUE(picture("Reciprocal_Sprite")->isVisible()) << n;
        EXPECT_EQ(frameOf("Reciprocal_Sprite"), "reciprocal_0" + std::to_string(n) + ".png");
    }
    advanceTo(end + 10.9);
    EXPECT_EQ(fights().size(), asked);
    advanceTo(end + 11.1);
    ASSERT_EQ(fights().size(), asked + 1);
    EXPECT_EQ(fights().back(), "setBattle:0");
}

TEST_F(BattleLayerTest, QueuedFightsGoOutOnePerSecondByPriorityThenTheOrdinaryOne) {
    open();
    // The order of these calls differs from the order of sending on purpose: the arena fight is
    // queued last and goes out first, which shows that priority decides and not arrival.
    layer->setPKFight(true, "对手", 30);
    mora::bossHandler->setFightBossId(4);
    layer->setBossFight(true, "铁甲熊魔", 20);
    layer->setMapIndex(2, true);
    layer->setBossFight(true, 0, "毒蛇谷", 10);
    layer->setFamilyBossBattle(3, "守卫", "Lv40", "5000");
    layer->setRevengeFight(true);
    layer->setArenaBattle(5, "高手", 20);
    auto* tip = child<engine::Sprite>("Tips_Box");
    EXPECT_TRUE(tip->isVisible());
    // The box shows the text of the latest call that named an opponent.
    EXPECT_EQ(child<engine::ui::Text>("Desc_Label")->getString(), "下一场将PK玩家:高手 Lv20");

    // Revenge and PK are handed to their handlers, which the hub wires; here they send
    // nothing, and the next pending fight waits for the next second.
    const std::vector<StrList> expected{
        {"setArenaBattle:5"},
        {"setArenaBattle:5"},
        {"setArenaBattle:5", "startFamilyBoss:3"},
        {"setArenaBattle:5", "startFamilyBoss:3", "package:104"},
        {"setArenaBattle:5", "startFamilyBoss:3", "package:104", "fightBoss:4"},
        {"setArenaBattle:5", "startFamilyBoss:3", "package:104", "fightBoss:4"},
        {"setArenaBattle:5", "startFamilyBoss:3", "package:104", "fightBoss:4", "setBattle:0"},
        {"setArenaBattle:5", "startFamilyBoss:3", "package:104", "fightBoss:4", "setBattle:0",
         "setBattle:0"},
    };
    // Moves the clock just past the whole second, so each step of the loop below covers one
    // request and doesn't end right on its edge.
    app.advance(0.05);
    for (size_t second = 0; second < expected.size(); ++second) {
        app.advance(1.0);
        EXPECT_EQ(fights(), expected[second]) << "second " << second + 1;
        // The first fight sent already hides the tip, though others are still waiting.
        EXPECT_FALSE(tip->isVisible());
    }
    // Map index 2 goes out as map_id 3, one higher, and the type is the number given to
    // setBossFight.
    EXPECT_EQ(server.lastRequest("package")->text,
              "{\n\"role_id\":7,\n\"map_id\":3,\n\"type\":0\n}\n");
    // The boss's map index is held apart from the hang-up map, which is still 0.
    EXPECT_EQ(layer->getMapIndex(), 0);
}

TEST_F(BattleLayerTest, ARefusedBossChallengeIsNotSentAgain) {
    server.answer("package", FS::answerOf({}, {FS::event("Error_Info", "2010")}));
    open();
    layer->setMapIndex(2, true);
    layer->setBossFight(true, 1, "毒蛇谷", 10);
    // Four requests fit into 4.05 s. The refusal clears the challenge, so the other three are
    // ordinary ones.
    app.advance(4.05);
    EXPECT_EQ(fights(), (StrList{"package:104", "setBattle:0", "setBattle:0", "setBattle:0"}));
    EXPECT_EQ(server.lastRequest("package")->text,
              "{\n\"role_id\":7,\n\"map_id\":3,\n\"type\":1\n}\n");

    // The ordinary record that finally comes is no boss win: the map stays.
    server.answer("setBattle", startBattle(record(hits({{5}}))));
    app.advance(1.0);
    ASSERT_GT(startedAt, 0);
    EXPECT_EQ(layer->getMapIndex(), 0);
    EXPECT_TRUE(host->calls.empty());
}

// The boss ids are the role's bossId before the fight and after it; expectedMap is the hang-up map
// index afterwards, where 0 means it did not move.
struct BossCase {
    const char* what;
    int bossIdBefore, bossIdAfter, bossMap;
    int expectedMap;
};

// GoogleTest calls this to print a failing case by its name instead of its raw bytes.
void PrintTo(const BossCase& c, std::ostream* os) {
    *os << c.what;
}

class BossOutcome : public BattleLayerTest, public ::testing::WithParamInterface<BossCase> {};

// All cases replay the same record and differ in the boss ids and the map. A rise of bossId marks
// a win over the newest boss: 3 to 4 on map 2 moves the hang-up map to 3. With 6 to 6 or 3 to 3 it
// stays, and after map 16 there is none to move to.
TEST_P(BossOutcome, OnlyAWinOverTheNewestBossMovesTheHangUpMapOn) {
    const BossCase& c = GetParam();
    apply({change("roleMerge", {{"bossId", c.bossIdBefore}})});
    // The new bossId travels in the same answer as the record, so the layer has to compare it with
    // the id from before that answer.
    server.answer("package", startBattle(record(hits({{5}})),
                                         {change("roleMerge", {{"bossId", c.bossIdAfter}})}));
    open();
    layer->setMapIndex(c.bossMap, true);
    layer->setBossFight(true, 0, "某地", 10);
    app.advance(1.05);
    ASSERT_GT(startedAt, 0);
    EXPECT_EQ(layer->getMapIndex(), c.expectedMap);
    const bool moved = c.expectedMap != 0;
    EXPECT_EQ(host->calls,
              moved ? StrList{"showBattleLayer:" + std::to_string(c.expectedMap)} : StrList{});

    // The next ordinary fight goes to the hang-up map, which it stores as the last map.
    advanceTo(startedAt + 2.2 + 11.1);
    EXPECT_EQ(fights().back(), "setBattle:" + std::to_string(c.expectedMap));
    EXPECT_EQ(mora::GlobalData::getInstance()->getLastLoginMapId(), c.expectedMap);
    if (moved) {
        EXPECT_EQ(host->calls.back(), "hangsMapStatus:" + std::to_string(c.expectedMap));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BossOutcome,
                         ::testing::Values(BossCase{"newest", 3, 4, 2, 3},
                                           BossCase{"older", 6, 6, 2, 0},
                                           BossCase{"lost", 3, 3, 2, 0},
                                           BossCase{"last map", 17, 18, 16, 0}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "last map" becomes "last_map".
                             std::string name = info.param.what;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(BattleLayerTest, ANewRecordCutsTheReplayShort) {
    ASSERT_NO_FATAL_FAILURE(startFirstFight(record(hits({{11}, {12}, {13}}), "老虎")));
    advanceTo(startedAt + 2.3);
    EXPECT_EQ(linesContaining("血量-11"), 1u);

    const double first = startedAt;
    // Pushed without a request, after the first of three rounds, so two rounds of the old record
    // are still waiting.
    server.push(startBattle(record(hits({{77}}), "野狼")));
    app.step();
    ASSERT_GT(startedAt, first);
    EXPECT_EQ(roundShown(), "0");
    EXPECT_EQ(layer->fighterPanel()->widgetsOf(11)->name->getString(), "野狼");

    advanceTo(startedAt + 2.3);
    EXPECT_EQ(linesContaining("血量-77"), 1u);
    EXPECT_EQ(linesContaining("正在恢复中，下一场战斗即将开始(10)..."), 1u);
    // The old replay's remaining ticks would have fallen about 2.1 and 4.3 s after the new start.
    // Waiting 7 s covers both and still stays before the next request at 13.2 s.
    advanceTo(startedAt + 7);
    EXPECT_EQ(linesContaining("血量-12"), 0u);
    EXPECT_EQ(linesContaining("血量-13"), 0u);
    // The replay that was cut off reports no win.
    EXPECT_EQ(wins, 1);
}

// The empty round still uses up the tick at 2.2 s: the label moves to 1 and nothing is hit. The
// attack of round 2 follows at 4.4 s and ends the replay.
TEST_F(BattleLayerTest, ARoundWithoutAttacksTakesOneTick) {
    ASSERT_NO_FATAL_FAILURE(startFirstFight(record(hits({{}, {9}}))));
    advanceTo(startedAt + 2.3);
    EXPECT_EQ(roundShown(), "1");
    EXPECT_EQ(linesContaining("血量-9"), 0u);
    advanceTo(startedAt + 4.3);
    EXPECT_EQ(roundShown(), "1");
    advanceTo(startedAt + 4.5);
    EXPECT_EQ(roundShown(), "2");
    EXPECT_EQ(linesContaining("血量-9"), 1u);
    EXPECT_EQ(linesContaining("即将开始(10)"), 1u);
}

TEST_F(BattleLayerTest, ARecordWithoutRoundsEndsAtTheFirstTickWithItsResult) {
    // The result names team 1, the enemy side, as the winner.
    ASSERT_NO_FATAL_FAILURE(startFirstFight(record(Json::array(), "稻草人", 1)));
    advanceTo(startedAt + 2.1);
    EXPECT_EQ(linesContaining("即将开始(10)"), 0u);
    advanceTo(startedAt + 2.3);
    EXPECT_EQ(linesContaining("即将开始(10)"), 1u);
    EXPECT_EQ(linesContaining("你失败了"), 1u);
    EXPECT_EQ(wins, 0);
    EXPECT_EQ(requestsOf("gameTheEnd"), 1u);
    EXPECT_EQ(roundShown(), "0");
    // The result picture comes about a second after the end, here 2.2 + 1 = 3.2 s, so 3.4 s is
    // late enough to see it.
    advanceTo(startedAt + 3.4);
    EXPECT_EQ(frameOf("Result_Sprite"), "battleFailed_01.png");
}

TEST_F(BattleLayerTest, AResultOfNoKnownSideShowsNoPictureAndLosingWords) {
    ASSERT_NO_FATAL_FAILURE(startFirstFight(record(Json::array(), "稻草人", 5)));
    advanceTo(startedAt + 3.4);
    EXPECT_EQ(linesContaining("你失败了"), 1u);
    // No frame is set for team 5, so the sprite keeps the one from the start of the fight.
    EXPECT_EQ(frameOf("Result_Sprite"), "battleStart_01.png");
}

TEST_F(BattleLayerTest, ALevelUpIsToldAndHeardEvenHiddenWhileHitsStaySilent) {
    open();
    layer->setVisible(false);
    server.answer("setBattle", startBattle(record(hits({{25}}), "稻草人", 0, 1)));
    app.advance(1.05);
    ASSERT_GT(startedAt, 0);
    advanceTo(startedAt + 2.3);
    EXPECT_EQ(linesContaining("你升级了"), 1u);
    EXPECT_EQ(sounds, StrList{"Effect_LevelUP"});
    // A replay that ends while the layer is hidden sends no end message, yet the win is still
    // counted.
    EXPECT_EQ(requestsOf("gameTheEnd"), 0u);
    EXPECT_EQ(wins, 1);

    // Shown again, a hit is heard, and twice.
    layer->setVisible(true);
    sounds.clear();
    server.answer("setBattle", startBattle(record(hits({{25}}))));
    // The first step is measured from the old start and brings in the next record, which resets
    // startedAt. The second is then measured from the new start, so the two calls can't be merged.
    advanceTo(startedAt + 2.2 + 11.1);
    advanceTo(startedAt + 2.3);
    EXPECT_EQ(sounds, (StrList{"Effect_Hit", "Effect_Hit"}));
}

TEST_F(BattleLayerTest, TheHangUpMapChosenDuringAReplayTakesTheTitleAtOnceAndTheNextFight) {
    ASSERT_NO_FATAL_FAILURE(startFirstFight(record(hits({{5}, {6}}))));
    advanceTo(startedAt + 2.3);
    // Set between the two rounds: the title changes at once, while the running replay goes on to
    // its second hit.
    layer->setMapIndex(5);
    EXPECT_EQ(frameOf("Map_Title"), "map_name_lv5.png");
    advanceTo(startedAt + 4.5);
    EXPECT_EQ(linesContaining("血量-6"), 1u);
    // Two rounds end at 4.4 s and the request follows 11 s later. The map is stored and reported
    // to the host with that request, not when it is chosen.
    advanceTo(startedAt + 4.4 + 11.1);
    EXPECT_EQ(fights().back(), "setBattle:5");
    EXPECT_EQ(mora::GlobalData::getInstance()->getLastLoginMapId(), 5);
    EXPECT_EQ(host->calls, StrList{"hangsMapStatus:5"});
}

TEST_F(BattleLayerTest, MapTitleNamesOrdinaryAndPKMapsAndNothingElse) {
    open();
    struct Case {
        int index;
        // Null means that the title must be hidden; its frame is then left unchecked.
        const char* frame;
    };
    for (Case c : {Case{0, "map_name_lv0.png"}, Case{16, "map_name_lv16.png"},
                   Case{111, "maptitle_111.png"}, Case{50, nullptr}, Case{-1, nullptr}}) {
        layer->setMapIndex(c.index);
        EXPECT_EQ(picture("Map_Title")->isVisible(), c.frame != nullptr) << c.index;
        if (c.frame) {
            EXPECT_EQ(frameOf("Map_Title"), c.frame);
        }
    }
    // The boss's map never shows in the title.
    layer->setMapIndex(16);
    layer->setMapIndex(3, true);
    EXPECT_EQ(layer->getBossFightIndex(), 3);
    EXPECT_EQ(frameOf("Map_Title"), "map_name_lv16.png");
}

TEST_F(BattleLayerTest, TheTipBoxNamesTheComingOpponent) {
    open();
    auto* text = child<engine::ui::Text>("Desc_Label");
    auto* tip = child<engine::Sprite>("Tips_Box");
    // Neither call carries a name, so there is nothing to announce and the box stays hidden.
    layer->setRevengeFight(true);
    layer->setArenaBattle(4);
    EXPECT_FALSE(tip->isVisible());

    layer->setFamilyBossBattle(2, "石像守卫", "Lv35", "8000");
    EXPECT_EQ(text->getString(), "下一场将挑战BOSS:石像守卫 Lv35");
    layer->setBossFight(true, 0, "毒蛇谷", 10);
    EXPECT_EQ(text->getString(), "下一场将挑战:毒蛇谷BOSS Lv10");
    // The name holds format and markup characters and must come out unchanged, so it can't be used
    // as a format string.
    layer->setPKFight(true, "%s%d{a=[x]}", 30);
    EXPECT_EQ(text->getString(), "下一场将PK玩家:%s%d{a=[x]} Lv30");
    EXPECT_TRUE(tip->isVisible());
}

TEST_F(BattleLayerTest, AGuardFightShowsTheBossAgainstItsFullHpAndTheNextBossFightItsOwn) {
    // The boss's own HP is a parameter and its side wins, so one hit of 100 leaves it standing.
    auto withBoss = [](int hp) {
        return Json{{"fighters", {fighter(0, "勇士", 300), fighter(1, "BOSS", hp, 0, 1, 17019)}},
                    {"rounds", hits({{100}})},
                    {"result", {{"winTeam", 1}}}};
    };
    server.answer("startFamilyBoss", startBattle(withBoss(400)));
    server.answer("package", startBattle(withBoss(400)));
    open();
    layer->setFamilyBossBattle(1, "守卫", "Lv40", "1000");
    app.advance(1.05);
    ASSERT_GT(startedAt, 0);
    // The pointers are taken once and read again after the second record, which works because the
    // panel reuses its fixed set of widgets for each fight.
    const auto* boss = layer->fighterPanel()->widgetsOf(11);
    const auto* hero = layer->fighterPanel()->widgetsOf(10);
    // The maximum is the 1000 given to setFamilyBossBattle, so 400 fills 40 percent of the bar.
    // The hero is no monster and keeps his own 300.
    EXPECT_EQ(boss->hp->getString(), "400/1000");
    EXPECT_FLOAT_EQ(boss->hpBar->getPercent(), 40);
    EXPECT_EQ(hero->hp->getString(), "300/300");
    advanceTo(startedAt + 2.3);
    EXPECT_EQ(boss->hp->getString(), "300/1000");

    const double guard = startedAt;
    layer->setMapIndex(1, true);
    layer->setBossFight(true, 0, "落叶林", 5);
    advanceTo(guard + 2.2 + 11.1);
    ASSERT_GT(startedAt, guard);
    EXPECT_EQ(fights().back(), "package:104");
    // The guard's maximum must not carry over: the same record now shows 400 of its own 400.
    EXPECT_EQ(boss->hp->getString(), "400/400");
}

TEST_F(BattleLayerTest, BackHidesAfterTheBadgeCheckBossIsNotOpenAndBadgesFollowTheHub) {
    open();
    app.step();
    std::vector<bool> visibleAtCheck;
    // Notes whether the layer is still visible when the badge check is sent, which proves that the
    // check comes before the hiding.
    dispatcher().addCustomListener("Check_New_Tip", [&](const engine::EventCustom&) {
        visibleAtCheck.push_back(layer->isVisible());
    });
    ASSERT_TRUE(app.tap("Boss_Button"));
    app.step();
    ASSERT_EQ(toasts->getChildrenCount(), 1u);

    // Both badges have the same name, so each is looked up under its own button.
    auto* quick = dynamic_cast<engine::Sprite*>(
        layer->findDeep("Quick_Button")->getChildByName("Tips_Effect"));
    auto* boss = dynamic_cast<engine::Sprite*>(
        layer->findDeep("Boss_Button")->getChildByName("Tips_Effect"));
    layer->setNewTipsState(true, false);
    EXPECT_TRUE(quick->isVisible());
    EXPECT_FALSE(boss->isVisible());
    layer->setNewTipsState(false, true);
    EXPECT_FALSE(quick->isVisible());
    EXPECT_TRUE(boss->isVisible());

    ASSERT_TRUE(app.tap("Back_Button"));
    app.step();
    EXPECT_EQ(visibleAtCheck, std::vector<bool>{true});
    EXPECT_FALSE(layer->isVisible());
    // Hidden, it goes on asking.
    app.advance(1.0);
    EXPECT_FALSE(fights().empty());
}

TEST_F(BattleLayerTest, OfflineGainsAreHandedToTheSentences) {
    open();
    int texts = 0;
    dispatcher().addCustomListener("Text_Set", [&](const engine::EventCustom&) { ++texts; });
    server.push(FS::answerOf({FS::change("offline", {{"offlineTime", 3661}, {"battleNumber", 4}})},
                             {FS::event("OfflineData_Set")}));
    app.step();
    // The text event fires once for the whole answer, and the elements are ready in the handler by
    // then.
    EXPECT_EQ(texts, 1);
    EXPECT_FALSE(mora::battleHandler->getOfflineElementList().empty());
}

}  // namespace
}  // namespace battletest

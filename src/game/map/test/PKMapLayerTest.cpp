// The PK map screen through real touches on the hub: the two list requests, the lazy list of
// candidates, the kill colour, the buy box and its pending mark, attacks handed to the
// battle layer's queue, the heads, help and records, and the screen's own listeners.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "src/game/arena/PlayerLayer.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/map/PKMapDataHandler.h"
#include "src/game/map/PKMapFightInfoLayer.h"
#include "src/game/map/PKMapLayer.h"
#include "src/game/setting/HelpLayer.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/TipsBoxLayer.h"
#include "tests/client/HubFixture.h"
#include "tests/support/ChildOf.h"
#include "tests/support/ShownText.h"

namespace mora::test {
namespace {

using Strings = std::vector<std::string>;
using engine::test::shownText;

// A row of the candidate list whose values follow from i, so a test can tell which one it sees:
// candidate 5 has role id 105, level 35, power 9005 and family 家族5. The class runs through 1, 2
// and 3, and the sex alternates between 0 and 1.
Json candidate(int i, Json more = Json::object()) {
    Json row = {{"roleId", 100 + i},
                {"level", 30 + i},
                {"power", 9000 + i},
                {"occupation", 1 + i % 3},
                {"sex", i % 2},
                {"pkValue", 0},
                {"isInProtect", 0},
                {"name", "对手" + std::to_string(i)},
                {"familyName", "家族" + std::to_string(i)}};
    // Keys in more replace the values above, so a test names just what matters to it.
    row.update(more);
    return row;
}

// The tests open the screen with a tap on the hub and feed it answers in the server's form, so the
// handler takes part in each of them. screen() looks it up anew each time and is null once it has
// closed.
class PKMapLayerTest : public HubFixture {
protected:
    // Starts with three attempts unless more says otherwise. The role is entered before the hub is
    // built, and the result is null when the tap opened nothing.
    PKMapLayer* open(Json more = Json::object(), int mapId = 0) {
        Json role = baseRole();
        role["pkNumber"] = 3;
        role.update(more);
        enter(role, mapId);
        build();
        tapOn(hub.get(), "map_pk_btn");
        return screen();
    }
    PKMapLayer* screen() const { return hubChild<PKMapLayer>(); }
    // Delivers the rows together with the name of the request they answer. The handler copies them
    // and then tells its listeners, and the frame afterwards lets the list lay itself out.
    void answer(const std::vector<Json>& rows) {
        apply(Json::array({change("pkPlayers", Json(rows))}),
              Json::array({Json{{"name", "Get_PK_Player"}}}));
        app.step();
    }
    // The frame after the tap lets windows open or close before the next check. A missed tap marks
    // the test as failed but does not stop it.
    void tapOn(engine::Node* on, const std::string& name) {
        EXPECT_TRUE(app.tapIn(on, name)) << name;
        app.step();
    }
    engine::ui::ScrollView* list() const {
        return dynamic_cast<engine::ui::ScrollView*>(screen()->findDeep("Player_ScrollView"));
    }
    // Drags the list up by `by` in steps of 10, one frame each.
    void drag(float by) {
        app.pressAt(engine::test::TestApp::centreOf(list()));
        // The way is rounded up to whole steps: 700 takes 70 moves, and 25 would take three and
        // move 30.
        for (float moved = 0; moved < by; moved += 10) {
            app.moveBy(engine::Vec2(0, 10));
            app.step();
        }
        app.release();
        app.step();
    }
    // Counts the rows built so far, which can be fewer than the candidates in the answer.
    size_t rows() const { return list()->getInnerContainer()->getChildren().size(); }
    engine::Node* row(int i) const { return screen()->findDeep(LazyPlayerList::rowName(i)); }
    static engine::Color4B colourOf(engine::Node* under, const std::string& name) {
        return dynamic_cast<engine::ui::Text*>(under->findDeep(name))->getTextColor();
    }
    // The buy box's pieces as drawn: text and colour of each run.
    std::vector<std::pair<std::string, engine::Color3B>> buyRuns() const {
        std::vector<std::pair<std::string, engine::Color3B>> out;
        auto* dialog = engine::test::childOf<TipsBoxLayer>(screen());
        // An EXPECT with a return of its own, because an ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(dialog);
        if (!dialog) return out;
        for (const auto& line : dialog->findDeep("Msg_Panel")->getChildren())
            for (const auto& e : dynamic_cast<engine::ui::RichText*>(line.get())->getElements())
                out.emplace_back(e.text, e.color);
        return out;
    }
    // The number is the new total of attempts, not what was bought. Both names come in one answer,
    // so the screen hears of the purchase and of the changed role together.
    void boughtAnswer(int pkNumber) {
        apply(Json::array({change("roleMerge", {{"pkNumber", pkNumber}})}),
              Json::array({Json{{"name", "Buy_PK_Count"}}, Json{{"name", "Update_Role"}}}));
        app.step();
    }
};

TEST_F(PKMapLayerTest, TheListIsAskedForTwiceAndEachAnswerIsLaidOutAlike) {
    PKMapLayer* pk = open();
    ASSERT_TRUE(pk);
    // Opening alone sends both requests, before either has been answered.
    EXPECT_EQ(server.requestsOf("getPKFightPlayer").size(), 2u);
    EXPECT_EQ(shownText(pk, "Number_Label"), "3");
    answer({});
    // Nothing to scroll: the inner area asked for is 0 high, and the view keeps it at least
    // as high as itself.
    EXPECT_EQ(rows(), 0u);
    EXPECT_FLOAT_EQ(list()->getInnerContainerSize().height, list()->getContentSize().height);

    std::vector<Json> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back(candidate(i));
    answer(twelve);
    // Twelve rows of 106 make 1272, although only ten of them are built at first.
    EXPECT_FLOAT_EQ(list()->getInnerContainerSize().height, 12 * 106);
    EXPECT_EQ(rows(), 10u);
    // The first candidate is at the top, and as y grows upwards that is the highest position: 1272
    // less one row, 1166.
    EXPECT_FLOAT_EQ(row(0)->getPositionY(), 12 * 106 - 106);
    // Near the end of the ten rows the last two come.
    drag(700);
    EXPECT_EQ(rows(), 12u);
    EXPECT_EQ(shownText(row(11), "Name_Label"), "对手11");

    // The second answer replaces every row.
    answer({candidate(5, {{"name", "新来者"}})});
    EXPECT_EQ(rows(), 1u);
    EXPECT_EQ(shownText(row(0), "Name_Label"), "新来者");
    EXPECT_EQ(shownText(row(0), "family_name"), "家族5");
    EXPECT_EQ(shownText(row(0), "Power_Label"), "9005");
    EXPECT_EQ(shownText(row(0), "Level_Label"), "35");
}

TEST_F(PKMapLayerTest, TheKillValueGoesFromGreenToRed) {
    // Red rises and green falls in step up to 500, where 250 gives 127.5 for both, cut to 127. The
    // colour is held at its ends, so 800 looks like 500 and -5 like 0, while the label still shows
    // the true number.
    const std::pair<int, engine::Color4B> cases[] = {
        {0, {0, 255, 0, 255}},   {250, {127, 127, 0, 255}}, {500, {255, 0, 0, 255}},
        {800, {255, 0, 0, 255}}, {-5, {0, 255, 0, 255}},
    };
    for (const auto& [kill, colour] : cases) {
        SCOPED_TRACE(kill);
        PKMapLayer* pk = open({{"kill", kill}});
        EXPECT_EQ(shownText(pk, "kill_value"), std::to_string(kill));
        EXPECT_EQ(colourOf(pk, "kill_value"), colour);
        // Each round opens a screen of its own, so the last one is closed first.
        pk->clear();
        app.step();
    }
}

TEST_F(PKMapLayerTest, RowsShowNamesRedFromPK500AndTheProtectionMark) {
    open();
    // 499 and 500 are the two sides of the limit for a red name. Candidate 1 also gets class 2 and
    // sex 1 from its index, which is what the magician frames below rely on.
    answer({candidate(0, {{"pkValue", 499}}), candidate(1, {{"pkValue", 500}, {"isInProtect", 1}}),
            candidate(2, {{"occupation", 9}, {"sex", 4}})});
    EXPECT_EQ(colourOf(row(0), "Name_Label"), (engine::Color4B{255, 255, 255, 255}));
    EXPECT_EQ(colourOf(row(1), "Name_Label"), (engine::Color4B{255, 0, 0, 255}));
    EXPECT_FALSE(row(0)->findDeep("InProtect_Sprite")->isVisible());
    EXPECT_TRUE(row(1)->findDeep("InProtect_Sprite")->isVisible());
    auto frame = [&](int i, const char* name) {
        return dynamic_cast<engine::Sprite*>(row(i)->findDeep(name))->getDisplayFrameName();
    };
    EXPECT_EQ(frame(1, "Head_Sprite"), "head_magician_f.png");
    EXPECT_EQ(frame(1, "Job_Title"), "equip_magician_title.png");
    // A class the client does not know draws as the first class.
    EXPECT_EQ(frame(2, "Head_Sprite"), "head_warrior_m.png");
    EXPECT_EQ(frame(2, "Job_Title"), "equip_warrior_title.png");
}

TEST_F(PKMapLayerTest, ThePurchaseIsCountedOnlyForAnAnswerToAnOpenedBox) {
    // The count of purchases is kept as a text in the role's extend data. With 0 bought the box
    // asks 20元宝, and with 1 bought it asks 40.
    PKMapLayer* pk = open({{"extend", {{"buyed_pk_number", "0"}}}});
    tapOn(pk, "Add_Button");
    const std::vector<std::pair<std::string, engine::Color3B>> first = {
        {"是否花", {255, 255, 255}},
        {"20元宝", TipsBoxLayer::kYellow},
        {"购买", {255, 255, 255}},
        {"1次", TipsBoxLayer::kGreen},
        {"pk挑战次数?", {255, 255, 255}}};
    EXPECT_EQ(buyRuns(), first);
    tapOn(engine::test::childOf<TipsBoxLayer>(pk), "Enter_Button");
    EXPECT_EQ(server.requestsOf("buyPkFightCount").size(), 1u);
    // The answer raises the label from 3 to 4 and the stored purchases from 0 to 1, and it uses up
    // the mark that the open box had set.
    boughtAnswer(4);
    EXPECT_EQ(toasts(), Strings{"购买成功"});
    EXPECT_EQ(shownText(pk, "Number_Label"), "4");
    EXPECT_EQ(GlobalData::getInstance()->getRoleData()->getRoleExtendData("buyed_pk_number"), "1");

    // No box opened since: ignored.
    boughtAnswer(5);
    // The role now holds 5 attempts, yet the label stays at 4 and no second toast comes.
    EXPECT_EQ(toasts(), Strings{"购买成功"});
    EXPECT_EQ(shownText(pk, "Number_Label"), "4");

    // A box closed unconfirmed keeps the mark.
    tapOn(pk, "Add_Button");
    EXPECT_EQ(buyRuns().at(1).first, "40元宝");
    tapOn(engine::test::childOf<TipsBoxLayer>(pk), "Cancel_Button");
    // Still the one request from before: cancelling sends nothing.
    EXPECT_EQ(server.requestsOf("buyPkFightCount").size(), 1u);
    boughtAnswer(6);
    EXPECT_EQ(shownText(pk, "Number_Label"), "6");
    EXPECT_EQ(GlobalData::getInstance()->getRoleData()->getRoleExtendData("buyed_pk_number"), "2");
}

TEST_F(PKMapLayerTest, AnAttackTestsProtectionThenAttemptsThenGoesToTheBattleQueue) {
    // No attempts are left and candidate 0 is protected, so both reasons to refuse apply to the
    // first tap. That it reports the protection shows which test comes first.
    PKMapLayer* pk = open({{"pkNumber", 0}});
    answer({candidate(0, {{"isInProtect", 1}}), candidate(1)});
    tapOn(row(0), "Attack_Button");
    EXPECT_EQ(toasts(), Strings{"对方处于PK掉装保护中"});
    tapOn(row(1), "Attack_Button");
    EXPECT_EQ(toasts(), (Strings{"对方处于PK掉装保护中", "PK次数不足"}));
    // A refused attack keeps the screen open and sets no target.
    EXPECT_EQ(screen(), pk);
    EXPECT_FALSE(pkHandler->getFightPlayerId());

    // The attempts change while the screen is open, and the next tap goes by the new number
    // without a new list.
    apply(Json::array({change("roleMerge", {{"pkNumber", 2}})}));
    server.clearRequests();
    tapOn(row(1), "Attack_Button");
    EXPECT_FALSE(screen());
    // Row 1 has role id 101. The screen just stores this target, shows the battle layer and
    // closes; it sends no attack itself.
    EXPECT_EQ(pkHandler->getFightPlayerId(), 101);
    EXPECT_TRUE(hub->battleLayer->isVisible());
    EXPECT_TRUE(server.requestsOf("attackPKMapPlayer").empty());
    // The battle layer's next request phase sends it once; the target stays after it.
    for (int i = 0; i < 3; ++i) app.advance(1.05);
    ASSERT_EQ(server.requestsOf("attackPKMapPlayer").size(), 1u);
    EXPECT_EQ(server.requestsOf("attackPKMapPlayer")[0].args, (Json{{"roleId", 101}}));
    EXPECT_EQ(pkHandler->getFightPlayerId(), 101);
}

TEST_F(PKMapLayerTest, AHeadOpensAnotherPlayersSheetOnly) {
    PKMapLayer* pk = open();
    // Role id 7 is the player's own, so the first head does nothing, while the second opens the
    // sheet and asks for the data of 101.
    answer({candidate(0, {{"roleId", 7}}), candidate(1)});
    tapOn(row(0), "Head_Button");
    EXPECT_FALSE(engine::test::childOf<PlayerLayer>(pk));
    EXPECT_TRUE(server.requestsOf("getPlayerData").empty());
    tapOn(row(1), "Head_Button");
    EXPECT_TRUE(engine::test::childOf<PlayerLayer>(pk));
    ASSERT_EQ(server.requestsOf("getPlayerData").size(), 1u);
    EXPECT_EQ(server.requestsOf("getPlayerData")[0].args, (Json{{"roleId", 101}}));
}

TEST_F(PKMapLayerTest, HelpAndRecordsOpenOverTheScreen) {
    PKMapLayer* pk = open();
    tapOn(pk, "Help_Button");
    EXPECT_TRUE(engine::test::childOf<HelpLayer>(pk));
    // Help lies over the screen, so it is closed before a button below it is tapped.
    engine::test::childOf<HelpLayer>(pk)->close();
    app.step();
    tapOn(pk, "Review_Button");
    EXPECT_TRUE(engine::test::childOf<PKMapFightInfoLayer>(pk));
    EXPECT_EQ(server.requestsOf("getPKRecord").size(), 1u);
}

TEST_F(PKMapLayerTest, ClosingRemovesOnlyTheScreensOwnListeners) {
    PKMapLayer* pk = open();
    int heard = 0;
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    // Listens to the same event as the screen, so removing listeners by event name when the screen
    // closes would silence this one too.
    auto other = events.addCustomListener("Update_PlayerList", [&](const auto&) { ++heard; });
    tapOn(pk, "Back_Button");
    EXPECT_FALSE(screen());
    // The handler still copies the answer and tells the other listener.
    answer({candidate(0)});
    EXPECT_EQ(heard, 1);
    // The handler's list outlives the screen, so the answer is kept although nobody shows it.
    EXPECT_EQ(pkHandler->getPlayerListSize(), 1);
    // The listener refers to the local counter and must be gone before the test returns.
    events.removeListener(other);
}

TEST_F(PKMapLayerTest, TheBattleLayersMapButtonOnAPKMapOpensTheScreen) {
    Json role = baseRole();
    enter(role, 111);
    build();
    // Map 111 is a PK map, and there the button that otherwise opens the map choice leads to the
    // PK screen.
    hub->showBattleLayer(111);
    app.step();
    tapOn(hub->battleLayer.get(), "Selectmap_Button");
    EXPECT_TRUE(screen());
    EXPECT_FALSE(hub->battleLayer->isVisible());
    EXPECT_EQ(server.requestsOf("getPKFightPlayer").size(), 2u);
}

TEST_F(PKMapLayerTest, TheHandlerCopiesItsListsAndSendsNoFightWithoutATarget) {
    enter(baseRole());
    build();
    // No target has been chosen yet, so the handler drops the request instead of sending one
    // without a role id.
    pkHandler->requestFightPlayer();
    EXPECT_TRUE(server.requestsOf("attackPKMapPlayer").empty());
    answer({candidate(3, {{"pkValue", 620}, {"isInProtect", 1}}), candidate(4)});
    const auto& players = pkHandler->getPlayerList();
    ASSERT_EQ(players.size(), 2u);
    // The handler keeps the order of the answer: candidate 3 comes first, with role id 103.
    EXPECT_EQ(players[0].id, 103);
    EXPECT_EQ(players[0].pkValue, 620);
    EXPECT_EQ(players[0].isInProtect, 1);
    EXPECT_EQ(players[0].familyName, "家族3");
    EXPECT_EQ(players[1].name, "对手4");
    int told = 0;
    auto listener = engine::Director::getInstance()->getEventDispatcher().addCustomListener(
        "Update_PKRecord", [&](const auto&) { ++told; });
    apply(Json::array({change("pkRecords", Json::array({{{"pkType", 3},
                                                         {"equipId", 0},
                                                         {"mapId", 112},
                                                         {"name", "乙"},
                                                         {"dropTime", 100},
                                                         {"currentTime", 200},
                                                         {"equipColor", 0}}}))}),
          Json::array({Json{{"name", "Get_PK_Record"}}}));
    // One answer tells the listeners once, and by then the copied records can be read.
    EXPECT_EQ(told, 1);
    ASSERT_EQ(pkHandler->getRecordListSize(), 1);
    EXPECT_EQ(pkHandler->getRecordList()[0].mapId, 112);
    EXPECT_EQ(pkHandler->getRecordList()[0].currentTime, 200);
    // The listener holds a reference to the local told, so it is removed before the test ends.
    engine::Director::getInstance()->getEventDispatcher().removeListener(listener);
    // The handler sends both requests at once and needs no open screen for them.
    pkHandler->requestBuyPKCount();
    pkHandler->requestFightInfo();
    EXPECT_EQ(server.requestsOf("buyPkFightCount").size(), 1u);
    EXPECT_EQ(server.requestsOf("getPKRecord").size(), 1u);
}

}  // namespace
}  // namespace mora::test

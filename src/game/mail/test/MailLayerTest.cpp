// The mailbox from the hub's Mail button through real touches: the rows of each kind, the
// countdowns of the revenge rows on the fake clock, the take and revenge buttons, the cards,
// and the tools a take adds to the bag.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/ListView.h"
#include "src/game/arena/PlayerLayer.h"
#include "src/game/equip/EquipTipsLayer.h"
#include "src/game/mail/MailDataHandler.h"
#include "src/game/mail/MailLayer.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "tests/client/FixedZone.h"
#include "tests/client/HubFixture.h"
#include "tests/support/ChildOf.h"
#include "tests/support/ShownText.h"

namespace mora::test {
namespace {

using Strings = std::vector<std::string>;
// Equals MailLayer::kRevengeSeconds. A fight aged less than this is still in its day; kDay - 3
// leaves three seconds and kDay + 5 is five seconds past the end.
constexpr long long kDay = 86400;
constexpr int kHelmet = 1216;  // 骷髅头盔, blue

// The server id tells one mail's piece from another's, as the template is the same for each:
// fight() passes 500 + mail id, so the piece of mail 2 has server id 502.
Json helmet(int serverId) {
    return {{"serverId", serverId}, {"equipId", kHelmet}, {"strengthenLevel", 2}};
}

// Drives the real mailbox: open() taps it up from the hub, list() plays the server's list answer,
// and rows() reads back what was built. rows() dereferences mailbox() unchecked, so it may be
// called only while a mailbox is open.
class MailLayerTest : public HubFixture {
protected:
    // Enters and builds the hub on the first call only, so a later call in the same test opens a
    // new mailbox on the same hub, with the store and handler as the test left them. Returns null
    // when no mailbox came up, which callers check with ASSERT_TRUE where it matters.
    MailLayer* open() {
        if (!hub) {
            enter(baseRole());
            build();
            app.step();
        }
        EXPECT_TRUE(app.tapIn(hub.get(), "Mail_Button"));
        app.step();
        return mailbox();
    }
    MailLayer* mailbox() const { return hubChild<MailLayer>(); }
    // Reads the fake clock at the moment of the call, so a mail made after app.advance() gets its
    // age relative to the advanced time.
    long long now() const { return static_cast<long long>(app.epoch()); }

    // A fight mail of kind 4 or 5, created `age` seconds ago.
    Json fight(int id, int kind, int side, long long age, int state = 2, int used = 0) const {
        // The age becomes a creation time: age 10 gives now() - 10, which leaves 86390 seconds of
        // the day. A side of 1 is the winner's row and 2 the loser's; state 4 marks a fight
        // already revenged, and used counts the revenges spent.
        return {{"mailId", id},       {"mailType", kind},    {"createTime", now() - age},
                {"readState", state}, {"revengeType", side}, {"revengeNumber", used},
                {"sendId", 41},       {"sendName", "乙"},    {"sendOccupation", 2},
                {"sendSex", 1},       {"sendPower", 4321},   {"equip", helmet(500 + id)}};
    }
    // With nullopt the mail has no "accessory" key at all, while an empty string sends the key
    // with nothing in it; the cases use both, since a row must come up either way.
    Json award(int id, int kind, const std::string& title, std::optional<std::string> items) const {
        Json m = {{"mailId", id},
                  {"mailType", kind},
                  {"createTime", now()},
                  {"readState", 2},
                  {"title", title}};
        if (items) m["accessory"] = *items;
        return m;
    }
    // Replaces the whole mail list and raises Open_Mail, the event that makes an open mailbox
    // rebuild its rows. Row pointers taken before this call must not be used after it.
    void list(const std::vector<Json>& mails) {
        apply(Json::array({change("mailList", Json(mails))}),
              Json::array({Json{{"name", "Open_Mail"}}}));
        app.step();
    }
    // Each list item is a wrapper whose first child is the row itself, hence the at(0). The
    // pointers do not own the rows and hold only until the next list answer or the closing of the
    // mailbox, so tests fetch them again.
    std::vector<engine::Node*> rows() const {
        std::vector<engine::Node*> out;
        auto* view = dynamic_cast<engine::ui::ListView*>(mailbox()->findDeep("Mail_ListView"));
        for (const auto& item : view->getItems()) out.push_back(item->getChildren().at(0).get());
        return out;
    }
    // Joins the runs of the rich label, so a test compares the sentence as read, however it is
    // split into coloured pieces. A row without a rich label gives an empty string, which is what
    // the awards with no intro expect.
    static std::string intro(engine::Node* row) {
        std::string text;
        for (const auto& child : row->findDeep("RichLabel_Layout")->getChildren())
            if (auto* rich = dynamic_cast<engine::ui::RichText*>(child.get()))
                for (const auto& e : rich->getElements()) text += e.text;
        return text;
    }
    static std::string textOf(engine::Node* under, const std::string& name) {
        return engine::test::shownText(under, name);
    }
    // Gives an empty string both for a missing node and for one that is not a sprite, so an empty
    // result alone does not prove that a sprite shows no frame.
    static std::string frameOf(engine::Node* under, const std::string& name) {
        auto* sprite = dynamic_cast<engine::Sprite*>(under->findDeep(name));
        return sprite ? sprite->getDisplayFrameName() : std::string();
    }
    // The step after the tap lets its effects run, which may include closing the mailbox; the node
    // passed in may therefore be gone on return.
    void tapOn(engine::Node* under, const std::string& name) {
        EXPECT_TRUE(app.tapIn(under, name)) << name;
        app.step();
    }
    // Mail ids of the takes in the order sent, counted since the last clearRequests().
    std::vector<int> takesSent() const {
        std::vector<int> ids;
        for (const auto& r : server.requestsOf("getMail")) ids.push_back(r.args.at("mailId"));
        return ids;
    }
    // Asks the scheduler rather than tickScheduleList, because an emptied list would not show that
    // its timers were really cancelled.
    bool scheduled(engine::TimerHandle handle) const {
        return engine::Director::getInstance()->getScheduler().isScheduled(handle);
    }

    // As a member it is built after HubFixture's constructor and before the test body, so it is in
    // force while the tests compare wall-clock texts.
    FixedZone zone;
};

// Covers the time between request and answer: the tap sends one openMail and the list stays empty
// until the answer comes. The final list() has no expectation after it, as it only has to get
// through with no mailbox to fill.
TEST_F(MailLayerTest, TheMailButtonAsksForTheListAndTheRowsComeWithIt) {
    MailLayer* box = open();
    ASSERT_TRUE(box);
    EXPECT_EQ(server.requestsOf("openMail").size(), 1u);
    EXPECT_TRUE(rows().empty());
    list({award(1, 1, "", "1|1:100"), fight(2, 5, 0, 60)});
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(textOf(rows()[0], "Title_Label"), "系统补偿奖励");
    // Back closes it; the list answers that follow find no mailbox.
    tapOn(box, "Back_Button");
    EXPECT_FALSE(mailbox());
    list({award(1, 1, "", "1|1:100")});
}

// Shows each case in turn in one mailbox, as a list of a single mail, then taps its button.
// Because the mailbox is shared, requests are cleared and toasts counted per case.
TEST_F(MailLayerTest, EachKindOfMailShowsItsRowAndItsButtonActsByTheRules) {
    struct Case {
        const char* what;
        // Keyed by the label's node name. Labels left out are not checked, while an empty text is
        // a real expectation that the label shows nothing.
        Json mail;
        // Shown before the tap.
        std::map<std::string, std::string> texts;
        std::string intro;
        // After tapping "Get_Button": the take sent, or the tip.
        bool sendsTake;
        // Empty when no tip may appear. Together with sendsTake false it means that the tap does
        // nothing at all, as on a PK win taken back by a revenge.
        std::string tip;
    };
    const long long created = now();
    const std::string date = "2023/11/15  06:13:20";
    // The date texts below are right only for this start of the fake clock, so a different start
    // stops the test here and not in several rows with less telling messages.
    ASSERT_EQ(created, FixedZone::at(2023, 11, 15, 6, 13, 20));
    // The countdown is the day less the age: 86400 - 10 = 86390 seconds shows 23:59:50, and an age
    // of 1 shows 23:59:59. Three fights used of three leave 0. A revenged loser may take its mail
    // in or after its day, though the label differs; the winner of a revenged loss may not. A
    // title that is no number counts as rank 0.
    const Case cases[] = {
        {"a loser with three fights used, in its day",
         fight(1, 4, 2, 10, 2, 3),
         {{"RevengeNumber_Label", "可复仇次数:0"}, {"Time_Label", "复仇倒计时: 23:59:50"}},
         "您在竞技场中被 乙 所打败，掉落 骷髅头盔",
         false,
         "复仇次数不足"},
        {"a loser with three fights used, after its day",
         fight(2, 4, 2, kDay + 5, 2, 3),
         {{"RevengeNumber_Label", "复仇时间结束"}, {"Time_Label", "复仇时间结束"}},
         "您在竞技场中被 乙 所打败，掉落 骷髅头盔",
         false,
         "复仇时间结束"},
        {"a revenged loser after its day",
         fight(3, 4, 2, kDay + 5, 4, 1),
         {{"RevengeNumber_Label", "复仇时间结束"}},
         "您在竞技场中被 乙 所打败，掉落 骷髅头盔",
         true,
         ""},
        {"a revenged loser in its day",
         fight(4, 4, 2, 100, 4, 1),
         {{"RevengeNumber_Label", "复仇成功"}},
         "您在竞技场中被 乙 所打败，掉落 骷髅头盔",
         true,
         ""},
        {"a winner of a revenged loss",
         fight(5, 4, 1, kDay + 5, 4),
         {{"Time_Label", "可领取"}},
         "您在竞技场中战胜 乙 天降鸿福获得 骷髅头盔",
         false,
         ""},
        {"a winner in its day",
         fight(6, 4, 1, 1),
         {{"Time_Label", "领取倒计时: 23:59:59"}},
         "您在竞技场中战胜 乙 天降鸿福获得 骷髅头盔",
         true,
         ""},
        {"a PK win",
         fight(7, 5, 0, 0),
         {{"Time_Label", "获胜时间: " + date}},
         "您在PK地图中战胜 乙 获得 骷髅头盔",
         true,
         ""},
        {"a PK win taken back by a revenge",
         fight(8, 5, 0, 0, 4),
         {},
         "您在PK地图中战胜 乙 获得 骷髅头盔",
         false,
         ""},
        {"an arena award of a title that is no number",
         award(9, 2, "第一", "1|1:5"),
         {{"Title_Label", "竞技排行奖励"}, {"Time_Label", "发放时间: " + date}},
         "您在竞技场中排名第0名,获得奖励如下:",
         true,
         ""},
        {"an arena award",
         award(10, 2, "17", std::nullopt),
         {{"Title_Label", "竞技排行奖励"}},
         "您在竞技场中排名第17名,获得奖励如下:",
         true,
         ""},
        {"a system award",
         award(11, 1, "x", ""),
         {{"Title_Label", "系统补偿奖励"}},
         "系统补偿奖励如下： ",
         true,
         ""},
        {"a holiday award",
         award(12, 3, "节日", "1|1:5"),
         {{"Title_Label", ""}, {"Time_Label", "发放时间: " + date}},
         "",
         true,
         ""},
        {"a kind of its own",
         award(13, 9, "新", std::nullopt),
         {{"Title_Label", ""}},
         "",
         true,
         ""},
    };
    MailLayer* box = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.clearRequests();
        // Toasts pile up over the cases, so the count before the tap is what shows whether this
        // tap added one.
        const size_t tips = toasts().size();
        list({c.mail});
        ASSERT_EQ(rows().size(), 1u);
        engine::Node* row = rows()[0];
        for (const auto& [name, text] : c.texts) EXPECT_EQ(textOf(row, name), text) << name;
        EXPECT_EQ(intro(row), c.intro);
        // Only the winner's row of an arena fight is checked for this sprite, which marks a win
        // that was later revenged, state 4.
        if (c.mail.at("mailType") == 4 && c.mail.at("revengeType") == 1) {
            EXPECT_EQ(row->findDeep("Lose_Sprite")->isVisible(), c.mail.at("readState") == 4);
        }
        tapOn(row, "Get_Button");
        EXPECT_EQ(takesSent(), c.sendsTake ? std::vector<int>{c.mail.at("mailId").get<int>()}
                                           : std::vector<int>{});
        // No case has both time and fights left on an unrevenged loss, so none may start a
        // revenge.
        EXPECT_TRUE(server.requestsOf("revengeFight").empty());
        const Strings shown = toasts();
        if (c.tip.empty()) {
            EXPECT_EQ(shown.size(), tips);
        } else {
            ASSERT_EQ(shown.size(), tips + 1);
            EXPECT_EQ(shown.back(), c.tip);
        }
        // Neither a take, a tip nor a dead button may close or replace the mailbox; only a started
        // revenge or Back does that in these tests.
        EXPECT_EQ(mailbox(), box);
    }
}

// A piece counts as missing both with server id -1 and with no "equip" at all, and sides 0 and 3
// are neither winner nor loser. Of the five mails only the last gets a row. Since all five are in
// their day, the single timer also proves that a skipped mail starts no countdown.
TEST_F(MailLayerTest, RevengeMailsWithoutAPieceOrASideShowNoRow) {
    open();
    Json noPiece = fight(1, 4, 2, 10);
    noPiece["equip"] = {{"serverId", -1}, {"equipId", kHelmet}};
    Json noEquip = fight(2, 4, 1, 10);
    noEquip.erase("equip");
    list({noPiece, noEquip, fight(3, 4, 3, 10), fight(4, 4, 0, 10), fight(5, 4, 2, 10)});
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(textOf(rows()[0], "Name_Label"), "乙");
    EXPECT_EQ(mailbox()->tickScheduleList.size(), 1u);
}

// An attachment reads as kind|id:count and entries are split by commas: "3|1021:2" becomes a cell
// with icon 1021.png and count 2. "junk" does not fit the form and is dropped, so five entries
// give four cells.
TEST_F(MailLayerTest, PiecesAndAttachmentsShowTheirIconsFramesAndCards) {
    MailLayer* box = open();
    Json pk = fight(2, 5, 0, 0);
    pk["equip"]["equipId"] = kHelmet;
    list({award(1, 1, "", "1|1:100,3|1021:2,2|2:900,4|2011:1,junk"), pk, fight(3, 4, 2, 10)});
    ASSERT_EQ(rows().size(), 3u);
    auto* cells = dynamic_cast<engine::ui::ListView*>(rows()[0]->findDeep("Item_ListView"));
    ASSERT_EQ(cells->getItems().size(), 4u);
    struct Cell {
        std::string icon, frame, count;
        bool framed;
    } want[] = {{"1.png", "05.png", "100", true},
                {"1021.png", "03.png", "2", true},
                {"2.png", "04.png", "900", true},
                {"2011.png", "", "1", false}};
    for (size_t i = 0; i < 4; ++i) {
        engine::Node* cell = cells->getItems()[i].get();
        EXPECT_EQ(frameOf(cell, "Tools_Sprite"), want[i].icon) << i;
        EXPECT_EQ(cell->findDeep("Color_Sprite")->isVisible(), want[i].framed) << i;
        // The equipment cell hides its frame sprite, so the frame name is compared only where one
        // is shown.
        if (want[i].framed) {
            EXPECT_EQ(frameOf(cell, "Color_Sprite"), want[i].frame) << i;
        }
        EXPECT_EQ(textOf(cell, "Number_Label"), want[i].count) << i;
    }
    // The equipment attachment names its icon by the whole template id, which the equipment
    // atlas lists as a second name of the mod-1000 icon: the same picture, not a box.
    auto* piece = dynamic_cast<engine::Sprite*>(cells->getItems()[3]->findDeep("Tools_Sprite"));
    // For the attachment 2011 the short name is 2011 mod 1000 = 11.
    const engine::SpriteFrame* icon =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("11.png");
    ASSERT_TRUE(piece && piece->getSpriteFrame() && icon);
    EXPECT_FALSE(piece->isPlaceholder());
    EXPECT_EQ(piece->getSpriteFrame()->getTexture(), icon->getTexture());
    EXPECT_EQ(piece->getSpriteFrame()->getRect(), icon->getRect());
    // The tools cell opens the tools card; gems do not react.
    app.pressAt(engine::test::TestApp::centreOf(cells->getItems()[0].get()));
    app.release();
    app.step();
    EXPECT_FALSE(engine::test::childOf<ToolsTipsLayer>(box));
    app.pressAt(engine::test::TestApp::centreOf(cells->getItems()[1].get()));
    app.release();
    app.step();
    auto* toolsCard = engine::test::childOf<ToolsTipsLayer>(box);
    ASSERT_TRUE(toolsCard);
    // The card covers the mailbox until it goes.
    toolsCard->removeFromParent();
    app.step();

    // Template 1216 shows the icon of 216; the card of row 2 reads the store's mail 1.
    EXPECT_EQ(frameOf(rows()[1], "Equip_Sprite"), "216.png");
    EXPECT_EQ(frameOf(rows()[1], "Color_Sprite"), "03.png");
    EXPECT_EQ(frameOf(rows()[2], "Equip_Sprite"), "216.png");
    tapOn(rows()[1], "Equip_Button");
    auto* card = engine::test::childOf<EquipTipsLayer>(box);
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->record());
    // Tag 1 belongs to the second mail of the list, whose mail id is 2. The server id confirms it:
    // 500 + 2 = 502, while the loser's row below would give 503.
    EXPECT_EQ(card->record(), GlobalData::getInstance()->getEquipInMailByTag(1));
    EXPECT_EQ(card->record()->getServerId(), 502);
}

// The sheet must ask for the sender of the mail, sendId 41, and not for the player's own role; one
// tap sends one request.
TEST_F(MailLayerTest, TheLosersHeadOpensTheWinnersSheet) {
    MailLayer* box = open();
    list({fight(1, 4, 2, 10)});
    EXPECT_EQ(textOf(rows()[0], "Power_Label"), "4321");
    tapOn(rows()[0], "Head_Button");
    EXPECT_TRUE(engine::test::childOf<PlayerLayer>(box));
    const auto asked = server.requestsOf("getPlayerData");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].args.at("roleId"), 41);
}

// Follows the timers through each way they can end: a new list, a take's answer and closing. The
// handles are copied before each step, because the mailbox replaces or empties its own list and is
// gone itself after Back.
TEST_F(MailLayerTest, CountdownsTickOncePerSecondAndStopOnRebuildTakeAndClose) {
    MailLayer* box = open();
    // Leaves the loser three seconds and the winner two. The award has no countdown, so three rows
    // give two timers.
    list({fight(1, 4, 2, kDay - 3), fight(2, 4, 1, kDay - 2), award(3, 1, "", "1|1:1")});
    engine::Node* loser = rows()[0];
    engine::Node* winner = rows()[1];
    EXPECT_EQ(textOf(loser, "Time_Label"), "复仇倒计时: 00:00:03");
    EXPECT_EQ(textOf(loser, "RevengeNumber_Label"), "可复仇次数:3");
    EXPECT_EQ(textOf(winner, "Time_Label"), "领取倒计时: 00:00:02");
    const auto first = box->tickScheduleList;
    ASSERT_EQ(first.size(), 2u);
    app.advance(1.0);
    // The first tick still shows the starting value: 3 at one second, then 2 at two seconds. The
    // end texts are looked for at four seconds for the winner and five for the loser, which allows
    // for this lag.
    EXPECT_EQ(textOf(loser, "Time_Label"), "复仇倒计时: 00:00:03");
    app.advance(1.0);
    EXPECT_EQ(textOf(loser, "Time_Label"), "复仇倒计时: 00:00:02");
    EXPECT_EQ(textOf(winner, "Time_Label"), "领取倒计时: 00:00:01");
    app.advance(2.0);
    EXPECT_EQ(textOf(winner, "Time_Label"), "可领取");
    app.advance(1.0);
    EXPECT_EQ(textOf(loser, "Time_Label"), "复仇时间结束");
    EXPECT_EQ(textOf(loser, "RevengeNumber_Label"), "复仇时间结束");
    // The row was built while its day still ran, so the tap has to go by the countdown's present
    // state and not by the one at building time.
    tapOn(loser, "Get_Button");
    EXPECT_EQ(toasts().back(), "复仇时间结束");

    // A new list replaces the timers.
    list({fight(1, 4, 2, 100)});
    for (auto handle : first) EXPECT_FALSE(scheduled(handle));
    const auto second = box->tickScheduleList;
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(scheduled(second[0]));
    // A take's answer stops them and asks for the list again.
    server.clearRequests();
    // The answer is played without a tap before it, which shows that the cleanup hangs on the
    // Get_Mail event and not on the button.
    apply(Json::array({change("rewardMailId", 1)}), Json::array({Json{{"name", "Get_Mail"}}}));
    app.step();
    EXPECT_FALSE(scheduled(second[0]));
    EXPECT_TRUE(box->tickScheduleList.empty());
    EXPECT_EQ(server.requestsOf("openMail").size(), 1u);
    list({fight(1, 4, 2, 100), fight(2, 4, 2, 100)});
    const auto third = box->tickScheduleList;
    ASSERT_EQ(third.size(), 2u);
    tapOn(box, "Back_Button");
    for (auto handle : third) EXPECT_FALSE(scheduled(handle));

    // A new mailbox starts fresh ones.
    MailLayer* again = open();
    ASSERT_TRUE(again);
    list({fight(1, 4, 2, 100)});
    ASSERT_EQ(again->tickScheduleList.size(), 1u);
    EXPECT_TRUE(scheduled(again->tickScheduleList[0]));
}

// Follows the hand-over of a revenge: the tap stores mail id 6 in the handler, shows the battle
// layer and closes the mailbox, but sends nothing. The battle layer sends revengeFight within the
// next 1.5 seconds, and the further three seconds prove that it is not sent twice.
TEST_F(MailLayerTest, ARevengeClosesTheMailboxAndLeavesAtTheBattleLayersNextRequest) {
    MailLayer* box = open();
    // One of three fights used and 100 seconds gone, so both the count and the time still allow a
    // revenge.
    list({fight(6, 4, 2, 100, 2, 1)});
    const auto handles = box->tickScheduleList;
    server.clearRequests();
    tapOn(rows()[0], "Get_Button");
    EXPECT_FALSE(mailbox());
    for (auto handle : handles) EXPECT_FALSE(scheduled(handle));
    EXPECT_EQ(mailHandler->getRevengeFightId(), std::optional<int>(6));
    EXPECT_TRUE(hub->battleLayer->isVisible());
    EXPECT_TRUE(server.requestsOf("revengeFight").empty());
    app.advance(1.5);
    const auto sent = server.requestsOf("revengeFight");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].args.at("mailId"), 6);
    app.advance(3);
    EXPECT_EQ(server.requestsOf("revengeFight").size(), 1u);
}

// Opening the mailbox twice makes the handler read the same attachments twice. The second reading
// must replace the first, or the take would add four tools and not two.
TEST_F(MailLayerTest, ATakeAddsItsToolsOnceAlsoAfterTheMailboxWasReopened) {
    const std::vector<Json> mails = {award(3, 1, "", "3|1021:2,1|1:50")};
    open();
    list(mails);
    tapOn(mailbox(), "Back_Button");
    open();
    list(mails);
    tapOn(rows()[0], "Get_Button");
    EXPECT_EQ(takesSent(), std::vector<int>{3});
    GlobalData* store = GlobalData::getInstance();
    // Before the answer the bag must still lack the tool: the tap only asks, and the credit comes
    // with Get_Mail.
    ASSERT_FALSE(store->getToolsItemForId(1021));
    const int gems = store->getRoleGem();
    // The gems arrive in roleMerge as a new total, so the gem attachment must not be added on top:
    // the result is gems + 50, not gems + 100. The Get_Item_Msg events are for the toasts; the
    // tool named there stays at 2 and is not counted again.
    apply(Json::array({change("rewardMailId", 3), change("roleMerge", {{"gem", gems + 50}})}),
          Json::array({Json{{"name", "Get_Mail"}},
                       Json{{"name", "Get_Item_Msg"}, {"message", "1#1021|2"}},
                       Json{{"name", "Get_Item_Msg"}, {"message", "4#1|50"}},
                       Json{{"name", "Get_Item_Msg"}, {"message", "1#9999|1"}}}));
    app.step();
    ASSERT_TRUE(store->getToolsItemForId(1021));
    EXPECT_EQ(store->getToolsItemForId(1021)->getQuantity(), 2);
    EXPECT_EQ(store->getRoleGem(), gems + 50);
    // One toast per item the store knows; the unknown tools show none.
    const Strings shown = toasts();
    // Guards the index below, since size() - 2 would wrap around on a shorter list.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2], "获得天工神石*2");
    EXPECT_EQ(shown.back(), "获得元宝*50");
    // A take of a mail whose attachments were never read credits nothing.
    apply(Json::array({change("rewardMailId", 77)}), Json::array({Json{{"name", "Get_Mail"}}}));
    EXPECT_EQ(store->getToolsItemForId(1021)->getQuantity(), 2);
}

// Uses the handler alone, without hub or mailbox. "noise" has no valid form and 9999999999999 does
// not fit a 32-bit int, so the first text yields one item. The second text for mail 4 yields two
// and not three, as a new reading replaces the old one.
TEST(MailAttachmentReadTest, TheHandlerKeepsWhatItReadByMail) {
    engine::test::TestApp app;
    MailDataHandler* handler = MailDataHandler::getInstance();
    EXPECT_EQ(handler->getMailItemList(4, "3|1021:2,noise,1|1:9999999999999").size(), 1u);
    EXPECT_TRUE(handler->getMailItemList(5, "").empty());
    EXPECT_EQ(handler->getMailItemList(4, "1|1:1,2|2:2").size(), 2u);
    // The handler is a singleton, so what it read here would otherwise stay for later tests in the
    // same process.
    MailDataHandler::destroyInstance();
}

}  // namespace
}  // namespace mora::test

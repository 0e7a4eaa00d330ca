// The chat data handler: the lines it builds from each poll answer, the system-message
// templates, the map and equipment names they read, and the last message for the ticker.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "src/game/chat/ChatDataHandler.h"
#include "tests/client/HubFixture.h"

namespace {

using mora::ChatDataHandler;
using mora::test::HubFixture;
using mora::test::Json;
using Line = ChatDataHandler::Line;

// Items with this sender id count as the player's own; item() defaults to 5, another player.
constexpr int kOwnRoleId = 7;  // HubFixture::baseRole()

// What one run shows, in a form a test can compare whole.
struct Shown {
    std::string text;
    engine::Color4B color;
    int tag = 0;
    bool outline = false;
    bool link = false;
    // Compares all five fields, so a whole line can be checked with one vector comparison.
    bool operator==(const Shown&) const = default;
};

// Lets a failed comparison print readable runs. The colour channels are cast to int because a
// stream would write bytes as characters.
std::ostream& operator<<(std::ostream& os, const Shown& r) {
    return os << "{\"" << r.text << "\" rgb(" << int(r.color.r) << "," << int(r.color.g) << ","
              << int(r.color.b) << ") tag " << r.tag << (r.outline ? " outline" : "")
              << (r.link ? " link" : "") << "}";
}

// Reduces the outline to on or off; its width and colour are checked separately in the first test.
std::vector<Shown> runs(const Line& line) {
    std::vector<Shown> out;
    for (const auto& e : line)
        out.push_back(
            {e->getText(), e->getColor(), e->getLabelTag(), e->getOutLineWidth() > 0, e->isLink()});
    return out;
}

// Drops colours, tags and links, for tests where just the wording matters.
std::string joined(const Line& line) {
    std::string s;
    for (const auto& e : line) s += e->getText();
    return s;
}

constexpr engine::Color4B kWorldTitle{0xff, 0x87, 0x3e, 0xff};
constexpr engine::Color4B kSystemTitle{0x83, 0x00, 0x00, 0xff};
constexpr engine::Color4B kWhite = ChatDataHandler::commonColor;
constexpr engine::Color4B kOther = ChatDataHandler::nameColor.other;
constexpr engine::Color4B kMyself = ChatDataHandler::nameColor.myself;
constexpr engine::Color4B kVip = ChatDataHandler::nameColor.vip;
constexpr engine::Color4B kSysName = ChatDataHandler::systemNameColor;
constexpr engine::Color4B kValue = ChatDataHandler::systemValueColor;
constexpr engine::Color4B kSpecial = ChatDataHandler::systemSpecialColor;

class ChatDataHandlerTest : public HubFixture {
protected:
    ChatDataHandlerTest() {
        enter(baseRole());
        mora::moraSingleHandlerDefine();
        handler = mora::chatHandler.get();
        // Counts the handler's redraw signals, so a test can tell one signal per answer from one
        // per item.
        engine::Director::getInstance()->getEventDispatcher().addCustomListener(
            "Update_Chat_Whole", [this](const engine::EventCustom&) { ++redraws; });
    }

    static Json item(int type, const std::string& name, const std::string& msg, int roleId = 5,
                     int vip = 0, int time = 100) {
        return {{"msgType", type},       {"name", name}, {"senderRoleId", roleId},
                {"senderVipLevel", vip}, {"msg", msg},   {"time", time}};
    }
    // One poll answer, as the native layer applies it.
    static void poll(Json whole, Json system = Json::array()) {
        // The new lists and the event travel in one call, because the handler builds its lines
        // from the store when "Get_Chat_Msg" arrives. A system list left out is sent as an empty
        // array, so it clears that channel instead of keeping the previous one.
        apply(Json::array(
                  {change("chat", {{"whole", std::move(whole)}, {"system", std::move(system)}})}),
              Json::array({{{"name", "Get_Chat_Msg"}}}));
    }
    const std::vector<Line>& world() const { return handler->getChatWorldElementList(); }
    const std::vector<Line>& system() const { return handler->getChatSystemElementList(); }

    ChatDataHandler* handler = nullptr;
    int redraws = 0;
};

TEST_F(ChatDataHandlerTest, AnotherPlayersMessageHasTitleLinkedNameVipMarkAndText) {
    // VIP 3 and VIP 0 cover both shapes of the name. The name run carries the sender's role id, 5
    // or 6, as its tag, which is what a tap on the link hands to the player screen.
    poll(Json::array({item(2, "路人甲", "大家好", 5, 3), item(2, "路人乙", "在吗", 6, 0)}));
    ASSERT_EQ(world().size(), 2u);
    EXPECT_EQ(runs(world()[0]), (std::vector<Shown>{{"【世界】 ", kWorldTitle, 2, true, false},
                                                    {"路人甲 ", kOther, 5, true, true},
                                                    {"(vip3)：", kVip, 3, false, false},
                                                    {"大家好", kWhite, 2, false, false}}));
    // No VIP: no mark, and the name ends in a colon.
    EXPECT_EQ(runs(world()[1]), (std::vector<Shown>{{"【世界】 ", kWorldTitle, 2, true, false},
                                                    {"路人乙: ", kOther, 6, true, true},
                                                    {"在吗", kWhite, 2, false, false}}));
    for (const auto& e : world()[0]) {
        EXPECT_EQ(e->getFontName(), "Helvetica");
        EXPECT_EQ(e->getFontSize(), 22);
        EXPECT_EQ(e->getOpacity(), 255);
        if (e->getOutLineWidth() > 0) {
            EXPECT_EQ(e->getOutLineWidth(), 2);
            EXPECT_EQ(e->getOutLineColor(), engine::Color4B(0, 0, 0, 255));
        }
        if (e->isLink()) {
            EXPECT_EQ(e->getLinkLineWidth(), 2);
        }
    }
    // Two items came in one answer, and the screens are told once.
    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(system().empty());
}

TEST_F(ChatDataHandlerTest, TheOwnMessageSpeaksToEveryoneAndIsNoLink) {
    // The sender id alone makes a message the player's own: the name gives way to a fixed phrase.
    // As with other players, the colon sits on that phrase without VIP and moves behind the mark
    // with VIP 2.
    poll(Json::array(
        {item(2, "测试者", "第一句", kOwnRoleId, 0), item(2, "测试者", "第二句", kOwnRoleId, 2)}));
    ASSERT_EQ(world().size(), 2u);
    EXPECT_EQ(runs(world()[0])[1], (Shown{"我对大家说: ", kMyself, kOwnRoleId, true, false}));
    EXPECT_EQ(joined(world()[0]), "【世界】 我对大家说: 第一句");
    EXPECT_EQ(runs(world()[1])[1], (Shown{"我对大家说 ", kMyself, kOwnRoleId, true, false}));
    EXPECT_EQ(joined(world()[1]), "【世界】 我对大家说 (vip2)：第二句");
}

TEST_F(ChatDataHandlerTest, WorldItemsByType) {
    struct Case {
        int type;
        std::string msg;
        std::vector<Shown> expected;
    } cases[] = {
        {0, "无类型", {}},
        {4, "未知类型", {}},
        {-1, "负数", {}},
        // A public notice shows its text after its title.
        {1,
         "今晚维护",
         {{"【公告】 ", kSystemTitle, 1, true, false}, {"今晚维护", kWhite, 1, false, false}}},
        {3,
         "2|丙",
         {{"【系统】 ", kSystemTitle, 3, true, false},
          {"恭喜", kWhite, 1, false, false},
          {"丙", kSysName, 5, false, true},
          {"领取", kWhite, 1, false, false},
          {"首充礼包", kValue, 1, false, false},
          {"，实力直线上升，世间无敌", kWhite, 1, false, false}}},
        // Kind 7 is shown nowhere; no empty line either.
        {3, "7|丙", {}},
    };
    // Each poll replaces the lists, so no case sees the line of the one before. An empty
    // expectation means no line at all, not a line with just its title.
    for (const Case& c : cases) {
        poll(Json::array({item(c.type, "某人", c.msg)}));
        if (c.expected.empty()) {
            EXPECT_TRUE(world().empty()) << c.type << " " << c.msg;
        } else {
            // Must stop the test on failure, since world()[0] would read past an empty list.
            ASSERT_EQ(world().size(), 1u) << c.type;
            EXPECT_EQ(runs(world()[0]), c.expected) << c.type << " " << c.msg;
        }
    }
}

TEST_F(ChatDataHandlerTest, SystemSentencesFollowTheirTemplates) {
    // 101 屠龙宝刀; chat map 3 is map index 2, 毒蛇谷.
    struct Case {
        std::string msg;
        std::string sentence;  // after the title
    } cases[] = {
        {"1|甲|101", "天降鸿运，甲在签到抽奖中获得绝世装备：屠龙宝刀"},
        {"2|甲", "恭喜甲领取首充礼包，实力直线上升，世间无敌"},
        {"3|甲|5", "祝贺甲将至尊VIP提升到5级，拥有更多的尊贵特权"},
        {"4|甲|101|12", "恭喜甲将屠龙宝刀强化至+12，称霸江湖指日可待"},
        {"5|甲|3|101", "好运连连，甲在毒蛇谷地图中获得绝世装备：屠龙宝刀"},
        {"6|甲|101", "天降鸿运，甲在打开超级宝箱中获得特殊神戒：屠龙宝刀"},
        // Unknown kinds and empty texts leave the title alone.
        {"8|甲|101", ""},
        {"", ""},
        // Missing fields, ids that are no numbers or name nothing give empty runs.
        {"4|甲", "恭喜甲将强化至+，称霸江湖指日可待"},
        {"1|甲|屠龙", "天降鸿运，甲在签到抽奖中获得绝世装备："},
        {"1|甲|99999999999", "天降鸿运，甲在签到抽奖中获得绝世装备："},
        {"1|甲|424242", "天降鸿运，甲在签到抽奖中获得绝世装备："},
        {"5|甲|100|101", "好运连连，甲在地图中获得绝世装备：屠龙宝刀"},
        {"1", "天降鸿运，在签到抽奖中获得绝世装备："},
        // The name is shown as it came, markup and format signs included.
        {"2|{t=[假],c=[5]}%s", "恭喜{t=[假],c=[5]}%s领取首充礼包，实力直线上升，世间无敌"},
    };
    for (const Case& c : cases) {
        // The coded text goes through the system list with sender 9, so these cases cover the path
        // from the poll to the finished line, not handleSystemMsg() by itself.
        poll(Json::array(), Json::array({item(3, "", c.msg, 9)}));
        ASSERT_EQ(system().size(), 1u) << c.msg;
        const Line& line = system()[0];
        // The title is checked for unknown kinds and empty texts too: "8|甲|101" still gives a
        // line, with the title as its single run.
        EXPECT_EQ(runs(line)[0], (Shown{"【系统】 ", kSystemTitle, 3, true, false}));
        EXPECT_EQ(joined(line), "【系统】 " + c.sentence) << c.msg;
        // Starts at 1 to pass over the title, the one run here that is outlined.
        for (size_t i = 1; i < line.size(); ++i) EXPECT_EQ(line[i]->getOutLineWidth(), 0) << c.msg;
    }
}

TEST_F(ChatDataHandlerTest, SentenceRunsAreColouredByTheirRole) {
    // Senders 9 and 10 differ from the tag 1 of the plain runs, which shows that the name run
    // takes its tag from the sender. The colour follows the place in the sentence, not the sort of
    // thing named: equipment is in the value colour in kind 4 but in the special colour in kind 5,
    // where the map takes the value colour.
    poll(Json::array(),
         Json::array({item(3, "", "4|甲|101|12", 9), item(3, "", "5|乙|112|2411", 10)}));
    ASSERT_EQ(system().size(), 2u);
    EXPECT_EQ(runs(system()[0]),
              (std::vector<Shown>{{"【系统】 ", kSystemTitle, 3, true, false},
                                  {"恭喜", kWhite, 1, false, false},
                                  {"甲", kSysName, 9, false, true},
                                  {"将", kWhite, 1, false, false},
                                  {"屠龙宝刀", kValue, 1, false, false},
                                  {"强化至", kWhite, 1, false, false},
                                  {"+12", kSpecial, 1, false, false},
                                  {"，称霸江湖指日可待", kWhite, 1, false, false}}));
    // Chat map 112 is PK map index 10.
    EXPECT_EQ(runs(system()[1]),
              (std::vector<Shown>{{"【系统】 ", kSystemTitle, 3, true, false},
                                  {"好运连连，", kWhite, 1, false, false},
                                  {"乙", kSysName, 10, false, true},
                                  {"在", kWhite, 1, false, false},
                                  {"尸王鬼洞", kValue, 1, false, false},
                                  {"地图中获得绝世装备：", kWhite, 1, false, false},
                                  {"龙鳞剑", kSpecial, 1, false, false}}));
}

TEST_F(ChatDataHandlerTest, AHiddenKindLeavesNoLineInEitherChannel) {
    // Each list pairs a hidden item with a shown one. The hidden one comes first, so a leftover
    // title or empty line would push the shown one off index 0.
    poll(Json::array({item(3, "", "7|甲"), item(2, "乙", "你好")}),
         Json::array({item(3, "", "7|甲"), item(3, "", "2|丙")}));
    ASSERT_EQ(world().size(), 1u);
    EXPECT_EQ(joined(world()[0]), "【世界】 乙: 你好");
    ASSERT_EQ(system().size(), 1u);
    EXPECT_EQ(joined(system()[0]), "【系统】 恭喜丙领取首充礼包，实力直线上升，世间无敌");
}

TEST(ChatSystemFields, CutAtEveryBar) {
    using Fields = std::vector<std::string>;
    // An empty text has no fields, not one empty field.
    EXPECT_EQ(ChatDataHandler::splitSystemMsg(""), Fields{});
    EXPECT_EQ(ChatDataHandler::splitSystemMsg("5"), (Fields{"5"}));
    EXPECT_EQ(ChatDataHandler::splitSystemMsg("5|甲|3|101"), (Fields{"5", "甲", "3", "101"}));
    // An empty field between bars is kept, so the fields after it hold their positions: "3" stays
    // at index 2.
    EXPECT_EQ(ChatDataHandler::splitSystemMsg("5||3"), (Fields{"5", "", "3"}));
    // A bar at the end closes the last field and opens no new one; by the same rule a lone bar
    // gives one empty field.
    EXPECT_EQ(ChatDataHandler::splitSystemMsg("5|甲|"), (Fields{"5", "甲"}));
    EXPECT_EQ(ChatDataHandler::splitSystemMsg("|"), (Fields{""}));
    EXPECT_EQ(ChatDataHandler::splitSystemMsg("|5"), (Fields{"", "5"}));
}

// The ids probe the edges of the known ranges: 17 has a name and 18 has none, 119 has one and 120
// has none, and 100 and 101 lie in the gap between. INT_MIN is there because taking one off it
// would overflow an int, so the lookup has to cope with it before any subtraction.
TEST_F(ChatDataHandlerTest, ChatMapIdsAreStoredMapIdsPlusOne) {
    struct Case {
        int id;
        std::string name;
    } cases[] = {{1, "青石村郊"}, {3, "毒蛇谷"}, {17, "混沌深渊"},  {18, ""},
                 {100, ""},       {101, ""},     {112, "尸王鬼洞"}, {119, "时空荒野"},
                 {120, ""},       {0, ""},       {-3, ""},          {INT_MIN, ""}};
    for (const Case& c : cases) EXPECT_EQ(ChatDataHandler::getMapNameById(c.id), c.name) << c.id;
    EXPECT_EQ(ChatDataHandler::getEquipNameById(101), "屠龙宝刀");
    EXPECT_EQ(ChatDataHandler::getEquipNameById(424242), "");
}

TEST_F(ChatDataHandlerTest, EachAnswerReplacesTheLinesWhole) {
    poll(Json::array({item(2, "甲", "旧的")}), Json::array({item(3, "", "2|甲")}));
    ASSERT_EQ(world().size(), 1u);
    // A counted copy, not a plain pointer: it keeps the old run alive after the handler drops it,
    // so the address cannot be reused and the pointer comparison further down stays meaningful.
    ChatDataHandler::Element old = world()[0].back();
    // One reference is the handler's line, the other is this test's copy.
    EXPECT_EQ(old->refCount(), 2);

    poll(Json::array({item(2, "乙", "新的"), item(2, "丙", "也新")}));
    EXPECT_EQ(redraws, 2);
    ASSERT_EQ(world().size(), 2u);
    EXPECT_EQ(joined(world()[0]), "【世界】 乙: 新的");
    // The second answer had no system items, so the earlier sentence is gone as well.
    EXPECT_TRUE(system().empty());
    // The handler let go of the old runs.
    EXPECT_EQ(old->refCount(), 1);
    for (const Line& line : world())
        for (const auto& e : line) EXPECT_NE(e.get(), old.get());

    // The same answer again still builds the lines afresh.
    poll(Json::array({item(2, "乙", "新的"), item(2, "丙", "也新")}));
    // The handler does not skip an unchanged answer: the count rises from 2 to 3.
    EXPECT_EQ(redraws, 3);
    EXPECT_EQ(world().size(), 2u);
}

TEST_F(ChatDataHandlerTest, TheLastMessageIsTheNewestOfBothLists) {
    // Before the first answer there is no item to give.
    EXPECT_FALSE(handler->getLastMsgWord());
    // The system item has time 11 against 10 for the world item, so it is the one returned.
    poll(Json::array({item(2, "甲", "你好", 5, 0, 10)}),
         Json::array({item(3, "系统", "2|乙", 6, 0, 11)}));
    auto last = handler->getLastMsgWord();
    ASSERT_TRUE(last);
    // A system item gives its coded text as it came.
    EXPECT_EQ(last->first, "系统");
    EXPECT_EQ(last->second, "2|乙");
    // The single item left has type 0, which counts as no message.
    poll(Json::array({item(0, "丁", "", 5, 0, 12)}));
    EXPECT_FALSE(handler->getLastMsgWord());
}

TEST_F(ChatDataHandlerTest, ASendGoesOutAsTheTextTyped) {
    // Braces, a percent sign and quotes would show up changed if the text were escaped, formatted
    // or read as markup on its way out.
    handler->requestSendChatMsg("{o=[红]}%s\"引号\"");
    const auto* sent = server.lastRequest("sendChatMsg");
    ASSERT_TRUE(sent);
    // Compares the whole argument object, so an extra argument would fail as well as an altered
    // text.
    EXPECT_EQ(sent->args, (Json{{"text", "{o=[红]}%s\"引号\""}}));
}

}  // namespace

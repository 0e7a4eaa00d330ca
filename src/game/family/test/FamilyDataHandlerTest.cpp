// The family handler: what its five relays copy out of the store, the values it keeps for
// the family screens, the requests it sends, and its teardown.
#include <gtest/gtest.h>

#include "src/game/family/test/FamilyFixture.h"

namespace {

using mora::FamilyDataHandler;
using mora::test::Json;

// The tests drive the family handler from both ends, with no screen in between. Inbound, a store
// change and its event are applied together. The relay for that event copies the store value into
// the handler's own lists and announces an Update_ event, which the tests count before reading the
// getters. Outbound, a request method is called and the operation and arguments recorded by the
// server are compared. The handler under test is the global one, made anew by SetUp and torn down
// by the last test.
class FamilyDataHandlerTest : public mora::test::FamilyFixture {
protected:
    // The pointer is borrowed from the global familyHandler, so it must not be used after
    // destroyInstance. A failed assertion here keeps the test body from running with a null
    // handler.
    void SetUp() override {
        enter(baseRole());
        mora::moraSingleHandlerDefine();
        handler = mora::familyHandler.get();
        ASSERT_TRUE(handler);
    }
    // The kind and the event must belong together: the event starts the relay, and the relay reads
    // that kind from the store. Both go into one apply call, so the value is there when the relay
    // runs.
    static void arrives(const std::string& kind, Json value, const std::string& event) {
        apply(Json::array({change(kind, std::move(value))}), Json::array({{{"name", event}}}));
    }
    // Hides the fixture's member, which takes a name as its second argument. Name and contribution
    // follow from the id: member(1, 3) is 成员1 with a contribution of 5.
    static Json member(int id, int job, int offline = 0) {
        return {{"roleId", id},         {"name", "成员" + std::to_string(id)},
                {"job", job},           {"level", 30},
                {"contribute", 5 * id}, {"offlineTime", offline}};
    }

    // Borrowed, not owned.
    FamilyDataHandler* handler = nullptr;
};

// Family 11 is full with 10 of 10, so only 12 and 13 have room; 9 of 10 still counts as room.
TEST_F(FamilyDataHandlerTest, TheDirectoryKeepsTheStoreOrderAndSharesTheFamiliesWithRoom) {
    size_t* updates = counting("Update_FamilyList");
    directoryArrives(Json::array(
        {family(11, "满", 10, 10), family(12, "半", 5, 10, 4), family(13, "将满", 9, 10)}));
    EXPECT_EQ(*updates, 1u);
    const auto& all = handler->getFamilyList();
    ASSERT_EQ(all.size(), 3u);
    // The rank is the place in the full list, counted from 1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(all[static_cast<size_t>(i)]->rank, i + 1);
    EXPECT_EQ(all[1]->id, 12);
    EXPECT_EQ(all[1]->chairmanName, "半族长");
    // The 4 comes from myJob and means that the role has applied to this family (Family_Proposer).
    EXPECT_EQ(all[1]->job, 4);
    const auto& room = handler->getCanJoinFamilyList();
    ASSERT_EQ(room.size(), 2u);
    // The same entries, keeping their full-list ranks.
    EXPECT_EQ(room[0], all[1]);
    EXPECT_EQ(room[1], all[2]);
    EXPECT_EQ(room[1]->rank, 3);

    // An empty answer empties both lists and still tells the screens.
    directoryArrives(Json::array());
    EXPECT_TRUE(handler->getFamilyList().empty());
    EXPECT_TRUE(handler->getCanJoinFamilyList().empty());
    EXPECT_EQ(*updates, 2u);
}

// Zero and negative seconds both count as online. Otherwise the largest fitting unit is used and
// the rest is cut off, so 59 seconds give 0 minutes. 7 days and 5 hours are 622800 seconds, and
// divided by 86400 that gives 7 days. The last second before day eight still reads 7 days, and
// from 691200 on the text is the open-ended one.
TEST_F(FamilyDataHandlerTest, OnlineTexts) {
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{0, "在线"},
                 {59, "离线0分钟"},
                 {60, "离线1分钟"},
                 {3599, "离线59分钟"},
                 {3600, "离线1小时"},
                 {86399, "离线23小时"},
                 {86400, "离线1天"},
                 {7 * 86400 + 5 * 3600, "离线7天"},
                 {8 * 86400 - 1, "离线7天"},
                 {8 * 86400, "离线7天以上"},
                 {-5, "在线"}};
    for (const Case& c : cases)
        EXPECT_EQ(FamilyDataHandler::onlineText(c.seconds), c.text) << c.seconds;
}

// The officers' ids are found by job, not by place: the chairman is second in the list and the
// vice chairman third. Each new list must set both again, or a dismissed vice chairman would
// linger.
TEST_F(FamilyDataHandlerTest, MembersCarryTheirJobNamesAndTheOfficersFollowTheLastList) {
    size_t* updates = counting("Update_MemberList");
    arrives("familyMembers",
            Json::array({member(1, 3, 120), member(2, 1), member(3, 2, 90000), member(4, 9)}),
            "Get_Family_MemberList");
    const auto& members = handler->getFamilyMemberList();
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[0].jobStr, "族员");
    // 120 seconds are 2 full minutes; the 90000 seconds of member 3 are one full day.
    EXPECT_EQ(members[0].offlineTime, "离线2分钟");
    EXPECT_EQ(members[0].contribute, 5);
    EXPECT_EQ(members[1].jobStr, "族长");
    EXPECT_EQ(members[2].jobStr, "副族长");
    EXPECT_EQ(members[2].offlineTime, "离线1天");
    // Job 9 is none of the known jobs. The member stays in the list, with an empty job name.
    EXPECT_EQ(members[3].jobStr, "");
    EXPECT_EQ(handler->getChairmanId(), 2);
    EXPECT_EQ(handler->getViceChairmanId(), 3);

    // A list without a vice chairman leaves none, though the earlier one had one.
    arrives("familyMembers", Json::array({member(2, 1), member(5, 3)}), "Get_Family_MemberList");
    EXPECT_EQ(handler->getChairmanId(), 2);
    EXPECT_EQ(handler->getViceChairmanId(), std::nullopt);
    EXPECT_EQ(*updates, 2u);

    // Applicants go into a list of their own, with the same offline text.
    arrives("familyApplyers", Json::array({member(8, 0, 3600)}), "Get_Family_ApplyerList");
    ASSERT_EQ(handler->getFamilyApplyerList().size(), 1u);
    EXPECT_EQ(handler->getFamilyApplyerList()[0].name, "成员8");
    EXPECT_EQ(handler->getFamilyApplyerList()[0].offlineTime, "离线1小时");
}

// Before the first answer there is no card at all, so callers must expect nullptr. Level 0 is
// raised to 1, both in the number and in the name. Level 8 keeps its number but gets an empty
// name, as the names end at seven.
TEST_F(FamilyDataHandlerTest, TheCardOfAFamilyWithoutOneIsTheFirstAndHighLevelsHaveNoName) {
    size_t* updates = counting("Update_Welfare_View");
    EXPECT_EQ(handler->getMyFamilyCardInfo(), nullptr);
    struct Case {
        int level;
        int shown;
        const char* name;
    } cases[] = {{0, 1, "一级同福卡"}, {3, 3, "三级同福卡"}, {7, 7, "七级同福卡"}, {8, 8, ""}};
    for (const Case& c : cases) {
        arrives("familyCard",
                {{"cardLevel", c.level},
                 {"buyState", 1},
                 {"allGem", 300},
                 {"myGem", 30},
                 {"myGetState", true},
                 {"buyers", {"甲", "乙"}}},
                "Open_Family_Card");
        // Fetched again after each answer, since the pointer from before the first one was null.
        const mora::FamilyCardEntry* card = handler->getMyFamilyCardInfo();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->cardLevel, c.shown);
        EXPECT_EQ(card->cardName, c.name);
        // The store sends the number 1 here, which the handler reads as true.
        EXPECT_TRUE(card->buyState);
        EXPECT_EQ(card->allGem, 300);
        // The answer leaves this field out, so it reads as false.
        EXPECT_FALSE(card->allgetState);
        EXPECT_TRUE(card->myGetState);
    }
    // Four answers brought the same two names, and two are left: the list is replaced, not added
    // to.
    EXPECT_EQ(handler->getBuyerNameList(), (std::vector<std::string>{"甲", "乙"}));
    EXPECT_EQ(*updates, 4u);
}

// An award string is a row of type#id|count entries, separated by commas. "1#1020|5,4#1|288" gives
// type 1, id 1020, count 5, and the second entry is ignored. An entry whose count does not fit an
// int is passed over, so in the last case the entry after it becomes the first. An empty string
// leaves all three numbers unset.
TEST_F(FamilyDataHandlerTest, GoodsAreTheFirstEntryOfTheAwardString) {
    const mora::GlobalData* store = mora::GlobalData::getInstance();
    struct Case {
        const char* text;
        std::optional<int> type, id, count;
        bool tools, equip;
    } cases[] = {
        {"1#1020|5,4#1|288", 1, 1020, 5, true, false},
        {"4#1|288", 4, 1, 288, false, false},
        {"", std::nullopt, std::nullopt, std::nullopt, false, false},
        {"2#101|1", 2, 101, 1, false, true},
        {"1#99999|2", 1, 99999, 2, false, false},              // no such tools row
        {"9#1|99999999999,5#801|3", 5, 801, 3, false, false},  // a count that does not fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        mora::FamilyGoods goods = FamilyDataHandler::parseItemStr(c.text);
        EXPECT_EQ(goods.itemType, c.type);
        EXPECT_EQ(goods.itemId, c.id);
        EXPECT_EQ(goods.itemCount, c.count);
        // get_if gives nullptr when the variant holds something else. Type 1 with a known id holds
        // a tools item and type 2 an equip item, while type 4 and the unknown id 99999 hold
        // neither.
        auto* tools = std::get_if<engine::RefPtr<mora::ToolsItem>>(&goods.item);
        auto* equip = std::get_if<engine::RefPtr<mora::EquipItem>>(&goods.item);
        EXPECT_EQ(tools != nullptr, c.tools);
        EXPECT_EQ(equip != nullptr, c.equip);
        if (tools) {
            // Compares addresses: the goods refer to the store's own row, not to a copy. The id
            // can be fixed because only the first case expects a tools item.
            EXPECT_EQ(tools->get(), store->getToolsItemInXml(1020));
        }
        if (equip) {
            EXPECT_EQ(equip->get(), store->getEquipItemInXml(101));
        }
    }

    size_t* updates = counting("Update_ShopList");
    arrives("familyShop",
            Json::array(
                {{{"itemId", 3}, {"contribute", 40}, {"itemString", "1#1020|5"}}, {{"itemId", 4}}}),
            "Open_Family_Shop");
    const auto& shop = handler->getFamilyShopShowList();
    ASSERT_EQ(shop.size(), 2u);
    EXPECT_EQ(shop[0].id, 3);
    EXPECT_EQ(shop[0].contribute, 40);
    EXPECT_EQ(shop[0].itemInfo.itemId, 1020);
    // The second entry came without an award string, which parses like an empty one and does not
    // drop the entry.
    EXPECT_EQ(shop[1].itemInfo.itemType, std::nullopt);
    EXPECT_EQ(*updates, 1u);
}

// Notices are kept by type, so setting type 1 leaves type 2 empty. The row tags are optional,
// which keeps "no row yet" apart from a row number.
TEST_F(FamilyDataHandlerTest, KeptValuesStartEmpty) {
    EXPECT_EQ(handler->getChangeNoticeMsgByType(2), "");
    handler->setNoticeChangeMsg(1, "公告");
    EXPECT_EQ(handler->getChangeNoticeMsgByType(1), "公告");
    EXPECT_EQ(handler->getChangeNoticeMsgByType(2), "");
    EXPECT_EQ(handler->getJoinTag(), std::nullopt);
    EXPECT_EQ(handler->getHadJoinTag(), std::nullopt);
    EXPECT_EQ(handler->getMyFamilyLevel(), std::nullopt);
    EXPECT_EQ(handler->getMyContribute(), std::nullopt);

    // The acknowledged row names the family of the join request it was.
    handler->requestJoinFamily(42, 5);
    EXPECT_EQ(handler->getJoinTag(), 5);
    handler->setHadJoinTag(5);
    EXPECT_EQ(handler->getHadJoinTag(), 5);
    EXPECT_EQ(handler->getHadJoinFamilyId(), 42);
}

// Exit and kickout send the same operation type 4 and differ only in the role id, 7 being the own
// role. The row number given to requestJoinFamily stays in the client, and only the family id is
// sent. Format and markup characters in a name pass unchanged, and an empty notice is still sent.
TEST_F(FamilyDataHandlerTest, EveryRequestGoesOutAtOnce) {
    using Send = std::function<void(FamilyDataHandler&)>;
    struct Case {
        Send send;
        const char* op;
        Json args;
    } cases[] = {
        {[](auto& h) { h.requestOpenFamily(); }, "openFamily", Json::object()},
        {[](auto& h) { h.requestGetAllFamilyInfo(); }, "getAllFamilyInfo", Json::object()},
        {[](auto& h) { h.requestCreateFamily("{n=[新]}%s"); },
         "createFamily",
         {{"name", "{n=[新]}%s"}}},
        {[](auto& h) { h.requestJoinFamily(12, 3); }, "joinFamily", {{"familyId", 12}}},
        {[](auto& h) { h.requestUpgradeFamily(); }, "upgradeFamily", Json::object()},
        {[](auto& h) { h.requestChangeNotice(2, ""); },
         "changeFamilyNotice",
         {{"noticeType", 2}, {"msg", ""}}},
        {[](auto& h) { h.requestDissolveFamily(); }, "dissolveFamily", Json::object()},
        {[](auto& h) { h.requestExitFamily(); },
         "operateFamily",
         {{"roleId", 7}, {"operateType", 4}}},
        {[](auto& h) { h.requestImpeachChairman(9); },
         "operateFamily",
         {{"roleId", 9}, {"operateType", 7}}},
        {[](auto& h) { h.requestGetFamilyMemberList(); }, "getFamilyMemberInfo", Json::object()},
        {[](auto& h) { h.requestApplyerList(); }, "getFamilyApplyerList", Json::object()},
        {[](auto& h) { h.requestHandleApply(8, 6); },
         "operateFamily",
         {{"roleId", 8}, {"operateType", 6}}},
        {[](auto& h) { h.requestKickout(8); },
         "operateFamily",
         {{"roleId", 8}, {"operateType", 4}}},
        {[](auto& h) { h.requestChangeChairman(8); },
         "operateFamily",
         {{"roleId", 8}, {"operateType", 1}}},
        {[](auto& h) { h.requestHandleViceChairman(8, 3); },
         "operateFamily",
         {{"roleId", 8}, {"operateType", 3}}},
        {[](auto& h) { h.requestOpenFamilyShop(); }, "openFamilyShop", Json::object()},
        {[](auto& h) { h.requestBuyShopItem(5); }, "buyFamilyShopItem", {{"itemId", 5}}},
        {[](auto& h) { h.requestRefreshFamilyShop(); }, "refreshFamilyShop", Json::object()},
        {[](auto& h) { h.requestOpenFamilyCard(); }, "openFamilyCard", Json::object()},
        {[](auto& h) { h.requestGetFamilyGem(true); }, "getFamilyGem", {{"freeTag", true}}},
        {[](auto& h) { h.requestBuyCishu(); }, "buyFamilyBatTimes", Json::object()},
        {[](auto& h) { h.requestGetFamilyBossBox(); }, "getFamilyBossBox", Json::object()},
        {[](auto& h) { h.requestfamilyBattleInit(); }, "familyBattleInit", Json::object()},
        {[](auto& h) { h.requestApplyFamilyBattle(2); }, "familyBattleApply", {{"city", 2}}},
        {[](auto& h) { h.requestJoinFamilyBattle(); }, "familyBattleJoin", Json::object()},
        {[](auto& h) { h.requestGetFamilyBattlePay(); }, "familyBattleGetPay", Json::object()},
        {[](auto& h) { h.requestGetFamilyBattleDate(); }, "familyBattleGetDate", Json::object()},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a size of one proves this call sent exactly one request.
        server.clearRequests();
        c.send(*handler);
        ASSERT_EQ(server.requests().size(), 1u) << c.op;
        EXPECT_EQ(server.requests()[0].op, c.op);
        EXPECT_EQ(server.requests()[0].args, c.args) << c.op;
    }
}

// The handler must take away its own listeners and no others, or an event after teardown would
// reach a destroyed object.
TEST_F(FamilyDataHandlerTest, DestroyingRemovesExactlyItsFiveRelays) {
    const char* relays[] = {"Get_All_FamilyInfo", "Get_Family_MemberList", "Get_Family_ApplyerList",
                            "Open_Family_Shop", "Open_Family_Card"};
    for (const char* event : relays) EXPECT_EQ(listeners(event), 1u) << event;
    // A foreign listener on one of the five events. It must survive, so that event keeps one
    // listener while the others drop to none.
    size_t* screen = counting("Get_All_FamilyInfo");
    EXPECT_EQ(handler->listenerCount(), 5u);

    FamilyDataHandler::destroyInstance();
    EXPECT_FALSE(mora::familyHandler);
    for (const char* event : relays) {
        // The event is wrapped in a string so that the text is compared and not the pointer.
        const size_t left = std::string(event) == "Get_All_FamilyInfo" ? 1u : 0u;
        EXPECT_EQ(listeners(event), left) << event;
    }
    // The foreign listener is not just counted, it still receives the event.
    dispatch("Get_All_FamilyInfo");
    EXPECT_EQ(*screen, 1u);
    FamilyDataHandler::destroyInstance();  // nothing left to destroy
}

}  // namespace

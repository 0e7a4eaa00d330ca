/*
 * Follows the game's data handlers through their global slots: the entry function fills them, a
 * second entry replaces the handlers, destroying one empties its slot, and logout stops the
 * timers. The remaining tests drive single handlers against the fake server by pushing an answer,
 * stepping the app and reading the handler's state, or by calling a request method and reading
 * what the server received. Handlers exist only after moraSingleHandlerDefine(), so each test
 * calls it before using a slot. The event dispatcher, the scheduler and the GlobalData store are
 * shared by all handlers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "src/LogoutSequence.h"
#include "src/game/battle/BattleWordDataHandler.h"
#include "src/login/LoginScene.h"
#include "src/moraSingleHandlerDefine.h"
#include "tests/client/StartupTestSupport.h"

namespace {

using entry_test::EntryFixture;
using mora::test::FakeServer;

// Every event a handler hears, by the handler that hears it.
const std::vector<std::string> kHandlerEvents = {"Skill_GetAllCanUseSkill",
                                                 "Skill_Use",
                                                 "Skill_Up",
                                                 "Open_Mail",
                                                 "Get_Mail",
                                                 "Get_Chat_Msg",
                                                 "Get_FinishAwardState",
                                                 "Get_FinishAward",
                                                 "Open_DiscountShop",
                                                 "Get_All_FamilyInfo",
                                                 "Get_Family_MemberList",
                                                 "Get_Family_ApplyerList",
                                                 "Open_Family_Shop",
                                                 "Open_Family_Card",
                                                 "Open_Shop",
                                                 "Get_PK_Player",
                                                 "Get_PK_Record",
                                                 "Get_Acitivity_Award_State",
                                                 "Get_MonthCard_Award_State",
                                                 "Open_Luck_Award",
                                                 "Get_Luck_Award",
                                                 "Get_Start_State",
                                                 "Get_OpenAct_Data"};

// A snapshot of all slots at one moment. The pointers are weak, so a snapshot kept across a second
// entry shows which old handlers died; strong ones would keep them alive and spoil that check.
struct Slots {
    engine::WeakPtr<mora::SkillDataHandler> skill;
    engine::WeakPtr<mora::BattleWordDataHandler> battle;
    engine::WeakPtr<mora::MailDataHandler> mail;
    engine::WeakPtr<mora::ChatDataHandler> chat;
    engine::WeakPtr<mora::GiftDataHandler> gift;
    engine::WeakPtr<mora::FamilyDataHandler> family;
    engine::WeakPtr<mora::BossDataHandler> boss;
    engine::WeakPtr<mora::ShopDataHandler> shop;
    engine::WeakPtr<mora::PKMapDataHandler> pk;
    engine::WeakPtr<mora::ActivityDataHandler> activity;
    engine::WeakPtr<mora::SoulDataHandler> soul;

    static Slots current() {
        // Aggregate initialisation goes by position, so this order has to match the member
        // declarations above.
        return {mora::skillHandler, mora::battleHandler,   mora::mailHandler, mora::chatHandler,
                mora::giftHandler,  mora::familyHandler,   mora::bossHandler, mora::shopHandler,
                mora::pkHandler,    mora::activityHandler, mora::soulHandler};
    }
    // Gives one flag per slot, in declaration order. The tests compare with vectors of eleven
    // flags, so a new slot changes that number as well.
    std::vector<bool> filled() const {
        return {bool(skill), bool(battle), bool(mail), bool(chat),     bool(gift), bool(family),
                bool(boss),  bool(shop),   bool(pk),   bool(activity), bool(soul)};
    }
};

// The members app and server and the function listenerCount() used below are inherited from
// EntryFixture.
class RegistryFixture : public EntryFixture {};

TEST_F(RegistryFixture, TheFirstEntryFillsEverySlot) {
    // The slots have to start empty, or the check after the call would prove nothing about who
    // filled them.
    EXPECT_EQ(Slots::current().filled(), std::vector<bool>(11, false));
    mora::moraSingleHandlerDefine();
    EXPECT_EQ(Slots::current().filled(), std::vector<bool>(11, true));
    // The battle handler must refer to the very skill handler in the slot, not to another
    // instance.
    EXPECT_EQ(mora::battleHandler->getSkillDataHandler(), mora::skillHandler.get());
    // With no listener an answer would go unheard, and with two it would be handled twice.
    for (const auto& event : kHandlerEvents) EXPECT_EQ(listenerCount(event), 1u) << event;
}

TEST_F(RegistryFixture, ASecondEntryLeavesNewHandlersInEverySlot) {
    mora::moraSingleHandlerDefine();
    Slots first = Slots::current();
    // State a handler of the first entry gathered.
    mora::shopHandler->updateLeftCountById(1001, 3);
    mora::mailHandler->setRevengeFightId(42);
    mora::chatHandler->startTickSchedule();
    // Another owner's listener of an event a handler hears.
    int foreignCalls = 0;
    auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher.addCustomListener("Open_Mail", [&](const engine::EventCustom&) { ++foreignCalls; });

    mora::moraSingleHandlerDefine();

    // The old objects must really be gone. Pointing the slots at new handlers while the old ones
    // live on would leave these flags true.
    EXPECT_EQ(first.filled(), std::vector<bool>(11, false)) << "an old handler survived";
    Slots second = Slots::current();
    EXPECT_EQ(second.filled(), std::vector<bool>(11, true));
    // The link between the two handlers has to be made anew, since the skill handler of the first
    // entry no longer exists.
    EXPECT_EQ(mora::battleHandler->getSkillDataHandler(), mora::skillHandler.get());
    // The values set before the second entry are back at their defaults: no purchases left, no
    // revenge fight and no polling.
    EXPECT_EQ(mora::shopHandler->getLeftCountById(1001), 0);
    EXPECT_FALSE(mora::mailHandler->getRevengeFightId());
    EXPECT_FALSE(mora::chatHandler->isPolling());
    // The old chat handler's poll timer must also leave the logout list, where it would otherwise
    // still count as 1.
    EXPECT_EQ(mora::LogoutSequence::trackedTimerCount(), 0u);

    for (const auto& event : kHandlerEvents) {
        // Two are the new mail handler's listener and the foreign one. Three would mean the old
        // handler's listener stayed; one could mean that removal went by event name and took the
        // foreign listener along.
        size_t expected = event == "Open_Mail" ? 2u : 1u;
        EXPECT_EQ(listenerCount(event), expected) << event;
    }
    dispatcher.dispatchCustom("Open_Mail");
    EXPECT_EQ(foreignCalls, 1);
}

TEST_F(RegistryFixture, ASlotReadsEmptyOnceItsHandlerIsGone) {
    mora::moraSingleHandlerDefine();
    // Destroying the handler has to do two things at once: empty the slot and take its listener
    // off the dispatcher.
    mora::MailDataHandler::destroyInstance();
    EXPECT_FALSE(mora::mailHandler);
    EXPECT_EQ(listenerCount("Open_Mail"), 0u);
    // The next entry only creates in the empty slot.
    mora::moraSingleHandlerDefine();
    EXPECT_TRUE(mora::mailHandler);
    EXPECT_EQ(listenerCount("Open_Mail"), 1u);
}

TEST_F(RegistryFixture, TheChatPollKeepsOneTimerAndAsksEveryFiveSeconds) {
    app.run(engine::Scene::create());
    mora::moraSingleHandlerDefine();
    mora::chatHandler->startTickSchedule();
    // The second call must keep the running timer. Two timers would double every request counted
    // below.
    mora::chatHandler->startTickSchedule();
    EXPECT_EQ(mora::LogoutSequence::trackedTimerCount(), 1u);
    // The first poll comes after a full interval, not at the start: nothing at 4.9 seconds, one
    // request at 5.1.
    app.advance(4.9);
    EXPECT_TRUE(server.requestsOf("getChatWorldMsg").empty());
    app.advance(0.2);
    EXPECT_EQ(server.requestsOf("getChatWorldMsg").size(), 1u);
    // The clock now stands at 10.1 seconds, just past the second interval.
    app.advance(5);
    EXPECT_EQ(server.requestsOf("getChatWorldMsg").size(), 2u);
    // The ten seconds that follow would hold two more polls, so an unchanged count shows that the
    // timer ended with its handler.
    mora::ChatDataHandler::destroyInstance();
    app.advance(10);
    EXPECT_EQ(server.requestsOf("getChatWorldMsg").size(), 2u);
}

TEST_F(RegistryFixture, TheChatHandlerCopiesEachPollAndGivesTheLastMessage) {
    app.run(engine::Scene::create());
    mora::moraSingleHandlerDefine();
    int redraws = 0;
    engine::Director::getInstance()->getEventDispatcher().addCustomListener(
        "Update_Chat_Whole", [&](const engine::EventCustom&) { ++redraws; });
    // Before the first poll there is no last message, which callers see as an empty result and not
    // as two empty texts.
    EXPECT_FALSE(mora::chatHandler->getLastMsgWord());

    // Builds one chat record; only the type, the name, the text and the time differ between the
    // messages used here.
    auto item = [](int type, const char* name, const char* msg, int time) {
        return mora::test::Json{{"msgType", type},     {"name", name}, {"senderRoleId", 5},
                                {"senderVipLevel", 0}, {"msg", msg},   {"time", time}};
    };
    // The answer has two parts: the change puts the messages into the store, and the event tells
    // the handler to copy them. The redraw event counted above follows from that.
    server.push(FakeServer::answerOf(
        {FakeServer::change("chat",
                            {{"whole", {item(2, "甲", "你好", 10), item(2, "乙", "在吗", 11)}},
                             {"system", {item(3, "", "1|丙", 9)}}})},
        {FakeServer::event("Get_Chat_Msg")}));
    app.step(2);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(mora::chatHandler->getChatWorldElementList().size(), 2u);
    EXPECT_EQ(mora::chatHandler->getChatSystemElementList().size(), 1u);
    // The last message is the final item of the world list, sent at time 11, and not the one from
    // the system list.
    auto last = mora::chatHandler->getLastMsgWord();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->first, "乙");
    EXPECT_EQ(last->second, "在吗");

    // A last item of type 0 is no message.
    server.push(
        FakeServer::answerOf({FakeServer::change("chat", {{"whole", {item(0, "丁", "", 12)}}})},
                             {FakeServer::event("Get_Chat_Msg")}));
    app.step(2);
    // The result is empty as a whole; the sender's name is not returned with a blank text.
    EXPECT_FALSE(mora::chatHandler->getLastMsgWord());
}

TEST_F(RegistryFixture, TheShopHandlerHoldsTheCatalogueAndThePurchasesLeft) {
    auto* store = mora::GlobalData::getInstance();
    // The test takes items 0 and 1, so the catalogue needs at least two.
    ASSERT_GT(store->getMallItemCount(), 1);
    mora::moraSingleHandlerDefine();
    mora::ShopDataHandler* shop = mora::shopHandler.get();
    ASSERT_EQ(shop->getItemCount(), store->getMallItemCount());
    // The pointers themselves are equal: the handler hands out the store's own items, not copies.
    EXPECT_EQ(shop->getMallItem(0), store->getMallItem(0));
    // Valid indexes run from 0 to the count minus one. The first index past the end and a negative
    // one both give null.
    EXPECT_EQ(shop->getMallItem(shop->getItemCount()), nullptr);
    EXPECT_EQ(shop->getMallItem(-1), nullptr);

    const int a = store->getMallItem(0)->getMallItemId();
    const int b = store->getMallItem(1)->getMallItemId();
    // Only b gets a value by hand and only a is in the answer, so the two checks below separate
    // updating from clearing.
    shop->updateLeftCountById(b, 7);
    server.push(FakeServer::answerOf(
        {FakeServer::change("hadBuy",
                            mora::test::Json::array({{{"mallItemId", a}, {"leftNumber", 4}}}))},
        {FakeServer::event("Open_Shop")}));
    app.step(2);
    EXPECT_EQ(shop->getLeftCountById(a), 4);
    EXPECT_EQ(shop->getLeftCountById(b), 7) << "ids the answer does not carry keep their value";
    // An unknown id reads 0, so the number alone cannot tell it from an item with no purchases
    // left.
    EXPECT_EQ(shop->getLeftCountById(999999), 0);

    shop->requestOpenShop();
    EXPECT_EQ(server.requestsOf("openShop").size(), 1u);
}

TEST_F(RegistryFixture, ThePKHandlerReadsTheEightCities) {
    mora::moraSingleHandlerDefine();
    const auto& cities = mora::pkHandler->getPKMapInfoList();
    ASSERT_EQ(cities.size(), 8u);
    // The ids run without gaps from 111 to 118, in list order.
    for (size_t i = 0; i < cities.size(); ++i) EXPECT_EQ(cities[i].id, 111 + static_cast<int>(i));
    EXPECT_EQ(cities.front().name, "尸王鬼洞");
    EXPECT_EQ(cities.front().level, 10);
    EXPECT_EQ(cities.back().fight, 120000);
    // The searched text is 13 characters long, so a last match at size minus 13 means that the
    // reward list ends with it.
    EXPECT_EQ(cities.back().reward.rfind("1#1078|9:2167"), cities.back().reward.size() - 13);

    // With no player chosen the call sends nothing; the same call after setFightPlayerId() sends
    // exactly one request.
    mora::pkHandler->requestFightPlayer();
    EXPECT_TRUE(server.requestsOf("attackPKMapPlayer").empty());
    mora::pkHandler->setFightPlayerId(77);
    mora::pkHandler->requestFightPlayer();
    ASSERT_EQ(server.requestsOf("attackPKMapPlayer").size(), 1u);
    EXPECT_EQ(server.requestsOf("attackPKMapPlayer")[0].args["roleId"], 77);
}

TEST_F(RegistryFixture, TheBossHandlerReadsDropListsAndSendsOnlyAChosenBoss) {
    using Drop = mora::BossDataHandler::Drop;
    // A drop reads id|count:probability. Text that does not fit is passed over, so
    // x1020|3:50;1022|12:7 still gives {1020, 3} and {1022, 12}, while 1020|3 without a
    // probability gives nothing.
    struct Case {
        const char* text;
        std::vector<Drop> drops;
    } cases[] = {
        {"", {}},
        {"1020|3:5000", {{1020, 3}}},
        {"1020|3:5000,1022|1:100", {{1020, 3}, {1022, 1}}},
        {"x1020|3:50;1022|12:7", {{1020, 3}, {1022, 12}}},
        {"1020|3", {}},
        {"1020|3:5,junk,7|8:9", {{1020, 3}, {7, 8}}},
        {"99999999999|1:1,5|6:7", {{5, 6}}},  // too large for its field: skipped
        {"1|2:99999999999", {{1, 2}}},        // the probability is not kept
    };
    // getItemList() is static, so the table can run before any handler exists.
    for (const auto& c : cases)
        EXPECT_EQ(mora::BossDataHandler::getItemList(c.text), c.drops) << c.text;

    mora::moraSingleHandlerDefine();
    // Without a chosen boss no request leaves; the number set below is what the server then
    // receives.
    mora::bossHandler->requestFightBoss();
    EXPECT_TRUE(server.requestsOf("fightBoss").empty());
    mora::bossHandler->setFightBossId(3);
    mora::bossHandler->requestFightBoss();
    ASSERT_EQ(server.requestsOf("fightBoss").size(), 1u);
    EXPECT_EQ(server.requestsOf("fightBoss")[0].args["number"], 3);

    // This request depends on no chosen boss and carries an empty object as its arguments, not
    // null.
    mora::bossHandler->requestBuyBossChanllengeNumber();
    ASSERT_EQ(server.requestsOf("buyBossNumber").size(), 1u);
    EXPECT_EQ(server.requestsOf("buyBossNumber")[0].args, nlohmann::json::object());
}

TEST_F(RegistryFixture, TheSoulHandlerMakesAnEntryOfEveryRowAndEveryRecord) {
    auto* store = mora::GlobalData::getInstance();
    ASSERT_GT(store->getSoulXmlSize(), 0);
    mora::moraSingleHandlerDefine();
    mora::SoulDataHandler* souls = mora::soulHandler.get();
    // The show list has one entry for every table row, whether or not the soul is held.
    ASSERT_EQ(souls->getSoulShowList().size(), static_cast<size_t>(store->getSoulXmlSize()));
    const mora::SoulItem* row = store->getSoulXml(0);
    // An entry made from a table row belongs to no held soul, which shows in the server id 0 and
    // the two empty property lists.
    auto entry = souls->getSoulInXmlForId(row->getSoulId());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, row->getName());
    EXPECT_EQ(entry->serverId, 0);
    EXPECT_TRUE(entry->randProList.empty() && entry->basicProList.empty());
    EXPECT_FALSE(souls->getSoulInXmlForId(-5));

    // A held soul: random kinds 5 and 1 at positions 0 and 1, spirit kind 8 at 0.
    auto held = mora::SoulItem::fromWire(
        {{"serverId", 9001},
         {"soulId", row->getSoulId()},
         {"level", 4},
         {"rand", {{{"kind", 5}, {"value", 350}}, {{"kind", 1}, {"value", 12}}}},
         {"basic", {{{"kind", 8}, {"value", 800}}}}},
        row);
    ASSERT_TRUE(held);
    mora::SoulEntry soul = mora::SoulDataHandler::setSoulItem(*held);
    EXPECT_EQ(soul.serverId, 9001);
    EXPECT_EQ(soul.level, 4);
    // For a held soul both lists are filled up to eight positions, although the record gives two
    // random properties and one basic one.
    ASSERT_EQ(soul.randProList.size(), 8u);
    ASSERT_EQ(soul.basicProList.size(), 8u);
    // The record sends kinds and values but no names, so the names are looked up; the values stay
    // as sent, 350 as 350.
    EXPECT_EQ(soul.randProList[0], (mora::SoulEntry::Property{"眩晕", 350, true}));
    EXPECT_EQ(soul.randProList[1], (mora::SoulEntry::Property{"准确", 12, false}));
    // A position the record leaves open still has a name and a flag. Its value is -1, which keeps
    // it apart from a property whose value is 0.
    EXPECT_EQ(soul.randProList[2], (mora::SoulEntry::Property{"暴击伤害", -1, true}));
    EXPECT_EQ(soul.randProList[7], (mora::SoulEntry::Property{"经验加成", -1, true}));
    EXPECT_EQ(soul.basicProList[0], (mora::SoulEntry::Property{"道防", 800, true}));
    EXPECT_EQ(soul.basicProList[1], (mora::SoulEntry::Property{"法力", -1, true}));

    // Each wrapper passes its arguments on as they came, unchecked.
    souls->requestSoulWear(9001, 3);
    souls->requestSoulUnWear(-4);
    souls->requestSoulUpgrade(9001);
    souls->requestSoulLevelUp(9001, false);
    souls->requestSoulRebuild(0);
    souls->requestSoulResolve(9001);
    souls->requestBuySoul(7);
    // Operation names do not follow the method names: requestSoulLevelUp() sends getSoulUpExp, and
    // requestSoulRebuild() sends soulRestartProperty.
    const std::pair<const char*, mora::Json> sent[] = {
        {"soulWear", {{"serverId", 9001}, {"slot", 3}}},
        {"soulUnWear", {{"serverId", -4}}},
        {"soulUpgrade", {{"serverId", 9001}}},
        {"getSoulUpExp", {{"serverId", 9001}, {"state", false}}},
        {"soulRestartProperty", {{"serverId", 0}}},
        {"soulResolve", {{"serverId", 9001}}},
        {"buySoul", {{"buyType", 7}}},
    };
    for (const auto& [op, args] : sent) {
        ASSERT_EQ(server.requestsOf(op).size(), 1u) << op;
        // The whole argument object is compared, so a surplus key fails as well as a wrong value.
        EXPECT_EQ(server.requestsOf(op)[0].args, args) << op;
    }
}

TEST_F(RegistryFixture, LogOutStopsEveryTimerInItsCareBeforeItsSteps) {
    app.run(engine::Scene::create());
    mora::moraSingleHandlerDefine();
    mora::chatHandler->startTickSchedule();
    // Leaves a mark in the store, so that its absence after logout shows that the store was
    // dropped.
    mora::GlobalData::getInstance()->setAnnouncement("#{t=[old]}\r\n#");
    auto* scheduler = &engine::Director::getInstance()->getScheduler();
    int ticks = 0;
    // The callback writes to a local variable by reference, so this timer must not outlive the
    // test body.
    auto other = scheduler->schedule([&](float) { ++ticks; }, nullptr, 1.f);
    // A timer is stopped at logout only if it was handed over like this. The chat poll is already
    // tracked, so the count becomes 2.
    mora::LogoutSequence::trackTimer(other);
    EXPECT_EQ(mora::LogoutSequence::trackedTimerCount(), 2u);

    mora::LogoutSequence::run();
    EXPECT_FALSE(scheduler->isScheduled(other));
    EXPECT_FALSE(mora::chatHandler->isPolling());
    // getInstance() gives a fresh store after the old one was dropped, hence the empty text.
    EXPECT_EQ(mora::GlobalData::getInstance()->getAnnoucement(), "") << "the store was not dropped";
    EXPECT_FALSE(server.isConnected());
    // The login scene is looked at only after one more step, which lets the scene change take
    // effect.
    app.step();
    EXPECT_NE(dynamic_cast<mora::LoginScene*>(app.scene()), nullptr);
    // Six seconds would have held several ticks of the one-second timer and one chat poll, so zero
    // of both shows that neither survived.
    app.advance(6);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(server.requestsOf("getChatWorldMsg").empty());
}

}  // namespace

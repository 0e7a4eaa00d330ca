/*
 * Drives the real request sender against a scripted server and checks what reaches the store, the
 * listeners and the log. A test scripts an answer or push, sends requests, and calls app.step() to
 * run the frame in which deliveries are applied. record() is called before that step, because the
 * seen, messages and tags it fills hold only what is dispatched afterwards.
 */
#include "native/net/NativeGlobals.h"
#include "native/test/NativeTestSupport.h"

namespace mora::test {
namespace {

using FS = FakeServer;

class DeliveryTest : public NativeTest {
protected:
    // The fake must be installed before connecting, or the request would go to real TCP. The step
    // lets the link come up, so each test starts connected and with one opened address already
    // counted.
    DeliveryTest() {
        server.install();
        TranscodingSend::getInstance()->connectServer("login.test:9000");
        app.step();
    }
    FakeServer server;
};

// The scripted answer is available as soon as login() runs, yet the store and listeners stay
// untouched until the step. Callers can therefore finish their own work after a request before its
// answer changes anything.
TEST_F(DeliveryTest, AnswerIsAppliedOnTheNextFrameNeverInsideTheSend) {
    record({"Account_Success", "Area_Success"});
    server.answer("login", FS::answerOf({FS::change("userId", 42)},
                                        {FS::event("Account_Success"), FS::event("Area_Success")}));
    TranscodingSend::getInstance()->login("player1", "secret99");
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(store()->getUserId(), 0);
    app.step();
    EXPECT_EQ(store()->getUserId(), 42);
    EXPECT_EQ(seen, (std::vector<std::string>{"Account_Success", "Area_Success"}));
}

// Each listener notes its name, the user id and the server count. "Account_Success:7:2" shows that
// both changes were in place at the first event already, not spread between the events.
TEST_F(DeliveryTest, StoreChangesComeBeforeTheEventsWhichComeInOrder) {
    std::vector<std::string> order;
    for (const char* name : {"Account_Success", "Area_Success"}) {
        dispatcher().addCustomListener(name, [&, name](const engine::EventCustom&) {
            order.push_back(std::string(name) + ":" + std::to_string(store()->getUserId()) + ":" +
                            std::to_string(store()->getGameServerCount()));
        });
    }
    server.answer("login",
                  FS::answerOf({FS::change("userId", 7),
                                FS::change("serverList",
                                           Json::array({{{"serverId", 1}}, {{"serverId", 2}}}))},
                               {FS::event("Account_Success"), FS::event("Area_Success")}));
    TranscodingSend::getInstance()->login("player1", "secret99");
    app.step();
    EXPECT_EQ(order, (std::vector<std::string>{"Account_Success:7:2", "Area_Success:7:2"}));
}

// Two events share a name in one answer, so setting all messages before dispatching would make
// both read the second text. The third is written out as JSON to give it a numeric message, which
// arrives as "3001".
TEST_F(DeliveryTest, EachEventReadsItsOwnMessage) {
    record({"Get_Item_Msg", "Error_Info"});
    server.push(FS::answerOf({}, {FS::event("Get_Item_Msg", "1#1020|2"),
                                  FS::event("Get_Item_Msg", "2#900|1"),
                                  {{"name", "Error_Info"}, {"message", 3001}}}));
    app.step();
    EXPECT_EQ(messages, (std::vector<std::string>{"1#1020|2", "2#900|1", "3001"}));
}

// Both pushes are delivered in one frame. If the changes of both were applied before any event,
// the first listener would read 2 instead of 1; the starting value -1 would show that it never
// ran.
TEST_F(DeliveryTest, OneAnswerIsFinishedBeforeTheNextStarts) {
    int userIdDuringFirst = -1;
    std::vector<std::string> order;
    dispatcher().addCustomListener("First_Done", [&](const engine::EventCustom&) {
        userIdDuringFirst = store()->getUserId();
        order.push_back("first");
    });
    dispatcher().addCustomListener("Second_Done",
                                   [&](const engine::EventCustom&) { order.push_back("second"); });
    server.push(FS::answerOf({FS::change("userId", 1)}, {FS::event("First_Done")}));
    server.push(FS::answerOf({FS::change("userId", 2)}, {FS::event("Second_Done")}));
    app.step();
    EXPECT_EQ(userIdDuringFirst, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(store()->getUserId(), 2);
}

// The tag travels apart from the message, as the payload of the dispatched event.
TEST_F(DeliveryTest, EventTagsArriveAsPayload) {
    record({"Update_SkillList"});
    server.push(FS::answerOf({}, {FS::eventTag("Update_SkillList", 3)}));
    app.step();
    EXPECT_EQ(tags, (std::vector<int>{3}));
}

// The first listener destroys the store in the middle of an answer. The second event's message
// must land in the new store, while the user id 9 went with the old one and reads 0 again.
TEST_F(DeliveryTest, AListenerThatDropsTheStoreDoesNotBreakTheRestOfTheAnswer) {
    dispatcher().addCustomListener(
        "Check_Login_Again", [](const engine::EventCustom&) { GlobalData::destroyInstance(); });
    record({"Error_Info"});
    server.push(FS::answerOf({FS::change("userId", 9)},
                             {FS::event("Check_Login_Again"), FS::event("Error_Info", "1009")}));
    app.step();
    EXPECT_EQ(messages, (std::vector<std::string>{"1009"}));
    EXPECT_EQ(store()->getUserId(), 0);
}

// Five calls leave four requests, since code 99 is refused before sending. No login was answered
// here, so enter carries no ticket key.
TEST_F(DeliveryTest, RequestsCarryTheirOperationAndNamedArguments) {
    auto* send = TranscodingSend::getInstance();
    send->enter(3, 42);
    send->setCharactor("李四", "02", "F");
    send->setSkillUse(300001, 0, 0, 0);
    send->luaSend("{\n\"role_id\":7,\n\"cishu\":2\n}\n", 105);
    send->luaSend("{}", 99);

    // ASSERT ends the test on a wrong count, so r[3] below is not read past the end.
    ASSERT_EQ(server.requests().size(), 4u);
    const auto& r = server.requests();
    EXPECT_EQ(r[0].op, "enter");
    EXPECT_EQ(r[0].args, (Json{{"serverId", 3}, {"userId", 42}}));
    EXPECT_EQ(r[1].args, (Json{{"name", "李四"}, {"job", "02"}, {"sex", "F"}}));
    EXPECT_EQ(r[2].args["skillIds"], (Json{300001, 0, 0, 0}));
    EXPECT_EQ(r[3].op, "package");
    EXPECT_EQ(r[3].code, 105);
    EXPECT_EQ(r[3].text, "{\n\"role_id\":7,\n\"cishu\":2\n}\n");
    EXPECT_LT(r[0].seq, r[1].seq);
    EXPECT_TRUE(app.logs().contains("code 99"));
}

// The step between login() and enter() is needed: it applies the ticket change that enter() reads
// from the store. The log is then searched for both the ticket and the password.
TEST_F(DeliveryTest, TheLoginTicketGoesWithTheNextEnterAndIsNeverLogged) {
    const std::string ticket = "5f0c3e91a2b47d6e8c1f0a9b3d2e4c71";
    server.answer("login", FS::answerOf({FS::change("userId", 42), FS::change("ticket", ticket)},
                                        {FS::event("Account_Success")}));
    auto* send = TranscodingSend::getInstance();
    send->login("player1", "secret99");
    app.step();
    send->enter(3, 42);
    ASSERT_EQ(server.requestsOf("enter").size(), 1u);
    EXPECT_EQ(server.lastRequest("enter")->args,
              (Json{{"serverId", 3}, {"userId", 42}, {"ticket", ticket}}));
    EXPECT_FALSE(app.logs().contains(ticket));
    EXPECT_FALSE(app.logs().contains("secret99"));
}

// The scripted answer names no code, so the 105 has to come from the request. The callback
// receives the whole raw line, which is why the event name can be found in its text.
TEST_F(DeliveryTest, PackageAnswersReachNetRecvWithTheirCode) {
    std::vector<int> codes;
    setNetRecv([&](int code, const std::string& text) {
        codes.push_back(code);
        EXPECT_NE(text.find("check_In"), std::string::npos);
    });
    server.answer("package", FS::answerOf({}, {FS::event("check_In")}));
    TranscodingSend::getInstance()->luaSend("{\n\"role_id\":7,\n\"cishu\":1\n}\n", 105);
    app.step();
    // The callback holds a reference to the local codes, so it has to be removed before the test
    // returns.
    setNetRecv(nullptr);
    EXPECT_EQ(codes, (std::vector<int>{105}));
}

// Each dropped request is logged, but the player gets a single 10001 for the two. No step runs
// before the check, so the report is dispatched inside the request call itself.
TEST_F(DeliveryTest, RequestsWithoutAConnectionAreDroppedLoggedAndReportedOnce) {
    record({"Error_Info"});
    TranscodingSend::getInstance()->disconnectServer();
    TranscodingSend::getInstance()->login("player1", "secret99");
    TranscodingSend::getInstance()->login("player1", "secret99");
    EXPECT_TRUE(server.requestsOf("login").empty());
    EXPECT_EQ(app.logs().count("request login dropped"), 2u);
    EXPECT_FALSE(app.logs().contains("secret99"));
    EXPECT_EQ(messages, (std::vector<std::string>{"10001"}));

    // Once a link was up again, the next time it is down is told again.
    TranscodingSend::getInstance()->connectServer("login.test:9000");
    // The new link has to come up in this step, because that is what allows the next outage to be
    // reported.
    app.step();
    TranscodingSend::getInstance()->disconnectServer();
    TranscodingSend::getInstance()->getRandName();
    EXPECT_EQ(messages, (std::vector<std::string>{"10001", "10001"}));
}

// The push is already waiting when the address changes. Reconnecting before the step must discard
// it, or an answer of the login server would be applied during the game server's session.
TEST_F(DeliveryTest, AnswersOfAClosedLinkAreDropped) {
    record({"Stale"});
    server.push(FS::answerOf({FS::change("userId", 5)}, {FS::event("Stale")}));
    TranscodingSend::getInstance()->reconnectServer("game.test:9001");
    app.step();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(store()->getUserId(), 0);
    EXPECT_EQ(server.openedAddresses(),
              (std::vector<std::string>{"login.test:9000", "game.test:9001"}));
}

// The report comes from the step after the loss, without a request being made. The refused
// reconnect that follows adds no second report.
TEST_F(DeliveryTest, ALostLinkIsReportedOnceAndTheNextRequestReconnects) {
    record({"Error_Info"});
    server.dropConnection();
    app.step();
    EXPECT_EQ(messages, (std::vector<std::string>{"10001"}));

    server.setRefuseConnections(true);
    TranscodingSend::getInstance()->getRandName();
    app.step();
    TranscodingSend::getInstance()->getRandName();
    app.step();
    EXPECT_EQ(seen.size(), 1u);
    // The two addresses are the constructor's and one retry: two requests were made, but the
    // second did not open another connection.
    EXPECT_EQ(server.openedAddresses().size(), 2u);
    EXPECT_TRUE(app.logs().contains("request getRandName dropped"));
}

}  // namespace
}  // namespace mora::test

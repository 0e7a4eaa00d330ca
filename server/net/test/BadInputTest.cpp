// Broken, oversized and unknown messages get an error answer; the connection stays usable
// and other clients notice nothing.
#include <gtest/gtest.h>

#include <thread>

#include "server/test/support/TestService.h"

using namespace std::chrono_literals;
using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

// One full round trip, whose answer must hold exactly this one event; an error event or an extra
// one fails it.
void expectStillPlays(TestClient& game) {
    EXPECT_EQ(TestClient::eventNames(game.call("getRandName")), Events{"Get_Rand_Name"});
}

}  // namespace

// One client sends the bad lines while a second, well-behaved one is checked after each of them,
// so damage to a neighbour shows up at the line that caused it.
TEST(BadInput, GameServerAnswersEveryFaultAndKeepsGoing) {
    TestService ts;
    std::unique_ptr<TestClient> bad, good;
    ts.enterGame(bad, "mallet");
    ts.enterGame(good, "goodie");

    // The expected seq is the line's own wherever it could be read. It is 0 where the whole line
    // fails to parse, as with the bytes that are not UTF-8 although that line says 17, and where
    // seq is missing or not an integer.
    struct Case {
        std::string line;
        const char* code;
        int64_t seq;
    } cases[] = {
        {"this is not json", "2009", 0},
        {"{\"op\":\"getRandName\"", "2009", 0},
        {"[1,2,3]", "2009", 0},
        {"{\"op\":\"getRandName\"}", "2009", 0},                // no seq
        {"{\"op\":\"getRandName\",\"seq\":\"7\"}", "2009", 0},  // seq of the wrong type
        {"{\"op\":\"getRandName\",\"seq\":1.5}", "2009", 0},
        {"{\"op\":7,\"seq\":8}", "2009", 8},
        {"{\"op\":\"getRandName\",\"seq\":9,\"args\":[]}", "2009", 9},
        {"{\"op\":\"fly\",\"seq\":10,\"args\":{}}", "3025", 10},  // unknown request
        {"{\"op\":\"setCharactor\",\"seq\":11,\"args\":{\"name\":{\"a\":1},\"job\":\"01\","
         "\"sex\":\"M\"}}",
         "2009", 11},
        {"{\"op\":\"enter\",\"seq\":12,\"args\":{\"serverId\":1e3,\"userId\":1}}", "2009", 12},
        {"{\"op\":\"enter\",\"seq\":13,\"args\":{\"serverId\":99999999999,\"userId\":1}}", "2009",
         13},
        {"{\"op\":\"getRankingList\",\"seq\":14,\"args\":{\"kind\":true}}", "2009", 14},
        {"{\"op\":\"package\",\"seq\":15,\"code\":110,\"text\":\"{not json\"}", "2009", 15},
        {"{\"op\":\"package\",\"seq\":16,\"code\":3,\"text\":\"{}\"}", "2009", 16},
        // Every package code has its rules now: one that needs a role, before any entering.
        {"{\"op\":\"package\",\"seq\":19,\"code\":108,\"text\":\"{\\n\\\"role_id\\\":1\\n}\\n\"}",
         "2007", 19},
        {"{\"op\":\"setCharactor\",\"seq\":17,\"args\":{\"name\":\"\xff\xfe\",\"job\":\"01\","
         "\"sex\":\"M\"}}",
         "2009", 0},  // not UTF-8
        {"{\"op\":\"getRandName\",\"seq\":18,\"args\":" + std::string(100, '[') +
             std::string(100, ']') + "}",
         "2009", 0},  // nested too deep
    };
    for (const auto& c : cases) {
        auto answer = bad->rawCall(c.line);
        EXPECT_EQ(TestClient::errorCode(answer), c.code) << c.line;
        // The refusal of a package has to carry the package's code as well as its seq.
        if (c.seq == 19) {
            EXPECT_EQ(answer.at("code"), 108);
        }
        EXPECT_EQ(answer.at("seq"), c.seq) << c.line;
        // A refused request must report no changes.
        EXPECT_TRUE(answer.at("changes").empty());
        expectStillPlays(*good);
    }
    // The sender of all the bad lines is still in its game on the same connection.
    expectStillPlays(*bad);
}

TEST(BadInput, OversizedLineIsDroppedAndTheNextLineWorks) {
    TestService ts;
    std::unique_ptr<TestClient> bad, good;
    ts.enterGame(bad, "bigmouth");
    ts.enterGame(good, "quietone");

    // Sent in pieces while the other client plays on.
    std::string huge = "{\"op\":\"getRandName\",\"seq\":5,\"args\":{\"pad\":\"" +
                       std::string(3 * 1024 * 1024, 'x') + "\"}}\n";
    // The text is a little over 3 MiB, so it goes out in 13 pieces of at most 256 KiB; substr
    // shortens the last one.
    std::thread sender([&] {
        for (size_t at = 0; at < huge.size(); at += 256 * 1024) {
            bad->sendRaw(huge.substr(at, 256 * 1024));
        }
    });
    for (int i = 0; i < 5; ++i) expectStillPlays(*good);
    // The sending has to be over before this thread uses the same client again.
    sender.join();

    // The refusal comes as a push with seq 0, not as an answer to 5, because the seq was dropped
    // along with the line.
    auto refusal = bad->takePush(5s);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->at("seq"), 0);
    EXPECT_EQ(TestClient::errorCode(*refusal), "2009");
    expectStillPlays(*bad);
    // Nothing of the dropped line was taken as a request.
    EXPECT_FALSE(bad->takePush(200ms));
}

TEST(BadInput, LineJustUnderTheLimitIsRead) {
    TestService ts;
    std::unique_ptr<TestClient> game;
    ts.enterGame(game, "longline");
    std::string prefix = "{\"op\":\"getRandName\",\"seq\":3,\"args\":{\"pad\":\"";
    std::string suffix = "\"}}";
    // Prefix and suffix take 43 and 3 bytes, so 1048530 bytes of padding bring the line to exactly
    // 1 MiB, a size that must still be read.
    std::string line =
        prefix + std::string(1024 * 1024 - prefix.size() - suffix.size(), 'y') + suffix;
    ASSERT_EQ(line.size(), 1024u * 1024u);
    auto answer = game->rawCall(line);
    EXPECT_EQ(answer.at("seq"), 3);
    EXPECT_EQ(TestClient::eventNames(answer), Events{"Get_Rand_Name"});
}

// The login server reports the same kinds of fault as the game server, but under 12005.
TEST(BadInput, LoginServerAnswersFaultsWithItsOwnCodes) {
    TestService ts;
    TestClient login(ts.service().loginPort());
    // "enter" is an op of the game server; here it gets the same code as a line that is not JSON
    // and as args of the wrong type.
    for (const char* line : {"garbage", "{\"op\":\"enter\",\"seq\":2,\"args\":{}}",
                             "{\"op\":\"login\",\"seq\":3,\"args\":\"x\"}"}) {
        EXPECT_EQ(TestClient::errorCode(login.rawCall(line)), "12005") << line;
    }
    // A number as the username passes the parsing and is refused by the operation itself, so
    // Register_Failed must follow the error event, in that order.
    auto registered = login.call("registerAccount", {{"username", 12345}, {"password", "secret1"}});
    EXPECT_EQ(TestClient::eventNames(registered), (Events{"Error_Info", "Register_Failed"}));
    EXPECT_EQ(TestClient::errorCode(registered), "12005");
    // The login runs on the connection that has just sent all the faults, which shows it is still
    // usable.
    EXPECT_EQ(TestClient::eventNames(ts.loginAs(login, "survivor")),
              (Events{"Account_Success", "Area_Success"}));
}

// Unread answers pile up on one connection, and the service must not wait for that client before
// it serves the next.
TEST(BadInput, AClientThatNeverReadsDoesNotStallOthers) {
    TestService ts;
    TestClient hog(ts.gamePort());
    // Many requests whose answers it never reads.
    std::string burst;
    // Each request ends in a newline, so a single send carries 2000 lines with seq 1 to 2000. They
    // leave out args, which then stays an empty object.
    for (int i = 0; i < 2000; ++i) {
        burst += "{\"op\":\"getRandName\",\"seq\":" + std::to_string(i + 1) + "}\n";
    }
    hog.sendRaw(burst);
    std::unique_ptr<TestClient> good;
    // This client connects only after the burst has been sent, and the silent one stays connected
    // to the end of the test.
    ts.enterGame(good, "patient");
    expectStillPlays(*good);
}

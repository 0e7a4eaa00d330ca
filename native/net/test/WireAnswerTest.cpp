/*
 * Feeds valid, malformed, truncated and randomly damaged lines to the answer parser and checks
 * what reaches the store. Parsing and applying are separate steps, so a refused line must leave
 * neither a changed value nor an event behind. Lines go in either directly through parse() or
 * through a fake server that pushes them to the client, and two of the tests start from the same
 * well-formed sample.
 */
#include <random>

#include "native/test/NativeTestSupport.h"

namespace mora::test {
namespace {

using FS = FakeServer;

// Mixes plain numbers, nested objects, lists, non-ASCII text and events with and without a
// message, so that cuts and damage land in many different readers.
Json fullAnswer() {
    return {
        {"seq", 4},
        {"changes",
         {FS::change("userId", 42),
          FS::change("role",
                     {{"roleId", 7}, {"name", "王五"}, {"level", 3}, {"extend", {{"map", "111"}}}}),
          FS::change("serverList",
                     Json::array({{{"serverId", 1}, {"name", "一区"}, {"addr", "127.0.0.1:1"}}})),
          FS::change("equipBag",
                     Json::array({{{"serverId", 3},
                                   {"equipId", 120},
                                   {"bestAttrs", {{{"name", "攻击"}, {"value", 5}}}}}})),
          FS::change("skillList", Json::array({{{"skillId", 300001}, {"exp", 10}}})),
          FS::change("battle", {{"fighters", {{{"team", 0}}}}, {"rounds", {{{{{"type", 1}}}}}}})}},
        {"events", {FS::event("Start_Main"), FS::event("Error_Info", "1000")}}};
}

class WireAnswerTest : public NativeTest {
protected:
    // Compares with the values of a fresh store, so it holds only as long as the test has applied
    // nothing.
    void expectUntouched() {
        EXPECT_EQ(store()->getUserId(), 0);
        EXPECT_EQ(store()->getRoleData()->getLevel(), 0);
        EXPECT_EQ(store()->getGameServerCount(), 0);
        EXPECT_EQ(store()->getMessage("Error_Info"), "");
    }
};

TEST_F(WireAnswerTest, RefusedAnswersNeitherChangeTheStoreNorRaiseEvents) {
    // The brackets balance, so this is well-formed JSON and its refusal has to come from a check
    // beyond syntax.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    // Some lines start with a good userId of 42 and fail later, in another change or in the
    // events; they show that an answer is taken whole or not at all. 99999999999 does not fit a
    // 32-bit int, and 1e3 is refused although it equals 1000. The last line is valid except for
    // the padding that takes it over the size limit.
    const std::vector<std::string> bad = {
        "",
        "not json",
        "[1,2]",
        R"({"changes":[]})",
        R"({"seq":"1"})",
        R"({"seq":1.5})",
        R"({"seq":1,"changes":{}})",
        R"({"seq":1,"changes":[{"kind":"userId"}]})",
        R"({"seq":1,"changes":[{"value":3}]})",
        R"({"seq":1,"changes":[{"kind":"userId","value":"42"}]})",
        R"({"seq":1,"changes":[{"kind":"userId","value":99999999999}]})",
        R"({"seq":1,"changes":[{"kind":"userId","value":42},{"kind":"serverList","value":[{"serverId":"x"}]}]})",
        R"({"seq":1,"changes":[{"kind":"role","value":{"level":1e3}}]})",
        R"({"seq":1,"changes":[{"kind":"wearEquip","value":[{"serverId":1,"slot":"12"}]}]})",
        R"({"seq":1,"changes":[{"kind":"battle","value":{"fighters":[{"team":2}]}}]})",
        R"({"seq":1,"changes":[{"kind":"battle","value":{"rounds":[[{"type":1}]]}}]})",
        R"({"seq":1,"changes":[{"kind":"soulBag","value":[{"soulId":801,"rand":[{"kind":1,"value":"1"}]}]}]})",
        R"({"seq":1,"events":[{"message":"x"}]})",
        R"({"seq":1,"events":[{"name":"Error_Info","message":{"a":1}}]})",
        R"({"seq":1,"events":[{"name":"Error_Info","tag":"3"}]})",
        R"({"seq":1,"changes":[{"kind":"userId","value":42}],"events":"Start_Main"})",
        R"({"seq":1,"changes":[{"kind":"userId","value":42}],"events":[{"name":"Start_Main"})",
        deep,
        R"({"seq":1,"changes":[{"kind":"userId","value":)" + deep + "}]}",
        R"({"seq":1,"events":[{"name":"Error_Info","message":"1"}],"pad":")" +
            std::string(WireAnswer::kMaxLineBytes, 'x') + "\"}",
    };
    record({"Start_Main", "Error_Info"});
    for (const auto& line : bad) {
        std::string error;
        // Only the first 120 characters are printed, since one of the lines is over the size
        // limit.
        EXPECT_FALSE(WireAnswer::parse(line, &error)) << line.substr(0, 120);
        EXPECT_FALSE(error.empty());
    }

    // The same lines over the wire: each is logged and dropped, and the link still works.
    FakeServer server;
    server.install();
    TranscodingSend::getInstance()->connectServer("login.test:1");
    for (const auto& line : bad) server.pushRaw(line);
    app.step();
    expectUntouched();
    EXPECT_TRUE(seen.empty());
    EXPECT_GE(app.logs().count("answer dropped"), bad.size());
    server.push(FS::answerOf({FS::change("userId", 5)}, {}));
    app.step();
    EXPECT_EQ(store()->getUserId(), 5);
}

TEST_F(WireAnswerTest, EveryTruncationOfAnAnswerIsRefused) {
    const std::string line = fullAnswer().dump();
    ASSERT_TRUE(WireAnswer::parse(line));
    // n stops one short of the full length. The outer brace closes with the last byte, so every
    // shorter prefix is incomplete.
    for (size_t n = 0; n < line.size(); ++n) {
        ASSERT_FALSE(WireAnswer::parse(std::string_view(line).substr(0, n))) << n;
    }
}

TEST_F(WireAnswerTest, AnUnknownChangeKindIsSkippedAndTheRestApplies) {
    record({"Start_Main"});
    apply({{"changes", {FS::change("somethingLater", {{"x", 1}}), FS::change("userId", 8)}},
           {"events", {FS::event("Start_Main")}}});
    EXPECT_EQ(store()->getUserId(), 8);
    // The unknown kind costs only itself: the event in the same answer is still raised.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(app.logs().contains("somethingLater"));
}

// Random damage to a valid answer never crashes the parser, and whatever it accepts applies
// without harm.
TEST_F(WireAnswerTest, DamagedAnswersAreHandledSafely) {
    const std::string line = fullAnswer().dump();
    // The fixed seed repeats the same damage on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<size_t> pos(0, line.size() - 1);
    // Drawn as int because the standard distribution does not support char types.
    std::uniform_int_distribution<int> byte(0, 255);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string damaged = line;
        // Rounds 0, 1, 2 and 3 make 1, 2, 3 and 4 edits, and round 4 starts again at 1. Two edits
        // may hit the same position.
        int edits = 1 + round % 4;
        for (int e = 0; e < edits; ++e) damaged[pos(rng)] = static_cast<char>(byte(rng));
        if (auto answer = WireAnswer::parse(damaged)) {
            // Accepted answers pile up on the same store, with no reset between rounds.
            answer->apply();
            ++accepted;
        }
    }
    // Most single-byte damage inside strings keeps the answer valid; that part must apply.
    EXPECT_GT(accepted, 0);
    // The store now holds random values, so it is not left for later code.
    GlobalData::destroyInstance();
}

}  // namespace
}  // namespace mora::test

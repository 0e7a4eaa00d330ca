// The ranking boards by level, power and arena rank.
#include <gtest/gtest.h>

#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;

// Creates one player of each class and reads all three boards through the first player's
// connection.
TEST(Ranking, Boards) {
    TestService ts;
    std::vector<std::unique_ptr<TestClient>> games(3);
    const char* names[] = {"甲", "乙", "丙"};
    const char* jobs[] = {"01", "02", "03"};
    for (int i = 0; i < 3; ++i) {
        ts.enterGame(games[i], std::string("ranker") + char('a' + i));
        auto created =
            games[i]->call("setCharactor", {{"name", names[i]}, {"job", jobs[i]}, {"sex", "M"}});
        ASSERT_EQ(TestClient::eventNames(created), Events{"Start_Main"});
    }
    for (int kind : {1, 2, 3}) {
        auto answer = games[0]->call("getRankingList", {{"kind", kind}});
        EXPECT_EQ(TestClient::eventNames(answer), Events{"Ranking_List"});
        auto rows = TestClient::change(answer, "gladiators");
        // The ten gladiators of the shipped table stand on the arena ladder only, above the
        // players.
        ASSERT_EQ(rows.size(), kind == 3 ? 13u : 3u) << kind;
        for (size_t i = 0; i < rows.size(); ++i) {
            // On the arena board this checks the stored ranks, so it also shows that they run from
            // 1 without a gap.
            EXPECT_EQ(rows[i].at("ranking"), static_cast<int>(i + 1));
            for (const char* key :
                 {"roleId", "name", "level", "occupation", "sex", "power", "exp"}) {
                EXPECT_TRUE(rows[i].contains(key)) << key;
            }
            // Neighbours may have equal power, so the check allows a tie and only forbids a rise.
            if (i > 0 && kind == 2) {
                EXPECT_GE(rows[i - 1].at("power").get<int>(), rows[i].at("power").get<int>());
            }
        }
        // Indexes count from 0, so the ten gladiators fill 0 to 9 and the first player stands at
        // 10 with rank 11.
        if (kind == 3) {
            // Arena ranks follow the order of creation.
            EXPECT_EQ(rows[10].at("name"), "甲");
            EXPECT_EQ(rows[12].at("name"), "丙");
        }
    }
    // A kind past the range and an absent one are refused with the same code.
    EXPECT_EQ(TestClient::errorCode(games[0]->call("getRankingList", {{"kind", 4}})), "2009");
    EXPECT_EQ(TestClient::errorCode(games[0]->call("getRankingList", json::object())), "2009");
}

// Four new roles of the same class and sex are level with each other on both boards, which leaves
// the role id to decide their order.
TEST(Ranking, TiesKeepTheOrderOfTheRoleIds) {
    TestService ts;
    const char* names[] = {"丁", "戊", "己", "庚"};
    std::vector<std::unique_ptr<TestClient>> games(4);
    for (int i = 0; i < 4; ++i) {
        ts.enterGame(games[i], std::string("tied") + char('a' + i));
        auto created =
            games[i]->call("setCharactor", {{"name", names[i]}, {"job", "01"}, {"sex", "M"}});
        ASSERT_EQ(TestClient::eventNames(created), Events{"Start_Main"});
    }
    for (int kind : {1, 2}) {
        std::vector<json> answers;
        // Two different clients ask for the same board, and both answers must match in full,
        // whoever asks.
        for (int again = 0; again < 2; ++again)
            answers.push_back(TestClient::change(
                games[again + 1]->call("getRankingList", {{"kind", kind}}), "gladiators"));
        ASSERT_EQ(answers[0].size(), 4u) << kind;
        EXPECT_EQ(answers[0], answers[1]) << kind;
        for (size_t i = 0; i < 4; ++i) {
            // The roles were created in the order of names, so ascending ids must bring the names
            // back in that order.
            EXPECT_EQ(answers[0][i].at("name"), names[i]) << kind;
            if (i > 0) {
                EXPECT_LT(answers[0][i - 1].at("roleId"), answers[0][i].at("roleId"));
            }
        }
    }
}

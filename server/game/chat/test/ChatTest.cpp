// World chat on a game server: what one player sends reaches every player's next poll, the
// text is checked as data, and a notable drop on a map becomes a system notice.
#include <gtest/gtest.h>

#include <string>

#include "server/game/chat/ChatStore.h"
#include "server/storage/Storage.h"
#include "server/test/support/TestService.h"

using nlohmann::json;

namespace {

struct Player {
    std::string name;
    std::unique_ptr<TestClient> game;
    int64_t roleId = 0;
};

Player newPlayer(TestService& ts, const std::string& name) {
    Player p{name, nullptr, 0};
    ts.enterGame(p.game, name);
    auto created = p.game->call("setCharactor", {{"name", name}, {"job", "01"}, {"sex", "M"}});
    p.roleId = TestClient::change(created, "role").at("roleId");
    return p;
}

json poll(Player& p) {
    auto answer = p.game->call("getChatWorldMsg");
    EXPECT_EQ(TestClient::eventNames(answer), std::vector<std::string>{"Get_Chat_Msg"});
    return TestClient::change(answer, "chat");
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

TEST(Chat, AMessageReachesEveryPlayersNextPoll) {
    TestService ts;
    Player a = newPlayer(ts, "甲方");
    Player b = newPlayer(ts, "乙方");
    EXPECT_EQ(poll(b), (json{{"whole", json::array()}, {"system", json::array()}}));

    auto sent = a.game->call("sendChatMsg", {{"text", "大家好"}});
    EXPECT_EQ(TestClient::eventNames(sent), std::vector<std::string>{"Send_Chat_Msg"});
    EXPECT_TRUE(sent.at("changes").empty());
    ts.advance(3);
    b.game->call("sendChatMsg", {{"text", "你好，甲方"}});

    for (Player* p : {&a, &b}) {
        json chat = poll(*p);
        ASSERT_EQ(chat.at("whole").size(), 2u);
        EXPECT_EQ(chat.at("whole")[0], (json{{"msgType", 2},
                                             {"name", "甲方"},
                                             {"senderRoleId", a.roleId},
                                             {"senderVipLevel", 0},
                                             {"msg", "大家好"},
                                             {"time", TestService::kNow}}));
        EXPECT_EQ(chat.at("whole")[1].at("name"), "乙方");
        EXPECT_EQ(chat.at("whole")[1].at("time"), TestService::kNow + 3);
        EXPECT_TRUE(chat.at("system").empty());
    }
}

TEST(Chat, TheTextIsCheckedAsData) {
    TestService ts;
    Player a = newPlayer(ts, "说话者");
    // Forty Chinese characters fill the 120 bytes the text field takes; markup and format
    // signs are only text.
    for (const std::string& ok : {repeat("字", 40), std::string("{o=[红]}%s%n|5|假|1|101")}) {
        EXPECT_EQ(TestClient::eventNames(a.game->call("sendChatMsg", {{"text", ok}})),
                  std::vector<std::string>{"Send_Chat_Msg"})
            << ok;
    }
    for (const json& bad : {json(""), json(repeat("字", 40) + "a"), json("第一行\n第二行"),
                            json("响铃\x07"), json(42), json(nullptr)}) {
        EXPECT_EQ(TestClient::errorCode(a.game->call("sendChatMsg", {{"text", bad}})), "2009")
            << bad;
    }
    EXPECT_EQ(TestClient::errorCode(a.game->call("sendChatMsg", json::object())), "2009");
    // Bytes that are no UTF-8 never reach the list.
    auto raw = a.game->rawCall(std::string(R"({"op":"sendChatMsg","seq":99,"args":{"text":")") +
                               "\xff\xfe" + R"("}})");
    EXPECT_FALSE(TestClient::errorCode(raw).empty());

    json chat = poll(a);
    ASSERT_EQ(chat.at("whole").size(), 2u);
    EXPECT_EQ(chat.at("whole")[1].at("msg"), "{o=[红]}%s%n|5|假|1|101");
}

TEST(Chat, OnlyAnEnteredRoleChats) {
    TestService ts;
    std::unique_ptr<TestClient> game;
    ts.enterGame(game, "无角色");
    EXPECT_EQ(TestClient::errorCode(game->call("sendChatMsg", {{"text", "你好"}})), "2007");
    EXPECT_EQ(TestClient::errorCode(game->call("getChatWorldMsg")), "2007");
    TestClient stranger(ts.gamePort());
    EXPECT_EQ(TestClient::errorCode(stranger.call("getChatWorldMsg")), "3026");
}

TEST(Chat, AGoldPieceFromAMapBossBecomesANoticeInBothLists) {
    TestService ts;
    Player p = newPlayer(ts, "寻|宝");
    Player other = newPlayer(ts, "旁观者");
    // Map 8 (level 40) drops gold pieces; its boss always drops two.
    ts.restart([&] {
        mserver::Storage storage(ts.dataDir() / "mora.sqlite3");
        auto row = storage.findRoleById(p.roleId);
        ASSERT_TRUE(row);
        json record = json::parse(row->record);
        record["hp"] = 1000000;
        record["pAttack_min"] = 100000;
        record["pAttack_max"] = 100000;
        record["accuracy"] = 1000;
        record["bossId"] = 9;
        row->record = record.dump();
        storage.saveRole(*row);
    });
    ts.enterGame(p.game, p.name);
    ts.enterGame(other.game, other.name);
    auto won = p.game->callPackage(
        104, "{\n\"role_id\":" + std::to_string(p.roleId) + ",\n\"map_id\":9,\n\"type\":0\n}\n");
    json result = TestClient::change(won, "battle").at("result");
    ASSERT_EQ(result.at("winTeam"), 0);
    std::vector<int> pieces;
    for (const char* list : {"equips", "sold"})
        for (const auto& piece : result.at(list)) pieces.push_back(piece.at("equipId"));
    ASSERT_EQ(pieces.size(), 2u);

    json chat = poll(other);
    ASSERT_EQ(chat.at("system").size(), 2u);
    EXPECT_EQ(chat.at("whole"), chat.at("system"));
    for (size_t i = 0; i < 2; ++i) {
        const json& notice = chat.at("system")[i];
        EXPECT_EQ(notice.at("msgType"), 3);
        EXPECT_EQ(notice.at("senderRoleId"), p.roleId);
        // The bar of the name would cut its fields: it goes as a full-width one.
        EXPECT_EQ(notice.at("msg"), "5|寻｜宝|9|" + std::to_string(pieces[i]));
    }

    // An ordinary fight on the first map drops nothing of that colour.
    ts.advance(600);
    for (int i = 0; i < 5; ++i) {
        p.game->call("setBattle", {{"mapType", 0}, {"mapIndex", 0}});
        ts.advance(600);
    }
    EXPECT_EQ(poll(other).at("system").size(), 2u);
}

TEST(ChatStore, KeepsTheLatestFiftyOfEachList) {
    mserver::ChatStore store;
    for (int i = 0; i < 60; ++i) {
        mserver::ChatStore::Message m;
        m.name = "甲";
        m.msg = std::to_string(i);
        m.time = i;
        store.addWorld(m);
    }
    mserver::ChatStore::Message notice;
    notice.msg = mserver::ChatStore::dropNotice("乙", 0, 2411);
    store.addSystemNotice(notice);
    json chat = store.toJson();
    ASSERT_EQ(chat.at("whole").size(), mserver::ChatStore::kKept);
    EXPECT_EQ(chat.at("whole")[0].at("msg"), "11");
    EXPECT_EQ(chat.at("whole").back().at("msg"), "5|乙|1|2411");
    EXPECT_EQ(chat.at("whole").back().at("msgType"), 3);
    ASSERT_EQ(chat.at("system").size(), 1u);
}

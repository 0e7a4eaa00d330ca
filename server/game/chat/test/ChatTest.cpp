// World chat on a game server: what one player sends reaches every player's next poll, the
// text is checked as data, and a notable drop on a map becomes a system notice.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "server/Service.h"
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

// Enters under the name, which fills the empty client pointer, then creates the role and takes its
// id from the answer, since the server assigns it.
Player newPlayer(TestService& ts, const std::string& name) {
    Player p{name, nullptr, 0};
    ts.enterGame(p.game, name);
    auto created = p.game->call("setCharactor", {{"name", name}, {"job", "01"}, {"sex", "M"}});
    p.roleId = TestClient::change(created, "role").at("roleId");
    return p;
}

// Each poll also checks that the answer carries the one expected event, so the tests can go
// straight to the lists.
json poll(Player& p) {
    auto answer = p.game->call("getChatWorldMsg");
    EXPECT_EQ(TestClient::eventNames(answer), std::vector<std::string>{"Get_Chat_Msg"});
    return TestClient::change(answer, "chat");
}

// Counts repetitions, not bytes: forty times a three-byte character is 120 bytes.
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
    // Before any message both lists are there as empty arrays; a client need not deal with missing
    // keys.
    EXPECT_EQ(poll(b), (json{{"whole", json::array()}, {"system", json::array()}}));

    auto sent = a.game->call("sendChatMsg", {{"text", "大家好"}});
    EXPECT_EQ(TestClient::eventNames(sent), std::vector<std::string>{"Send_Chat_Msg"});
    // The sender's answer does not carry the message. Its own text comes back with the next poll,
    // like everybody else's.
    EXPECT_TRUE(sent.at("changes").empty());
    // Moves the service's clock, so the two messages get different times and the second must read
    // kNow + 3.
    ts.advance(3);
    b.game->call("sendChatMsg", {{"text", "你好，甲方"}});

    // The sender and the receiver are both polled and must see the same two messages, oldest
    // first.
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
    // In turn: empty, 121 bytes, a line break, a control character, a number and a null. The
    // second is one byte over the limit, just past the longest text accepted above.
    for (const json& bad : {json(""), json(repeat("字", 40) + "a"), json("第一行\n第二行"),
                            json("响铃\x07"), json(42), json(nullptr)}) {
        EXPECT_EQ(TestClient::errorCode(a.game->call("sendChatMsg", {{"text", bad}})), "2009")
            << bad;
    }
    EXPECT_EQ(TestClient::errorCode(a.game->call("sendChatMsg", json::object())), "2009");
    // Bytes that are no UTF-8 never reach the list.
    auto raw = a.game->rawCall(std::string(R"({"op":"sendChatMsg","seq":99,"args":{"text":")") +
                               "\xff\xfe" + R"("}})");
    // Asks only for some error, because the broken bytes may be refused while the request is
    // parsed, before the chat sees them.
    EXPECT_FALSE(TestClient::errorCode(raw).empty());

    json chat = poll(a);
    // Only the two accepted texts are stored, so no refused one slipped in along with its error.
    ASSERT_EQ(chat.at("whole").size(), 2u);
    EXPECT_EQ(chat.at("whole")[1].at("msg"), "{o=[红]}%s%n|5|假|1|101");
}

// Tells two states apart: a client that entered but has no role gets 2007, while a connection that
// never entered gets 3026.
TEST(Chat, OnlyAnEnteredRoleChats) {
    TestService ts;
    std::unique_ptr<TestClient> game;
    ts.enterGame(game, "无角色");
    EXPECT_EQ(TestClient::errorCode(game->call("sendChatMsg", {{"text", "你好"}})), "2007");
    EXPECT_EQ(TestClient::errorCode(game->call("getChatWorldMsg")), "2007");
    TestClient stranger(ts.gamePort());
    EXPECT_EQ(TestClient::errorCode(stranger.call("getChatWorldMsg")), "3026");
}

namespace {

// The shipped tables, with the level-40 band dropping only gold and purple pieces.
std::filesystem::path goldAndPurpleTables(const std::filesystem::path& dir) {
    std::filesystem::copy(mserver::Service::defaultConfigDir(), dir,
                          std::filesystem::copy_options::recursive);
    std::ifstream in(dir / "battle_drops.json");
    json drops = json::parse(in);
    // The file is closed before it is opened again for writing further down.
    in.close();
    for (auto& band : drops["equipment"]["bands"]) {
        if (band["minMapLevel"] == 40) band["weights"] = {0, 0, 0, 5000, 5000};
    }
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // service later reads a complete file.
    std::ofstream(dir / "battle_drops.json") << drops.dump();
    return dir;
}

}  // namespace

TEST(Chat, AGoldPieceBecomesANoticeThatLeavesPlayersMessagesInPlace) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("mora-chat-tables-" + std::to_string(::getpid()));
    // Process ids are reused, and copying onto files left by an earlier run would fail, so the
    // directory is cleared first.
    std::filesystem::remove_all(dir);
    TestService ts(goldAndPurpleTables(dir));
    Player p = newPlayer(ts, "寻|宝");
    Player other = newPlayer(ts, "旁观者");
    // Map 8 (level 40) is open; its boss always drops two pieces.
    ts.restart([&] {
        mserver::Storage storage(ts.dataDir() / "mora.sqlite3");
        auto row = storage.findRoleById(p.roleId);
        ASSERT_TRUE(row);
        json record = json::parse(row->record), state = json::parse(row->state);
        TestService::makeStrong(record, state);
        // The role is edited in storage because winning its way up to this map through requests
        // would take many fights.
        record["bossId"] = 9;
        state["tools"] = {{{"toolsId", 1031}, {"quantity", 80}}};
        row->record = record.dump();
        row->state = state.dump();
        storage.saveRole(*row);
    });
    ts.enterGame(p.game, p.name);
    ts.enterGame(other.game, other.name);
    // Sent before the first fight, so this message must come first in the merged list and survive
    // all the notices after it.
    other.game->call("sendChatMsg", {{"text", "有人组队吗"}});

    std::map<int, int> colours;
    std::ifstream equipment(dir / "equipment.json");
    // Fight results name pieces by id only, so this map tells gold (5) from purple.
    for (const auto& row : json::parse(equipment)) colours[row.at("id")] = row.at("color");

    // Boss after boss, until more gold pieces fell than a list keeps.
    std::vector<int> gold;
    int purple = 0;
    // Two pieces a boss at equal weights make about one gold piece a fight, so some 51 fights are
    // expected and 80 is a bound with room to spare.
    for (int fight = 0; fight < 80 && gold.size() <= mserver::ChatStore::kKept; ++fight) {
        ts.advance(600);
        // The map goes out as 9, and 9 is also what the notices show: the server's index 8 plus
        // one.
        auto won = p.game->callPackage(104, "{\n\"role_id\":" + std::to_string(p.roleId) +
                                                ",\n\"map_id\":9,\n\"type\":1\n}\n");
        json result = TestClient::change(won, "battle").at("result");
        ASSERT_EQ(result.at("winTeam"), 0);
        // Kept pieces are read before sold ones, the order in which noticeDrops walks them. The
        // notices are compared by position below, so swapping the two would break the test.
        for (const char* list : {"equips", "sold"}) {
            for (const auto& piece : result.at(list)) {
                const int id = piece.at("equipId");
                if (colours.at(id) == 5)
                    gold.push_back(id);
                else
                    ++purple;
            }
        }
    }
    ASSERT_GT(gold.size(), mserver::ChatStore::kKept);
    // Without at least one purple piece, the absence of purple notices would prove nothing.
    ASSERT_GT(purple, 0);

    json chat = poll(other);
    const json& notices = chat.at("system");
    ASSERT_EQ(notices.size(), mserver::ChatStore::kKept);
    // The oldest gold pieces have been pushed out of the list. With 52 found, the first notice
    // kept belongs to gold[2].
    const size_t first = gold.size() - mserver::ChatStore::kKept;
    for (size_t i = 0; i < notices.size(); ++i) {
        EXPECT_EQ(notices[i].at("msgType"), 3);
        EXPECT_EQ(notices[i].at("senderRoleId"), p.roleId);
        // The bar of the name would cut its fields: it goes as a full-width one.
        EXPECT_EQ(notices[i].at("msg"), "5|寻｜宝|9|" + std::to_string(gold[first + i]));
    }
    // Purple pieces made none; the player's message is still there, before the notices.
    const json& whole = chat.at("whole");
    ASSERT_EQ(whole.size(), mserver::ChatStore::kKept + 1);
    EXPECT_EQ(whole[0].at("msg"), "有人组队吗");
    // The same notices stand in both lists, in the same order and with the same fields.
    EXPECT_EQ(json(std::vector<json>(whole.begin() + 1, whole.end())), notices);
    std::filesystem::remove_all(dir);
}

TEST(ChatStore, KeepsTheLatestFiftyOfEachList) {
    mserver::ChatStore store;
    // The number serves as text and time at once, so each entry found later tells when it was
    // added.
    auto say = [&](int i) {
        mserver::ChatStore::Message m;
        m.name = "甲";
        m.msg = std::to_string(i);
        m.time = i;
        store.addWorld(m);
    };
    auto notice = [&](int i) {
        mserver::ChatStore::Message m;
        m.name = "系统";
        m.msg = mserver::ChatStore::dropNotice("乙", 0, 2411);
        m.time = i;
        store.addSystemNotice(m);
    };
    // Sixty messages, then sixty notices, then one more message.
    for (int i = 0; i < 60; ++i) say(i);
    for (int i = 60; i < 120; ++i) notice(i);
    say(120);
    json chat = store.toJson();
    const json& whole = chat.at("whole");
    // Of the 61 messages, 11 to 59 and 120 remain; of the 60 notices, 70 to 119. Merged, places 0
    // to 48 are messages, 49 to 98 notices, and place 99 is the last message.
    ASSERT_EQ(whole.size(), 2 * mserver::ChatStore::kKept);
    // The oldest ten of each went; the remaining messages keep their place before the
    // notices that came after them.
    EXPECT_EQ(whole[0].at("msg"), "11");
    EXPECT_EQ(whole[48].at("msg"), "59");
    EXPECT_EQ(whole[49].at("time"), 70);
    EXPECT_EQ(whole[49].at("msgType"), 3);
    EXPECT_EQ(whole[98].at("time"), 119);
    EXPECT_EQ(whole.back().at("msg"), "120");
    const json& system = chat.at("system");
    ASSERT_EQ(system.size(), mserver::ChatStore::kKept);
    EXPECT_EQ(system[0].at("time"), 70);
    // The notices were made for map index 0, which is shown as map 1.
    for (const auto& n : system) EXPECT_EQ(n.at("msg"), "5|乙|1|2411");
}

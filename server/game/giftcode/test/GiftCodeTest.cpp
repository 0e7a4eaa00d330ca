// Gift codes: operators add them, roles exchange them once each for their award, and every
// refusal leaves the role and the code as they were.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "server/Service.h"
#include "server/game/giftcode/GiftAward.h"
#include "server/test/support/TestService.h"

using mserver::GiftAward;
using nlohmann::json;

namespace {

using Names = std::vector<std::string>;

struct Player {
    std::string name;
    std::unique_ptr<TestClient> game;
    int64_t roleId = 0;
    // The role as its creation returned it. It is not refreshed later, so tests can use it as the
    // state before an exchange.
    json record;
};

// The name serves both for entering the game and for the new role, which lets entered() come back
// to the same role with p.name alone. The role id is kept because editRole finds the saved role by
// it.
Player newPlayer(TestService& ts, const std::string& name) {
    Player p{name, nullptr, 0, {}};
    ts.enterGame(p.game, name);
    auto created = p.game->call("setCharactor", {{"name", name}, {"job", "01"}, {"sex", "M"}});
    p.record = TestClient::change(created, "role");
    p.roleId = p.record.at("roleId");
    return p;
}

// The role as the service holds it, through a new entering.
json entered(TestService& ts, Player& p) {
    return ts.enterGame(p.game, p.name);
}

// Goes through the same Service call as an operator would, on the data directory of the test
// service, so the running service sees the code. Returns an empty string on success and the error
// text otherwise.
std::string addCode(TestService& ts, const std::string& code, const std::string& award,
                    std::optional<int64_t> uses = {}) {
    mserver::Service::Options options;
    options.dataDir = ts.dataDir();
    std::string error;
    return mserver::Service::addGiftCode(options, code, award, uses, error) ? "" : error;
}

// Takes json rather than a string so that tests can also send a number or null as the code.
json exchange(Player& p, const json& code) {
    return p.game->call("getAwardCdk", {{"code", code}});
}

// Changes a role's saved record and state while the service is down, then enters again.
void editRole(TestService& ts, Player& p, const std::function<void(json&, json&)>& edit) {
    ts.editRole(p.roleId, edit);
    entered(ts, p);
}

}  // namespace

TEST(GiftAward, ReadsOnlyWellFormedAwardStrings) {
    auto award = GiftAward::parse("4#1|288,1#1020|5,2#101|1,5#801|2");
    ASSERT_TRUE(award);
    EXPECT_EQ(award->entries(),
              (std::vector<GiftAward::Entry>{{4, 1, 288}, {1, 1020, 5}, {2, 101, 1}, {5, 801, 2}}));
    // Only the entries of type 2 and 5 count as pieces here: 1 of 101 and 2 of 801 make 3, while
    // the 288 and the 5 of the other types add nothing.
    EXPECT_EQ(award->pieces(), 3);
    // The largest 32-bit signed value is the highest amount that parses; one more, 2147483648, is
    // among the bad strings below.
    EXPECT_TRUE(GiftAward::parse("4#1|2147483647"));

    // Covers amounts out of range, missing or swapped parts, types outside 1 to 5, an id of 0,
    // stray commas and blanks, and signs or text around a number.
    for (const char* bad : {"",
                            "4#1|0",
                            "4#1|-5",
                            "4#1|2147483648",
                            "4#1|99999999999",
                            "4#1",
                            "4|1#2",
                            "#1|2",
                            "4#|2",
                            "4#1|",
                            "6#1|1",
                            "0#1|1",
                            "4#0|1",
                            "4#1|288,",
                            ",4#1|288",
                            "4#1|288,,1#1020|1",
                            " 4#1|288",
                            "4#1|288 ",
                            "4#1|+2",
                            "4#1|2x",
                            "4#1|1:10"}) {
        EXPECT_FALSE(GiftAward::parse(bad)) << bad;
    }
    // Each further entry adds 6 bytes, the comma and "4#1|1". The loop stops when another would
    // pass kMaxTextBytes, so the text still parses and the same text with one more entry does not.
    std::string many = "4#1|1";
    while (many.size() + 6 <= GiftAward::kMaxTextBytes) many += ",4#1|1";
    EXPECT_TRUE(GiftAward::parse(many));
    EXPECT_FALSE(GiftAward::parse(many + ",4#1|1"));
}

TEST(GiftAward, TheCatalogueTakesOnlyWhatAGiftCanGive) {
    std::string error;
    auto catalogue = GiftAward::Catalogue::load(mserver::Service::defaultConfigDir(), error);
    ASSERT_TRUE(catalogue) << error;
    EXPECT_FALSE(catalogue->refusal(*GiftAward::parse("4#1|288,4#2|10,1#1020|5,2#101|1,5#801|1")));
    // Each of these strings parses, or the dereference below would fail, so it is the catalogue
    // that refuses: ids it does not know, kinds a gift cannot give, and in the last one 60 + 41 =
    // 101 pieces.
    for (const char* refused : {"1#424242|1", "2#424242|1", "5#424242|1", "3#101|1", "4#8|10",
                                "4#3|1", "2#101|60,5#801|41"}) {
        EXPECT_TRUE(catalogue->refusal(*GiftAward::parse(refused))) << refused;
    }
    // 60 + 40 = 100 pieces are still accepted, which puts the limit between this and the 101
    // above.
    EXPECT_FALSE(catalogue->refusal(*GiftAward::parse("2#101|60,5#801|40")));
}

TEST(GiftCode, OperatorsAddCodesWithAnAwardThatCanBeGiven) {
    TestService ts;
    EXPECT_EQ(addCode(ts, "MORA2024", "4#1|288"), "");
    EXPECT_EQ(addCode(ts, "限时礼包 一", "1#1020|5", 10), "");
    // The award differs from the first one, which shows that the code alone makes a duplicate.
    EXPECT_NE(addCode(ts, "MORA2024", "4#2|1"), "");
    EXPECT_NE(addCode(ts, "", "4#1|1"), "");
    EXPECT_NE(addCode(ts, std::string(65, 'A'), "4#1|1"), "");
    EXPECT_NE(addCode(ts, "\xff\xfe", "4#1|1"), "");
    EXPECT_NE(addCode(ts, "BAD", "4#1|abc"), "");
    EXPECT_NE(addCode(ts, "BAD", "1#424242|1"), "");
    // Zero uses are refused when adding; a code without a limit is added by leaving the number
    // out.
    EXPECT_NE(addCode(ts, "BAD", "4#1|1", 0), "");
    // 64 bytes is the longest code allowed, the counterpart of the 65 refused above.
    EXPECT_EQ(addCode(ts, std::string(64, 'A'), "4#1|1"), "");
}

TEST(GiftCode, ACodeGivesItsAwardOnceAndTheAnswerSaysWhatChanged) {
    TestService ts;
    Player p = newPlayer(ts, "兑换者");
    const std::string award = "4#1|288,4#2|1000,1#1020|5,2#101|2,5#801|1";
    ASSERT_EQ(addCode(ts, "MORA2024", award), "");
    // Read before the exchange, because the answer carries new totals and not the amounts added.
    const int64_t gem = p.record.at("gem"), gold = p.record.at("gold");

    json answer = exchange(p, "MORA2024");
    // The order matters too: Get_Item comes first, then an update for each bag that changed, then
    // those for the role and the main screen.
    EXPECT_EQ(TestClient::eventNames(answer), (Names{"Get_Item", "Update_Tools", "Update_Equip",
                                                     "Update_Soul", "Update_Role", "Update_Main"}));
    EXPECT_EQ(answer.at("events")[0].at("message"), award);
    // Compared as a whole object, so a further changed field in the role would also fail the test.
    EXPECT_EQ(TestClient::change(answer, "roleMerge"),
              (json{{"gem", gem + 288}, {"gold", gold + 1000}}));
    EXPECT_EQ(TestClient::change(answer, "toolsMerge"),
              (json::array({{{"toolsId", 1020}, {"quantity", 5}}})));
    json pieces = TestClient::change(answer, "equipMerge");
    // An award of two pieces gives two separate entries, each with a server id of its own, and not
    // one entry with a quantity.
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].at("equipId"), 101);
    EXPECT_NE(pieces[0].at("serverId"), pieces[1].at("serverId"));
    json souls = TestClient::change(answer, "soulBag");
    ASSERT_EQ(souls.size(), 1u);
    EXPECT_EQ(souls[0].at("soulId"), 801);
    EXPECT_EQ(souls[0].at("level"), 0);

    // Kept with the role; a second exchange is refused and changes nothing.
    json again = exchange(p, "MORA2024");
    EXPECT_EQ(TestClient::errorCode(again), "3107");
    EXPECT_EQ(TestClient::eventNames(again), Names{"Error_Info"});
    // Entering again reads the role as it was saved, so the checks below would catch an award that
    // was only announced, or one credited twice.
    json back = entered(ts, p);
    EXPECT_EQ(TestClient::change(back, "role").at("gem"), gem + 288);
    EXPECT_EQ(TestClient::change(back, "equipBag").size(), 2u);
    EXPECT_EQ(TestClient::change(back, "soulBag"), souls);
    EXPECT_EQ(TestClient::change(back, "tools"), TestClient::change(answer, "toolsMerge"));

    // A stack that exists grows.
    ASSERT_EQ(addCode(ts, "MORE", "1#1020|7"), "");
    // 5 from the first code and 7 from this one make 12 in a single stack.
    EXPECT_EQ(TestClient::change(exchange(p, "MORE"), "toolsMerge"),
              (json::array({{{"toolsId", 1020}, {"quantity", 12}}})));
}

TEST(GiftCode, CodesMatchExactlyAndUsesRunOut) {
    TestService ts;
    // Three roles are needed: a and b show that a code without a limit serves several roles, and c
    // meets the code whose single use b has taken.
    Player a = newPlayer(ts, "甲方"), b = newPlayer(ts, "乙方"), c = newPlayer(ts, "丙方");
    ASSERT_EQ(addCode(ts, " 礼包 A ", "4#1|10"), "");
    ASSERT_EQ(addCode(ts, "ONCE", "4#2|10", 1), "");

    // In turn: the outer blanks missing, the letter in lower case, one blank too many at the end,
    // and a code that was never added.
    for (const char* near : {"礼包 A", " 礼包 a ", " 礼包 A  ", "NOPE"})
        EXPECT_EQ(TestClient::errorCode(exchange(a, near)), "3105") << near;
    EXPECT_EQ(TestClient::eventNames(exchange(a, " 礼包 A "))[0], "Get_Item");
    EXPECT_EQ(TestClient::eventNames(exchange(b, " 礼包 A "))[0], "Get_Item");

    EXPECT_EQ(TestClient::eventNames(exchange(b, "ONCE"))[0], "Get_Item");
    // c never used this code, so the refusal comes from the uses left, now 0.
    EXPECT_EQ(TestClient::errorCode(exchange(c, "ONCE")), "3106");
    // b gets the refusal for a repeated use although the code is used up as well, because the
    // exchange checks that first.
    EXPECT_EQ(TestClient::errorCode(exchange(b, "ONCE")), "3107");
}

TEST(GiftCode, MalformedCodesAreRefusedAsBadRequests) {
    TestService ts;
    Player p = newPlayer(ts, "坏请求");
    for (const json& bad : {json(""), json(std::string(65, 'A')), json(42), json(nullptr)})
        EXPECT_EQ(TestClient::errorCode(exchange(p, bad)), "2009") << bad;
    // A request without arguments gets the same refusal as one with a malformed code.
    EXPECT_EQ(TestClient::errorCode(p.game->call("getAwardCdk")), "2009");
    // The request is written by hand because nlohmann::json refuses by default to serialize a
    // string that is not valid UTF-8. That is why the sequence number has to be put in by hand as
    // well.
    const std::string seq = std::to_string(p.game->nextSeq());
    EXPECT_EQ(TestClient::errorCode(p.game->rawCall("{\"op\":\"getAwardCdk\",\"seq\":" + seq +
                                                    ",\"args\":{\"code\":\"\xff\"}}")),
              "2009");
}

TEST(GiftCode, AnAwardThatWouldNotFitChangesNothingAndTheCodeStaysUsable) {
    TestService ts;
    Player p = newPlayer(ts, "满仓");
    ASSERT_EQ(addCode(ts, "GEMS", "4#1|100,1#1020|1"), "");
    ASSERT_EQ(addCode(ts, "PIECES", "2#101|2"), "");
    ASSERT_EQ(addCode(ts, "TOOLS", "1#1020|10"), "");
    editRole(ts, p, [](json& record, json& state) {
        // Each value leaves just too little room: 100 gems on top of INT32_MAX - 99 go over by 1,
        // two pieces meet a capacity of 1, and 10 tools on top of INT32_MAX - 5 go over by 5.
        record["gem"] = INT32_MAX - 99;
        record["packageCapacity"] = 1;
        state["tools"] = json::array({{{"toolsId", 1020}, {"quantity", INT32_MAX - 5}}});
    });
    // The tool in this award would have fitted, yet the whole award is refused because of the
    // gems.
    EXPECT_EQ(TestClient::errorCode(exchange(p, "GEMS")), "3022");
    EXPECT_EQ(TestClient::errorCode(exchange(p, "PIECES")), "3005");
    EXPECT_EQ(TestClient::errorCode(exchange(p, "TOOLS")), "3022");
    // Entering again shows the saved role, which has to hold exactly the edited values.
    json back = entered(ts, p);
    EXPECT_EQ(TestClient::change(back, "role").at("gem"), INT32_MAX - 99);
    EXPECT_TRUE(TestClient::change(back, "equipBag").empty());
    EXPECT_EQ(TestClient::change(back, "tools")[0].at("quantity"), INT32_MAX - 5);

    // With room made the same codes go through.
    editRole(ts, p, [](json& record, json& state) {
        record["gem"] = 0;
        record["packageCapacity"] = 10;
        state["tools"] = json::array();
    });
    // Success here also proves that the refused tries recorded no use, since a recorded one would
    // now be refused as a repeat.
    for (const char* code : {"GEMS", "PIECES", "TOOLS"})
        EXPECT_EQ(TestClient::eventNames(exchange(p, code))[0], "Get_Item") << code;
}

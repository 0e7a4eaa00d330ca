// Mail through the game server: award mails taken once, the revenge pair an arena win makes
// and its revenge, the arena's daily rank awards, a PK win's mail and the operator's mail to
// every role, and the refusals that change nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "server/Service.h"
#include "server/game/equip/EquipTables.h"
#include "server/game/mail/MailStore.h"
#include "server/storage/Storage.h"
#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;
using mserver::MailStore;
using Mail = MailStore::Mail;

namespace {

constexpr int64_t kDay = 24 * 3600;
constexpr int kSword = 2011;
constexpr int kHelmet = 1216;

// The shipped tables with every arena win over a player taking a piece.
std::filesystem::path tables() {
    // This works on a copy because the rule file is overwritten. Truncating leaves
    // arenaTakePercent as its only key, and 100 makes the take certain, so the arena tests do not
    // hang on chance. The temporary stream closes at the end of its statement, so the file is
    // complete before a service loads it.
    const auto dir = TestService::copyOfShippedTables("mora-mail");
    std::ofstream(dir / "mail_rules.json", std::ios::trunc) << json{{"arenaTakePercent", 100}};
    return dir;
}

// A piece built from its template, with a server id the test picks so that it can follow this one
// piece through mails and bags. Slot 0 is a piece not worn; the arena tests pass other slots for
// worn ones.
json piece(int templateId, int64_t serverId, int slot = 0) {
    json p = mserver::EquipTables::entry(templateId, serverId);
    p["slot"] = slot;
    return p;
}

// The messages of the events with this name, in the order of the answer. An event without a
// message gives an empty string instead of being dropped, so a comparison still shows it.
std::vector<std::string> messages(const json& answer, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& e : answer.at("events"))
        if (e.at("name") == name) out.push_back(e.value("message", ""));
    return out;
}

// Two players on one server: 甲方 is mostly the one under test, and 乙方 is the opponent or bystander.
// Tests put mails in place with seed() or change a role with edit(); both end by entering the two
// players again, so requests can follow directly.
class MailFeatureTest : public ::testing::Test {
protected:
    MailFeatureTest() {
        a = ts.newRole(aGame, "甲方");
        b = ts.newRole(bGame, "乙方");
    }
    // Mails as play would leave them, then both players enter again.
    std::vector<int64_t> seed(const std::vector<Mail>& mails) {
        // The ids come back in the order of the mails given, and tests rely on this to name a mail
        // by its position.
        std::vector<int64_t> ids;
        // The mails are written straight into the database file through a storage of its own,
        // which lives only inside the restart's callback and is closed when the callback returns.
        ts.restart([&] {
            mserver::Storage storage(ts.dataDir() / "mora.sqlite3");
            MailStore store(storage.database());
            for (const Mail& m : mails) ids.push_back(store.add(m));
        });
        enterBoth();
        return ids;
    }
    // Unlike a bare ts.editRole, this brings both players back into the game, so a client taken
    // before the edit can be used after it.
    void edit(int64_t roleId, const std::function<void(json&, json&)>& fn) {
        ts.editRole(roleId, fn);
        enterBoth();
    }
    void enterBoth() {
        ts.enterGame(aGame, "甲方");
        ts.enterGame(bGame, "乙方");
    }
    static Mail mail(int64_t roleId, int kind, int64_t createdAt) {
        Mail m;
        m.roleId = roleId;
        m.kind = kind;
        m.createdAt = createdAt;
        return m;
    }
    // Fetching the list is also an action of the player: the same answer sets the role's newMail
    // back to 0, as the PK test checks. Look at newMail in a push before calling this.
    static json list(TestClient& game) {
        return TestClient::change(game.call("openMail"), "mailList");
    }
    static json take(TestClient& game, int64_t id) {
        return game.call("getMail", {{"mailId", id}});
    }
    static json revenge(TestClient& game, int64_t id) {
        return game.call("revengeFight", {{"mailId", id}});
    }
    // Uses the editor only to read: the callback copies both documents out and changes neither. It
    // shows what was stored, where an answer shows only what the client was told.
    json stateOf(int64_t roleId) {
        json out;
        ts.editRole(roleId, [&](json& record, json& state) {
            out = {{"record", record}, {"state", state}};
        });
        enterBoth();
        return out;
    }

    // The service stands before the clients on purpose. Members are built in this order and
    // destroyed in reverse, so the clients go first and the service they talk to outlives them.
    TestService ts{tables()};
    std::unique_ptr<TestClient> aGame, bGame;
    int64_t a = 0, b = 0;
};

// Covers one attachment of each sort, the events and messages the client gets for them, and a
// second take that must give nothing.
TEST_F(MailFeatureTest, AnAwardMailIsTakenOnceWithItsGemsGoldPiecesAndTools) {
    Mail award = mail(a, MailStore::SystemAward, ts.now());
    award.title = "补偿";
    // Entries are separated by commas, each a sort, an id and a count. As the checks below show,
    // 1|1:100 gives 100 gems, 2|2:500 gives 500 gold, 3|1021:2 gives two of tool 1021 and 4|2011:1
    // gives one sword.
    award.attachments = "1|1:100,2|2:500,3|1021:2,4|2011:1";
    const int64_t id = seed({award}).at(0);
    // Read after seeding and before the take, so the sums below measure the take alone.
    const json before = TestClient::change(ts.enterGame(aGame, "甲方"), "role");

    const json listed = list(*aGame);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].at("mailType"), 1);
    EXPECT_EQ(listed[0].at("accessory"), "1|1:100,2|2:500,3|1021:2,4|2011:1");
    // The equip field belongs to mails that carry a piece; this one has attachments only.
    EXPECT_FALSE(listed[0].contains("equip"));

    const json taken = take(*aGame, id);
    ASSERT_EQ(TestClient::errorCode(taken), "") << taken;
    const Events events = TestClient::eventNames(taken);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "Get_Mail");
    EXPECT_EQ(TestClient::change(taken, "rewardMailId"), id);
    const json merge = TestClient::change(taken, "roleMerge");
    EXPECT_EQ(merge.at("gem"), before.at("gem").get<int64_t>() + 100);
    EXPECT_EQ(merge.at("gold"), before.at("gold").get<int64_t>() + 500);
    const json pieces = TestClient::change(taken, "equipMerge");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].at("equipId"), kSword);
    // The client adds the tools itself.
    EXPECT_TRUE(TestClient::change(taken, "toolsMerge").is_null());
    EXPECT_TRUE(TestClient::change(taken, "tools").is_null());
    // One message per attachment, in attachment order. Money and tools are named by their id, but
    // the sword is named by the server id it has just been given, so that part is built from the
    // answer.
    EXPECT_EQ(messages(taken, "Get_Item_Msg"),
              (std::vector<std::string>{
                  "4#1|100", "4#2|500", "1#1021|2",
                  "2#" + std::to_string(pieces[0].at("serverId").get<int64_t>()) + "|1"}));

    EXPECT_EQ(TestClient::errorCode(take(*aGame, id)), "3100");
    EXPECT_TRUE(list(*aGame).empty());
    // The answer says nothing of the tools, so only the stored state can prove they were credited.
    // Two stones, not four, also shows that the refused second take added none.
    const json stored = stateOf(a);
    int64_t stones = 0;
    for (const auto& stack : stored["state"]["tools"])
        if (stack.at("toolsId") == 1021) stones = stack.at("quantity");
    EXPECT_EQ(stones, 2);
}

// Each seeded mail breaks one rule, and each case expects the code of that rule. The mail list and
// the role are compared before and after all cases, so a refusal that still marks, counts or
// credits something fails here.
TEST_F(MailFeatureTest, RefusedTakesAndRevengesChangeNothing) {
    const int64_t now = ts.now();
    Mail others = mail(b, MailStore::SystemAward, now);
    others.attachments = "1|1:10";
    Mail taken = mail(a, MailStore::SystemAward, now);
    taken.state = MailStore::Taken;
    taken.attachments = "1|1:10";
    // Written just now, so the winner's waiting day has not passed and the take must answer 3101.
    Mail early = mail(a, MailStore::ArenaRevenge, now);
    early.side = MailStore::Winner;
    early.piece = piece(kHelmet, 801).dump();
    // Two days old, so the waiting day cannot be the reason: only the Revenged state stops this
    // take.
    Mail lostWinner = mail(a, MailStore::ArenaRevenge, now - 2 * kDay);
    lostWinner.side = MailStore::Winner;
    lostWinner.state = MailStore::Revenged;
    lostWinner.piece = piece(kHelmet, 802).dump();
    // The base of the three copies below. Each copy changes a single field, so the code it gets
    // can only come from that field. This mail itself serves as the loser's mail whose piece has
    // not been won back.
    Mail loss = mail(a, MailStore::ArenaRevenge, now);
    loss.side = MailStore::Loser;
    loss.senderId = b;
    loss.piece = piece(kHelmet, 803).dump();
    Mail late = loss;
    // Exactly one day old is already too late for a revenge. The winner's take opens at the same
    // age, so the two rights do not overlap.
    late.createdAt = now - kDay;
    Mail usedUp = loss;
    // Three fights are the limit, so a count of 3 refuses the fourth.
    usedUp.revenges = 3;
    Mail revenged = loss;
    revenged.state = MailStore::Revenged;
    Mail pk = mail(a, MailStore::PkDrop, now);
    pk.piece = piece(kHelmet, 804).dump();
    // The cases below pick mails by index, so a new mail belongs at the end of this list.
    const auto ids = seed({others, taken, early, lostWinner, loss, late, usedUp, revenged, pk});
    // A full bag for the PK mail's piece.
    edit(a, [](json& record, json& state) {
        // One place and one sword in it: the helmet of the PK mail finds no room.
        record["packageCapacity"] = 1;
        state["equipBag"] = json::array({piece(kSword, 901)});
    });

    const json role = TestClient::change(ts.enterGame(aGame, "甲方"), "role");
    const json mails = list(*aGame);
    // The mail id is held as JSON so that a case can send a string where a number is due.
    struct Case {
        const char* what;
        bool isRevenge;
        json mailId;
        const char* code;
    } cases[] = {
        {"another role's", false, ids[0], "3100"},
        {"another role's revenge", true, ids[0], "3100"},
        {"taken", false, ids[1], "3100"},
        {"unknown", false, 999999, "3100"},
        {"not a number", false, "1", "2009"},
        {"a winner's within its day", false, ids[2], "3101"},
        {"a revenged winner's", false, ids[3], "3100"},
        {"an unrevenged loser's", false, ids[4], "3100"},
        {"a revenge of a winner's mail", true, ids[2], "3100"},
        {"a revenge after its day", true, ids[5], "3102"},
        {"a revenge past three fights", true, ids[6], "3103"},
        {"a revenge of a revenged pair", true, ids[7], "3100"},
        {"a piece into a full bag", false, ids[8], "3104"},
    };
    for (const Case& c : cases) {
        const json answer = c.isRevenge ? aGame->call("revengeFight", {{"mailId", c.mailId}})
                                        : aGame->call("getMail", {{"mailId", c.mailId}});
        EXPECT_EQ(TestClient::errorCode(answer), c.code) << c.what;
        // A refused revenge must not start a fight, and a refused take must not name a rewarded
        // mail; both are checked for both requests.
        EXPECT_TRUE(TestClient::change(answer, "battle").is_null()) << c.what;
        EXPECT_TRUE(TestClient::change(answer, "rewardMailId").is_null()) << c.what;
    }
    EXPECT_EQ(list(*aGame), mails);
    EXPECT_EQ(TestClient::change(ts.enterGame(aGame, "甲方"), "role"), role);
}

// Adds a finished arena fight in which 乙方 has taken a piece from 甲方, the starting point for both
// ends of a revenge pair: the winner keeps the piece, or the loser wins it back.
class MailArenaTest : public MailFeatureTest {
protected:
    // 乙方 beats 甲方 in the arena; 甲方 wears an unlocked helmet and a locked sword.
    void arenaLoss() {
        // This first edit leaves the players outside; the edit of 乙方 below brings both back in.
        ts.editRole(a, [](json&, json& state) {
            json sword = piece(kSword, 5002, 1);
            // Locking the sword leaves the helmet as the only piece that can be taken, so the
            // tests can name 5001 as the loss.
            sword["locked"] = 1;
            state["wearEquip"] = json::array({sword, piece(kHelmet, 5001, 3)});
        });
        edit(b, [](json& record, json& state) { TestService::makeStrong(record, state); });
        // The challenge names its target by ranking, not by role id, so the rank is read right
        // before it.
        const int64_t rank =
            TestClient::change(ts.enterGame(aGame, "甲方"), "role").at("arenaRanking");
        won = bGame->call("setArenaBattle", {{"ranking", rank}});
        // A failed ASSERT leaves only this helper, not the test that called it. That is why
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(TestClient::errorCode(won), "") << won;
    }
    // The revenge mails of the list; a day passed brings the arena's awards besides.
    static json revengeMails(TestClient& game) {
        json out = json::array();
        for (const auto& m : list(game))
            if (m.at("mailType") == 4) out.push_back(m);
        return out;
    }
    // The winner's answer to the challenge, kept for tests that check what the winner was told.
    json won;
};

// Follows the piece when no revenge happens: off the loser, into a mail on each side, and after a
// day into the winner's bag, which closes the loser's mail as well.
TEST_F(MailArenaTest, AWinTakesAnUnlockedWornPieceIntoARevengePair) {
    ASSERT_NO_FATAL_FAILURE(arenaLoss());
    EXPECT_EQ(TestClient::change(won, "roleMerge").at("newMail"), 1);
    // The loser hears at once what it lost.
    auto push = aGame->takePush(std::chrono::seconds(5));
    ASSERT_TRUE(push);
    EXPECT_EQ(TestClient::eventNames(*push),
              (Events{"Update_Wear", "Update_Equip", "Update_Role", "Update_Main"}));
    // The locked sword is what remains on the body.
    const json worn = TestClient::change(*push, "wearEquip");
    ASSERT_EQ(worn.size(), 1u);
    EXPECT_EQ(worn[0].at("serverId"), 5002);
    EXPECT_EQ(TestClient::change(*push, "roleMerge").at("newMail"), 1);

    const json lost = list(*aGame);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].at("mailType"), 4);
    // The same pair looks different from each side: type 2 with the winner as sender for the
    // loser, and type 1 with the loser as sender for the winner.
    EXPECT_EQ(lost[0].at("revengeType"), 2);
    EXPECT_EQ(lost[0].at("sendId"), b);
    EXPECT_EQ(lost[0].at("sendName"), "乙方");
    // The server id is still 5001: the mail carries the very piece that was worn, not a new one
    // from the same template.
    EXPECT_EQ(lost[0].at("equip").at("serverId"), 5001);
    const json gained = list(*bGame);
    ASSERT_EQ(gained.size(), 1u);
    EXPECT_EQ(gained[0].at("revengeType"), 1);
    EXPECT_EQ(gained[0].at("sendName"), "甲方");
    const int64_t winnerMail = gained[0].at("mailId");

    EXPECT_EQ(TestClient::errorCode(take(*bGame, winnerMail)), "3101");
    // The same request that has just failed with 3101 passes once the mail is exactly one day old.
    ts.advance(kDay);
    const json taken = take(*bGame, winnerMail);
    ASSERT_EQ(TestClient::errorCode(taken), "") << taken;
    EXPECT_EQ(TestClient::change(taken, "equipMerge").at(0).at("serverId"), 5001);
    EXPECT_EQ(messages(taken, "Get_Item_Msg"), std::vector<std::string>{"2#5001|1"});
    // The pair is over for the loser too.
    EXPECT_TRUE(revengeMails(*aGame).empty());
    EXPECT_EQ(TestClient::errorCode(revenge(*aGame, lost[0].at("mailId"))), "3100");
}

// Follows the other end of the pair: a lost fight only raises the count, and a won one turns both
// mails to Revenged and moves the right to the piece to the loser.
TEST_F(MailArenaTest, ALostRevengeCountsAndAWonOneGivesThePieceBack) {
    ASSERT_NO_FATAL_FAILURE(arenaLoss());
    const int64_t lossMail = list(*aGame).at(0).at("mailId");
    const int64_t winnerMail = list(*bGame).at(0).at("mailId");
    ts.advance(60);
    // 甲方 is still the weaker side here, so this fight is lost. It is a valid request all the same:
    // it answers with a battle and uses up one of the three fights.
    const json lostFight = revenge(*aGame, lossMail);
    ASSERT_EQ(TestClient::errorCode(lostFight), "") << lostFight;
    EXPECT_EQ(TestClient::eventNames(lostFight).front(), "Start_Battle");
    json mine = list(*aGame).at(0);
    EXPECT_EQ(mine.at("revengeNumber"), 1);
    EXPECT_NE(mine.at("readState"), 4);

    // The strengths are turned round: 甲方 becomes strong, and 乙方 keeps one hit point and no
    // equipment, so the second fight is surely won.
    edit(a, [](json& record, json& state) { TestService::makeStrong(record, state); });
    edit(b, [](json& record, json& state) {
        record["hp"] = 1;
        state["wearEquip"] = json::array();
    });
    const json wonFight = revenge(*aGame, lossMail);
    ASSERT_EQ(TestClient::errorCode(wonFight), "") << wonFight;
    mine = list(*aGame).at(0);
    // The won fight counts too: one lost and one won make 2.
    EXPECT_EQ(mine.at("revengeNumber"), 2);
    EXPECT_EQ(mine.at("readState"), 4);
    EXPECT_EQ(list(*bGame).at(0).at("readState"), 4);

    // Two days on, the winner's waiting day is long over, yet the take is refused with 3100. The
    // revenge gets 3100 as well and not the 3102 of a late one, so the finished state is what
    // decides. The loser's own take has no such time limit.
    ts.advance(2 * kDay);
    EXPECT_EQ(TestClient::errorCode(take(*bGame, winnerMail)), "3100");
    EXPECT_EQ(TestClient::errorCode(revenge(*aGame, lossMail)), "3100");
    const json back = take(*aGame, lossMail);
    ASSERT_EQ(TestClient::errorCode(back), "") << back;
    EXPECT_EQ(TestClient::change(back, "equipMerge").at(0).at("serverId"), 5001);
    EXPECT_TRUE(revengeMails(*aGame).empty());
}

// Covers the first day without awards, the award by rank after a day change, and that asking twice
// on one day does not pay twice.
TEST_F(MailFeatureTest, EachRankedPlayerGetsItsBandsAwardOnceADay) {
    EXPECT_TRUE(list(*aGame).empty());  // the server's first day: no day change yet
    ts.advance(kDay);
    const json mails = list(*aGame);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].at("mailType"), 2);
    // The title carries the rank the award was paid for: 11 here and 12 for the other player.
    EXPECT_EQ(mails[0].at("title"), "11");  // ten gladiators rank above
    // Ranks 6 to 20: 230 gems, 80 天工神石, 230 引魂丹.
    EXPECT_EQ(mails[0].at("accessory"), "1|1:230,3|1021:80,3|1078:230");
    // The other player, online, hears of its own.
    auto push = bGame->takePush(std::chrono::seconds(5));
    ASSERT_TRUE(push);
    EXPECT_EQ(TestClient::change(*push, "roleMerge").at("newMail"), 1);
    const json theirs = list(*bGame);
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0].at("title"), "12");
    // Asking again on the same day brings no second award.
    EXPECT_EQ(list(*aGame).size(), 1u);
    ts.advance(kDay);
    // The first award was never taken, so it stays listed beside the new day's one.
    EXPECT_EQ(list(*aGame).size(), 2u);
}

// Unlike the winner's mail of an arena fight, this one has no waiting day: the piece is taken
// right after delivery.
TEST_F(MailFeatureTest, APkWinsPieceIsAMailTakenAtOnce) {
    // The piece is handed over with slot 4, as if still worn by its former owner. The mail must
    // show slot 0, checked below. A result of 0 means delivered.
    ASSERT_EQ(ts.service().deliverPkWin(a, piece(kHelmet, 7777, 4), "丙", 113), 0);
    auto push = aGame->takePush(std::chrono::seconds(5));
    ASSERT_TRUE(push);
    EXPECT_EQ(TestClient::change(*push, "roleMerge").at("newMail"), 1);
    // Called directly and not through list(), because both the role change and the mails of this
    // one answer are needed.
    const json opened = aGame->call("openMail");
    EXPECT_EQ(TestClient::change(opened, "roleMerge").at("newMail"), 0);
    const json mails = TestClient::change(opened, "mailList");
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].at("mailType"), 5);
    EXPECT_EQ(mails[0].at("sendName"), "丙");
    EXPECT_EQ(mails[0].at("title"), "113");
    EXPECT_EQ(mails[0].at("equip").at("slot"), 0);
    const json taken = take(*aGame, mails[0].at("mailId"));
    ASSERT_EQ(TestClient::errorCode(taken), "") << taken;
    EXPECT_EQ(TestClient::change(taken, "equipMerge").at(0).at("serverId"), 7777);
    // A role that does not exist gives -1.
    EXPECT_EQ(ts.service().deliverPkWin(999999, piece(kHelmet, 7778), "丙", 113), -1);
}

// The operator's call is static and works on the data directory, so it runs inside the restart's
// callback. Two bad attachment strings are refused before one good mail goes to both roles.
TEST_F(MailFeatureTest, TheOperatorsMailReachesEveryRole) {
    mserver::Service::Options options;
    options.dataDir = ts.dataDir();
    // The tables come from the source tree here, not from the changed copy the service runs on.
    options.configDir = std::filesystem::path(MORA_SOURCE_RES_ROOT) / "res/config";
    std::optional<int64_t> sent, refused, unknown;
    std::string error, unknownError;
    ts.restart([&] {
        refused = mserver::Service::sendMail(options, "补偿", "nothing", error);
        // This string has the right form but names a tool that is not in the tables, so reading
        // the format alone is not enough to let it through.
        unknown = mserver::Service::sendMail(options, "补偿", "3|999999:1", unknownError);
        sent = mserver::Service::sendMail(options, "补偿", "1|1:50,3|1021:1", error);
    });
    EXPECT_FALSE(refused);
    EXPECT_FALSE(unknown);
    EXPECT_FALSE(unknownError.empty());
    ASSERT_TRUE(sent) << error;
    // The result is the number of roles that got the mail.
    EXPECT_EQ(*sent, 2);
    enterBoth();
    for (TestClient* game : {aGame.get(), bGame.get()}) {
        const json mails = list(*game);
        // Exactly one mail each: the two refused calls wrote nothing.
        ASSERT_EQ(mails.size(), 1u);
        EXPECT_EQ(mails[0].at("mailType"), 1);
        EXPECT_EQ(mails[0].at("accessory"), "1|1:50,3|1021:1");
    }
}

}  // namespace

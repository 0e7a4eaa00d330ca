// The mail part of the store: the list as an opening sends it, each mail's piece (a
// template's piece, or one of server id -1 when the mail holds none), the id of the take
// answered, and mails the store cannot read.
#include "native/test/NativeTestSupport.h"

namespace mora::test {
namespace {

using FS = FakeServer;

// Adds nothing to NativeTest; it only gives these tests a suite name of their own.
class MailChangesTest : public NativeTest {};

TEST_F(MailChangesTest, AListReplacesTheMailsAndEachMailKeepsItsPiece) {
    // Leaves out the sender, the revenge fields and the piece, since absent fields do not make a
    // mail unreadable.
    const Json award = {{"mailId", 7},    {"mailType", 2}, {"createTime", 1700000000},
                        {"readState", 2}, {"title", "12"}, {"accessory", "1|1:100"}};
    // Has no title or accessory. Its piece sends only a server id, a template id and a strengthen
    // level, so the checks below can tell what came with the mail from what the template supplied.
    const Json loss = {{"mailId", 9},
                       {"mailType", 4},
                       {"createTime", 1700000100},
                       {"readState", 4},
                       {"revengeType", 2},
                       {"revengeNumber", 1},
                       {"sendId", 33},
                       {"sendName", "乙"},
                       {"sendOccupation", 2},
                       {"sendSex", 1},
                       {"sendPower", 900},
                       {"equip", {{"serverId", 55}, {"equipId", 1216}, {"strengthenLevel", 3}}}};
    apply(FS::answerOf(
        {FS::change("mailList", Json::array({award, loss})), FS::change("rewardMailId", 9)}, {}));
    ASSERT_EQ(store()->getMailListSize(), 2);
    const MailItem* first = store()->getMail(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getMail_id(), 7);
    EXPECT_EQ(first->getTitle(), "12");
    EXPECT_EQ(first->getAccessoryList(), std::optional<std::string>("1|1:100"));
    ASSERT_TRUE(first->getEquip());
    // No equip was sent, yet the piece is not null: a caller has to look at the server id to learn
    // that the mail holds nothing.
    EXPECT_EQ(first->getEquip()->getServerId(), -1);

    const MailItem* second = store()->getMail(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getRead_state(), 4);
    EXPECT_EQ(second->getArenaRevengeType(), 2);
    EXPECT_EQ(second->getArenaRevengeNumber(), 1);
    EXPECT_EQ(second->getSend_id(), 33);
    EXPECT_EQ(second->getSendName(), "乙");
    EXPECT_EQ(second->getSend_Power(), 900);
    // No accessory was sent, so the optional is empty rather than holding an empty text.
    EXPECT_FALSE(second->getAccessoryList());
    // The tag is the mail's index in the list, so 1 means the loss mail, and the lookup gives the
    // very object its getEquip() returns.
    EquipItem* piece = store()->getEquipInMailByTag(1);
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece, second->getEquip());
    EXPECT_EQ(piece->getServerId(), 55);
    EXPECT_EQ(piece->getName(), "骷髅头盔");  // from its template
    EXPECT_EQ(piece->getRegion(), 3);
    EXPECT_EQ(piece->getStrengthenLevel(), 3);
    EXPECT_EQ(store()->getGetRewardMailId(), 9);
    // Two mails take the indexes 0 and 1, so 2 is the first one outside, and both lookups answer
    // null.
    EXPECT_EQ(store()->getMail(2), nullptr);
    EXPECT_EQ(store()->getEquipInMailByTag(2), nullptr);

    // An empty array is a valid list and clears the mailbox; it is not taken as nothing sent.
    apply(FS::answerOf({FS::change("mailList", Json::array())}, {}));
    EXPECT_EQ(store()->getMailListSize(), 0);
}

TEST_F(MailChangesTest, AMailOfTheWrongShapeDropsTheAnswer) {
    // An id alone is enough for a readable mail. It is applied first so that the store holds
    // something a refused answer could have disturbed.
    apply(FS::answerOf({FS::change("mailList", Json::array({{{"mailId", 1}}}))}, {}));
    // Each entry is broken in one way: an id sent as text, an accessory that is a number, an equip
    // that is text, and a mail that is no object.
    for (const Json& bad : {Json{{"mailId", "1"}}, Json{{"mailId", 1}, {"accessory", 5}},
                            Json{{"mailId", 1}, {"equip", "x"}}, Json("mail")}) {
        std::string error;
        Json answer = FS::answerOf({FS::change("mailList", Json::array({bad}))}, {});
        answer["seq"] = 0;
        // The refusal comes from parse itself, so one unreadable mail costs the whole answer
        // before any change is applied.
        EXPECT_FALSE(WireAnswer::parse(answer.dump(), &error)) << bad.dump();
    }
    // Still the one mail from the start, as none of the refused answers reached the store.
    EXPECT_EQ(store()->getMailListSize(), 1);
}

}  // namespace
}  // namespace mora::test

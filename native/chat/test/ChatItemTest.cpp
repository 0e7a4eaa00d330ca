/*
 * Checks two things a chat change must do on its way into the store: choose the newest line across
 * both lists, and shorten overlong names and messages without splitting a character.
 */
#include "native/test/NativeTestSupport.h"

namespace mora::test {
namespace {

using FS = FakeServer;

class ChatItemTest : public NativeTest {};

TEST_F(ChatItemTest, LastChatItemIsTheNewestOfBothLists) {
    // Each list holds one line; the system one wins with time 20 against 10.
    apply(FS::answerOf(
        {FS::change("chat", {{"whole", {{{"msgType", 2}, {"msg", "你好"}, {"time", 10}}}},
                             {"system", {{{"msgType", 3}, {"msg", "2|某人"}, {"time", 20}}}}})},
        {}));
    ASSERT_NE(store()->getLastChatItem(), nullptr);
    EXPECT_EQ(store()->getLastChatItem()->getMsgType(), 3);
    EXPECT_EQ(store()->getChatWholeListItem(0)->getMsg(), "你好");
}

TEST_F(ChatItemTest, AnOverlongLineIsCutAtACharacterBeforeAnyScreenSeesIt) {
    std::string name, msg;
    for (int i = 0; i < 100; ++i) name += "名";
    for (int i = 0; i < 100000; ++i) msg += "字";
    apply(FS::answerOf(
        {FS::change("chat", {{"whole", {{{"msgType", 2}, {"name", name}, {"msg", msg}}}},
                             {"system", Json::array()}})},
        {}));
    const ChatItem* item = store()->getChatWholeListItem(0);
    ASSERT_NE(item, nullptr);
    // Three bytes a character: the cut falls on the last whole one below the cap.
    EXPECT_EQ(item->getName(), name.substr(0, ChatItem::kMaxNameBytes / 3 * 3));
    // The cap of 512 bytes gives 512 / 3 * 3 = 510, or 170 whole characters; the name's cap of 64
    // gives 63 bytes, or 21 characters.
    EXPECT_EQ(item->getMsg(), msg.substr(0, ChatItem::kMaxMsgBytes / 3 * 3));
}

}  // namespace
}  // namespace mora::test

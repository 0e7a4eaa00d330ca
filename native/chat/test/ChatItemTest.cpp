#include "native/test/NativeTestSupport.h"

namespace mora::test {
namespace {

using FS = FakeServer;

class ChatItemTest : public NativeTest {};

TEST_F(ChatItemTest, LastChatItemIsTheNewestOfBothLists) {
    apply(FS::answerOf(
        {FS::change("chat", {{"whole", {{{"msgType", 2}, {"msg", "你好"}, {"time", 10}}}},
                             {"system", {{{"msgType", 3}, {"msg", "2|某人"}, {"time", 20}}}}})},
        {}));
    ASSERT_NE(store()->getLastChatItem(), nullptr);
    EXPECT_EQ(store()->getLastChatItem()->getMsgType(), 3);
    EXPECT_EQ(store()->getChatWholeListItem(0)->getMsg(), "你好");
}

}  // namespace
}  // namespace mora::test

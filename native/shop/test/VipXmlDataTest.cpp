/*
 * Checks that the "vipBought" change sets the gift state of the store's VIP rows.
 */
#include "native/test/NativeTestSupport.h"

namespace mora::test {
namespace {

using FS = FakeServer;

class VipXmlDataTest : public NativeTest {};

TEST_F(VipXmlDataTest, VipGiftStatesComeFromTheServer) {
    // Level 1 is left out between two listed levels to show that each row is matched by its level.
    apply(FS::answerOf({FS::change("vipBought", {0, 2})}, {}));
    EXPECT_TRUE(store()->getVipXmlData(0)->getIsBuy());
    EXPECT_FALSE(store()->getVipXmlData(1)->getIsBuy());
    EXPECT_TRUE(store()->getVipXmlData(2)->getIsBuy());
    // A new store starts with nothing bought.
    GlobalData::destroyInstance();
    EXPECT_FALSE(store()->getVipXmlData(0)->getIsBuy());
}

}  // namespace
}  // namespace mora::test

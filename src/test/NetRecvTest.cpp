/*
 * Passes one package through the native receive hook to netRecv and expects one log line for it,
 * with the protocol code 110 in the log.
 */
#include <gtest/gtest.h>

#include "native/net/NativeGlobals.h"
#include "src/NetSupport.h"
#include "tests/support/TestApp.h"

namespace {

TEST(NetRecv, LeavesOnlyAMarkerLine) {
    engine::test::TestApp app;
    mora::setNetRecv(mora::netRecv);
    mora::callNetRecv(mora::ePCOnlineGift, "{\"ok\":1}");
    // The hook is global, so it is cleared before other tests run.
    mora::setNetRecv(nullptr);
    EXPECT_EQ(app.logs().count("netRecv"), 1u);
    EXPECT_TRUE(app.logs().contains("110"));
}

}  // namespace

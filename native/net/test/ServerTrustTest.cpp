/*
 * Pins down which host strings take TLS by default, and the flag that forces it.
 */
#include <gtest/gtest.h>

#include "native/net/ServerTrust.h"

namespace {

TEST(ServerTrust, EveryAddressOutsideLoopbackTakesTls) {
    mora::ServerTrust automatic;
    for (const char* host : {"127.0.0.1", "127.8.9.10", "localhost", "::1", "[::1]"})
        EXPECT_FALSE(automatic.wantsTls(host)) << host;
    // "127.0.0.1.example" only starts like loopback, so a plain prefix test would fail here.
    for (const char* host : {"10.0.0.5", "192.168.1.20", "game.example", "127.0.0.1.example",
                             "[2001:db8::1]", "0.0.0.0", ""})
        EXPECT_TRUE(automatic.wantsTls(host)) << host;
    mora::ServerTrust always;
    always.alwaysTls = true;
    EXPECT_TRUE(always.wantsTls("127.0.0.1"));
}

}  // namespace

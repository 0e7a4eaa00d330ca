// The native layer logs in over TLS to a service with a certificate of its own: accepted
// when it is the pinned one, refused (and nothing sent) when it is not.
#include <gtest/gtest.h>

#include "engine/core/UserDefault.h"
#include "engine/services/HttpClient.h"
#include "native/net/ServerTrust.h"
#include "tests/client/LocalServiceFixture.h"

namespace {

constexpr double kWallLimit = 20;

class E2ETlsLogin : public entry_test::LocalServiceFixture {
protected:
    E2ETlsLogin() : LocalServiceFixture(3, {"Account_Success", "Login_Failed"}, kWallLimit, true) {
        auto* settings = engine::UserDefault::getInstance();
        settings->setStringForKey(mora::ServerTrust::kTlsSetting, "always");
    }
    void pin(const std::filesystem::path& certificate) {
        engine::UserDefault::getInstance()->setStringForKey(engine::HttpClient::kCertificateSetting,
                                                            certificate.string());
    }
    std::string loginAddress() const { return "127.0.0.1:" + std::to_string(service->loginPort()); }
};

TEST_F(E2ETlsLogin, ThePinnedCertificateLogsInAndAnotherIsRefused) {
    ASSERT_TRUE(started);
    pin(serverCertificate->certificate());
    mora::TranscodingSend* send = mora::TranscodingSend::getInstance();
    send->connectServer(loginAddress());
    send->registerAccount("tlsuser", "secret1");
    ASSERT_TRUE(waitFor([&] { return heard("Register_Success"); })) << errors.size();
    send->login("tlsuser", "secret1");
    ASSERT_TRUE(waitFor([&] { return heard("Account_Success"); }));
    EXPECT_FALSE(mora::GlobalData::getInstance()->ticket().empty());
    EXPECT_TRUE(errors.empty());

    // A certificate the client was not told to trust: the link is refused before the login
    // goes out, and the player hears of the lost connection once.
    TestCertificate impostor(app.dataDir(), "impostor");
    pin(impostor.certificate());
    send->disconnectServer();
    send->connectServer(loginAddress());
    send->login("tlsuser", "secret1");
    ASSERT_TRUE(waitFor([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, (std::vector<std::string>{"10001"}));
    EXPECT_EQ(times("Account_Success"), 1u);

    // Without a pin the system's trust store decides, and it does not know the test's issuer.
    pin("");
    errors.clear();
    send->connectServer(loginAddress());
    send->login("tlsuser", "secret1");
    ASSERT_TRUE(waitFor([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, (std::vector<std::string>{"10001"}));
    EXPECT_EQ(times("Account_Success"), 1u);
}

}  // namespace

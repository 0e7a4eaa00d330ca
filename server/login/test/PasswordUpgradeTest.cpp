// Hashes name the parameters they were made with: an account hashed with older ones still
// logs in, and its hash is made again with the service's own parameters at that login.
#include <gtest/gtest.h>

#include <string>

#include "server/login/PasswordHasher.h"
#include "server/storage/Storage.h"
#include "server/test/support/TestService.h"

using mserver::PasswordHasher;
using Events = std::vector<std::string>;

TEST(PasswordHasher, TheRecommendedParametersAreWrittenIntoTheHash) {
    PasswordHasher hasher(PasswordHasher::recommended());
    auto hash = hasher.hash("secret1");
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->rfind("$argon2id$v=19$m=7168,t=5,p=1$", 0), 0u) << *hash;
    EXPECT_TRUE(hasher.verify(*hash, "secret1"));
    EXPECT_FALSE(hasher.verify(*hash, "secret2"));
    EXPECT_FALSE(hasher.needsRehash(*hash));
    // Made with other parameters, or not a hash of ours at all.
    auto older = PasswordHasher(PasswordHasher::minimal()).hash("secret1");
    ASSERT_TRUE(older);
    EXPECT_TRUE(hasher.verify(*older, "secret1"));
    EXPECT_TRUE(hasher.needsRehash(*older));
    EXPECT_TRUE(hasher.needsRehash("$argon2i$v=19$m=4096,t=3,p=1$c2FsdHNhbHQ$aGFzaA"));
}

TEST(PasswordUpgrade, AnOldHashLogsInAndIsMadeAgainWithTheServicesParameters) {
    TestService ts;  // hashes with libsodium's smallest parameters
    const PasswordHasher ours(PasswordHasher::minimal());
    std::string oldHash;
    auto storedHash = [&] {
        std::string hash;
        ts.restart([&] {
            mserver::Storage storage(ts.dataDir() / "mora.sqlite3");
            if (auto row = storage.findAccount("veteran")) hash = row->passwordHash;
        });
        return hash;
    };
    ts.restart([&] {
        mserver::Storage storage(ts.dataDir() / "mora.sqlite3");
        auto hash = PasswordHasher(PasswordHasher::interactive()).hash("secret1");
        ASSERT_TRUE(hash);
        oldHash = *hash;
        ASSERT_TRUE(storage.createAccount("veteran", oldHash, TestService::kNow));
    });
    ASSERT_TRUE(ours.needsRehash(oldHash));

    {
        // A wrong password changes nothing.
        TestClient login(ts.service().loginPort());
        auto refused = login.call("login", {{"username", "veteran"}, {"password", "secret2"}});
        EXPECT_EQ(TestClient::eventNames(refused),
                  (Events{"Error_Info", "Account_Failed", "Login_Failed"}));
    }
    EXPECT_EQ(storedHash(), oldHash);

    {
        TestClient login(ts.service().loginPort());
        auto answer = login.call("login", {{"username", "veteran"}, {"password", "secret1"}});
        EXPECT_EQ(TestClient::eventNames(answer), (Events{"Account_Success", "Area_Success"}));
    }
    const std::string renewed = storedHash();
    EXPECT_NE(renewed, oldHash);
    EXPECT_FALSE(ours.needsRehash(renewed));
    EXPECT_TRUE(ours.verify(renewed, "secret1"));

    // The renewed hash logs in and stays as it is.
    TestClient login(ts.service().loginPort());
    auto again = login.call("login", {{"username", "veteran"}, {"password", "secret1"}});
    EXPECT_EQ(TestClient::eventNames(again), (Events{"Account_Success", "Area_Success"}));
    EXPECT_EQ(storedHash(), renewed);
}

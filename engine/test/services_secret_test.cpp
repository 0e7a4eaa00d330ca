/*
 * Checks three secret stores: one that keeps secrets, one that refuses everything, and one that
 * needs a session bus and must say why it has none. Each test arranges the store or the
 * environment, then asks for both the refusal and its effect on a later read. The fixture undoes
 * both kinds of global state, the environment variables and the shared instance, so tests do not
 * depend on their order.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/services/FakeSecretStore.h"
#include "engine/services/LibsecretStore.h"
#include "engine/services/NoSecretStore.h"
#include "tests/support/TestApp.h"

extern char** environ;

namespace engine {
namespace {

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvGuard {
public:
    void set(const char* name, const char* value) {
        // Only the first call for a name saves the old value; a second call would otherwise record
        // the test's own value as the original.
        if (!saved_.count(name)) {
            const char* v = getenv(name);
            // Copied into a string because the pointer from getenv may not survive the setenv
            // below; nullopt records that the variable was unset.
            saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvGuard() {
        for (auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

class SecretStoreTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the instance is dropped while the test's
    // environment is still in place.
    void TearDown() override { SecretStore::setInstance(nullptr); }
    test::TestApp app;
    EnvGuard env;
};

TEST_F(SecretStoreTest, FakeKeepsOneSecretPerAccountAndCanRefuse) {
    FakeSecretStore fake;
    EXPECT_EQ(fake.get("alice"), std::nullopt);
    EXPECT_TRUE(fake.set("alice", "s3cret"));
    EXPECT_TRUE(fake.set("bob", "hunter2"));
    EXPECT_TRUE(fake.set("alice", "changed"));
    EXPECT_EQ(fake.get("alice"), "changed");
    EXPECT_TRUE(fake.remove("alice"));
    EXPECT_EQ(fake.get("alice"), std::nullopt);
    EXPECT_EQ(fake.get("bob"), "hunter2");
    fake.setAvailable(false);
    EXPECT_FALSE(fake.set("carol", "x"));
    // Bob's secret was stored earlier, yet an unavailable store hides it as well as refusing new
    // ones.
    EXPECT_EQ(fake.get("bob"), std::nullopt);
}

TEST_F(SecretStoreTest, NoneStoreKeepsNothing) {
    NoSecretStore none;
    EXPECT_FALSE(none.isAvailable());
    EXPECT_FALSE(none.set("alice", "s3cret"));
    EXPECT_EQ(none.get("alice"), std::nullopt);
}

TEST_F(SecretStoreTest, InjectedStoreIsTheInstance) {
    auto fake = std::make_unique<FakeSecretStore>();
    // Moving the unique_ptr leaves the object where it is, so this pointer still reaches the store
    // once the instance owns it.
    FakeSecretStore* raw = fake.get();
    SecretStore::setInstance(std::move(fake));
    EXPECT_EQ(&SecretStore::instance(), raw);
    SecretStore::instance().set("alice", "pw");
    EXPECT_EQ(raw->get("alice"), "pw");
}

TEST_F(SecretStoreTest, WithoutASessionBusTheNoneStoreIsChosen) {
    env.set("DBUS_SESSION_BUS_ADDRESS", nullptr);
    // Cleared too, since D-Bus clients can fall back to a socket named bus in this directory when
    // no address is set.
    env.set("XDG_RUNTIME_DIR", nullptr);
    LibsecretStore store;
    EXPECT_FALSE(store.isAvailable());
    EXPECT_EQ(store.unavailableReason(), "no D-Bus session");
    EXPECT_FALSE(store.set("alice", "s3cret"));
    EXPECT_EQ(store.get("alice"), std::nullopt);

    SecretStore::setInstance(nullptr);
    EXPECT_STREQ(SecretStore::instance().name(), "none");
    EXPECT_FALSE(SecretStore::instance().set("alice", "s3cret"));
    // Both refused writes above carried this text, so no log line may repeat it.
    for (const auto& line : app.logs().lines()) EXPECT_EQ(line.find("s3cret"), std::string::npos);
}

TEST_F(SecretStoreTest, ABusThatIsNotThereIsUnavailable) {
    env.set("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + app.tempDir() + "/no-bus").c_str());
    LibsecretStore store;
    EXPECT_FALSE(store.isAvailable());
    EXPECT_NE(store.unavailableReason(), "");
}

// A real session bus on which no secret service runs (the usual headless machine).
TEST_F(SecretStoreTest, ABusWithoutSecretServiceIsUnavailable) {
    const char* daemon = "/usr/bin/dbus-daemon";
    if (!std::filesystem::exists(daemon)) GTEST_SKIP() << "no dbus-daemon here";
    std::string address = "unix:path=" + app.tempDir() + "/bus";
    std::string addressArg = "--address=" + address;
    // --nofork keeps the daemon in the spawned process, so pid is the one to signal and reap.
    const char* argv[] = {daemon,        "--session",        "--nofork",
                          "--nopidfile", addressArg.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, daemon, nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    // The socket file shows that the daemon is up; the wait ends after about five seconds (500
    // times 10 ms).
    for (int i = 0; i < 500 && !std::filesystem::exists(app.tempDir() + "/bus"); ++i) usleep(10000);

    env.set("DBUS_SESSION_BUS_ADDRESS", address.c_str());
    LibsecretStore store;
    EXPECT_FALSE(store.isAvailable());
    EXPECT_EQ(store.unavailableReason(), "no secret service on the session bus");
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

}  // namespace
}  // namespace engine

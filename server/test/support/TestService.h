#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server/Service.h"
#include "server/test/support/TestClient.h"

// A service on ephemeral loopback ports over a fresh temporary data directory, with cheap
// password hashing and a fixed seed and clock.
class TestService {
public:
    static constexpr int64_t kNow = 1700000000;

    // configDir: the tables to run on; the shipped ones when empty. adjust may change the
    // options before every start.
    explicit TestService(std::filesystem::path configDir = {},
                         std::function<void(mserver::Service::Options&)> adjust = {});
    // The shipped tables, with options changed before every start (limits, TLS).
    explicit TestService(std::function<void(mserver::Service::Options&)> adjust)
        : TestService(std::filesystem::path{}, std::move(adjust)) {}
    ~TestService();

    mserver::Service& service() { return *service_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    // Stops the service and starts a new one on the same data directory; whileStopped runs
    // in between, when nothing else has the store open.
    void restart(const std::function<void()>& whileStopped = {});
    // Changes a role's stored record and state while the service is stopped (restart), as
    // tests seed what play would bring (pieces, tools, levels): no request grants them.
    // Connections made before are gone afterwards; enter again.
    void editRole(int64_t roleId,
                  const std::function<void(nlohmann::json& record, nlohmann::json& state)>& edit);
    // The service's clock, kNow until a test moves it.
    int64_t now() const { return *now_; }
    void setNow(int64_t seconds) { *now_ = seconds; }
    void advance(int64_t seconds) { *now_ += seconds; }

    // Registers (when new) and logs in; returns the login answer.
    nlohmann::json loginAs(TestClient& login, const std::string& name,
                           const std::string& password = "secret1");
    // A logged-in player connected to the first game server; returns the enter answer.
    nlohmann::json enterGame(std::unique_ptr<TestClient>& game, const std::string& name,
                             const std::string& password = "secret1");
    // Makes a stored role win every fight, also after level-ups: the attributes are worked
    // out again at each one, so the strength is worn as well as written.
    static void makeStrong(nlohmann::json& record, nlohmann::json& state);
    // A new temporary directory holding a copy of the shipped res/config, for a test to
    // change some tables of; named after the prefix.
    static std::filesystem::path copyOfShippedTables(const std::string& prefix);
    // A new player with a new male role of the class ("01" warrior .. "03" taoist) on the
    // first game server; returns the role's id.
    int64_t newRole(std::unique_ptr<TestClient>& game, const std::string& name,
                    const std::string& job = "01");
    uint16_t gamePort() const { return service_->gamePorts().front(); }

private:
    void startService();

    std::function<void(mserver::Service::Options&)> adjust_;
    std::filesystem::path dataDir_;
    std::filesystem::path configDir_;
    std::shared_ptr<std::atomic<int64_t>> now_ = std::make_shared<std::atomic<int64_t>>(kNow);
    std::unique_ptr<mserver::Service> service_;
};

/*
 * Runs a whole service inside the test process and drives it through real client connections. The
 * constructor makes the data directory and starts the service; a restart destroys the service and
 * builds another from the same directory, clock and option changes. Stored roles are edited only
 * in the gap between the two, through a Storage of their own. The player helpers build on each
 * other: newRole uses enterGame, which uses loginAs.
 */
#include "server/test/support/TestService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "server/ServerLog.h"
#include "server/game/equip/EquipTables.h"
#include "server/storage/Storage.h"

TestService::TestService(std::filesystem::path configDir,
                         std::function<void(mserver::Service::Options&)> adjust)
    : adjust_(std::move(adjust)), configDir_(std::move(configDir)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mora-server-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dataDir_ = pattern;
    mserver::ServerLog::setQuiet(true);
    try {
        startService();
    } catch (...) {
        // The destructor doesn't run when a constructor throws, so the directory is removed here
        // before the error goes on.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
        throw;
    }
}

TestService::~TestService() {
    // The service goes first, since it works on files in the directory removed next.
    service_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

void TestService::startService() {
    mserver::Service::Options options;
    options.dataDir = dataDir_;
    if (!configDir_.empty()) options.configDir = configDir_;
    // Port 0 lets the system pick free ports, so tests running side by side don't collide. They
    // can differ after a restart, so ask for them again. The two zeros below request two game
    // ports.
    options.lookupPort = 0;
    options.loginPort = 0;
    options.gamePorts = {0, 0};
    options.seed = 42;
    options.passwordLimits = mserver::PasswordHasher::minimal();
    // The lambda shares ownership of the atomic, so setNow() and advance() reach the running
    // service at once and the time carries over a restart.
    options.clock = [now = now_] { return now->load(); };
    options.hashThreads = 2;
    // Runs after the defaults, so it can override any of them.
    if (adjust_) adjust_(options);
    service_ = std::make_unique<mserver::Service>(options);
    if (!service_->start()) throw std::runtime_error("the service did not start");
}

void TestService::restart(const std::function<void()>& whileStopped) {
    // The old service must be gone before the callback opens its database. If the callback throws,
    // no new service is started and service() must not be used.
    service_.reset();
    if (whileStopped) whileStopped();
    startService();
}

void TestService::editRole(
    int64_t roleId,
    const std::function<void(nlohmann::json& record, nlohmann::json& state)>& edit) {
    restart([&] {
        // Local to the callback, so the store is closed again before the service starts.
        mserver::Storage storage(dataDir_ / "mora.sqlite3");
        auto row = storage.findRoleById(roleId);
        if (!row) throw std::runtime_error("no stored role " + std::to_string(roleId));
        nlohmann::json record = nlohmann::json::parse(row->record);
        nlohmann::json state = nlohmann::json::parse(row->state);
        edit(record, state);
        row->record = record.dump();
        row->state = state.dump();
        // The boards read the columns, which play keeps in step with the record.
        if (record.contains("level") && record["level"].is_number_integer())
            row->level = record["level"].get<int64_t>();
        // A missing or non-integer value leaves the column as it was.
        if (record.contains("power") && record["power"].is_number_integer())
            row->power = record["power"].get<int64_t>();
        storage.saveRole(*row);
    });
}

nlohmann::json TestService::loginAs(TestClient& login, const std::string& name,
                                    const std::string& password) {
    // The answer is ignored on purpose: for a name already registered, the login below is what
    // counts.
    login.call("registerAccount", {{"username", name}, {"password", password}});
    return login.call("login", {{"username", name}, {"password", password}});
}

nlohmann::json TestService::enterGame(std::unique_ptr<TestClient>& game, const std::string& name,
                                      const std::string& password) {
    // This connection lasts only for the call. The ticket in its answer is what admits the
    // separate game connection.
    TestClient login(service_->loginPort());
    auto answer = loginAs(login, name, password);
    auto userId = TestClient::change(answer, "userId");
    if (!userId.is_number_integer()) throw std::runtime_error("login failed for " + name);
    // Replaces, and so disconnects, a client the caller already held in game.
    game = std::make_unique<TestClient>(gamePort());
    return game->call("enter", TestClient::enterArgs(answer));
}

int64_t TestService::newRole(std::unique_ptr<TestClient>& game, const std::string& name,
                             const std::string& job) {
    // The name serves as both account and role name. The connection left in game is the one that
    // creates the role.
    enterGame(game, name);
    auto created = game->call("setCharactor", {{"name", name}, {"job", job}, {"sex", "M"}});
    auto role = TestClient::change(created, "role");
    if (!role.is_object()) throw std::runtime_error("no role made for " + name);
    return role.at("roleId");
}

std::filesystem::path TestService::copyOfShippedTables(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    const std::filesystem::path dir = pattern;
    const auto shipped = std::filesystem::path(MORA_SOURCE_RES_ROOT) / "res/config";
    // Only a flat folder can be copied this way: copy_file throws on a subdirectory. The caller
    // removes the copy.
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        std::filesystem::copy_file(entry.path(), dir / entry.path().filename());
    return dir;
}

void TestService::makeStrong(nlohmann::json& record, nlohmann::json& state) {
    record["hp"] = 1000000;
    record["pAttack_min"] = 100000;
    record["pAttack_max"] = 100000;
    record["accuracy"] = 1000;
    nlohmann::json blade = mserver::EquipTables::entry(2011, 999999);
    // The piece repeats the four values written to the record, such as 1000000 for hp and for 血量,
    // so recomputing from worn items keeps them high. Equal minimum and maximum attack leave no
    // spread.
    blade["slot"] = 1;
    blade["bestAttrs"] = {{{"name", "血量"}, {"value", 1000000}},
                          {{"name", "最小物攻"}, {"value", 100000}},
                          {{"name", "最大物攻"}, {"value", 100000}},
                          {{"name", "准确"}, {"value", 1000}}};
    // Replaces the whole list, so whatever the role wore before is dropped.
    state["wearEquip"] = nlohmann::json::array({blade});
}

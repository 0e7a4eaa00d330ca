// Load run of the local service: many clients register, log in, enter and create a role at
// the same moment over loopback against an in-process service with a throw-away data
// directory. Prints, for each count of players, the time taken, the logins a second and the
// service's resident memory, then what a durable commit costs: the store syncs every answered
// change to the disk (synchronous=FULL), and the run times role saves with that and with the
// NORMAL setting it replaced.
//
//   server_load [--clients N[,N...]] [--fast-hash] [--commits N]      (default: 200,800)
//
// --fast-hash uses libsodium's smallest Argon2id limits instead of the recommended ones the
// service uses for real accounts.
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/ServerLog.h"
#include "server/Service.h"
#include "server/storage/Storage.h"

namespace {

using nlohmann::json;

// Each player connects from an address of its own in 127.0.0.0/8, as players on phones do,
// so the service's per-address limits see one player per address.
class LineClient {
public:
    LineClient(uint16_t port, const std::string& from) : socket_(io_) {
        socket_.open(asio::ip::tcp::v4());
        socket_.bind({asio::ip::make_address(from), 0});
        socket_.connect({asio::ip::make_address("127.0.0.1"), port});
    }

    json call(const std::string& op, json args) {
        json request = {{"op", op}, {"seq", ++seq_}, {"args", std::move(args)}};
        asio::write(socket_, asio::buffer(request.dump() + "\n"));
        while (true) {
            asio::read_until(socket_, asio::dynamic_buffer(buffer_), '\n');
            auto newline = buffer_.find('\n');
            json answer = json::parse(buffer_.substr(0, newline));
            buffer_.erase(0, newline + 1);
            if (answer.value("seq", -1) == seq_) return answer;
        }
    }

private:
    asio::io_context io_;
    asio::ip::tcp::socket socket_;
    std::string buffer_;
    int64_t seq_ = 0;
};

bool hasEvent(const json& answer, const char* name) {
    for (const auto& event : answer.at("events")) {
        if (event.at("name") == name) return true;
    }
    return false;
}

json changeOf(const json& answer, const char* kind) {
    for (const auto& change : answer.at("changes")) {
        if (change.at("kind") == kind) return change.at("value");
    }
    return nullptr;
}

// One player's road; returns an empty string on success, else what went wrong.
std::string playerRoad(const mserver::Service& service, int index) {
    try {
        const std::string name = "load" + std::to_string(index);
        const json account = {{"username", name}, {"password", "secret-" + name}};
        const std::string from =
            "127.0." + std::to_string(1 + index / 250) + "." + std::to_string(1 + index % 250);
        LineClient login(service.loginPort(), from);
        if (!hasEvent(login.call("registerAccount", account), "Register_Success")) {
            return "register";
        }
        auto loggedIn = login.call("login", account);
        auto userId = changeOf(loggedIn, "userId");
        if (!hasEvent(loggedIn, "Account_Success") || !userId.is_number_integer()) return "login";

        LineClient game(service.gamePorts().front(), from);
        const json enter = {
            {"serverId", 1}, {"userId", userId}, {"ticket", changeOf(loggedIn, "ticket")}};
        if (!hasEvent(game.call("enter", enter), "Create_Role")) {
            return "enter";
        }
        const char* jobs[] = {"01", "02", "03"};
        auto created = game.call("setCharactor", {{"name", "勇士" + std::to_string(index)},
                                                  {"job", jobs[index % 3]},
                                                  {"sex", index % 2 ? "F" : "M"}});
        if (!hasEvent(created, "Start_Main") || !changeOf(created, "role").is_object()) {
            return "create: " + created.dump();
        }
        return {};
    } catch (const std::exception& e) {
        return std::string("exception: ") + e.what();
    }
}

std::string statusLine(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0) return line;
    }
    return std::string(key) + " unknown";
}

// Milliseconds per committed role save, in a store of its own under dir.
double commitCost(const std::filesystem::path& dir, const char* synchronous, int commits) {
    mserver::Storage storage(dir / (std::string("commits-") + synchronous + ".sqlite3"));
    if (std::string(synchronous) != "FULL") {
        storage.database().execFixed("PRAGMA synchronous=NORMAL");
    }
    auto userId = storage.createAccount("bench", "hash", 1);
    storage.ensureGameServer(1, "bench", 0, 1);
    mserver::RoleRow role;
    {
        mserver::Database::Transaction tx(storage.database());
        role.roleId = storage.insertRole(1, userId.value_or(1), "bench", 1);
        role.serverId = 1;
        tx.commit();
    }
    role.state = std::string(4096, 'x');
    auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < commits; ++i) {
        mserver::Database::Transaction tx(storage.database());
        role.level = i;
        storage.saveRole(role);
        tx.commit();
    }
    auto elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
    return elapsed.count() / commits;
}

// One load run on a fresh service; returns the number of failed players, or -1.
int run(int clients, bool fastHash, int commits) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mora-load-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return -1;
    const std::filesystem::path dataDir = pattern;

    mserver::ServerLog::setQuiet(true);
    mserver::Service::Options options;
    options.dataDir = dataDir;
    options.lookupPort = 0;
    options.loginPort = 0;
    options.gamePorts = {0};
    options.seed = 7;
    if (fastHash) options.passwordLimits = mserver::PasswordHasher::minimal();
    int failures = 0;
    {
        mserver::Service service(options);
        if (!service.start()) {
            std::fprintf(stderr, "the service did not start\n");
            return -1;
        }
        std::printf("before: %s\n", statusLine("VmRSS").c_str());

        std::vector<std::string> results(static_cast<size_t>(clients));
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i) {
            threads.emplace_back([&, i] {
                while (!go.load()) std::this_thread::yield();
                results[static_cast<size_t>(i)] = playerRoad(service, i);
            });
        }
        auto started = std::chrono::steady_clock::now();
        go = true;
        for (auto& t : threads) t.join();
        auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started);

        for (int i = 0; i < clients; ++i) {
            if (!results[static_cast<size_t>(i)].empty()) {
                ++failures;
                if (failures <= 5) {
                    std::fprintf(stderr, "client %d failed at %s\n", i,
                                 results[static_cast<size_t>(i)].c_str());
                }
            }
        }
        std::printf(
            "%d clients (%s password hashing): %d succeeded, %d failed in %.2f s, "
            "%.0f logins/s\n",
            clients, fastHash ? "minimal" : "recommended", clients - failures, failures,
            elapsed.count(), (clients - failures) / elapsed.count());
        std::printf("after:  %s\n", statusLine("VmRSS").c_str());
        std::printf("peak:   %s\n", statusLine("VmHWM").c_str());
    }
    const double full = commitCost(dataDir, "FULL", commits);
    const double normal = commitCost(dataDir, "NORMAL", commits);
    std::printf("role saves: %.3f ms each durable (synchronous=FULL), %.3f ms with NORMAL\n", full,
                normal);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts = {200, 800};
    int commits = 500;
    bool fastHash = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--clients" && i + 1 < argc) {
            counts.clear();
            std::string list = argv[++i];
            for (size_t at = 0; at < list.size();) {
                size_t comma = list.find(',', at);
                if (comma == std::string::npos) comma = list.size();
                counts.push_back(std::max(1, std::atoi(list.substr(at, comma - at).c_str())));
                at = comma + 1;
            }
        } else if (arg == "--fast-hash") {
            fastHash = true;
        } else if (arg == "--commits" && i + 1 < argc) {
            commits = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--clients N[,N...]] [--fast-hash] [--commits N]\n",
                         argv[0]);
            return 2;
        }
    }
    bool ok = !counts.empty();
    for (int clients : counts) ok = run(clients, fastHash, commits) == 0 && ok;
    return ok ? 0 : 1;
}

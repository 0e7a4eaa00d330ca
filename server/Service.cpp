/*
 * Assembles the game service and runs it on two threads of its own: one for the sockets, one for
 * the game logic. Start-up loads keys and tables, opens the store, binds a listener per game
 * server and one for the login server, starts HTTP and launches the threads last. Calls from
 * outside that touch game state are posted to the game thread, and the caller waits for the
 * result. Shutdown and a failed start share one teardown, whose order matters because the parts
 * point at each other. Gift codes and mail to all can be added from options alone, by opening the
 * store file directly.
 */
#include "server/Service.h"

#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <future>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>

#include "server/ServerLog.h"
#include "server/game/GameConfig.h"
#include "server/game/GameServer.h"
#include "server/game/charge/ChargeFeature.h"
#include "server/game/family/FamilyTempleFeature.h"
#include "server/game/fight/BattleTables.h"
#include "server/game/giftcode/GiftAward.h"
#include "server/game/giftcode/GiftCodeStore.h"
#include "server/game/mail/MailFeature.h"
#include "server/game/role/NameGenerator.h"
#include "server/login/LoginServer.h"
#include "server/login/SessionRegistry.h"
#include "server/net/AddressCounter.h"
#include "server/net/HttpHosts.h"
#include "server/net/TcpListener.h"
#include "server/net/TlsContext.h"
#include "server/storage/DatabaseError.h"
#include "server/storage/Storage.h"
#include "server/update/SampleAnnouncement.h"
#include "server/update/SigningKey.h"
#include "server/update/UpdatePublisher.h"

namespace mserver {
namespace {

constexpr const char* kServerNames[] = {"烈焰之城", "苍穹之巅", "落日荒原", "冰封雪域",
                                        "龙吟峡谷", "星辰大海", "天命神殿", "风云战场"};

int64_t systemClock() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Shared by the running service and the calls that work from options alone, so all of them open
// the same store.
constexpr const char* kStoreFile = "mora.sqlite3";

// Names repeat after the eighth with a number added: indexes 0 to 7 give the plain names, 8 gives
// the first name with "2", and 16 the first name with "3".
std::string serverName(size_t index) {
    constexpr size_t count = std::size(kServerNames);
    std::string name = kServerNames[index % count];
    if (index >= count) name += std::to_string(index / count + 1);
    return name;
}

}  // namespace

// Owns every part of the service. The parts refer to each other, so teardown() releases them
// explicitly and does not leave it to the order of these members.
struct Service::Impl {
    Service* owner = nullptr;  // for the HTTP side's payment confirmations
    Options options;
    bool running = false;
    // Tells teardown() whether the network thread ever ran, and so whether the listeners still
    // have to be closed there.
    bool networkRan = false;
    std::optional<SigningKey> key;
    std::unique_ptr<Storage> storage;
    std::optional<GameConfig> config;
    std::optional<BattleTables> battle;
    std::unique_ptr<PasswordHasher> hasher;
    std::unique_ptr<NameGenerator> names;
    SessionRegistry sessions;
    std::unique_ptr<TlsContext> tls;
    std::unique_ptr<AddressCounter> addresses;
    std::unique_ptr<asio::io_context> io;     // the network thread's
    std::unique_ptr<asio::io_context> logic;  // the game thread's
    // Keeps the game thread's run() from returning when its queue is empty. Calls from outside
    // also take its presence as the sign that posted work will be run.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> logicWork;
    std::unique_ptr<asio::thread_pool> workers;
    std::vector<std::unique_ptr<GameServer>> gameServers;
    std::unique_ptr<LoginServer> loginServer;
    std::vector<std::unique_ptr<TcpListener>> listeners;  // the login server's is the last
    std::unique_ptr<HttpHosts> http;
    std::thread networkThread;
    std::thread logicThread;
    uint16_t loginPort = 0;
    std::vector<uint16_t> gamePorts;

    std::string advertisedHost() const {
        if (!options.advertisedHost.empty()) return options.advertisedHost;
        if (options.host == "0.0.0.0") return "127.0.0.1";
        if (options.host == "::") return "::1";
        return options.host;
    }

    bool start();
    bool loadTls();
    // Reads logic, tls and addresses, so start() has to create these before its first listener. A
    // null TLS context means plain connections.
    Connection::Setup setupFor(LineHandler& handler) {
        return Connection::Setup{handler, logic->get_executor(), tls ? &tls->context() : nullptr,
                                 options.net, addresses.get()};
    }
    void stop();
    void teardown();
};

// Takes the smaller of the core count and what memory allows. With 2 GiB of memory and 256 MiB per
// hash, half the memory holds 4 hashes, so 8 cores still give 4 threads.
unsigned Service::hashThreadsFor(const PasswordHasher::Limits& limits) {
    // hardware_concurrency() may return 0 when the number is unknown.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Each hash holds its memory while it runs; the pool may use at most half the machine's.
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    unsigned byMemory = cores;
    // sysconf returns -1 on failure; the core count alone then decides. The check also keeps a
    // zero limit out of the division.
    if (pages > 0 && pageSize > 0 && limits.memLimit > 0) {
        // Both factors are widened first, so the product cannot overflow where long has 32 bits.
        const uint64_t memory = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
        // Clamped while still 64 bits wide, so the cast loses nothing, and a limit larger than
        // half the memory still gives one thread.
        byMemory =
            static_cast<unsigned>(std::clamp<uint64_t>(memory / 2 / limits.memLimit, 1, 1024));
    }
    return std::clamp(std::min(cores, byMemory), 1u, 64u);
}

std::filesystem::path Service::defaultConfigDir() {
    return std::filesystem::path(MORA_SOURCE_RES_ROOT) / "res" / "config";
}

Service::Service(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
    impl_->options = std::move(options);
    // Uses the stored options, because the parameter has just been moved from.
    impl_->sessions = SessionRegistry(impl_->options.ticketLifeSeconds);
    if (!impl_->options.clock) impl_->options.clock = systemClock;
}

Service::~Service() {
    stop();
}

// Starting a running service does nothing. A failed start is torn down at once, so the same object
// can be started again.
bool Service::start() {
    if (impl_->running) return true;
    if (!impl_->start()) {
        impl_->teardown();
        return false;
    }
    impl_->running = true;
    return true;
}

// Does nothing unless the service is running, so the destructor may follow an explicit stop.
void Service::stop() {
    if (!impl_->running) return;
    impl_->stop();
    impl_->running = false;
}

bool Service::running() const {
    return impl_->running;
}
// Gives 0 while there is no HTTP side, which is before a start and after a stop.
uint16_t Service::lookupPort() const {
    return impl_->http ? impl_->http->port() : 0;
}
uint16_t Service::loginPort() const {
    return impl_->loginPort;
}
std::vector<uint16_t> Service::gamePorts() const {
    return impl_->gamePorts;
}
// The set sorts the names and merges those that several game servers share.
std::vector<std::string> Service::requestNames() const {
    std::set<std::string> names;
    if (impl_->loginServer)
        for (auto& op : impl_->loginServer->ops()) names.insert(op);
    for (const auto& game : impl_->gameServers)
        for (auto& op : game->ops()) names.insert(op);
    return {names.begin(), names.end()};
}
// teardown() does not drop the key, so this still answers after a stop.
std::string Service::publicKeyHex() const {
    return impl_->key ? impl_->key->publicKeyHex() : std::string();
}

// Runs on the game thread while the caller blocks, so it must not be called from the game thread,
// which would wait for itself. Gives -1 when the service is not started, the role or its server is
// not found, the server lacks the feature, or the database fails.
int Service::deliverFamilyCard(int64_t roleId, int level) {
    if (!impl_->logic || !impl_->logicWork) return -1;
    std::promise<int> done;
    // Capturing done by reference works because this function does not return before the value is
    // set.
    asio::post(*impl_->logic, [this, roleId, level, &done] {
        int result = -1;
        try {
            if (auto role = impl_->storage->findRoleById(roleId))
                for (const auto& server : impl_->gameServers)
                    if (server->info().serverId == role->serverId)
                        if (auto* temple = server->feature<FamilyTempleFeature>())
                            result = temple->deliverFamilyCard(roleId, level);
        } catch (const DatabaseError& e) {
            ServerLog::warn(std::string("a family card was not delivered: ") + e.what());
        }
        // The caller is blocked until this line runs, which is why a database error is caught
        // above and turned into -1.
        done.set_value(result);
    });
    return done.get_future().get();
}

// Works like deliverFamilyCard and has the same rule about the calling thread. Gives 0 once the
// mail is committed, and -1 otherwise.
int Service::deliverPkWin(int64_t winnerId, const nlohmann::json& piece,
                          const std::string& loserName, int city) {
    if (!impl_->logic || !impl_->logicWork) return -1;
    std::promise<int> done;
    asio::post(*impl_->logic, [&] {
        int result = -1;
        try {
            if (auto role = impl_->storage->findRoleById(winnerId))
                for (const auto& server : impl_->gameServers)
                    if (server->info().serverId == role->serverId)
                        if (auto* mail = server->feature<MailFeature>()) {
                            Database::Transaction tx(impl_->storage->database());
                            mail->pkWin(winnerId, piece, loserName, city);
                            tx.commit();
                            // Comes after the commit, so the winner is not told of a mail that is
                            // not stored yet.
                            mail->tellNewMail(winnerId);
                            result = 0;
                        }
        } catch (const DatabaseError& e) {
            ServerLog::warn(std::string("a PK win was not delivered: ") + e.what());
        }
        done.set_value(result);
    });
    return done.get_future().get();
}

// Answers with an HTTP status: 403 when test payments are off, 400 for a malformed id, 503 when
// the service is not started or the database fails, and 404 when no game server knows the order.
// The first two are settled without troubling the game thread. It blocks like the deliveries
// above, so the game thread must not call it.
int Service::confirmPayment(const std::string& orderId) {
    if (impl_->options.testPayment == TestPayment::Off) return 403;
    if (!OrderStore::wellFormedId(orderId)) return 400;
    if (!impl_->logic || !impl_->logicWork) return 503;
    std::promise<int> done;
    asio::post(*impl_->logic, [this, &orderId, &done] {
        using C = ChargeFeature::Confirmed;
        int status = 404;
        try {
            for (const auto& server : impl_->gameServers) {
                auto* charge = server->feature<ChargeFeature>();
                // A server without the charge feature counts as not knowing the order, and the
                // search goes on.
                const C result = charge ? charge->confirm(orderId) : C::Unknown;
                if (result == C::Unknown) continue;
                // The first server that knows the order decides: 200 when credited now, 409 when
                // it was credited before, and 422 for any other outcome.
                status = result == C::Credited ? 200 : result == C::AlreadyCredited ? 409 : 422;
                break;
            }
        } catch (const DatabaseError& e) {
            ServerLog::warn(std::string("a payment was not confirmed: ") + e.what());
            status = 503;
        }
        done.set_value(status);
    });
    return done.get_future().get();
}

// Needs only the signing key, which start() loads. The result goes to the same update directory
// that the HTTP side is given.
bool Service::publishUpdate(const std::string& forVersion, const std::string& offeredVersion,
                            const std::filesystem::path& package, std::string& error) {
    if (!impl_->key) {
        error = "the service has not started";
        return false;
    }
    return UpdatePublisher::publish(*impl_->key, impl_->options.dataDir / "update", forVersion,
                                    offeredVersion, package, error);
}

// Works without a started service. Everything is checked before the store is opened, so a refused
// code leaves no data directory behind.
bool Service::addGiftCode(const Options& options, const std::string& code, const std::string& award,
                          std::optional<int64_t> uses, std::string& error) {
    if (!GiftCodeStore::acceptableCode(code)) {
        error =
            "a code is 1 to " + std::to_string(GiftCodeStore::kMaxCodeBytes) + " bytes of UTF-8";
        return false;
    }
    auto parsed = GiftAward::parse(award);
    if (!parsed) {
        error = "the award is no award string (type#id|count, joined by commas)";
        return false;
    }
    auto catalogue = GiftAward::Catalogue::load(options.configDir, error);
    if (!catalogue) return false;
    // Parsing looked only at the form of the award; this asks whether the loaded tables allow it
    // to be given.
    if (auto refusal = catalogue->refusal(*parsed)) {
        error = "the award cannot be given: " + *refusal;
        return false;
    }
    // Applies only when a number was given; an absent one is passed on as it is.
    if (uses && (*uses < 1 || *uses > INT32_MAX)) {
        error = "the number of uses must be from 1 to " + std::to_string(INT32_MAX);
        return false;
    }
    const Clock clock = options.clock ? options.clock : systemClock;
    try {
        std::error_code ec;
        // Taking an error code keeps this call from throwing a filesystem error, which the handler
        // below does not catch.
        std::filesystem::create_directories(options.dataDir, ec);
        Storage storage(options.dataDir / kStoreFile);
        // A false result means the code is already there.
        if (!GiftCodeStore(storage.database()).add(code, award, uses, clock())) {
            error = "the code exists already";
            return false;
        }
    } catch (const DatabaseError& e) {
        error = std::string("cannot open the store: ") + e.what();
        return false;
    }
    return true;
}

// Follows the same path as addGiftCode: the attachments are parsed and checked against the tables
// before the store is opened. Each refusal sets the error and gives nullopt.
std::optional<int64_t> Service::sendMail(const Options& options, const std::string& title,
                                         const std::string& attachments, std::string& error) {
    auto award = MailFeature::awardOf(attachments);
    if (!award) {
        error = "the attachments give nothing (type|id:count, joined by commas)";
        return std::nullopt;
    }
    auto catalogue = GiftAward::Catalogue::load(options.configDir, error);
    if (!catalogue) return std::nullopt;
    if (auto refusal = catalogue->refusal(*award)) {
        error = "the attachments cannot be given: " + *refusal;
        return std::nullopt;
    }
    const Clock clock = options.clock ? options.clock : systemClock;
    try {
        std::error_code ec;
        std::filesystem::create_directories(options.dataDir, ec);
        Storage storage(options.dataDir / kStoreFile);
        return MailFeature::sendToAll(storage, title, attachments, clock());
    } catch (const DatabaseError& e) {
        error = std::string("cannot open the store: ") + e.what();
        return std::nullopt;
    }
}

// Any failure returns false at once and leaves what was built so far to teardown(), which
// Service::start calls. The threads come last, so all the setup before them needs no locking
// against them.
bool Service::Impl::start() {
    // sodium_init() gives 1 when the library was initialised before, so only a negative result is
    // a failure.
    if (sodium_init() < 0) {
        ServerLog::warn("libsodium cannot start");
        return false;
    }
    const auto& dataDir = options.dataDir;
    if (dataDir.empty() || options.gamePorts.empty()) {
        ServerLog::warn("a data directory and at least one game port are needed");
        return false;
    }
    std::error_code ec;
    const auto announcements = dataDir / "announcement";
    // Looked up before the loop below creates the directory. A sample that was deleted later
    // therefore does not return on the next start while the directory exists.
    const bool firstStart = !std::filesystem::exists(announcements, ec);
    for (const auto& dir : {dataDir, dataDir / "update", announcements}) {
        std::filesystem::create_directories(dir, ec);
        // A directory that exists already is not an error.
        if (ec) {
            ServerLog::warn("cannot create " + dir.string() + ": " + ec.message());
            return false;
        }
    }
    if (firstStart && options.sampleAnnouncement) SampleAnnouncement::writeInto(announcements);
    key = SigningKey::loadOrCreate(dataDir);
    if (!key) return false;
    if (!loadTls()) return false;

    std::string error;
    config = GameConfig::load(options.configDir, error);
    if (!config) {
        ServerLog::warn("the tables in " + options.configDir.string() + " are unusable: " + error);
        return false;
    }
    battle = BattleTables::load(options.configDir, error);
    if (!battle) {
        ServerLog::warn("the battle tables in " + options.configDir.string() +
                        " are unusable: " + error);
        return false;
    }
    try {
        storage = std::make_unique<Storage>(dataDir / kStoreFile);
    } catch (const DatabaseError& e) {
        ServerLog::warn(std::string("cannot open the store: ") + e.what());
        return false;
    }
    hasher = std::make_unique<PasswordHasher>(options.passwordLimits);
    // A given seed makes the generated names repeatable from run to run.
    names = std::make_unique<NameGenerator>(options.seed ? *options.seed : std::random_device{}());
    // random_device yields 32 bits at a time, so two draws fill the upper and lower halves.
    const uint64_t fightSeed =
        options.seed ? *options.seed
                     : (uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();

    io = std::make_unique<asio::io_context>(1);
    logic = std::make_unique<asio::io_context>(1);
    // Has to exist before the game thread starts, since run() returns at once when there is
    // neither work nor a guard.
    logicWork.emplace(logic->get_executor());
    addresses = std::make_unique<AddressCounter>(options.net.perAddress);
    unsigned threads = options.hashThreads;
    // A setting of 0 asks for a number fitted to the machine.
    if (threads == 0) threads = hashThreadsFor(options.passwordLimits);
    workers = std::make_unique<asio::thread_pool>(threads);

    const std::string host = advertisedHost();
    nlohmann::json serverList = nlohmann::json::array();
    try {
        for (size_t i = 0; i < options.gamePorts.size(); ++i) {
            // The last port belongs to the newest server: with three ports, servers 1 and 2 are
            // registered with 1 and server 3 with 0.
            const bool newest = i + 1 == options.gamePorts.size();
            auto row = storage->ensureGameServer(static_cast<int>(i + 1), serverName(i),
                                                 newest ? 0 : 1, options.clock());
            // The address stays empty until the listener is open, because the port is not known
            // before that.
            GameServerInfo info{row.serverId, row.name, row.status, "", row.openedAt};
            // Each server's fight seed is the base plus its index, so no two servers share one,
            // and a fixed seed gives every server the same one again.
            auto server = std::make_unique<GameServer>(
                GameContext{*storage, sessions, *config, *names, options.clock, info,
                            options.maxPlayersPerServer, *battle, fightSeed + i, options.configDir,
                            options.testPayment, options.quietActivityBadge});
            auto listener = std::make_unique<TcpListener>(*io, setupFor(*server));
            if (!listener->open(options.host, options.gamePorts[i])) return false;
            // Read back from the listener, since asking for port 0 lets the system choose one.
            gamePorts.push_back(listener->port());
            info.addr = host + ":" + std::to_string(listener->port());
            serverList.push_back({{"serverId", info.serverId},
                                  {"name", info.name},
                                  {"status", info.status},
                                  {"addr", info.addr}});
            // Server and listener are stored together, once both are ready. The listener holds a
            // connection setup that refers to this server, which stays at the same address when
            // the pointer moves.
            gameServers.push_back(std::move(server));
            listeners.push_back(std::move(listener));
        }
    } catch (const DatabaseError& e) {
        ServerLog::warn(std::string("cannot read the game servers: ") + e.what());
        return false;
    }

    // Takes over the server list, which is why all game listeners are opened first.
    loginServer = std::make_unique<LoginServer>(LoginServer::Context{
        *logic, *workers, *storage, *hasher, sessions, std::move(serverList), options.clock});
    auto loginListener = std::make_unique<TcpListener>(*io, setupFor(*loginServer));
    if (!loginListener->open(options.host, options.loginPort)) return false;
    loginPort = loginListener->port();
    listeners.push_back(std::move(loginListener));

    // Created after the login listener, because it hands out the login address with the real port.
    // Its payment callback waits for the game thread; a call arriving before that thread runs
    // stays queued.
    http = std::make_unique<HttpHosts>(HttpHosts::Options{
        options.host, options.lookupPort, host + ":" + std::to_string(loginPort),
        dataDir / "update", dataDir / "announcement", options.http, tls ? tls->native() : nullptr,
        [service = owner](const std::string& orderId) {
            return service->confirmPayment(orderId);
        }});
    if (!http->start()) return false;

    // The guard keeps run() going while no socket has work, until teardown() calls stop(). The raw
    // pointer stays valid because the context is released only after the join.
    networkThread = std::thread([io = io.get()] {
        auto guard = asio::make_work_guard(*io);
        io->run();
    });
    networkRan = true;
    // Ends once teardown() drops logicWork and the queue has run empty.
    logicThread = std::thread([logic = logic.get()] { logic->run(); });
    ServerLog::info("login server on " + host + ":" + std::to_string(loginPort) +
                    ", address lookup on port " + std::to_string(http->port()));
    return true;
}

// Having neither file is accepted and leaves tls null, which means plain connections. Only one of
// the two is an error, and so is a pair that does not load.
bool Service::Impl::loadTls() {
    const bool certificate = !options.tlsCertificate.empty();
    const bool privateKey = !options.tlsKey.empty();
    if (!certificate && !privateKey) {
        if (options.host != "127.0.0.1" && options.host != "::1") {
            ServerLog::warn("no TLS certificate: passwords and requests to " + options.host +
                            " travel in clear text, and clients outside loopback refuse that");
        }
        return true;
    }
    if (!certificate || !privateKey) {
        ServerLog::warn("TLS needs both a certificate and its private key");
        return false;
    }
    std::string error;
    tls = TlsContext::load(options.tlsCertificate, options.tlsKey, error);
    if (!tls) ServerLog::warn(error);
    return tls != nullptr;
}

void Service::Impl::stop() {
    // HTTP goes first, because a payment request may be waiting for the game thread, which has to
    // be still running to answer it.
    if (http) http->stop();
    // Listeners and connections belong to the network thread; close them there.
    std::promise<void> closed;
    asio::post(*io, [this, &closed] {
        for (auto& listener : listeners) listener->close();
        closed.set_value();
    });
    // Waits until the listeners are closed, so the game thread can still work through what the
    // closed connections leave behind.
    closed.get_future().wait();
    teardown();
}

// Also runs after a start that failed at any point, so each part may be missing and is tested
// before use.
void Service::Impl::teardown() {
    if (http) http->stop();
    if (workers) {
        // Jobs not yet begun are dropped and running ones are waited for, while the game thread is
        // still up.
        workers->stop();
        workers->join();
    }
    // The game thread first finishes what the closed connections left it (their ends note
    // when each role was last seen); the network thread goes after it.
    logicWork.reset();
    // Without its guard run() returns only when the queue is empty, so queued work is finished and
    // not lost.
    if (logicThread.joinable()) logicThread.join();
    // Unlike the game thread, this one is told to stop outright and does not wait for pending
    // handlers.
    if (io) io->stop();
    if (networkThread.joinable()) networkThread.join();
    if (io && !networkRan) {
        // Start-up failed before the network thread ran: close here, nothing else runs.
        for (auto& listener : listeners) listener->close();
    }
    // Cleared so that a later start that fails early is again recognised as having no network
    // thread.
    networkRan = false;
    listeners.clear();
    // Handlers still queued hold connections, whose sockets belong to the network's context:
    // they go first, then the contexts, then the servers they point at.
    workers.reset();
    logic.reset();
    io.reset();
    loginServer.reset();
    gameServers.clear();
    http.reset();
    // The servers were given references to the storage, so it closes after they are gone.
    storage.reset();
    addresses.reset();
    tls.reset();
    // A later start() of this object begins without logins, like a new process.
    sessions = SessionRegistry(options.ticketLifeSeconds);
    gamePorts.clear();
    loginPort = 0;
}

}  // namespace mserver

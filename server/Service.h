#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "server/Clock.h"
#include "server/game/charge/TestPayment.h"
#include "server/login/PasswordHasher.h"
#include "server/net/HttpLimits.h"
#include "server/net/NetLimits.h"

namespace mserver {

// The whole local game service in one object: the HTTP hosts (address lookup, announcements,
// updates), the login server and the game servers, with their state in SQLite under the
// data directory. start() binds every port (0 asks for an ephemeral one); the sockets run on
// a network thread, every request (and all storage work) on a game thread, password hashing
// on a pool of its own, so no request waits for the network and the network waits for no
// request. stop() closes everything and may be called again.
class Service {
public:
    struct Options {
        std::filesystem::path dataDir;
        std::string host = "127.0.0.1";
        // The host put in the lookup answer and the server list; empty: host, or the
        // loopback address when host listens on every interface.
        std::string advertisedHost;
        uint16_t lookupPort = 8080;
        uint16_t loginPort = 9100;
        std::vector<uint16_t> gamePorts = {9101};
        std::optional<uint64_t> seed;  // fixed in tests so random names and fights repeat
        std::filesystem::path configDir = defaultConfigDir();
        PasswordHasher::Limits passwordLimits = PasswordHasher::recommended();
        Clock clock;  // empty: the system clock
        size_t maxPlayersPerServer = 5000;
        unsigned hashThreads = 0;  // 0: as many as the machine's cores and memory warrant
        // Writes the sample announcement when the announcement folder is made (the
        // client's embedded service).
        bool sampleAnnouncement = false;
        NetLimits net;
        HttpLimits http;
        // Both given: TLS on every port with this certificate chain and key (PEM files).
        std::filesystem::path tlsCertificate;
        std::filesystem::path tlsKey;
        // How long the ticket of a login admits an entry.
        int64_t ticketLifeSeconds = 300;
        // The test payment channel: manual waits for POST /pay/confirm on the HTTP port.
        TestPayment testPayment = TestPayment::Manual;
        // The hub of this client opens no activity hall, so its badge stays dark.
        bool quietActivityBadge = true;
    };

    // The hashing threads the machine warrants for hashes of these limits.
    static unsigned hashThreadsFor(const PasswordHasher::Limits& limits);

    static std::filesystem::path defaultConfigDir();

    // Adds a gift code to the store under options.dataDir, running or not: the code (1 to
    // 64 bytes of UTF-8, matched exactly), its award string, checked against the tables in
    // options.configDir, and how many roles may use it (each once; no number: every role).
    // False, with the reason in error, when nothing was added.
    static bool addGiftCode(const Options& options, const std::string& code,
                            const std::string& award, std::optional<int64_t> uses,
                            std::string& error);
    // Writes a system award mail with those attachments ("1|1:100,3|1021:2": 1 gems, 2 gold,
    // 3 tools, 4 equipment templates), checked against the tables in options.configDir, to
    // every role of the data directory. The number of mails, or empty with the reason.
    static std::optional<int64_t> sendMail(const Options& options, const std::string& title,
                                           const std::string& attachments, std::string& error);

    explicit Service(Options options);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    bool start();
    void stop();
    bool running() const;

    uint16_t lookupPort() const;
    uint16_t loginPort() const;
    std::vector<uint16_t> gamePorts() const;
    // Every op its login and game servers answer, in order; empty before the first start.
    std::vector<std::string> requestNames() const;
    // The Ed25519 public key the published update packages are signed with, in hex.
    std::string publicKeyHex() const;
    // Offers a content package to clients whose stored version is forVersion (signed with
    // the service's key); false, with the reason in error, when nothing was published.
    bool publishUpdate(const std::string& forVersion, const std::string& offeredVersion,
                       const std::filesystem::path& package, std::string& error);

    // Delivers a paid family card of that level (1 to 7) to a stored role, as the payment
    // does once it is done: FamilyTempleFeature::deliverFamilyCard on the game thread. 0, or
    // that call's refusal; -1 while the service does not run or no game server of it holds
    // the role.
    int deliverFamilyCard(int64_t roleId, int level);
    // What the PK map does once a win took a piece: MailFeature::pkWin on the game thread of
    // the winner's server. 0, or -1 while the service does not run or holds no such role.
    int deliverPkWin(int64_t winnerId, const nlohmann::json& piece, const std::string& loserName,
                     int city);

    // Confirms the test payment of a recharge order, as POST /pay/confirm does, on the game
    // thread. The HTTP status: 200 credited now, 400 a malformed id, 404 no such order, 409
    // credited before, 422 not deliverable (it stays open), 503 the service does not run,
    // 403 the test channel is off.
    int confirmPayment(const std::string& orderId);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mserver

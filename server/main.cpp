// mora-server: the local game service on its own, for a client configured to reach it.
#include <pthread.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "server/Service.h"

namespace {

// Prints to stdout and leaves the exit to the caller. The whole text is one printf format whose
// single argument fills the first %s, so a literal percent sign added to the text has to be
// written twice. Nothing ties the text to the parser: option names, defaults and ranges are
// repeated here by hand, and a new option has to be added to this text as well as to the parsing.
void usage(const char* program) {
    std::printf(
        "usage: %s [options]\n"
        "  --data-dir DIR      where accounts, roles, keys and published files live\n"
        "                      (default ./mora-data)\n"
        "  --host ADDR         address to listen on (default 127.0.0.1)\n"
        "  --public-host ADDR  address handed to clients (default: the listening one)\n"
        "  --lookup-port N     HTTP port of the address lookup, announcements and updates\n"
        "                      (default 8080)\n"
        "  --login-port N      TCP port of the login server (default 9100)\n"
        "  --game-port N       TCP port of a game server; repeat for more (default 9101)\n"
        "  --config-dir DIR    the static tables (default: the source tree's res/config)\n"
        "  --tls-cert FILE     certificate chain (PEM) for TLS on every port; with --tls-key\n"
        "  --tls-key FILE      its private key (PEM); without both the ports speak clear text,\n"
        "                      which clients accept on loopback only\n"
        "  --line-deadline S   seconds a request line (and a TLS handshake) may take to\n"
        "                      arrive whole (default 10)\n"
        "  --idle-fresh S      seconds of silence before a connection that has neither logged\n"
        "                      in nor entered is closed (default 120)\n"
        "  --idle-signed-in S  the same once it has (default 600)\n"
        "  --per-address N     open login and game connections of one address (default 32)\n"
        "  --http-deadline S   seconds an HTTP request may take to arrive whole (default 10)\n"
        "  --http-keep-alive S seconds a kept-alive HTTP connection waits for its next\n"
        "                      request (default 5)\n"
        "  --http-per-address N  open HTTP connections of one address (default 16)\n"
        "  --http-threads N    threads serving HTTP (default 0: by the machine)\n"
        "  --hash-threads N    threads hashing passwords (default 0: by the machine)\n"
        "  --ticket-life S     seconds a login's ticket admits an entry (default 300)\n"
        "  --test-payment M    the local test payment channel: manual (default) keeps each\n"
        "                      recharge order open until POST /pay/confirm with\n"
        "                      {\"orderId\": ...} reaches the HTTP port from this machine;\n"
        "                      auto credits it at once; off takes no orders\n"
        "  --activity-badge    light the hub's activity badge when an activity award or a\n"
        "                      month card's gems wait (for a client that opens the\n"
        "                      activity hall; off by default)\n"
        "  --publish ZIP       offer this content package (signed with the service's key)\n"
        "  --for-version V     ... to clients whose content version is V (default 1.0.04)\n"
        "  --offer-version W   ... as version W (required with --publish)\n"
        "  --add-gift-code CODE AWARD\n"
        "                      add a gift code to the data directory and stop: CODE is\n"
        "                      matched exactly, AWARD an award string such as 4#1|288\n"
        "                      (1 tools, 2 equipment, 4 gems 1 / gold 2, 5 souls)\n"
        "  --uses N            ... for at most N roles (default: every role once)\n"
        "  --send-mail TITLE ATTACHMENTS\n"
        "                      mail every role of the data directory a system award and\n"
        "                      stop: ATTACHMENTS such as 1|1:100,3|1021:2 (1 gems, 2 gold,\n"
        "                      3 tools, 4 equipment)\n"
        "  --help              this text\n"
        "\n"
        "What an operator puts into the data directory:\n"
        "  announcement/       one announcement text per channel, in the board's markup,\n"
        "                      named by the channel: gonggao_test for the desktop channel\n"
        "                      \"Test\" (gonggao_uc, gonggao_tx, gonggao_ios, ...)\n"
        "  update/V/           the package offered to clients at content version V\n"
        "                      (version, update.zip, update.sig; written by --publish)\n"
        "\n"
        "Once started, the service prints the public key of its update signing key (made\n"
        "in the data directory at the first start); a client needs it in its\n"
        "update_public_key setting to accept the packages.\n",
        program);
}

// Gate that main passes before it reads a value: a name that is neither listed here nor one of the
// plain flags tested earlier ends the run as an unknown option. An option handled further down but
// left out here is thus unreachable. The two options with a second value are listed too; main
// fetches that second one itself.
bool takesValue(std::string_view arg) {
    for (const char* option : {"--data-dir",         "--host",          "--public-host",
                               "--lookup-port",      "--login-port",    "--game-port",
                               "--config-dir",       "--publish",       "--for-version",
                               "--offer-version",    "--tls-cert",      "--tls-key",
                               "--line-deadline",    "--idle-fresh",    "--idle-signed-in",
                               "--per-address",      "--http-deadline", "--http-keep-alive",
                               "--http-per-address", "--http-threads",  "--hash-threads",
                               "--ticket-life",      "--add-gift-code", "--uses",
                               "--send-mail",        "--test-payment"})
        if (arg == option) return true;
    return false;
}

// Accepts decimal text that lies within min and max, both included. On failure out keeps what it
// held, so a caller's default survives a bad value.
bool parseNumber(const char* text, long min, long max, long& out) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would
    // otherwise make a good number look bad.
    errno = 0;
    long value = std::strtol(text, &end, 10);
    // Empty text leaves end at text, and trailing characters leave it before the terminator: "10s"
    // stops at the s and is refused instead of being read as 10.
    if (errno != 0 || end == text || !end || *end != '\0' || value < min || value > max) {
        return false;
    }
    out = value;
    return true;
}

bool parsePort(const char* text, uint16_t& port) {
    long value = 0;
    // The range makes the cast below lossless: 65535 fits, 65536 is refused before it could wrap
    // to 0. Port 0 passes; in a bind it asks the system for a free port.
    if (!parseNumber(text, 0, 65535, value)) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

// The numeric settings: each names where its value goes and the range it may take.
bool numericOption(std::string_view arg, const char* text, mserver::Service::Options& options) {
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    // 86400 seconds, the upper limit of the durations below and of the ticket life.
    constexpr long kDay = 24 * 3600;
    long value = 0;
    // Reads whole seconds and stores milliseconds: 10 becomes 10000 through the implicit chrono
    // conversion, which is exact in this direction. Zero is refused, so a deadline cannot be set
    // to nothing.
    auto duration = [&](milliseconds& to) {
        if (!parseNumber(text, 1, kDay, value)) return false;
        to = seconds(value);
        return true;
    };
    // Takes the field by reference and casts to the field's own type, so one lambda serves fields
    // of different types. The cast is not checked: the max passed in must fit the field.
    auto count = [&](auto& to, long min, long max) {
        if (!parseNumber(text, min, max, value)) return false;
        to = static_cast<std::remove_reference_t<decltype(to)>>(value);
        return true;
    };
    // False from here on has two meanings, a bad number or, at the end, a name that is not
    // numeric. main need not tell them apart: --idle-fresh 0 fails here, matches none of the later
    // branches and ends in the bad value message.
    if (arg == "--line-deadline") return duration(options.net.lineDeadline);
    if (arg == "--idle-fresh") return duration(options.net.freshIdle);
    if (arg == "--idle-signed-in") return duration(options.net.signedInIdle);
    if (arg == "--per-address") return count(options.net.perAddress, 1, 100000);
    if (arg == "--http-deadline") return duration(options.http.requestDeadline);
    if (arg == "--http-keep-alive") return duration(options.http.keepAlive);
    if (arg == "--http-per-address") return count(options.http.perAddress, 1, 100000);
    // Zero is allowed for the thread counts, unlike the per-address limits, because it stands for
    // a number picked by the machine.
    if (arg == "--http-threads") return count(options.http.threads, 0, 1024);
    if (arg == "--hash-threads") return count(options.hashThreads, 0, 1024);
    if (arg == "--ticket-life") return count(options.ticketLifeSeconds, 10, kDay);
    return false;
}

// Same contract as parseNumber, with a fixed range of 1 to 2147483647 and a 64-bit result. Empty
// text needs no test of its own: strtoll gives 0 for it, which is below 1.
bool parseCount(const char* text, int64_t& count) {
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text, &end, 10);
    if (!end || *end != '\0' || errno == ERANGE || value < 1 || value > INT32_MAX) return false;
    count = value;
    return true;
}

// The match is exact and case-sensitive; for any other word out stays as it was and the false
// sends main to its bad value message.
bool testPayment(std::string_view text, mserver::TestPayment& out) {
    using mserver::TestPayment;
    if (text == "manual")
        out = TestPayment::Manual;
    else if (text == "auto")
        out = TestPayment::Auto;
    else if (text == "off")
        out = TestPayment::Off;
    else
        return false;
    return true;
}

}  // namespace

// Reads the whole command line first, then either does a one-time job on the data directory and
// returns, or runs the service until a stop signal. Exit codes: 0 for success, help included, 1
// when the job, the start or the publishing fails, 2 for a command line that cannot be used.
int main(int argc, char** argv) {
    mserver::Service::Options options;
    options.dataDir = "mora-data";
    bool gamePortGiven = false;
    std::string publishPackage, forVersion = "1.0.04", offerVersion;
    // Optional, so that a code that was not given differs from one given as empty text. The same
    // holds for the mail title and the uses below.
    std::optional<std::string> giftCode;
    std::string giftAward;
    std::optional<std::string> mailTitle;
    std::string mailAttachments;
    std::optional<int64_t> giftUses;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(argv[0]);
            return 0;
        }
        if (arg == "--activity-badge") {
            // The setting is kept in the negative, so the flag that lights the badge clears it.
            options.quietActivityBadge = false;
            continue;
        }
        if (!takesValue(arg)) {
            std::fprintf(stderr, "unknown option: %s (see --help)\n", argv[i]);
            return 2;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value (see --help)\n", argv[i]);
            return 2;
        }
        // Moves i onto the value, which is why the error message at the end of the chain finds the
        // option's name at argv[i - 1].
        const char* value = argv[++i];
        uint16_t port = 0;
        int64_t count = 0;
        if (arg == "--data-dir") {
            options.dataDir = value;
        } else if (arg == "--host") {
            options.host = value;
        } else if (arg == "--public-host") {
            options.advertisedHost = value;
        } else if (arg == "--config-dir") {
            options.configDir = value;
        } else if (arg == "--tls-cert") {
            options.tlsCertificate = value;
        } else if (arg == "--tls-key") {
            options.tlsKey = value;
        } else if (numericOption(arg, value, options)) {
            // taken
        } else if (arg == "--publish") {
            publishPackage = value;
        } else if (arg == "--for-version") {
            forVersion = value;
        } else if (arg == "--offer-version") {
            offerVersion = value;
        } else if (arg == "--add-gift-code") {
            // Here i already stands on the first value, so this asks whether a second one follows;
            // the check before the chain covered just the first.
            if (i + 1 >= argc) {
                std::fprintf(stderr, "--add-gift-code needs a code and an award (see --help)\n");
                return 2;
            }
            giftCode = value;
            giftAward = argv[++i];
        } else if (arg == "--send-mail") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "--send-mail needs a title and attachments (see --help)\n");
                return 2;
            }
            mailTitle = value;
            mailAttachments = argv[++i];
        } else if (arg == "--test-payment" && testPayment(value, options.testPayment)) {
            // taken
        } else if (arg == "--uses" && parseCount(value, count)) {
            giftUses = count;
        } else if ((arg == "--lookup-port" || arg == "--login-port" || arg == "--game-port") &&
                   parsePort(value, port)) {
            if (arg == "--lookup-port") {
                options.lookupPort = port;
            } else if (arg == "--login-port") {
                options.loginPort = port;
            } else {
                // The first --game-port drops the default list and later ones add to it:
                // --game-port 9201 --game-port 9202 leaves 9201 and 9202, without the default
                // port.
                if (!gamePortGiven) options.gamePorts.clear();
                gamePortGiven = true;
                options.gamePorts.push_back(port);
            }
        } else {
            // Reached by listed options whose parser returned false, because the conditions above
            // join the name and the parsing: --login-port 70000 fails parsePort and falls through
            // to here.
            std::fprintf(stderr, "bad value for %s: %s (see --help)\n", argv[i - 1], value);
            return 2;
        }
    }

    // Checked after the loop, so --uses may stand before or after the code it belongs to.
    if (giftUses && !giftCode) {
        std::fprintf(stderr, "--uses goes with --add-gift-code (see --help)\n");
        return 2;
    }
    // Both jobs return before a service object is made, so they open no ports. Mail is tested
    // first, and a run does at most one of the two.
    if (mailTitle) {
        std::string error;
        auto sent = mserver::Service::sendMail(options, *mailTitle, mailAttachments, error);
        // Tests whether there is a result, not its number, so a count of 0 roles is still reported
        // as sent.
        if (!sent) {
            std::fprintf(stderr, "no mail sent: %s\n", error.c_str());
            return 1;
        }
        std::printf("mail sent to %lld roles\n", static_cast<long long>(*sent));
        return 0;
    }
    if (giftCode) {
        std::string error;
        // giftUses is handed over as it is; left empty it means that no limit was given, which the
        // help describes as every role once.
        if (!mserver::Service::addGiftCode(options, *giftCode, giftAward, giftUses, error)) {
            std::fprintf(stderr, "no gift code added: %s\n", error.c_str());
            return 1;
        }
        std::printf("gift code added\n");
        return 0;
    }

    // Blocked before the service starts its threads, so every thread inherits the mask and
    // the signals are taken here by sigwait, outside any handler.
    sigset_t stopSignals;
    // A sigset_t has no defined content until it is initialised, so this must come before the
    // signals are added.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // From here a stop signal stays pending instead of ending the process, so one that arrives
    // during the start or the publishing is picked up by sigwait later. The one-time jobs above
    // have returned by now and keep the default handling.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    mserver::Service service(options);
    if (!service.start()) {
        std::fprintf(stderr, "the service could not start\n");
        return 1;
    }
    std::printf("update signing key (public, hex): %s\n", service.publicKeyHex().c_str());
    // Publishing needs the started service and, unlike the gift code and mail jobs, does not end
    // the run: the service goes on to serve the package.
    if (!publishPackage.empty()) {
        std::string error;
        if (!service.publishUpdate(forVersion, offerVersion, publishPackage, error)) {
            std::fprintf(stderr, "nothing published: %s\n", error.c_str());
            // The service is already running at this point, so it is stopped before leaving, as on
            // the normal way out.
            service.stop();
            return 1;
        }
        std::printf("offering %s as version %s to clients at %s\n", publishPackage.c_str(),
                    offerVersion.c_str(), forVersion.c_str());
    }
    // The ports are asked of the service, not read from the options, so the line shows what the
    // started service reports.
    std::printf("address lookup on port %u, login server on port %u\n", service.lookupPort(),
                service.loginPort());
    // When stdout is a pipe or a file it is buffered in full, and the process now waits for as
    // long as it runs; without the flush a reader would not see the key and the ports until the
    // end.
    std::fflush(stdout);

    int signal = 0;
    // Holds the main thread until SIGINT or SIGTERM; both must be blocked for sigwait to take
    // them. Which one came makes no difference to the shutdown.
    sigwait(&stopSignals, &signal);
    service.stop();
    std::printf("stopped\n");
    return 0;
}

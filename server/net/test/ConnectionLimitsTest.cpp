// What the service does with clients that hold on to it: slow senders, idle connections and
// many connections of one address, on the TCP ports and the HTTP port.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "server/storage/Database.h"
#include "server/test/support/TestService.h"

using namespace std::chrono_literals;
using Events = std::vector<std::string>;

namespace {

// A raw connection that trickles bytes; it learns when the service has closed it.
class Trickle {
public:
    Trickle(uint16_t port, const std::string& from = "127.0.0.1") : socket_(io_) {
        socket_.open(asio::ip::tcp::v4());
        socket_.bind({asio::ip::make_address(from), 0});
        socket_.connect({asio::ip::make_address("127.0.0.1"), port});
    }
    // Sends the bytes one at a time with the gap between them; how many went out before the
    // service closed the connection.
    size_t trickle(const std::string& bytes, std::chrono::milliseconds gap) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (closed()) return i;
            asio::error_code ec;
            asio::write(socket_, asio::buffer(&bytes[i], 1), ec);
            if (ec) return i;
            std::this_thread::sleep_for(gap);
        }
        return bytes.size();
    }
    // True once the service has closed the connection (waiting up to the time given).
    bool closedWithin(std::chrono::milliseconds wait) {
        auto until = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < until) {
            if (closed()) return true;
            std::this_thread::sleep_for(20ms);
        }
        return closed();
    }

private:
    bool closed() {
        if (closed_) return true;
        socket_.non_blocking(true);
        char byte;
        asio::error_code ec;
        size_t n = socket_.read_some(asio::buffer(&byte, 1), ec);
        closed_ = (ec && ec != asio::error::would_block) || (!ec && n == 0);
        return closed_;
    }

    asio::io_context io_;
    asio::ip::tcp::socket socket_;
    bool closed_ = false;
};

void shortLimits(mserver::Service::Options& o) {
    o.net.lineDeadline = 800ms;
    o.net.freshIdle = 800ms;
    o.net.signedInIdle = 20s;
    o.http.requestDeadline = 800ms;
    o.http.threads = 2;
}

}  // namespace

TEST(ConnectionLimits, SlowHttpSendersAreCutOffAndTheLookupStillAnswers) {
    TestService ts(shortLimits);
    const uint16_t port = ts.service().lookupPort();
    // More slow senders than serving threads, each a byte every 200 ms: sent whole, a request
    // would take 8 s, far past the deadline.
    const std::string request =
        "GET /patch/1.txt HTTP/1.1\r\nHost: lookup\r\nX-Slow: " + std::string(20, 'a') + "\r\n\r\n";
    std::vector<size_t> sent(4, 0);
    std::vector<std::thread> slow;
    for (size_t i = 0; i < sent.size(); ++i) {
        slow.emplace_back([&, i] { sent[i] = Trickle(port).trickle(request, 200ms); });
    }
    std::this_thread::sleep_for(300ms);

    httplib::Client http("127.0.0.1", port);
    http.set_read_timeout(10, 0);
    auto res = http.Get("/patch/1.txt");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "127.0.0.1:" + std::to_string(ts.service().loginPort()));
    for (auto& t : slow) t.join();
    for (size_t n : sent) EXPECT_LT(n, request.size() / 2);
}

TEST(ConnectionLimits, IdleConnectionsAreClosedWhileAPlayerLogsIn) {
    TestService ts(shortLimits);
    std::vector<std::unique_ptr<Trickle>> idle;
    for (int i = 0; i < 8; ++i) {
        idle.push_back(std::make_unique<Trickle>(ts.service().loginPort()));
        idle.push_back(std::make_unique<Trickle>(ts.gamePort()));
    }
    std::unique_ptr<TestClient> game;
    auto entered = ts.enterGame(game, "waker");
    EXPECT_EQ(TestClient::eventNames(entered), Events{"Create_Role"});
    for (auto& connection : idle) EXPECT_TRUE(connection->closedWithin(5s));

    // Entered, the player may stay silent longer than a connection that did not.
    std::this_thread::sleep_for(1200ms);
    EXPECT_EQ(TestClient::eventNames(game->call("getRandName")), Events{"Get_Rand_Name"});
}

TEST(ConnectionLimits, ARequestLineMustArriveWholeWithinItsDeadline) {
    // Idle limits far away, so only the line's deadline can close the connection.
    TestService ts([](mserver::Service::Options& o) {
        shortLimits(o);
        o.net.freshIdle = 30s;
    });
    Trickle slow(ts.service().loginPort());
    const std::string line =
        R"({"op":"login","seq":1,"args":{"username":"slowpoke","password":"secret1"}})"
        "\n";
    // A byte every 100 ms is well inside any per-byte time-out, yet the line takes 7 s.
    EXPECT_LT(slow.trickle(line, 100ms), line.size() / 2);

    // A line that comes whole in time is answered.
    TestClient quick(ts.service().loginPort());
    EXPECT_EQ(TestClient::eventNames(quick.call(
                  "registerAccount", {{"username", "quickly"}, {"password", "secret1"}})),
              Events{"Register_Success"});
}

TEST(ConnectionLimits, OneAddressHoldsOnlyItsShareOfConnections) {
    TestService ts([](mserver::Service::Options& o) { o.net.perAddress = 3; });
    const uint16_t login = ts.service().loginPort();
    std::vector<std::unique_ptr<TestClient>> greedy;
    for (int i = 0; i < 3; ++i) {
        greedy.push_back(std::make_unique<TestClient>(login, "127.0.0.5"));
        EXPECT_EQ(TestClient::eventNames(greedy.back()->call(
                      "registerAccount",
                      {{"username", "greedy" + std::to_string(i)}, {"password", "secret1"}})),
                  Events{"Register_Success"});
    }
    // The game port counts too.
    EXPECT_TRUE(Trickle(ts.gamePort(), "127.0.0.5").closedWithin(2s));
    EXPECT_TRUE(Trickle(login, "127.0.0.5").closedWithin(2s));

    // Another address is not affected, and a freed place can be taken again.
    TestClient player(login, "127.0.0.6");
    EXPECT_EQ(TestClient::eventNames(player.call(
                  "registerAccount", {{"username", "player"}, {"password", "secret1"}})),
              Events{"Register_Success"});
    greedy.pop_back();
    std::unique_ptr<TestClient> again;
    for (int attempt = 0; attempt < 50 && !again; ++attempt) {
        // The service notices the closed connection a moment later.
        auto candidate = std::make_unique<TestClient>(login, "127.0.0.5");
        if (!candidate->closedByPeer(100ms)) again = std::move(candidate);
    }
    ASSERT_TRUE(again);
    EXPECT_EQ(TestClient::eventNames(
                  again->call("registerAccount", {{"username", "again"}, {"password", "secret1"}})),
              Events{"Register_Success"});
}

TEST(ConnectionLimits, AStoreThatIsBusyHoldsUpNoSocket) {
    TestService ts([](mserver::Service::Options& o) {
        shortLimits(o);
        o.net.freshIdle = 300ms;
    });
    // Another writer holds the store (below its busy time-out), so the registration's
    // write waits on the game thread.
    mserver::Database other(ts.dataDir() / "mora.sqlite3");
    other.execFixed("BEGIN IMMEDIATE");
    TestClient registering(ts.service().loginPort());
    nlohmann::json answer;
    std::thread waiting([&] {
        answer =
            registering.call("registerAccount", {{"username", "patient"}, {"password", "secret1"}});
    });
    std::this_thread::sleep_for(200ms);

    // The network thread keeps its clocks meanwhile: a silent connection is closed on time.
    Trickle silent(ts.service().loginPort());
    EXPECT_TRUE(silent.closedWithin(1200ms));
    other.execFixed("COMMIT");
    waiting.join();
    EXPECT_EQ(TestClient::eventNames(answer), Events{"Register_Success"});
}

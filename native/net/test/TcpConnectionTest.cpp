/*
 * Drives the client over a real loopback TCP socket through connecting, split and oversized lines,
 * a lost link, a reconnect and a refused connection. The accept runs on a worker thread while the
 * test thread goes on; joining that thread hands the socket back before the test reads or writes.
 * Tests that need a link call connect() first, then mix blocking server calls with app frames run
 * until a condition holds.
 */
#include <asio/ip/tcp.hpp>
#include <asio/read_until.hpp>
#include <asio/streambuf.hpp>
#include <asio/write.hpp>

#include <istream>
#include <thread>

#include "native/test/NativeTestSupport.h"

namespace mora::test {
namespace {

using asio::ip::tcp;
using FS = FakeServer;

// A tiny server on a loopback ephemeral port, driven step by step from the test.
class LoopbackServer {
public:
    // Port 0 lets the system pick a free port, which is why address() has to ask the acceptor for
    // it.
    LoopbackServer() : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {}

    std::string address() const {
        return "127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port());
    }

    // Accepts in the background; the test waits with the client's frames running.
    void acceptAsync() {
        // A new socket and buffer per client keep unread bytes of the last connection out of the
        // next one.
        socket_ = std::make_unique<tcp::socket>(io_);
        buffer_ = std::make_unique<asio::streambuf>();
        accepted_ = false;
        // Assigning to a thread that is still joinable ends the program, so waitAccepted() must
        // come between two calls of acceptAsync().
        worker_ = std::thread([this] {
            asio::error_code ec;
            acceptor_.accept(*socket_, ec);
            accepted_ = !ec;
        });
    }
    bool waitAccepted() {
        // The join also makes the plain bool and the socket, written by the worker, visible to
        // this thread.
        if (worker_.joinable()) worker_.join();
        return accepted_;
    }

    std::string readLine() {
        asio::error_code ec;
        // read_until may take in more than one line; the surplus stays in buffer_ for the next
        // call.
        asio::read_until(*socket_, *buffer_, '\n', ec);
        if (ec) return "";
        std::istream in(buffer_.get());
        std::string line;
        std::getline(in, line);
        return line;
    }
    void write(const std::string& bytes) { asio::write(*socket_, asio::buffer(bytes)); }
    void closeClient() {
        asio::error_code ec;
        socket_->shutdown(tcp::socket::shutdown_both, ec);
        socket_->close(ec);
    }
    void stopListening() { acceptor_.close(); }

    ~LoopbackServer() {
        asio::error_code ec;
        acceptor_.close(ec);
        if (socket_) socket_->close(ec);
        if (worker_.joinable()) worker_.join();
    }

private:
    // Declared first so that it is destroyed last, after the acceptor and socket that use it.
    asio::io_context io_;
    tcp::acceptor acceptor_;
    std::unique_ptr<tcp::socket> socket_;
    std::unique_ptr<asio::streambuf> buffer_;
    std::thread worker_;
    bool accepted_ = false;
};

class TcpConnectionTest : public NativeTest {
protected:
    void connect() {
        server.acceptAsync();
        TranscodingSend::getInstance()->connectServer(server.address());
        ASSERT_TRUE(server.waitAccepted());
        // The accept can finish before the client has noticed its connection, so frames run until
        // it reports Up.
        ASSERT_TRUE(app.runUntil([] {
            return TranscodingSend::getInstance()->connection().state() ==
                   ServerConnection::State::Up;
        }));
    }
    int errorCount() const {
        return static_cast<int>(std::count(seen.begin(), seen.end(), "Error_Info"));
    }

    LoopbackServer server;
};

TEST_F(TcpConnectionTest, AnswersTravelBothWays) {
    connect();
    TranscodingSend::getInstance()->login("player1", "secret99");
    Json request = Json::parse(server.readLine());
    EXPECT_EQ(request["op"], "login");
    EXPECT_EQ(request["args"]["username"], "player1");

    // One answer split over two writes, then one in the same write as the next.
    std::string answer =
        Json{{"seq", request["seq"]}, {"changes", {FS::change("userId", 42)}}}.dump();
    // The first ten bytes carry no newline, so the client has to keep them until the rest arrives.
    server.write(answer.substr(0, 10));
    // Without a pause TCP could deliver both writes as one read.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Json next = FS::answerOf({FS::change("randName", "赵六")}, {});
    next["seq"] = 0;
    server.write(answer.substr(10) + "\n" + next.dump() + "\r\n");
    // Lines apply in order, so once the second answer shows, the first must have applied as well.
    ASSERT_TRUE(app.runUntil([this] { return store()->getRandName() == "赵六"; }));
    EXPECT_EQ(store()->getUserId(), 42);
}

TEST_F(TcpConnectionTest, AnOversizedLineIsDroppedAndTheNextOneApplies) {
    connect();
    std::string huge(WireAnswer::kMaxLineBytes + 4096, 'x');
    server.write(huge + "\n" + Json{{"seq", 0}, {"changes", {FS::change("userId", 3)}}}.dump() +
                 "\n");
    ASSERT_TRUE(app.runUntil([this] { return store()->getUserId() == 3; }));
    EXPECT_TRUE(app.logs().contains("longer than 1 MiB"));
}

TEST_F(TcpConnectionTest, ALostLinkIsReportedOnceAndTheNextRequestReconnectsWithIt) {
    record({"Error_Info"});
    connect();
    server.closeClient();
    ASSERT_TRUE(app.runUntil([this] { return errorCount() == 1; }));
    EXPECT_EQ(messages.back(), "10001");
    // Extra frames give a repeated report the chance to show up.
    app.step(5);
    EXPECT_EQ(errorCount(), 1);

    // The accept has to be waiting before the request, because the request itself starts the
    // reconnect and travels over it.
    server.acceptAsync();
    TranscodingSend::getInstance()->getRandName();
    ASSERT_TRUE(server.waitAccepted());
    Json carried = Json::parse(server.readLine());
    EXPECT_EQ(carried["op"], "getRandName");
    ASSERT_TRUE(app.runUntil([] {
        return TranscodingSend::getInstance()->connection().state() == ServerConnection::State::Up;
    }));
    EXPECT_EQ(errorCount(), 1);
}

TEST_F(TcpConnectionTest, AFailedReconnectIsNotReportedAgainAndLaterRequestsAreDropped) {
    record({"Error_Info"});
    connect();
    // Listening stops before the link is cut, so that a reconnect finds nobody to answer.
    server.stopListening();
    server.closeClient();
    ASSERT_TRUE(app.runUntil([this] { return errorCount() == 1; }));

    TranscodingSend::getInstance()->getRandName();
    ASSERT_TRUE(app.runUntil([] {
        return TranscodingSend::getInstance()->connection().state() ==
               ServerConnection::State::Lost;
    }));
    // Clears what the first attempt logged, so the last check sees only the second request.
    app.logs().clear();
    TranscodingSend::getInstance()->getAllSkill();
    app.step(3);
    EXPECT_EQ(errorCount(), 1);
    EXPECT_TRUE(app.logs().contains("request getAllSkill dropped"));
    EXPECT_FALSE(app.logs().contains("reconnecting"));
}

TEST_F(TcpConnectionTest, ARefusedFirstConnectionIsReportedOnce) {
    record({"Error_Info"});
    // Taken first because local_endpoint() throws once the acceptor is closed.
    const std::string address = server.address();
    server.stopListening();
    TranscodingSend::getInstance()->connectServer(address);
    ASSERT_TRUE(app.runUntil([this] { return errorCount() == 1; }));
    EXPECT_EQ(store()->getMessage("Error_Info"), "10001");
}

}  // namespace
}  // namespace mora::test

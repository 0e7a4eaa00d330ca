/*
 * Runs the fetcher against a real HTTP server on the loopback address, which has its own thread
 * and serves one path with a text and one with an empty body. check() starts a fetch and drives
 * the app until the callback has run, and the tests then compare its result and the text in the
 * store.
 */
#include <httplib.h>

#include <thread>

#include "native/login/ReadFileStringManager.h"
#include "native/test/NativeTestSupport.h"

namespace mora::test {
namespace {

class AnnouncementTest : public NativeTest {
protected:
    AnnouncementTest() {
        http.Get("/gonggao_test", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("#{t=[公告]}\r\n欢迎来到游戏#", "text/plain");
        });
        http.Get("/empty", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("", "text/plain");
        });
        // Takes any free port, so that runs side by side do not collide, and binds before the
        // thread starts so that url() has the number.
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~AnnouncementTest() override {
        // Makes listen_after_bind return; without it the join below would wait forever.
        http.stop();
        thread.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    // Fetches and waits for the answer on the main thread.
    std::optional<bool> check(const std::string& path) {
        auto fetcher = ReadFileStringManager::create(url(path));
        fetcher->setConnectionTimeout(3);
        // Stays empty until the callback runs, so a callback that never came can be told from one
        // that gave false.
        std::optional<bool> result;
        fetcher->checkUpdate([&](bool got) { result = got; });
        EXPECT_FALSE(result);  // never inside the call
        app.runUntil([&] { return result.has_value(); });
        return result;
    }

    httplib::Server http;
    int port = 0;
    std::thread thread;
};

TEST_F(AnnouncementTest, AFetchedTextIsKeptInTheStore) {
    EXPECT_EQ(check("/gonggao_test"), true);
    EXPECT_EQ(store()->getAnnoucement(), "#{t=[公告]}\r\n欢迎来到游戏#");
}

TEST_F(AnnouncementTest, NoTextOnAMissingOrEmptyFile) {
    // No handler has this path, so the server answers 404, which is not a 2xx status.
    EXPECT_EQ(check("/gonggao_uc"), false);
    EXPECT_EQ(check("/empty"), false);
    EXPECT_EQ(store()->getAnnoucement(), "");
}

TEST_F(AnnouncementTest, AnAnswerForAFetcherThatIsGoneIsDropped) {
    bool called = false;
    {
        // The inner block holds the only reference the test has, so the fetcher goes right after
        // its request has started.
        auto fetcher = ReadFileStringManager::create(url("/gonggao_test"));
        fetcher->checkUpdate([&](bool) { called = true; });
    }
    app.advance(0.5);
    // The condition is never true, so the loop runs to its 0.3 limit and gives a late answer time
    // to show up.
    app.runUntil([] { return false; }, 0.3);
    EXPECT_FALSE(called);
    EXPECT_EQ(store()->getAnnoucement(), "");
}

}  // namespace
}  // namespace mora::test

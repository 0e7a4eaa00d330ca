/*
 * Tests HttpClient against local servers, both through get(), which delivers its result in an app
 * frame on the calling thread, and through the blocking fetch(). The cases cover status codes,
 * body caps, time-outs, cancelling, shutdown, progress and TLS. A host that never answers keeps
 * requests open, so cancelling and shutdown can be seen to end them early. The TLS test makes its
 * own certificate at run time.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <optional>
#include <thread>

#include "engine/core/Node.h"
#include "engine/services/BackgroundTasks.h"
#include "engine/services/HttpClient.h"
#include "engine/test/services_support.h"
#include "tests/support/TestApp.h"

namespace engine {
namespace {

using namespace services_test;

class HttpClientTest : public ::testing::Test {
protected:
    // Makes the asynchronous call look synchronous: it runs frames until the callback has stored a
    // result, and gives nullopt if none came. It also checks that the callback ran on the test's
    // own thread and not on a worker.
    std::optional<HttpResult> get(const std::string& url, const HttpOptions& options = {}) {
        std::optional<HttpResult> result;
        std::thread::id deliveredOn;
        HttpClient::getInstance()->get(url, options, [&](const HttpResult& r) {
            result = r;
            deliveredOn = std::this_thread::get_id();
        });
        EXPECT_FALSE(result.has_value()) << "results arrive through the frame, never inside get()";
        EXPECT_TRUE(app.runUntil([&] { return result.has_value(); }));
        if (result) {
            EXPECT_EQ(deliveredOn, std::this_thread::get_id());
        }
        return result;
    }

    test::TestApp app;
    LoopbackHttp http;
};

TEST_F(HttpClientTest, ResultCarriesStatusAndBodyWhateverTheStatus) {
    http.serve("/patch/1.txt", "127.0.0.1:9000\n");
    http.serve("/gone", "moved away", 410);
    auto ok = get(http.url("/patch/1.txt"));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->completed());
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->body, "127.0.0.1:9000\n");
    EXPECT_EQ(ok->error, "");

    auto gone = get(http.url("/gone"));
    ASSERT_TRUE(gone);
    // completed() says that a whole answer arrived, whatever its status. A 410 is therefore
    // completed without being a success, and keeps its body.
    EXPECT_TRUE(gone->completed());
    EXPECT_FALSE(gone->isSuccessStatus());
    EXPECT_EQ(gone->status, 410);
    EXPECT_EQ(gone->body, "moved away");
}

TEST_F(HttpClientTest, BodyOverTheCapIsAnErrorWithoutBody) {
    std::string big(10000, 'b');
    http.serve("/sized", big);
    // Sent in chunks, the body has no length announced up front, so the cap can only be applied by
    // counting bytes as they arrive. "/sized" covers the case where the length is known
    // beforehand.
    http.serve("/chunked", LoopbackHttp::Reply{200, big, std::string::npos, true});
    HttpOptions options;
    options.maxBodyBytes = 4096;
    for (const char* target : {"/sized", "/chunked"}) {
        SCOPED_TRACE(target);
        auto r = get(http.url(target), options);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->kind, HttpError::TooLarge);
        EXPECT_NE(r->error, "");
        EXPECT_EQ(r->body, "");
    }
    // The cap is inclusive: a body of exactly 10,000 bytes passes a cap of 10,000.
    options.maxBodyBytes = big.size();
    auto exact = get(http.url("/chunked"), options);
    ASSERT_TRUE(exact);
    EXPECT_TRUE(exact->completed()) << exact->error;
    EXPECT_EQ(exact->body.size(), big.size());
}

TEST_F(HttpClientTest, FailuresOfTheHostAreErrors) {
    SilentHost silent;
    HttpOptions options;
    options.connectTimeout = std::chrono::milliseconds(300);
    options.totalTimeout = std::chrono::milliseconds(300);
    auto stalled = get(silent.url("/patch/1.txt"), options);
    ASSERT_TRUE(stalled);
    EXPECT_EQ(stalled->kind, HttpError::Timeout);
    EXPECT_NE(stalled->error, "");

    auto refused = get("http://127.0.0.1:" + std::to_string(closedPort()) + "/x", options);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, HttpError::Connect);
    EXPECT_EQ(refused->status, 0);

    // The host announces 50,000 bytes but stops after 1000. The part that did arrive must not be
    // handed out as a body.
    http.serve("/cut", LoopbackHttp::Reply{200, std::string(50000, 'c'), 1000});
    auto cut = get(http.url("/cut"));
    ASSERT_TRUE(cut);
    EXPECT_FALSE(cut->completed());
    EXPECT_EQ(cut->body, "");

    auto badScheme = get("file:///etc/passwd");
    ASSERT_TRUE(badScheme);
    EXPECT_FALSE(badScheme->completed());
    EXPECT_EQ(badScheme->body, "");
}

TEST_F(HttpClientTest, CancelledOrOrphanedRequestsNeverCallBack) {
    SilentHost silent;
    HttpOptions options;
    // Much longer than the test should take, so a request that is left to run instead of being
    // aborted shows up as a long wait.
    options.totalTimeout = std::chrono::seconds(30);
    int calls = 0;
    HttpRequest token = HttpClient::getInstance()->get(silent.url("/a"), options,
                                                       [&](const HttpResult&) { ++calls; });
    auto owner = Node::create();
    http.serve("/b", "bee");
    // This request is tied to a node. The host answers it normally, so only the end of its owner
    // can keep the callback from running.
    HttpClient::getInstance()->get(
        http.url("/b"), {}, [&](const HttpResult&) { ++calls; }, owner.get());
    owner = nullptr;
    token.cancel();
    EXPECT_TRUE(token.isCancelled());
    // The cancelled transfer is aborted, not left to run into its 30 s time-out.
    BackgroundTasks::instance().waitIdle();
    // Runs frames after the workers are idle, since a result that was already queued would be
    // delivered in one of these.
    app.step(3);
    EXPECT_EQ(calls, 0);

    // Shutdown aborts what is in flight, blocking fetches of other workers included,
    // rather than waiting for their time-outs.
    HttpClient::getInstance()->get(silent.url("/c"), options, [&](const HttpResult&) { ++calls; });
    HttpResult blocked;
    bool fetched = false;
    // fetch() blocks, so it runs on a background worker while the test thread goes on to
    // shutdown().
    BackgroundTasks::instance().run([&] {
        blocked = HttpClient::getInstance()->fetch(silent.url("/d"), options);
        fetched = true;
    });
    HttpClient::getInstance()->shutdown();
    // Read right after shutdown() returns, with no other waiting, so shutdown() must not return
    // before the worker has finished.
    EXPECT_TRUE(fetched);
    EXPECT_EQ(blocked.kind, HttpError::Cancelled);
    app.step(3);
    EXPECT_EQ(calls, 0);

    // Shutdown is not final: a later request must start the client again.
    http.serve("/after", "still works");
    auto after = get(http.url("/after"));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->body, "still works");
}

TEST_F(HttpClientTest, BlockingFetchReportsProgressFromReceivedBytes) {
    std::string body(300000, 'p');
    http.serve("/pkg", body);
    HttpOptions options;
    uint64_t last = 0, total = 0;
    bool monotonic = true;
    options.onProgress = [&](uint64_t received, uint64_t announced) {
        // Strictly greater, starting from 0: a report that repeats a count, or one made before any
        // byte has arrived, fails the test.
        monotonic = monotonic && received > last;
        last = received;
        total = announced;
    };
    HttpResult r;
    std::thread worker([&] { r = HttpClient::getInstance()->fetch(http.url("/pkg"), options); });
    // Joined before anything is read, because the result and the counters are shared with the
    // worker without a lock.
    worker.join();
    EXPECT_TRUE(r.isSuccessStatus()) << r.error;
    EXPECT_EQ(r.body, body);
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(last, body.size());
    EXPECT_EQ(total, body.size());
}

// A self-signed certificate for 127.0.0.1, written as PEM files.
void makeCertificate(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_EC_gen("prime256v1");
    // A fatal assertion leaves only this function, so the calling test would carry on without a
    // certificate.
    ASSERT_NE(key, nullptr);
    X509* cert = X509_new();
    // The version field counts from zero, so 2 means X.509 v3, the version that allows the
    // extensions added below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago to an hour from now, so a certificate made for this run can be used
    // at once.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // The issuer is the certificate's own subject, which together with signing by its own key
    // makes it self-signed.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // The client connects to an IP address, which has to appear as an IP entry among the
    // alternative names. CA:TRUE lets the certificate act as the authority for itself when it is
    // passed as caFile.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        // X509_add_ext stores a copy, so the extension still belongs to this loop.
        X509_EXTENSION_free(ext);
    }
    // Comes after the last change to the certificate, because the signature covers the names,
    // dates, key and extensions.
    X509_sign(cert, key, EVP_sha256());
    FILE* f = fopen(certPath.c_str(), "wb");
    PEM_write_X509(f, cert);
    fclose(f);
    f = fopen(keyPath.c_str(), "wb");
    PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    fclose(f);
    X509_free(cert);
    EVP_PKEY_free(key);
}

TEST(HttpClientTls, HttpsWorksAndTheCertificateIsChecked) {
    test::TestApp app;
    std::string cert = app.tempDir() + "/cert.pem", key = app.tempDir() + "/key.pem";
    makeCertificate(cert, key);
    // The server loads both files when it is constructed, so makeCertificate() has to run first.
    LoopbackHttp https(std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str()), "https");
    https.serve("/announcement", "公告");

    HttpOptions trusted;
    trusted.caFile = cert;
    HttpResult ok = HttpClient::getInstance()->fetch(https.url("/announcement"), trusted);
    EXPECT_TRUE(ok.isSuccessStatus()) << ok.error;
    EXPECT_EQ(ok.body, "公告");

    // Same server and same certificate, but without caFile nothing vouches for it. The request
    // must fail in the handshake and return no body.
    HttpResult untrusted = HttpClient::getInstance()->fetch(https.url("/announcement"), {});
    EXPECT_FALSE(untrusted.completed());
    EXPECT_EQ(untrusted.body, "");
}

}  // namespace
}  // namespace engine

// Every port of a service given a certificate speaks TLS only.
#include <gtest/gtest.h>
#include <httplib.h>

#include "server/test/support/TestCertificate.h"
#include "server/test/support/TestService.h"

using namespace std::chrono_literals;

namespace {

// mkdtemp writes the chosen name over the six X's, so it needs a writable buffer; the same string
// is then the path returned.
std::filesystem::path tempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mora-tls-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

}  // namespace

TEST(Tls, TheHttpHostsAnswerOverTlsOnly) {
    const auto dir = tempDir();
    TestCertificate cert(dir, "server");
    TestService ts([&](mserver::Service::Options& o) {
        o.tlsCertificate = cert.certificate();
        o.tlsKey = cert.key();
    });
    const uint16_t port = ts.service().lookupPort();

    httplib::SSLClient https("localhost", port);
    // The service's own certificate is the trust root here, so verification can stay on without a
    // system authority knowing it.
    https.set_ca_cert_path(cert.certificate().c_str());
    https.enable_server_certificate_verification(true);
    auto res = https.Get("/patch/1.txt");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->body, "127.0.0.1:" + std::to_string(ts.service().loginPort()));

    // Same port and path as the request that succeeded, now without TLS. The read timeout keeps a
    // silent server from holding the test for longer than two seconds per read.
    httplib::Client clear("127.0.0.1", port);
    clear.set_read_timeout(2, 0);
    EXPECT_FALSE(clear.Get("/patch/1.txt"));

    // The login port takes no clear-text request either: the line is no handshake.
    TestClient plain(ts.service().loginPort());
    // The newline completes the request line, so the closed connection can't be put down to a
    // server still waiting for its end.
    plain.sendRaw(R"({"op":"login","seq":1,"args":{"username":"abcd","password":"secret1"}})"
                  "\n");
    EXPECT_TRUE(plain.closedByPeer(5s));
    std::filesystem::remove_all(dir);
}

TEST(Tls, AServiceWithHalfACertificateDoesNotStart) {
    const auto dir = tempDir();
    TestCertificate cert(dir, "server");
    TestCertificate other(dir, "other");
    // Three unusable pairs: a certificate with no key, one with the key of another certificate,
    // and a certificate path that names no file beside a real key.
    for (auto [certificate, key] :
         {std::pair{cert.certificate(), std::filesystem::path()},
          std::pair{cert.certificate(), other.key()}, std::pair{dir / "missing.crt", cert.key()}}) {
        EXPECT_THROW(TestService([&](mserver::Service::Options& o) {
                         o.tlsCertificate = certificate;
                         o.tlsKey = key;
                     }),
                     std::runtime_error)
            << certificate << " " << key;
    }
    std::filesystem::remove_all(dir);
}

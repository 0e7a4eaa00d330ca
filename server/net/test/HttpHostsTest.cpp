// The HTTP side: address lookup, and the "%2F" paths of the update and announcement hosts.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sodium.h>

#include <fstream>

#include "server/net/HttpHosts.h"
#include "server/test/support/TestService.h"
#include "server/update/SampleAnnouncement.h"

namespace {

// The folder is made first because the stream would fail without a word if it were missing. The
// temporary stream is closed at the end of the statement, so the file is complete before a request
// asks for it. Binary mode keeps \r\n as written.
void writeFile(const std::filesystem::path& file, const std::string& body) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << body;
}

}  // namespace

TEST(HttpHosts, LookupNamesTheLoginServer) {
    TestService ts;
    httplib::Client http("127.0.0.1", ts.service().lookupPort());
    auto res = http.Get("/patch/1.txt");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // The body is the bare host:port, without a line break or any wrapping.
    EXPECT_EQ(res->body, "127.0.0.1:" + std::to_string(ts.service().loginPort()));
}

TEST(HttpHosts, EncodedSlashPathsServeTheirFiles) {
    TestService ts;
    // Both files are written after the service has started, so the host has to find them without a
    // restart.
    writeFile(ts.dataDir() / "update" / "1.0.04" / "version", "1.0.05\n");
    writeFile(ts.dataDir() / "announcement" / "gonggao_test", "#{t=[公告]}\r\n欢迎\r\n#");
    httplib::Client http("127.0.0.1", ts.service().lookupPort());

    auto version = http.Get("/orvane%2Fduskmere%2F1.0.04%2Fversion");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->status, 200);
    EXPECT_EQ(version->body, "1.0.05\n");
    // Hex digits in an escape may be of either case, so %2f must reach the same file as %2F.
    auto lower = http.Get("/orvane%2fduskmere%2f1.0.04%2fversion");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->body, "1.0.05\n");
    auto board = http.Get("/pellbrook%2Fcinderfall%2Fannouncement%2Fgonggao_test");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->status, 200);
    // The text must come back byte for byte, with its \r\n line ends and Chinese characters.
    EXPECT_EQ(board->body, "#{t=[公告]}\r\n欢迎\r\n#");

    // The decoded form is a different path on such a host; nothing is published there.
    for (const char* path :
         {"/orvane/duskmere/1.0.04/version", "/orvane%2Fduskmere%2F1.0.04%2Fupdate.zip",
          "/orvane%2Fduskmere%2F..%2F..%2Fmora.sqlite3",
          "/orvane%2Fduskmere%2F1.0.04%2F..%2F..%2Fupdate-signing.key",
          "/pellbrook%2Fcinderfall%2Fannouncement%2F..%2Fupdate-signing.key",
          "/pellbrook%2Fcinderfall%2Fannouncement%2Fgonggao_uc", "/update-signing.key"}) {
        // The paths with ".." aim at the database and the signing key outside the published
        // folders. They must get the same 404 as a file that was never published, as must the key
        // asked for by its plain name.
        auto res = http.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
}

// Without a published package the version file is made up on request: it names the version asked
// about, so a client that compares the two finds no difference.
TEST(HttpHosts, AVersionWithNothingPublishedNamesItselfSoItsClientsAreCurrent) {
    TestService ts;
    httplib::Client http("127.0.0.1", ts.service().lookupPort());
    for (const char* version : {"1.0.04", "2.3.4-beta"}) {
        const std::string folder = std::string("/orvane%2Fduskmere%2F") + version + "%2F";
        auto answer = http.Get(folder + "version");
        ASSERT_TRUE(answer) << version;
        EXPECT_EQ(answer->status, 200) << version;
        // The answer is compared as parsed JSON, so its spacing does not matter, but a further
        // field would fail the test.
        EXPECT_EQ(nlohmann::json::parse(answer->body), (nlohmann::json{{"version", version}}));
        auto zip = http.Get(folder + "update.zip");
        ASSERT_TRUE(zip);
        EXPECT_EQ(zip->status, 404) << "no package goes with it";
    }
    // The query is cut off and lower-case escapes are accepted, which leaves the version alone.
    EXPECT_EQ(mserver::HttpHosts::versionFileOf("/orvane%2fduskmere%2f1.0.04%2fversion?x"),
              "1.0.04");
    // No version comes from a ".." folder, from another file name, from the announcement path or
    // from the form with plain slashes.
    for (const char* target :
         {"/orvane%2Fduskmere%2F..%2Fversion", "/orvane%2Fduskmere%2F1.0.04%2Fupdate.sig",
          "/pellbrook%2Fcinderfall%2Fannouncement%2Fversion", "/orvane/duskmere/1.0.04/version"})
        EXPECT_FALSE(mserver::HttpHosts::versionFileOf(target)) << target;
}

// The sample is written to the announcement folder and served like any other file there; once
// removed, it must stay away at the next start.
TEST(HttpHosts, TheEmbeddedServicesSampleAnnouncementComesOnItsFirstStartOnly) {
    TestService ts({}, [](mserver::Service::Options& o) { o.sampleAnnouncement = true; });
    const std::string path = std::string("/pellbrook%2Fcinderfall%2Fannouncement%2F") +
                             mserver::SampleAnnouncement::kFileName;
    {
        httplib::Client http("127.0.0.1", ts.service().lookupPort());
        auto board = http.Get(path);
        ASSERT_TRUE(board);
        EXPECT_EQ(board->status, 200);
        EXPECT_EQ(board->body, mserver::SampleAnnouncement::kText);
    }
    // An operator who removes it has removed it.
    ts.restart([&] {
        // The removal is handed to restart as a step of its own, and the request afterwards shows
        // that the start did not write the file again.
        std::filesystem::remove(ts.dataDir() / "announcement" /
                                mserver::SampleAnnouncement::kFileName);
    });
    // The client of the first part is gone with its block, and the port is asked for again after
    // the restart.
    httplib::Client http("127.0.0.1", ts.service().lookupPort());
    auto board = http.Get(path);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->status, 404);

    // With the option left unset the folder exists but stays empty; is_empty would throw if the
    // folder were missing.
    TestService plain;
    EXPECT_TRUE(std::filesystem::is_empty(plain.dataDir() / "announcement"));
}

// The mapping works on the target's text alone, so /u and /a need not exist and no service is
// started.
TEST(HttpHosts, TargetMapping) {
    const std::filesystem::path up = "/u", an = "/a";
    // The targets without a file cover a missing file name, an empty version, one segment too
    // many, "..", an empty announcement name, an encoded zero byte and the lookup path. The query
    // of the second target is dropped before the mapping.
    struct Case {
        const char* target;
        const char* file;  // "" = none
    } cases[] = {
        {"/orvane%2Fduskmere%2F1.0.04%2Fversion", "/u/1.0.04/version"},
        {"/orvane%2Fduskmere%2F1.0.04%2Fupdate.zip?x=1", "/u/1.0.04/update.zip"},
        {"/pellbrook%2Fcinderfall%2Fannouncement%2Fgonggao_tx", "/a/gonggao_tx"},
        {"/orvane%2Fduskmere%2F1.0.04", ""},
        {"/orvane%2Fduskmere%2F%2Fversion", ""},
        {"/orvane%2Fduskmere%2F1.0.04%2Fa%2Fb", ""},
        {"/orvane%2Fduskmere%2F..%2Fversion", ""},
        {"/pellbrook%2Fcinderfall%2Fannouncement%2F", ""},
        {"/pellbrook%2Fcinderfall%2Fannouncement%2F..", ""},
        {"/pellbrook%2Fcinderfall%2Fannouncement%2Fa%00b", ""},
        {"/patch/1.txt", ""},
    };
    for (const auto& c : cases) {
        auto file = mserver::HttpHosts::fileForTarget(c.target, up, an);
        if (*c.file == '\0') {
            EXPECT_FALSE(file) << c.target;
        } else {
            // This has to be an ASSERT, since the next line reads through the optional.
            ASSERT_TRUE(file) << c.target;
            EXPECT_EQ(file->string(), c.file) << c.target;
        }
    }
}

TEST(HttpHosts, NoPackageByDefaultAndAStableKey) {
    TestService ts;
    const std::string key = ts.service().publicKeyHex();
    // 64 hex digits stand for the 32 bytes of an Ed25519 public key.
    EXPECT_EQ(key.size(), 64u);
    EXPECT_TRUE(std::filesystem::is_empty(ts.dataDir() / "update"));
    ts.restart();
    // The key must survive a restart, or clients that hold the old one would refuse every later
    // package.
    EXPECT_EQ(ts.service().publicKeyHex(), key);
}

// Follows a package from publishing to the client's side: it is fetched over HTTP and its
// signature is checked with the public key alone.
TEST(HttpHosts, PublishedPackageIsSignedWithTheServiceKey) {
    TestService ts;
    const auto package = ts.dataDir() / "incoming.zip";
    // Only the first four bytes look like a zip file, which is enough here because publishing does
    // not need a readable archive.
    const std::string archive = std::string("PK\x03\x04", 4) + " pretend archive";
    writeFile(package, archive);
    std::string error;
    ASSERT_TRUE(ts.service().publishUpdate("1.0.04", "1.0.05", package, error)) << error;
    // Three refusals follow: a version that would lead out of its folder, an update from a version
    // to itself, and a package file that does not exist. None of them may disturb the offer of
    // 1.0.05, which is checked below.
    EXPECT_FALSE(ts.service().publishUpdate("1.0.04", "../x", package, error));
    EXPECT_FALSE(ts.service().publishUpdate("1.0.04", "1.0.04", package, error));
    EXPECT_NE(error.find("must differ"), std::string::npos) << error;
    EXPECT_FALSE(ts.service().publishUpdate("1.0.04", "1.0.06", ts.dataDir() / "nope.zip", error));

    httplib::Client http("127.0.0.1", ts.service().lookupPort());
    auto version = http.Get("/orvane%2Fduskmere%2F1.0.04%2Fversion");
    auto zip = http.Get("/orvane%2Fduskmere%2F1.0.04%2Fupdate.zip");
    auto sig = http.Get("/orvane%2Fduskmere%2F1.0.04%2Fupdate.sig");
    ASSERT_TRUE(version && zip && sig);
    // With a package published, the version file names the new version and the archive's size,
    // where it would otherwise name 1.0.04 itself.
    auto offer = nlohmann::json::parse(version->body);
    EXPECT_EQ(offer.at("version"), "1.0.05");
    EXPECT_EQ(offer.at("size"), archive.size());
    EXPECT_EQ(zip->body, archive);

    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    unsigned char signature[crypto_sign_BYTES];
    const std::string keyHex = ts.service().publicKeyHex();
    // With no end pointer given, sodium_hex2bin fails unless the whole text is hex, so a stray
    // character shows up here.
    ASSERT_EQ(
        sodium_hex2bin(key, sizeof key, keyHex.data(), keyHex.size(), nullptr, nullptr, nullptr),
        0);
    // The signature file is hex text too, but spaces and line breaks in it are skipped.
    ASSERT_EQ(sodium_hex2bin(signature, sizeof signature, sig->body.data(), sig->body.size(), " \n",
                             nullptr, nullptr),
              0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(zip->body.data());
    // The signature covers the bytes of the archive exactly as downloaded.
    EXPECT_EQ(crypto_sign_verify_detached(signature, bytes, zip->body.size(), key), 0);
    std::string tampered = zip->body;
    // Flipping the lowest bit of byte 5 turns the "p" of "pretend" into "q". The same signature
    // must then fail, which shows that the check above depends on the content.
    tampered[5] ^= 1;
    EXPECT_NE(crypto_sign_verify_detached(signature,
                                          reinterpret_cast<const unsigned char*>(tampered.data()),
                                          tampered.size(), key),
              0);
}

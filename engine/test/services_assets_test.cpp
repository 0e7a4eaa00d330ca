/*
 * Runs AssetsManager from the version check to the installed files against a loopback HTTP server,
 * then tests version parsing, signature URLs, entry names and size caps without one. The fixture
 * publishes a version file, a zip and a signature, starts the manager and runs app frames until a
 * callback fires. The tests of bad packages compare snapshots of the storage directory taken
 * before and after, so a half-applied package shows up as a difference. Managers made by one test
 * share that directory, which is how an installed version carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"
#include "engine/services/AssetsManager.h"
#include "engine/services/BackgroundTasks.h"
#include "engine/services/PackageInstaller.h"
#include "engine/test/services_support.h"
#include "tests/support/TestApp.h"

namespace engine {
namespace {

using namespace services_test;
using Code = AssetsManager::ErrorCode;
namespace fs = std::filesystem;

// The host lays the files under one %2F-joined segment; httplib hands us the decoded path.
constexpr const char* kFolder = "/orvane/duskmere/1.0.04/";
// Must spell the same folder as kFolder: request URLs are built from this one, while publish()
// registers its answers under the decoded one. If the two drift apart, the requests no longer meet
// the answers.
constexpr const char* kEncodedFolder = "/orvane%2Fduskmere%2F1.0.04%2F";

// What one update reported. error stays empty unless the error callback ran, so comparing it with
// a Code also fails when the update succeeded. progress keeps the values in the order they
// arrived.
struct Outcome {
    bool success = false;
    std::optional<Code> error;
    std::vector<double> progress;
};

// The tests reach the manager through check() and update(), which turn its callbacks into return
// values. SetUp builds the default manager, and tests needing other URLs or a second manager call
// makeManager().
class AssetsManagerTest : public ::testing::Test {
protected:
    // The storage directory is only named here, not created, so a test starts with nothing
    // installed and storedFiles() has to cope with a missing directory.
    void SetUp() override {
        storage = app.dataDir() + "/download";
        manager = makeManager(http.url(std::string(kEncodedFolder) + "update.zip"),
                              http.url(std::string(kEncodedFolder) + "version"));
    }

    // Each manager made here works on the same storage directory and accepts packages signed by
    // this fixture's signer. A test that wants no key must call AssetsManager::create itself.
    RefPtr<AssetsManager> makeManager(const std::string& packageUrl,
                                      const std::string& versionUrl) {
        auto m = AssetsManager::create(packageUrl, versionUrl, storage);
        m->setConnectionTimeout(std::chrono::seconds(3));
        m->setPublicKey(signer.publicKeyHex());
        return m;
    }

    std::string path(const std::string& name) const { return std::string(kFolder) + name; }

    // Puts up a consistent release by default: the size is taken from the zip and the signature is
    // made over its exact bytes. Tests break one part by passing their own signature or by serving
    // or removing a path afterwards. Those changes must follow publish(), which sets all three
    // paths again.
    void publish(const std::string& version, const std::string& zip,
                 std::optional<std::string> signature = std::nullopt) {
        http.serve(path("version"),
                   "{\"version\":\"" + version + "\",\"size\":" + std::to_string(zip.size()) + "}");
        http.serve(path("update.zip"), zip);
        http.serve(path("update.sig"), signature ? *signature : signer.signHex(zip));
    }

    std::string zip(const std::vector<ZipEntry>& entries) {
        return makeZip(entries, app.tempDir());
    }

    // Returns what the check answered, or nullopt if no answer came while frames were run.
    // Comparing the result with true or false therefore also fails on a check that never answered.
    std::optional<bool> check(AssetsManager* m) {
        std::optional<bool> answer;
        m->checkAsync([&](bool onOffer) { answer = onOffer; });
        EXPECT_FALSE(answer.has_value()) << "the check must not answer inside the call";
        EXPECT_TRUE(app.runUntil([&] { return answer.has_value(); }));
        return answer;
    }

    // Runs one update to its end and collects what it reported. The callbacks refer to locals of
    // this call, so they are set anew each time and the frames are run until one of them has
    // fired. No check() is needed first; several tests go straight from publish() to update().
    Outcome update(AssetsManager* m) {
        Outcome out;
        bool done = false;
        m->setProgressCallback([&](double p) { out.progress.push_back(p); });
        m->setSuccessCallback([&] { out.success = done = true; });
        // An error also sets done; otherwise a failed update would keep runUntil waiting although
        // it had already reported.
        m->setErrorCallback([&](Code c) {
            out.error = c;
            done = true;
        });
        EXPECT_TRUE(m->update());
        EXPECT_FALSE(done) << "the update must not finish inside the call";
        EXPECT_TRUE(app.runUntil([&] { return done; }));
        return out;
    }

    // Everything under the storage directory, with contents.
    std::map<std::string, std::string> storedFiles() const {
        // Keys are paths relative to the storage directory, such as "res/a.txt". The
        // installed-version record is included and so is any temporary file left behind, but
        // directories are not, so an empty leftover directory needs its own check.
        std::map<std::string, std::string> files;
        std::error_code ec;
        // The recursive iterator would throw on a directory that does not exist. Before the first
        // install that is a normal state and counts as no files.
        if (!fs::exists(storage, ec)) return files;
        for (auto& e : fs::recursive_directory_iterator(storage)) {
            if (e.is_regular_file())
                files[fs::relative(e.path(), storage).string()] = readFile(e.path());
        }
        return files;
    }

    // Members are destroyed in reverse order, so the manager reference goes first, then the
    // server, and the app last. Keep app at the top and manager at the bottom.
    test::TestApp app;
    LoopbackHttp http;
    Signer signer;
    std::string storage;
    RefPtr<AssetsManager> manager;
};

TEST_F(AssetsManagerTest, GoodPackageInstallsAndItsFilesWinTheSearchPath) {
    std::string builtin = app.tempDir() + "/builtin";
    writeFile(builtin + "/res/music/theme.txt", "built-in");
    FileUtils::getInstance()->addSearchPath(builtin, false);
    // Confirms that the name resolves to the built-in file first. Without this, the later match
    // could not be put down to the update.
    ASSERT_EQ(readFile(FileUtils::getInstance()->fullPathForFilename("res/music/theme.txt")),
              "built-in");

    // The "res/" entry is a directory and adds no file. That leaves theme.txt, new.json and the
    // version record, the three files counted at the end of the test.
    std::string package = zip({{"res/", ""},
                               {"res/music/theme.txt", "updated"},
                               {"res/config/new.json", std::string(200000, 'x')}});
    publish("1.0.05", package);

    ASSERT_EQ(check(manager), true);
    EXPECT_EQ(manager->getVersion(), "1.0.05");
    EXPECT_EQ(manager->getPackageSize(), package.size());

    Outcome out = update(manager);
    ASSERT_TRUE(out.success) << (out.error ? AssetsManager::errorName(*out.error) : "");
    // An empty list would pass the is_sorted check and make back() undefined, so this has to stop
    // the test.
    ASSERT_FALSE(out.progress.empty());
    // Equal neighbours are allowed: progress may repeat a value but must not fall.
    EXPECT_TRUE(std::is_sorted(out.progress.begin(), out.progress.end()));
    EXPECT_DOUBLE_EQ(out.progress.back(), 100.0);
    EXPECT_EQ(manager->getInstalledVersion(), "1.0.05");

    // With true the storage directory goes ahead of the built-in one added with false, so the same
    // relative name now finds the updated copy.
    FileUtils::getInstance()->addSearchPath(storage, true);
    std::string found = FileUtils::getInstance()->fullPathForFilename("res/music/theme.txt");
    EXPECT_EQ(fs::path(found), fs::path(storage) / "res/music/theme.txt");
    EXPECT_EQ(readFile(found), "updated");
    EXPECT_EQ(storedFiles().size(), 3u) << "two package files and the installed-version record";
}

TEST_F(AssetsManagerTest, InstalledVersionIsNotOfferedAgainUntilTheVersionFileChanges) {
    publish("1.0.05", zip({{"a.txt", "one"}}));
    ASSERT_EQ(check(manager), true);
    ASSERT_TRUE(update(manager).success);

    // The host still serves 1.0.05, but that version is now installed, so the same version file
    // that gave true above gives false.
    EXPECT_EQ(check(manager), false);
    // A fresh manager on the same directory remembers it too.
    auto again = makeManager(manager->getPackageUrl(), manager->getVersionFileUrl());
    EXPECT_EQ(check(again), false);
    // update() looks at the version file itself, so it ends with NoNewVersion instead of
    // installing the same package twice.
    EXPECT_EQ(update(again).error, Code::NoNewVersion);

    // Only the served files change. The manager that installed 1.0.05 has to read the version file
    // again and must not repeat its earlier answer.
    publish("1.0.06", zip({{"a.txt", "two"}}));
    EXPECT_EQ(check(manager), true);
    EXPECT_EQ(manager->getVersion(), "1.0.06");
    ASSERT_TRUE(update(manager).success);
    EXPECT_EQ(readFile(storage + "/a.txt"), "two");
    EXPECT_EQ(manager->getInstalledVersion(), "1.0.06");
}

TEST_F(AssetsManagerTest, AVersionFileNamingTheCurrentVersionOffersNothingQuietly) {
    manager->setCurrentVersion("1.0.04");
    // What a host with nothing published answers: no size, and no installation recorded yet.
    http.serve(path("version"), "{\"version\":\"1.0.04\"}");
    EXPECT_EQ(check(manager), false);
    EXPECT_EQ(update(manager).error, Code::NoNewVersion);
    // The version is compared before the missing size counts against the file. Otherwise this
    // answer would be logged as a bad version file on each check.
    EXPECT_FALSE(app.logs().contains("version file"));

    // Any other version is still on offer, and a manager that knows no current version
    // reads the same answer as a bad version file.
    publish("1.0.05", zip({{"a.txt", "one"}}));
    EXPECT_EQ(check(manager), true);
    http.serve(path("version"), "{\"version\":\"1.0.04\"}");
    // This manager was given no current version and finds none recorded, since 1.0.05 was checked
    // but never installed. Nothing matches 1.0.04, so the missing size now makes the file invalid.
    auto unaware = makeManager(manager->getPackageUrl(), manager->getVersionFileUrl());
    EXPECT_EQ(check(unaware), false);
    EXPECT_TRUE(app.logs().contains("is not valid"));
}

// Each bad package is offered on top of an installed one and must leave it exactly as it was.
TEST_F(AssetsManagerTest, AFailedPackageLeavesTheInstalledContentAsItWas) {
    publish("1.0.05", zip({{"res/a.txt", "one"}, {"res/b.txt", "bee"}}));
    ASSERT_TRUE(update(manager).success);
    // Holds three entries: res/a.txt, res/b.txt and the version record. Each case below must end
    // with exactly these names and contents.
    const auto before = storedFiles();

    // publishBad runs right before its update rather than when the table is built, because the
    // cases share the same three served paths and each replaces what the previous one left.
    struct Case {
        const char* name;
        std::function<void()> publishBad;
        Code expected;
    };
    // Changes a.txt, adds c.txt and leaves out b.txt, so overwriting, adding or deleting a file
    // too early would each show in the snapshot.
    auto good = [this] { return zip({{"res/a.txt", "two"}, {"res/c.txt", "new"}}); };
    Signer stranger;
    // Absolute, but inside the test's own folder, so a regression cannot litter the disk.
    const std::string absolute = app.tempDir() + "/escaped";
    std::vector<Case> cases = {
        {"tampered package",
         [&] {
             std::string p = good();
             // Signed before the byte is flipped, so the signature belongs to the intact package.
             // The length stays the same, so the size in the version file still agrees and only
             // the signature can give the change away.
             std::string sig = signer.signHex(p);
             p[p.size() / 2] ^= 0x01;
             publish("1.0.06", p, sig);
         },
         Code::Signature},
        {"signed by another key",
         [&] {
             // The signature is well made and matches the package, but its key is not the one set
             // by makeManager().
             std::string p = good();
             publish("1.0.06", p, stranger.signHex(p));
         },
         Code::Signature},
        {"no signature file",
         [&] {
             publish("1.0.06", good());
             // Has to come after publish(), which would put the signature back.
             http.remove(path("update.sig"));
         },
         Code::Signature},
        {"signature not hex", [&] { publish("1.0.06", good(), std::string(128, 'z')); },
         Code::Signature},
        {"signature file over a kilobyte",
         [&] {
             // The signature at the front is correct. The 2000 trailing spaces take the file past
             // 1024 bytes, so its length alone must get it refused.
             std::string p = good();
             publish("1.0.06", p, signer.signHex(p) + std::string(2000, ' '));
         },
         Code::Signature},
        // Not UTF-8, so libzip would decode the name as code page 437 and turn the control
        // byte into a printable character; the stored bytes are what is judged.
        {"control byte in a name that is not UTF-8",
         [&] {
             // publish() signs this zip properly, as it does for the other entry cases below, so
             // the refusal has to come from unpacking and not from the signature.
             publish("1.0.06", zip({{"res/a.txt", "two"}, {"res/\x01\xff.txt", "x"}}));
         },
         Code::Unzip},
        {"more entries than a content package holds",
         [&] {
             std::vector<ZipEntry> many;
             // The bound is inclusive: 0 to 10000 makes 10,001 entries, one more than 10,000.
             for (int i = 0; i <= 10000; ++i) many.push_back({"res/" + std::to_string(i), "x"});
             publish("1.0.06", zip(many));
         },
         Code::Unzip},
        {"entry climbing out",
         [&] {
             // A harmless entry comes first, so an installer that wrote files as it read them
             // would already have replaced res/a.txt before reaching the bad name. "../x" would
             // land beside the storage directory, where the loop looks for it.
             publish("1.0.06", zip({{"res/a.txt", "two"}, {"../x", "out"}}));
         },
         Code::Unzip},
        {"entry climbing out midway",
         [&] {
             // "res/.." leads back to the storage directory and the second ".." leaves it, so this
             // ends at the same "x" as the case above although the name starts with an ordinary
             // folder.
             publish("1.0.06", zip({{"res/a.txt", "two"}, {"res/../../x", "out"}}));
         },
         Code::Unzip},
        {"absolute entry",
         [&] {
             publish("1.0.06", zip({{"res/a.txt", "two"}, {absolute, "out"}}));
         },
         Code::Unzip},
        {"symlink entry",
         [&] {
             // The third field makes the entry a symbolic link, with the second as its target.
             publish("1.0.06", zip({{"res/a.txt", "two"}, {"res/link", "/etc/passwd", true}}));
         },
         Code::Unzip},
        {"entry over the record",
         [&] {
             // If this entry were unpacked, the package could set the recorded version to 9.9.9,
             // whatever the version file had offered.
             publish("1.0.06", zip({{AssetsManager::kInstalledVersionFile, "9.9.9"}}));
         },
         Code::Unzip},
        {"corrupt zip, correctly signed",
         [&] {
             std::string p = good();
             // A zip keeps its index at the end, closed by a record of at least 22 bytes. Cutting
             // 30 removes that record and part of the index. publish() then signs the shortened
             // bytes, so the signature check passes.
             p.resize(p.size() - 30);
             publish("1.0.06", p);
         },
         Code::Unzip},
        {"not a zip at all", [&] { publish("1.0.06", std::string(5000, 'Q')); }, Code::Unzip},
        {"truncated download",
         [&] {
             std::string p = good();
             publish("1.0.06", p);
             // Only the first half of the body is sent, while the version file and signature still
             // describe the whole package.
             http.serve(path("update.zip"), LoopbackHttp::Reply{200, p, p.size() / 2});
         },
         Code::Network},
        {"package shorter than the version file says",
         [&] {
             std::string p = good();
             publish("1.0.06", p);
             // The version file now promises 10 bytes more than the host sends. The download
             // itself completes, so only comparing the sizes can reveal it.
             http.serve(path("version"),
                        "{\"version\":\"1.0.06\",\"size\":" + std::to_string(p.size() + 10) + "}");
         },
         Code::Network},
        {"package missing",
         [&] {
             publish("1.0.06", good());
             http.remove(path("update.zip"));
         },
         Code::Network},
        {"corrupt version file",
         [&] {
             publish("1.0.06", good());
             // The JSON breaks off after the size key. The good package and signature stay in
             // place, so the error can only come from the version file.
             http.serve(path("version"), "{\"version\":\"1.0.06\",\"size\":");
         },
         Code::VersionFile},
    };
    // The cases run on one manager and one directory without a reset. Each relies on the one
    // before having left everything untouched, so after a failure look at the first case that
    // reports one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.publishBad();
        Outcome out = update(manager);
        EXPECT_FALSE(out.success);
        EXPECT_EQ(out.error, c.expected);
        EXPECT_EQ(storedFiles(), before);
        EXPECT_EQ(manager->getInstalledVersion(), "1.0.05");
        // Both climbing entries would write here, outside the directory that storedFiles() looks
        // at.
        EXPECT_FALSE(fs::exists(fs::path(storage).parent_path() / "x"));
        EXPECT_FALSE(fs::exists(absolute));
    }
}

TEST_F(AssetsManagerTest, APackageThatCannotBePutInPlaceIsRolledBack) {
    // keep.txt makes res/dir a directory with content, which a plain file cannot simply replace.
    publish("1.0.05", zip({{"res/a.txt", "one"}, {"res/dir/keep.txt", "keep"}}));
    ASSERT_TRUE(update(manager).success);
    const auto before = storedFiles();
    // "res/a.txt" would be replaced first, then "res/dir" cannot become a file.
    publish("1.0.06", zip({{"res/a.txt", "two"}, {"res/new/b.txt", "b"}, {"res/dir", "file"}}));
    Outcome out = update(manager);
    EXPECT_EQ(out.error, Code::Storage);
    EXPECT_EQ(storedFiles(), before);
    // storedFiles() lists no directories, so a res/new left empty by the rollback would go
    // unnoticed without this check.
    EXPECT_FALSE(fs::exists(storage + "/res/new"));
    EXPECT_EQ(manager->getInstalledVersion(), "1.0.05");
}

TEST_F(AssetsManagerTest, PublicKeyComesFromTheSettings) {
    std::string package = zip({{"a.txt", "one"}});
    publish("1.0.05", package);
    // Created directly because makeManager() would set the key, and this test is about a manager
    // that was given none.
    auto m = AssetsManager::create(manager->getPackageUrl(), manager->getVersionFileUrl(), storage);

    EXPECT_EQ(update(m).error, Code::Signature) << "no key at all installs nothing";
    UserDefault::getInstance()->setStringForKey(AssetsManager::kPublicKeySetting, "abcd");
    EXPECT_EQ(update(m).error, Code::Signature) << "a malformed key installs nothing";
    EXPECT_TRUE(storedFiles().empty());

    // The same manager has now failed twice and must still accept the package, so the key is
    // looked up when an update needs it and is not fixed at creation.
    UserDefault::getInstance()->setStringForKey(AssetsManager::kPublicKeySetting,
                                                signer.publicKeyHex());
    EXPECT_TRUE(update(m).success);
    EXPECT_EQ(readFile(storage + "/a.txt"), "one");
}

TEST_F(AssetsManagerTest, HostsThatFailEndTheCheckAndUpdateWithoutInstalling) {
    SilentHost silent;
    int closed = closedPort();
    struct Case {
        const char* name;
        std::string versionUrl;
    };
    std::vector<Case> cases = {
        {"host never answers", silent.url("/version")},
        {"nothing listens", "http://127.0.0.1:" + std::to_string(closed) + "/version"},
        {"no version file", http.url("/missing/version")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = makeManager(http.url("/update.zip"), c.versionUrl);
        // Keeps the silent host from holding up the test: the check gives up after 300 ms.
        m->setCheckTimeout(std::chrono::milliseconds(300));
        // An unreachable host still produces an answer, and that answer is false. A game waiting
        // for the check is not left hanging.
        EXPECT_EQ(check(m), false);
        EXPECT_EQ(m->getVersion(), "");
        Outcome out = update(m);
        // The table covers a timeout, a refused connection and a missing file, and either code is
        // accepted for each. NoNewVersion would be wrong, as it would pass a dead host off as an
        // up-to-date client.
        EXPECT_TRUE(out.error == Code::Network || out.error == Code::VersionFile);
        EXPECT_TRUE(storedFiles().empty());
    }
}

TEST_F(AssetsManagerTest, DownloadThatStallsEndsAtItsTimeOut) {
    SilentHost silent;
    std::string package = zip({{"a.txt", "one"}});
    publish("1.0.05", package);
    // The version file comes from the working host and only the package URL is silent, so the
    // check phase succeeds and the download time-out is the one that has to end the update.
    auto m = makeManager(silent.url("/update.zip"), manager->getVersionFileUrl());
    m->setDownloadTimeout(std::chrono::milliseconds(300));
    EXPECT_EQ(update(m).error, Code::Network);
    EXPECT_TRUE(storedFiles().empty());
}

TEST_F(AssetsManagerTest, NothingCallsBackOnceTheManagerIsGone) {
    SilentHost silent;
    auto m = makeManager(silent.url("/update.zip"), silent.url("/version"));
    m->setCheckTimeout(std::chrono::milliseconds(200));
    bool called = false;
    m->checkAsync([&](bool) { called = true; });
    m->setErrorCallback([&](Code) { called = true; });
    m->setSuccessCallback([&] { called = true; });
    ASSERT_TRUE(m->update());
    EXPECT_FALSE(m->update()) << "one update at a time";
    // Drops the test's reference while a check and an update are both still waiting for the silent
    // host.
    m = nullptr;
    // The order matters: first let the background work finish, then run frames in which a late
    // result would be delivered. Frames run too early would prove nothing.
    BackgroundTasks::instance().waitIdle();
    app.step(3);
    EXPECT_FALSE(called);
}

TEST(AssetsManagerFormats, VersionFile) {
    // A missing size means that the text must be refused as a whole, not just that its size is
    // unknown.
    struct Case {
        const char* text;
        std::optional<uint64_t> size;
    };
    const Case cases[] = {
        {R"({"version":"1.0.05","size":12345})", 12345},
        {R"(  {"size":1,"version":"2.0","package":"update.zip"} )", 1},
        {R"({"version":"1.0.05"})", std::nullopt},
        {R"({"version":"1.0.05","size":0})", std::nullopt},
        {R"({"version":"1.0.05","size":-5})", std::nullopt},
        {R"({"version":"1.0.05","size":12.5})", std::nullopt},
        {R"({"version":"1.0.05","size":"12"})", std::nullopt},
        {R"({"version":"1.0.05","size":1000001})", std::nullopt},
        {R"({"version":"../1.0","size":5})", std::nullopt},
        {R"({"version":"","size":5})", std::nullopt},
        {R"({"version":105,"size":5})", std::nullopt},
        {R"(["1.0.05",5])", std::nullopt},
        {"1.0.05\n12345\n", std::nullopt},
        {"", std::nullopt},
    };
    // The limit passed is 1,000,000, so the row with 1000001 is one byte too large. Zero,
    // negative, fractional and quoted sizes are refused rather than converted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto info = AssetsManager::parseVersionFile(c.text, 1000000);
        // Stops on a mismatch, because *c.size below may only be read when both sides hold a
        // value.
        ASSERT_EQ(info.has_value(), c.size.has_value());
        if (info) {
            EXPECT_EQ(info->size, *c.size);
        }
    }
    // The loop compares sizes only, so the version text is checked here.
    EXPECT_EQ(AssetsManager::parseVersionFile(R"({"version":"1.0.05","size":3})", 10)->version,
              "1.0.05");
}

TEST(AssetsManagerFormats, SignatureLiesBesideTheVersionFile) {
    // A last segment that is exactly "version" becomes "update.sig"; for any other name ".sig" is
    // appended, so version.json gives version.json.sig. An encoded slash in either letter case
    // ends a segment like a plain one, and a query stays at the end.
    const std::pair<const char*, const char*> cases[] = {
        {"http://h:1/orvane%2Fduskmere%2F1.0.04%2Fversion",
         "http://h:1/orvane%2Fduskmere%2F1.0.04%2Fupdate.sig"},
        {"https://h/a%2fb%2fversion?x=1", "https://h/a%2fb%2fupdate.sig?x=1"},
        {"http://h/updates/version", "http://h/updates/update.sig"},
        {"http://h/updates/version.json", "http://h/updates/version.json.sig"},
        {"http://h/version/current", "http://h/version/current.sig"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(AssetsManager::signatureUrlFor(in), out) << in;
}

TEST(PackageInstallerNames, OnlyPlainRelativePathsAreAccepted) {
    // Dots are judged per segment: "a..b" and ".hidden" are ordinary names. The trailing slash of
    // "res/" marks a directory and does not count as an empty segment.
    for (const char* ok : {"a.txt", "res/ui/login/LoginScene.json", "res/", "res/music/x.mp3",
                           "a..b/c", ".hidden"}) {
        EXPECT_TRUE(PackageInstaller::isSafeEntryName(ok)) << ok;
    }
    // "a/.." never leaves the root and is refused all the same, since any "." or ".." segment is
    // enough. Empty segments, drive prefixes, backslashes and control bytes are refused too, as
    // are the two names that the installer keeps for itself.
    for (const char* bad : {"", "/abs", "../x", "a/../../x", "a/..", "..", "./a", "a/./b", "a//b",
                            "C:/x", "c:x", "a\\..\\x", "res\\a", "a\nb", "res/\x01\xff.png",
                            "a\x7f", ".mora-installed-version", ".mora-staging/a"}) {
        EXPECT_FALSE(PackageInstaller::isSafeEntryName(bad)) << bad;
    }
}

TEST(PackageInstallerLimits, APackageOverItsCapsIsRefusedBeforeAFileIsWritten) {
    // The process id keeps test runs on the same machine apart, and the remove_all below clears
    // what an earlier run with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("mora-caps-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Two files of 600 bytes unpack to 1200 in total. The first cap equals that and passes, 1199
    // is one byte short, and the entry cap of 1 is below the two entries.
    const std::string package = makeZip(
        {{"res/a.txt", std::string(600, 'a')}, {"res/b.txt", std::string(600, 'b')}}, dir.string());
    struct Case {
        const char* what;
        std::function<void(PackageInstaller&)> cap;
        bool installs;
    } cases[] = {
        {"within both caps", [](PackageInstaller& i) { i.setMaxUnpackedBytes(1200); }, true},
        {"unpacked total", [](PackageInstaller& i) { i.setMaxUnpackedBytes(1199); }, false},
        {"entries", [](PackageInstaller& i) { i.setMaxEntries(1); }, false},
    };
    for (const Case& c : cases) {
        // Each case gets its own directory, so the a.txt installed by the first case cannot be
        // mistaken for one written by a refused package.
        const fs::path storage = dir / c.what;
        PackageInstaller installer(storage.string());
        c.cap(installer);
        auto result = installer.install(package, [] { return true; });
        EXPECT_EQ(result.ok(), c.installs) << c.what << ": " << result.message;
        if (!c.installs) {
            EXPECT_EQ(result.status, PackageInstaller::Status::TooLarge) << c.what;
        }
        // a.txt alone would fit under 1199 bytes or one entry. Its absence shows that the totals
        // are judged before the first file is put in place.
        EXPECT_EQ(fs::exists(storage / "res/a.txt"), c.installs) << c.what;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace engine

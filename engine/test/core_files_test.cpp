/*
 * Checks how FileUtils resolves names to paths, reads and writes files, and picks its writable and
 * resource folders. The tests put real files into the folders of a TestApp and then question the
 * FileUtils singleton, so the disk and the singleton's settings are the state they share. The
 * fixture sets the resource root before a test body runs, because relative search paths are
 * completed with it. A lookup walks the search paths in list order, with the generated root and
 * the resource root as further places to look.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/FileUtils.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestApp.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    // Both folder names end in a slash, so the tests can build paths by plain concatenation.
    void SetUp() override {
        root = app.tempDir() + "/root/";
        dl = app.dataDir() + "/dl/";
        files()->setResourceRoot(root);
    }
    // Fetched anew on every call and not stored, so a test can destroy the instance and carry on
    // with a fresh one.
    static FileUtils* files() { return FileUtils::getInstance(); }
    // Makes the parent folders first, because an ofstream does not create them and would fail
    // without a word. The unnamed stream closes at the end of its statement, so the text is
    // readable once put returns.
    static void put(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    test::TestApp app;
    std::string root, dl;
};

TEST_F(FilesTest, SearchPathsInOrderThenTheResourceRootLast) {
    // The start-up order: res/ of the download dir, its src/, the download dir, src/, res/.
    files()->addSearchPath("src/");
    files()->addSearchPath("res/");
    // Passing true puts a path at the front, so these three calls end up in reverse: the last one
    // added, res/ of the download dir, is searched first.
    files()->addSearchPath(dl, true);
    files()->addSearchPath(dl + "src/", true);
    files()->addSearchPath(dl + "res/", true);
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{dl + "res/", dl + "src/", dl,
                                                                   root + "src/", root + "res/"}));

    put(root + "res/music/bgm.mp3", "built-in");
    // This file lies under none of the five search paths; only the root can supply it.
    put(root + "ui/login.json", "root copy");
    EXPECT_EQ(files()->fullPathForFilename("music/bgm.mp3"), root + "res/music/bgm.mp3");
    // Paths written "res/..." reach the built-in file through the root.
    EXPECT_EQ(files()->fullPathForFilename("res/music/bgm.mp3"), root + "res/music/bgm.mp3");
    EXPECT_EQ(files()->getStringFromFile("ui/login.json"), "root copy");

    // An installed update wins over the built-in file.
    put(dl + "res/music/bgm.mp3", "updated");
    put(dl + "res/res/music/bgm.mp3", "wrongly nested");
    fs::remove(dl + "res/res/music/bgm.mp3");
    // The same name gave the built-in file a moment ago, so a new file has to be noticed without
    // setting the search paths again.
    EXPECT_EQ(files()->getStringFromFile("music/bgm.mp3"), "updated");
    put(dl + "res/music/x.mp3", "x");
    put(root + "src/music/x.mp3", "src");
    EXPECT_EQ(files()->getStringFromFile("music/x.mp3"), "x");
    // With the download copy gone the lookup must move on to src/. A remembered path to the
    // deleted file would break this.
    fs::remove(dl + "res/music/x.mp3");
    EXPECT_EQ(files()->getStringFromFile("music/x.mp3"), "src");
}

TEST_F(FilesTest, MissingAbsoluteAndDirectoryNames) {
    put(root + "a.txt", "a");
    fs::create_directories(root + "dir");
    EXPECT_EQ(files()->fullPathForFilename("nope.txt"), "");
    // A failed read gives nullopt, which a caller can tell apart from a file with no content.
    EXPECT_EQ(files()->getStringFromFile("nope.txt"), std::nullopt);
    EXPECT_FALSE(app.logs().contains("nope.txt")) << "quiet unless asked";
    EXPECT_FALSE(files()->isFileExist("dir")) << "a directory is not a file";
    EXPECT_EQ(files()->fullPathForFilename(""), "");
    // An absolute name is returned unchanged, but only if the file exists; b.txt was never
    // written.
    EXPECT_EQ(files()->fullPathForFilename(root + "a.txt"), root + "a.txt");
    EXPECT_EQ(files()->fullPathForFilename(root + "b.txt"), "");
    EXPECT_TRUE(files()->isFileExist("a.txt"));

    // Missing names are logged only after this is switched on, and then once per name: two lookups
    // of loud.txt leave one entry.
    files()->setPopupNotify(true);
    EXPECT_EQ(files()->fullPathForFilename("loud.txt"), "");
    EXPECT_EQ(files()->fullPathForFilename("loud.txt"), "");
    EXPECT_EQ(app.logs().count("loud.txt"), 1u);
}

TEST_F(FilesTest, SetSearchPathsReplacesAndDeduplicates) {
    files()->addSearchPath("old/");
    // "a" and "a/" become the same folder once the slash is added, so the second is dropped. The
    // absolute path is not put below the root, and old/ is gone.
    files()->setSearchPaths({"a", "/abs/b", "a/"});
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{root + "a/", "/abs/b/"}));
    files()->addSearchPath("a", true);
    EXPECT_EQ(files()->getSearchPaths().size(), 2u);
}

TEST_F(FilesTest, WritablePathDirectoriesAndAtomicWrite) {
    std::string w = files()->getWritablePath();
    EXPECT_EQ(w, app.dataDir() + "/");
    EXPECT_TRUE(fs::is_directory(w));

    std::string dir = w + "download/a/b";
    ASSERT_TRUE(files()->createDirectories(dir));
    ASSERT_TRUE(files()->writeStringToFile("one", dir + "/f.txt"));
    ASSERT_TRUE(files()->writeStringToFile("two", dir + "/f.txt"));
    EXPECT_EQ(files()->getStringFromFile(dir + "/f.txt"), "two");
    // Counting entries finds a leftover temporary whatever its name: two writes to one path must
    // leave one file.
    size_t entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary left behind";

    // The folder still holds a/b/f.txt, so the whole tree has to go, not just an empty folder.
    ASSERT_TRUE(files()->removeDirectory(w + "download"));
    EXPECT_FALSE(fs::exists(w + "download"));
    // Removing a folder that does not exist counts as success.
    EXPECT_TRUE(files()->removeDirectory(w + "never-made"));
}

TEST_F(FilesTest, WritablePathFallsBackThroughXdgAndHome) {
    std::string base = app.tempDir();
    test::ScopedEnv data("MORA_DATA_HOME", nullptr);
    {
        // The inner block ends this override before the same variable is overridden again below,
        // so the two never overlap.
        test::ScopedEnv xdg("XDG_DATA_HOME", (base + "/xdg").c_str());
        EXPECT_EQ(files()->getWritablePath(), base + "/xdg/mora/");
    }
    test::ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    test::ScopedEnv home("HOME", (base + "/home").c_str());
    EXPECT_EQ(files()->getWritablePath(), base + "/home/.local/share/mora/");
    // Asking for the writable path also creates the folder.
    EXPECT_TRUE(fs::is_directory(base + "/home/.local/share/mora"));
}

TEST_F(FilesTest, DefaultRootComesFromTheEnvironment) {
    test::ScopedEnv env("MORA_RES_ROOT", "/some/where");
    // SetUp has already given the current instance a root, so a new one is needed to pick up
    // MORA_RES_ROOT. The slash missing from the variable is added.
    FileUtils::destroyInstance();
    EXPECT_EQ(files()->getResourceRoot(), "/some/where/");
}

}  // namespace

// Defined outside the unnamed namespace, yet it can still name FilesTest because both are in one
// source file.
TEST_F(FilesTest, GeneratedPlaceholdersComeAfterTheSearchPathsAndBeforeTheRoot) {
    const std::string gen = app.tempDir() + "/generated/";
    files()->setGeneratedRoot(gen);
    files()->addSearchPath("res/");
    put(gen + "ui/other/effect.png", "placeholder");
    EXPECT_EQ(files()->fullPathForFilename("ui/other/effect.png"), gen + "ui/other/effect.png");
    EXPECT_TRUE(files()->isFileExist("ui/other/effect.png"));

    // Real art on the search path wins over the placeholder.
    put(root + "res/ui/other/effect.png", "art");
    EXPECT_EQ(files()->getStringFromFile("ui/other/effect.png"), "art");
    files()->setGeneratedRoot("");
    EXPECT_FALSE(files()->isFileExist("ui/other/missing.png"));
}

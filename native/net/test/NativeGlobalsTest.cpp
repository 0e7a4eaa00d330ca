/*
 * Follows one download folder from creation to deletion, with a test app supplying the data folder
 * it must lie in.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "native/net/NativeGlobals.h"
#include "tests/support/TestApp.h"

namespace mora::test {
namespace {

TEST(DownloadDirTest, IsCreatedWithItsSubfoldersAndDeletedWhole) {
    engine::test::TestApp app;
    std::string dir = createDownloadDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir + "src"));
    EXPECT_TRUE(std::filesystem::is_directory(dir + "res"));
    // Position 0 means the path starts with the data folder.
    EXPECT_EQ(dir.find(app.dataDir()), 0u);
    EXPECT_TRUE(deleteDownloadDir(dir));
    EXPECT_FALSE(std::filesystem::exists(dir));
}

}  // namespace
}  // namespace mora::test

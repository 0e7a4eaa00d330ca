/*
 * Runs Storage against real SQLite files, each test in a temporary folder of its own. Where
 * persistence matters, a store is closed and the same file opened again; closing is done by scope,
 * as an inner block or a temporary ends before the next open. The folder object is declared ahead
 * of any store, so it is destroyed last and the database is closed before its files are removed.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>

#include "server/storage/DatabaseError.h"
#include "server/storage/Storage.h"

namespace {

class TempDir {
public:
    TempDir() {
        // mkdtemp writes the chosen name over the X characters, so it needs a mutable string; path
        // stays empty when no folder could be made.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mora-storage-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDir() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

}  // namespace

TEST(Storage, SchemaIsVersionedAndKeptAcrossOpens) {
    TempDir dir;
    const auto file = dir.path / "s.sqlite3";
    int64_t userId = 0;
    {
        mserver::Storage storage(file);
        EXPECT_EQ(storage.schemaVersion(), mserver::Storage::kSchemaVersion);
        // A committed change is synced to the disk, so an answered request survives a power
        // cut.
        auto journal = storage.database().prepare("PRAGMA journal_mode");
        ASSERT_TRUE(journal.step());
        EXPECT_EQ(journal.columnText(0), "wal");
        auto sync = storage.database().prepare("PRAGMA synchronous");
        ASSERT_TRUE(sync.step());
        EXPECT_EQ(sync.columnInt(0), 2);  // FULL
        // The quotes and the comment dashes would break a statement put together from text, so
        // this name shows that values are bound. It must also match whole: the shorter o'brien
        // finds nothing below.
        userId = storage.createAccount("o'brien\"; --", "hash", 1).value();
        EXPECT_FALSE(storage.createAccount("o'brien\"; --", "other", 2));
    }
    mserver::Storage reopened(file);
    EXPECT_EQ(reopened.schemaVersion(), mserver::Storage::kSchemaVersion);
    auto account = reopened.findAccount("o'brien\"; --");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->userId, userId);
    EXPECT_EQ(account->passwordHash, "hash");
    EXPECT_FALSE(reopened.findAccount("o'brien"));
}

TEST(Storage, RefusesAStoreFromANewerService) {
    TempDir dir;
    const auto file = dir.path / "s.sqlite3";
    { mserver::Storage storage(file); }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db, "UPDATE schema_version SET version = 99", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    // 99 is above kSchemaVersion, so the constructor itself has to throw.
    EXPECT_THROW(mserver::Storage{file}, mserver::DatabaseError);
}

TEST(Storage, GameServerKeepsItsOpeningTime) {
    TempDir dir;
    const auto file = dir.path / "s.sqlite3";
    { EXPECT_EQ(mserver::Storage(file).ensureGameServer(1, "一区", 0, 1000).openedAt, 1000); }
    // The later time, 5000, is ignored because the row exists by now; the stored 1000 comes back.
    EXPECT_EQ(mserver::Storage(file).ensureGameServer(1, "一区", 0, 5000).openedAt, 1000);
}

TEST(Storage, RankingBoardsAreReadThroughAnIndexWithoutSorting) {
    TempDir dir;
    mserver::Storage storage(dir.path / "s.sqlite3");
    for (auto order :
         {mserver::RoleOrder::Level, mserver::RoleOrder::Power, mserver::RoleOrder::Arena}) {
        auto st = storage.database().prepare(std::string("EXPLAIN QUERY PLAN ") +
                                             mserver::Storage::topRolesQuery(order));
        st.bind(1, 1).bind(2, 20);
        // Column 3 of EXPLAIN QUERY PLAN is the readable detail of a step. SQLite names a TEMP
        // B-TREE there when it must sort rows itself, which the index order should make needless.
        std::string plan;
        while (st.step()) plan += st.columnText(3) + "\n";
        EXPECT_NE(plan.find("USING INDEX"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
    }
}

#include "server/storage/Database.h"

#include <sqlite3.h>

#include "server/ServerLog.h"
#include "server/storage/DatabaseError.h"

namespace mserver {

Database::Database(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(db_, 2000);
    // WAL keeps readers and the writer apart. An answered change must outlive a power cut, not
    // only a crash of the process: in WAL mode that takes FULL, a sync at every commit.
    execFixed("PRAGMA journal_mode=WAL");
    execFixed("PRAGMA synchronous=FULL");
    execFixed("PRAGMA foreign_keys=ON");
}

Database::~Database() {
    sqlite3_close(db_);
}

void Database::execFixed(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown";
        sqlite3_free(error);
        throw DatabaseError(message);
    }
}

int64_t Database::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

int Database::changes() const {
    return sqlite3_changes(db_);
}

Database::Transaction::Transaction(Database& db) : db_(db) {
    db_.execFixed("BEGIN IMMEDIATE");
}

Database::Transaction::~Transaction() {
    if (done_) return;
    try {
        db_.execFixed("ROLLBACK");
    } catch (const DatabaseError& e) {
        ServerLog::warn(std::string("rollback failed: ") + e.what());
    }
}

void Database::Transaction::commit() {
    db_.execFixed("COMMIT");
    done_ = true;
}

}  // namespace mserver

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace mserver {

// One prepared statement. Values only ever reach SQLite through bind(), never through the
// statement text.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, as in SQLite.
    Statement& bind(int index, int64_t value);
    Statement& bind(int index, std::string_view value);
    Statement& bindNull(int index);

    // True while a row is available; false once the statement is done.
    bool step();
    // Runs a statement that yields no rows; returns the SQLite result code (SQLITE_DONE on
    // success, SQLITE_CONSTRAINT when a uniqueness rule refused the row).
    int execute();

    int64_t columnInt(int column) const;
    std::string columnText(int column) const;
    bool columnIsNull(int column) const;

private:
    [[noreturn]] void fail(std::string_view what) const;

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace mserver

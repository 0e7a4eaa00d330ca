#pragma once

#include <filesystem>
#include <string_view>

#include "server/storage/Statement.h"

struct sqlite3;

namespace mserver {

// An open SQLite file. Used from one thread at a time (the service's game thread).
class Database {
public:
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Statement prepare(std::string_view sql) { return Statement(db_, sql); }
    // For fixed schema text only; never for anything that carries a value.
    void execFixed(const char* sql);
    int64_t lastInsertId() const;
    // Rows the last INSERT, UPDATE or DELETE changed.
    int changes() const;

    // Commits on commit(), rolls back when it leaves scope otherwise.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        void commit();

    private:
        Database& db_;
        bool done_ = false;
    };

private:
    sqlite3* db_ = nullptr;
};

}  // namespace mserver

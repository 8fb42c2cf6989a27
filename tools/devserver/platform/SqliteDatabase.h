#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <sqlite3.h>

namespace orlo::devserver {

// A failed SQLite call; the request that caused it is answered with an internal error.
class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement. Bind indexes start at 1, column indexes at 0.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* database, std::string_view sql);

    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, double value);
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& BindNull(int index);

    // True while a row is available.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();

    std::int64_t Int64(int column) const;
    double Double(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    sqlite3* database_;
    std::unique_ptr<sqlite3_stmt, Finalize> statement_;
};

// One connection. Not thread-safe by itself: the owner serialises access.
class SqliteDatabase {
public:
    explicit SqliteDatabase(const std::filesystem::path& file);

    void Execute(const char* sql);
    SqliteStatement Prepare(std::string_view sql) { return SqliteStatement(handle_.get(), sql); }
    std::int64_t LastInsertId() const { return sqlite3_last_insert_rowid(handle_.get()); }
    int Changes() const { return sqlite3_changes(handle_.get()); }

private:
    struct Close {
        void operator()(sqlite3* database) const { sqlite3_close(database); }
    };
    std::unique_ptr<sqlite3, Close> handle_;
};

// Runs a transaction; rolls back unless Commit() was called.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& database);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void Commit();

private:
    SqliteDatabase& database_;
    bool committed_ = false;
};

}  // namespace orlo::devserver

/*
 * Wraps SQLite's C interface in owning objects that throw SqliteError when a call fails.
 * SqliteDatabase holds one connection. Prepare makes statements whose chained Bind calls come
 * before Step reads rows. SqliteTransaction begins an immediate transaction, and its destructor
 * rolls it back unless Commit ran first.
 */
#include "platform/SqliteDatabase.h"

namespace orlo::devserver {
namespace {

// Takes the connection's latest error message, so it must be called before another call on that
// connection replaces it.
[[noreturn]] void Fail(sqlite3* database, const char* what) {
    throw SqliteError(std::string(what) + ": " + sqlite3_errmsg(database));
}

}  // namespace

SqliteStatement::SqliteStatement(sqlite3* database, std::string_view sql) : database_(database) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()), &statement,
                           nullptr) != SQLITE_OK) {
        Fail(database, "prepare");
    }
    statement_.reset(statement);
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(statement_.get(), index, value) != SQLITE_OK)
        Fail(database_, "bind");
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value) {
    if (sqlite3_bind_double(statement_.get(), index, value) != SQLITE_OK)
        Fail(database_, "bind");
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the call.
    if (sqlite3_bind_text(statement_.get(), index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        Fail(database_, "bind");
    }
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    if (sqlite3_bind_null(statement_.get(), index) != SQLITE_OK)
        Fail(database_, "bind");
    return *this;
}

bool SqliteStatement::Step() {
    const int result = sqlite3_step(statement_.get());
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // Any result other than a row or done throws, including a busy lock still held after the
    // timeout.
    Fail(database_, "step");
}

void SqliteStatement::Run() {
    while (Step()) {
    }
}

std::int64_t SqliteStatement::Int64(int column) const {
    return sqlite3_column_int64(statement_.get(), column);
}

double SqliteStatement::Double(int column) const {
    return sqlite3_column_double(statement_.get(), column);
}

// A NULL column has no text pointer and comes back empty, the same as an empty string; use IsNull
// to tell them apart.
std::string SqliteStatement::Text(int column) const {
    const auto* text = sqlite3_column_text(statement_.get(), column);
    const int length = sqlite3_column_bytes(statement_.get(), column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length))
                : std::string();
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file) {
    sqlite3* database = nullptr;
    const int result = sqlite3_open_v2(file.string().c_str(), &database,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle is owned before the result is checked, because SQLite can hand back a connection
    // even when opening fails; it is still closed, and Fail reads its message.
    handle_.reset(database);
    if (result != SQLITE_OK)
        Fail(database, "open");
    // Waits up to 5000 ms for another connection's lock before a call reports busy.
    sqlite3_busy_timeout(database, 5000);
    // SQLite turns on foreign-key enforcement per connection, so it is set at every open.
    Execute("PRAGMA foreign_keys = ON");
}

void SqliteDatabase::Execute(const char* sql) {
    if (sqlite3_exec(handle_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail(handle_.get(), "execute");
    }
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& database) : database_(database) {
    // IMMEDIATE takes the write lock at once, so the transaction's writes cannot later fail
    // because another writer got there first.
    database_.Execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    if (committed_)
        return;
    // A destructor must not throw, so a failed rollback is swallowed.
    try {
        database_.Execute("ROLLBACK");
    } catch (const SqliteError&) {
        // Nothing more to undo.
    }
}

void SqliteTransaction::Commit() {
    database_.Execute("COMMIT");
    committed_ = true;
}

}  // namespace orlo::devserver

/*
 * Stores accounts, sessions, games, packages, versions and storage keys in an SQLite database and
 * answers queries from it. All methods except the constructor and the helpers VersionNumber,
 * ReadPackage and ReadVersion hold mutex_ while they touch the database or the in-memory
 * awaitingFileCheck_ set; those helpers are called only with it held. A package's build state is
 * not stored but worked out on each read from its upload time through pipeline_, unless a fixed
 * state was given. Packages still awaiting their file check are held at synchronisation until
 * FinishFileCheck. Versions are numbered per game and branch, and the newest of a branch is its
 * current one.
 */
#include "platform/Catalogue.h"

#include <algorithm>
#include <chrono>

namespace orlo::devserver {
namespace {

// Every table is created only if missing, so opening an existing file keeps its data. Packages and
// versions use AUTOINCREMENT, which gives them the sqlite_sequence rows that ReserveIds rewrites.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    password_salt TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    nick_name TEXT NOT NULL,
    head_image TEXT NOT NULL,
    user_number INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
    user_id TEXT PRIMARY KEY,
    token TEXT NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    machine_address TEXT NOT NULL,
    created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS games (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS packages (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    game_id INTEGER NOT NULL REFERENCES games(id),
    name TEXT NOT NULL,
    md5 TEXT NOT NULL,
    size INTEGER NOT NULL,
    torrent_file_name TEXT NOT NULL,
    uploaded_at REAL NOT NULL,
    fixed_state INTEGER,
    build_fails INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS versions (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    game_id INTEGER NOT NULL REFERENCES games(id),
    package_id INTEGER NOT NULL REFERENCES packages(id),
    branch INTEGER NOT NULL,
    number INTEGER NOT NULL,
    name TEXT NOT NULL,
    description TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    is_current INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS storage_keys (
    access_key_id TEXT PRIMARY KEY,
    access_key_secret TEXT NOT NULL,
    security_token TEXT NOT NULL,
    expires_at INTEGER NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts(id),
    game_id INTEGER NOT NULL REFERENCES games(id));
)sql";

// Column order is the one ReadPackage reads by index.
constexpr const char* kPackageColumns =
    "id, game_id, name, md5, size, torrent_file_name, uploaded_at, fixed_state, build_fails";
// The size comes from the joined package; the order is the one ReadVersion reads by index.
constexpr const char* kVersionColumns =
    "v.id, v.game_id, v.package_id, p.size, v.branch, v.name, v.description, v.created_at, "
    "v.is_current";

// A build waiting for the check of its file has synchronised no further than this.
constexpr std::int32_t kLastStateBeforeFileCheck = 1;

// Seconds since the epoch with a fractional part, as stored in uploaded_at.
double Now() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Version names end with this, e.g. branch 2 number 3 becomes "1.0.3-qa"; any branch but 1 and 2
// has no suffix.
const char* BranchSuffix(std::int32_t branch) {
    switch (branch) {
        case 1:
            return "-dev";
        case 2:
            return "-qa";
        default:
            return "";
    }
}

}  // namespace

// WAL is switched on before the schema runs. No lock is taken, since no other caller can reach the
// object yet.
Catalogue::Catalogue(const std::filesystem::path& file, BuildPipeline pipeline)
    : database_(file), pipeline_(pipeline) {
    database_.Execute("PRAGMA journal_mode = WAL");
    database_.Execute(kSchema);
}

bool Catalogue::HasAccounts() {
    std::lock_guard lock(mutex_);
    auto query = database_.Prepare("SELECT COUNT(*) FROM accounts");
    return query.Step() && query.Int64(0) > 0;
}

// Sets the AUTOINCREMENT counter so the next id is one past the given value, e.g. packagesAfter
// 5000 makes the next package 5001, unless a row already has a larger id. The old row is deleted
// first so each table keeps a single counter row.
void Catalogue::ReserveIds(std::int32_t packagesAfter, std::int32_t versionsAfter) {
    std::lock_guard lock(mutex_);
    auto reserve = [&](const char* table, std::int32_t after) {
        database_.Prepare("DELETE FROM sqlite_sequence WHERE name = ?").Bind(1, table).Run();
        database_.Prepare("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)")
            .Bind(1, table)
            .Bind(2, std::int64_t{after})
            .Run();
    };
    reserve("packages", packagesAfter);
    reserve("versions", versionsAfter);
}

std::int64_t Catalogue::AddAccount(const std::string& name, const std::string& password,
                                   const std::string& nickName, const std::string& headImage,
                                   std::int64_t userNumber) {
    // The password digest is made before locking, so hashing does not hold up other callers.
    const PasswordDigest digest = MakePasswordDigest(PasswordCredentialOf(password));
    std::lock_guard lock(mutex_);
    database_
        .Prepare(
            "INSERT INTO accounts (name, password_salt, password_hash, nick_name, head_image, "
            "user_number) VALUES (?, ?, ?, ?, ?, ?)")
        .Bind(1, name)
        .Bind(2, digest.salt)
        .Bind(3, digest.hash)
        .Bind(4, nickName)
        .Bind(5, headImage)
        .Bind(6, userNumber)
        .Run();
    // Read under the same lock, so it is the id of this insert.
    return database_.LastInsertId();
}

std::optional<Account> Catalogue::FindAccount(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto query = database_.Prepare(
        "SELECT id, name, nick_name, head_image, user_number, password_salt, password_hash "
        "FROM accounts WHERE name = ?");
    query.Bind(1, name);
    if (!query.Step())
        return std::nullopt;
    // Salt and hash come last, as the account's password digest.
    return Account{query.Int64(0), query.Text(1),  query.Text(2),
                   query.Text(3),  query.Int64(4), {query.Text(5), query.Text(6)}};
}

Session Catalogue::OpenSession(std::int64_t accountId, const std::string& machineAddress) {
    // Both values are fresh random text from RandomHex; user_id is the key by which
    // AccountOfSession later finds the session.
    Session session{RandomHex(16), RandomHex(16), accountId};
    std::lock_guard lock(mutex_);
    database_
        .Prepare(
            "INSERT INTO sessions (user_id, token, account_id, machine_address, created_at) "
            "VALUES (?, ?, ?, ?, ?)")
        .Bind(1, session.userId)
        .Bind(2, session.token)
        .Bind(3, accountId)
        .Bind(4, machineAddress)
        .Bind(5, static_cast<std::int64_t>(Now()))
        .Run();
    return session;
}

std::optional<std::int64_t> Catalogue::AccountOfSession(const std::string& userId) {
    std::lock_guard lock(mutex_);
    // Only the user id is looked up; the token is not compared here.
    auto query = database_.Prepare("SELECT account_id FROM sessions WHERE user_id = ?");
    query.Bind(1, userId);
    if (!query.Step())
        return std::nullopt;
    return query.Int64(0);
}

// The id is chosen by the caller, not generated.
void Catalogue::AddGame(std::int32_t id, std::int64_t accountId, const std::string& name) {
    std::lock_guard lock(mutex_);
    database_.Prepare("INSERT INTO games (id, account_id, name) VALUES (?, ?, ?)")
        .Bind(1, std::int64_t{id})
        .Bind(2, accountId)
        .Bind(3, name)
        .Run();
}

std::optional<Game> Catalogue::FindGame(std::int32_t id) {
    std::lock_guard lock(mutex_);
    auto query = database_.Prepare("SELECT id, account_id, name FROM games WHERE id = ?");
    query.Bind(1, std::int64_t{id});
    if (!query.Step())
        return std::nullopt;
    return Game{static_cast<std::int32_t>(query.Int64(0)), query.Int64(1), query.Text(2)};
}

// Ordered by id, oldest first.
std::vector<Game> Catalogue::GamesOf(std::int64_t accountId) {
    std::lock_guard lock(mutex_);
    auto query = database_.Prepare(
        "SELECT id, account_id, name FROM games WHERE account_id = ? ORDER BY id");
    query.Bind(1, accountId);
    std::vector<Game> games;
    while (query.Step()) {
        games.push_back({static_cast<std::int32_t>(query.Int64(0)), query.Int64(1), query.Text(2)});
    }
    return games;
}

// A fixed_state wins; otherwise the state follows from the time since uploaded_at, using the
// failing list when build_fails is set. E.g. stepSeconds 20 and 50 seconds gives state 2, held at
// 1 while the package awaits its file check. The upload time is cut to whole seconds in the
// package.
Package Catalogue::ReadPackage(SqliteStatement& row, double now) const {
    Package package{static_cast<std::int32_t>(row.Int64(0)),
                    static_cast<std::int32_t>(row.Int64(1)),
                    row.Text(2),
                    row.Text(3),
                    static_cast<std::int32_t>(row.Int64(4)),
                    row.Text(5),
                    static_cast<std::int64_t>(row.Double(6)),
                    0};
    if (!row.IsNull(7)) {
        package.state = static_cast<std::int32_t>(row.Int64(7));
    } else {
        const auto outcome = row.Int64(8) ? BuildOutcome::Failure : BuildOutcome::Success;
        package.state = pipeline_.StateAfter(now - row.Double(6), outcome);
        if (awaitingFileCheck_.contains(package.id))
            package.state = std::min(package.state, kLastStateBeforeFileCheck);
    }
    return package;
}

Package Catalogue::AddPackage(const NewPackage& package, std::int64_t uploadedAt) {
    // An uploadedAt of 0 means now.
    const double time = uploadedAt ? static_cast<double>(uploadedAt) : Now();
    std::lock_guard lock(mutex_);
    auto insert = database_.Prepare(
        "INSERT INTO packages (game_id, name, md5, size, torrent_file_name, uploaded_at, "
        "fixed_state, build_fails) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, std::int64_t{package.gameId})
        .Bind(2, package.name)
        .Bind(3, package.md5)
        .Bind(4, std::int64_t{package.size})
        .Bind(5, package.torrentFileName)
        .Bind(6, time)
        .Bind(8, std::int64_t{package.outcome == BuildOutcome::Failure});
    // Column 7 stays NULL unless a fixed state is given, which is what makes ReadPackage compute
    // the state.
    if (package.fixedState) {
        insert.Bind(7, std::int64_t{*package.fixedState});
    } else {
        insert.BindNull(7);
    }
    insert.Run();
    // The id joins the set under the lock and before the row is read back, so the returned package
    // already carries its cap.
    if (package.awaitsFileCheck)
        awaitingFileCheck_.insert(static_cast<std::int32_t>(database_.LastInsertId()));
    auto query =
        database_.Prepare(std::string("SELECT ") + kPackageColumns + " FROM packages WHERE id = ?");
    query.Bind(1, database_.LastInsertId());
    query.Step();
    // Passing the upload time as now makes the elapsed time zero, so a new package reads as its
    // fixed state or as state 0.
    return ReadPackage(query, time);
}

std::optional<Package> Catalogue::FindPackage(std::int32_t id) {
    std::lock_guard lock(mutex_);
    auto query =
        database_.Prepare(std::string("SELECT ") + kPackageColumns + " FROM packages WHERE id = ?");
    query.Bind(1, std::int64_t{id});
    if (!query.Step())
        return std::nullopt;
    // The state is worked out for the time of this call.
    return ReadPackage(query, Now());
}

std::vector<Package> Catalogue::PackagesOf(std::int32_t gameId) {
    // One clock reading for all rows, so packages uploaded together show the same state; the
    // newest package comes first.
    const double now = Now();
    std::lock_guard lock(mutex_);
    auto query = database_.Prepare(std::string("SELECT ") + kPackageColumns +
                                   " FROM packages WHERE game_id = ? ORDER BY id DESC");
    query.Bind(1, std::int64_t{gameId});
    std::vector<Package> packages;
    while (query.Step())
        packages.push_back(ReadPackage(query, now));
    return packages;
}

// Refuses while any version, of any game, uses the package, and reports NotFound when no package
// has this id in this game. Both cases return before Commit, so only an actual deletion is
// committed.
PackageDeletion Catalogue::DeletePackage(std::int32_t gameId, std::int32_t packageId) {
    std::lock_guard lock(mutex_);
    SqliteTransaction transaction(database_);
    auto inUse = database_.Prepare("SELECT COUNT(*) FROM versions WHERE package_id = ?");
    inUse.Bind(1, std::int64_t{packageId});
    if (inUse.Step() && inUse.Int64(0) > 0)
        return PackageDeletion::InUse;
    database_.Prepare("DELETE FROM packages WHERE id = ? AND game_id = ?")
        .Bind(1, std::int64_t{packageId})
        .Bind(2, std::int64_t{gameId})
        .Run();
    if (database_.Changes() == 0)
        return PackageDeletion::NotFound;
    transaction.Commit();
    return PackageDeletion::Deleted;
}

// A mismatch switches the package to the failing build, and erasing from the set lifts the cap
// either way. E.g. with stepSeconds 20 and 200 seconds after upload, the state is 1 before;
// afterwards step 10 is clamped to the failing list's end, 102.
void Catalogue::FinishFileCheck(std::int32_t packageId, bool fileMatches) {
    std::lock_guard lock(mutex_);
    if (!fileMatches) {
        database_.Prepare("UPDATE packages SET build_fails = 1 WHERE id = ?")
            .Bind(1, std::int64_t{packageId})
            .Run();
    }
    awaitingFileCheck_.erase(packageId);
}

// Takes no lock, because callers hold mutex_. Returns one more than the branch's highest number
// and 1 for an empty branch, e.g. 3 before gives 4.
int Catalogue::VersionNumber(std::int32_t gameId, std::int32_t branch) {
    auto query = database_.Prepare(
        "SELECT COALESCE(MAX(number), 0) + 1 FROM versions WHERE game_id = ? AND branch = ?");
    query.Bind(1, std::int64_t{gameId}).Bind(2, std::int64_t{branch});
    query.Step();
    return static_cast<int>(query.Int64(0));
}

// A preview only: nothing is reserved, so AddVersion may still give a later number if another
// version is added in between.
std::string Catalogue::NextVersionName(std::int32_t gameId, std::int32_t branch) {
    std::lock_guard lock(mutex_);
    return "1.0." + std::to_string(VersionNumber(gameId, branch)) + BranchSuffix(branch);
}

Version Catalogue::ReadVersion(SqliteStatement& row) const {
    return Version{static_cast<std::int32_t>(row.Int64(0)),
                   static_cast<std::int32_t>(row.Int64(1)),
                   static_cast<std::int32_t>(row.Int64(2)),
                   static_cast<std::int32_t>(row.Int64(3)),
                   static_cast<std::int32_t>(row.Int64(4)),
                   row.Text(5),
                   row.Text(6),
                   row.Int64(7),
                   row.Int64(8) != 0};
}

// Numbering, clearing the branch's current flag and inserting run in one transaction under the
// lock. Afterwards the new version is the only current one of its branch, and two calls cannot get
// the same number.
Version Catalogue::AddVersion(std::int32_t gameId, std::int32_t packageId, std::int32_t branch,
                              const std::string& description) {
    std::lock_guard lock(mutex_);
    SqliteTransaction transaction(database_);
    const int number = VersionNumber(gameId, branch);
    database_.Prepare("UPDATE versions SET is_current = 0 WHERE game_id = ? AND branch = ?")
        .Bind(1, std::int64_t{gameId})
        .Bind(2, std::int64_t{branch})
        .Run();
    database_
        .Prepare(
            "INSERT INTO versions (game_id, package_id, branch, number, name, description, "
            "created_at, is_current) VALUES (?, ?, ?, ?, ?, ?, ?, 1)")
        .Bind(1, std::int64_t{gameId})
        .Bind(2, std::int64_t{packageId})
        .Bind(3, std::int64_t{branch})
        .Bind(4, std::int64_t{number})
        .Bind(5, "1.0." + std::to_string(number) + BranchSuffix(branch))
        .Bind(6, description)
        .Bind(7, static_cast<std::int64_t>(Now()))
        .Run();
    // Read back through the join to pick up the package size.
    auto query = database_.Prepare(std::string("SELECT ") + kVersionColumns +
                                   " FROM versions v JOIN packages p ON p.id = v.package_id "
                                   "WHERE v.id = ?");
    query.Bind(1, database_.LastInsertId());
    query.Step();
    Version version = ReadVersion(query);
    transaction.Commit();
    return version;
}

std::optional<Version> Catalogue::FindVersion(std::int32_t id) {
    std::lock_guard lock(mutex_);
    auto query = database_.Prepare(std::string("SELECT ") + kVersionColumns +
                                   " FROM versions v JOIN packages p ON p.id = v.package_id "
                                   "WHERE v.id = ?");
    query.Bind(1, std::int64_t{id});
    if (!query.Step())
        return std::nullopt;
    return ReadVersion(query);
}

void Catalogue::DeleteVersion(std::int32_t id) {
    std::lock_guard lock(mutex_);
    // A missing id changes no row.
    database_.Prepare("DELETE FROM versions WHERE id = ?").Bind(1, std::int64_t{id}).Run();
}

// Stored with the account and game it was issued for; FindKey gives back only the game.
void Catalogue::StoreKey(const IssuedKey& key, std::int64_t accountId, std::int32_t gameId) {
    std::lock_guard lock(mutex_);
    database_
        .Prepare(
            "INSERT INTO storage_keys (access_key_id, access_key_secret, security_token, "
            "expires_at, account_id, game_id) VALUES (?, ?, ?, ?, ?, ?)")
        .Bind(1, key.accessKeyId)
        .Bind(2, key.accessKeySecret)
        .Bind(3, key.securityToken)
        .Bind(4, key.expiresAt)
        .Bind(5, accountId)
        .Bind(6, std::int64_t{gameId})
        .Run();
}

std::optional<IssuedKey> Catalogue::FindKey(const std::string& accessKeyId) {
    std::lock_guard lock(mutex_);
    auto query = database_.Prepare(
        "SELECT access_key_id, access_key_secret, security_token, expires_at, game_id "
        "FROM storage_keys WHERE access_key_id = ?");
    query.Bind(1, accessKeyId);
    if (!query.Step())
        return std::nullopt;
    // The bucket is left empty and the key prefix is made from the game id, e.g. game 42 gives
    // "42/".
    return IssuedKey{.accessKeyId = query.Text(0),
                     .accessKeySecret = query.Text(1),
                     .securityToken = query.Text(2),
                     .expiresAt = query.Int64(3),
                     .bucket = {},
                     .keyPrefix = std::to_string(query.Int64(4)) + "/"};
}

}  // namespace orlo::devserver

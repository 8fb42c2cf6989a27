#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/KeyAuthority.h"
#include "platform/BuildPipeline.h"
#include "platform/PasswordDigest.h"
#include "platform/SqliteDatabase.h"

namespace orlo::devserver {

struct Account {
    std::int64_t id = 0;
    std::string name;
    std::string nickName;
    std::string headImage;
    std::int64_t userNumber = 0;
    PasswordDigest password;
};

struct Session {
    std::string userId;  // the developer token of later requests
    std::string token;
    std::int64_t accountId = 0;
};

struct Game {
    std::int32_t id = 0;
    std::int64_t accountId = 0;
    std::string name;
};

struct Package {
    std::int32_t id = 0;
    std::int32_t gameId = 0;
    std::string name;
    std::string md5;
    std::int32_t size = 0;
    std::string torrentFileName;
    std::int64_t uploadedAt = 0;  // seconds since 1970
    std::int32_t state = 0;
};

struct Version {
    std::int32_t id = 0;
    std::int32_t gameId = 0;
    std::int32_t packageId = 0;
    std::int32_t packageSize = 0;
    std::int32_t branch = 0;
    std::string name;
    std::string description;
    std::int64_t createdAt = 0;
    bool isCurrent = false;
};

// A package as registered; a fixed state keeps it out of the simulated build.
struct NewPackage {
    std::int32_t gameId = 0;
    std::string name;
    std::string md5;
    std::int32_t size = 0;
    std::string torrentFileName;
    std::optional<std::int32_t> fixedState;
    BuildOutcome outcome = BuildOutcome::Success;
    // The build waits (at most state 1) until FinishFileCheck.
    bool awaitsFileCheck = false;
};

enum class PackageDeletion { Deleted, NotFound, InUse };

// The stand-in's catalogue in one SQLite file: accounts, sessions, games, packages, versions and
// issued storage keys. Thread-safe: one connection, every call serialised by a mutex. Times are
// read from the system clock; package states come from the build pipeline at the time of
// reading.
class Catalogue {
public:
    Catalogue(const std::filesystem::path& file, BuildPipeline pipeline);

    bool HasAccounts();
    // Lets new packages and versions be numbered after `packagesAfter` and `versionsAfter`.
    void ReserveIds(std::int32_t packagesAfter, std::int32_t versionsAfter);

    std::int64_t AddAccount(const std::string& name, const std::string& password,
                            const std::string& nickName, const std::string& headImage,
                            std::int64_t userNumber);
    std::optional<Account> FindAccount(const std::string& name);
    Session OpenSession(std::int64_t accountId, const std::string& machineAddress);
    std::optional<std::int64_t> AccountOfSession(const std::string& userId);

    void AddGame(std::int32_t id, std::int64_t accountId, const std::string& name);
    std::optional<Game> FindGame(std::int32_t id);
    std::vector<Game> GamesOf(std::int64_t accountId);

    // `uploadedAt` 0 means now.
    Package AddPackage(const NewPackage& package, std::int64_t uploadedAt = 0);
    std::optional<Package> FindPackage(std::int32_t id);
    std::vector<Package> PackagesOf(std::int32_t gameId);  // newest first
    PackageDeletion DeletePackage(std::int32_t gameId, std::int32_t packageId);
    // Lets a package's build go on after the check of its file; a file that is not the one
    // registered makes the build fail. Checks pending at a restart are forgotten.
    void FinishFileCheck(std::int32_t packageId, bool fileMatches);

    std::string NextVersionName(std::int32_t gameId, std::int32_t branch);
    // The new version becomes the current one of its branch.
    Version AddVersion(std::int32_t gameId, std::int32_t packageId, std::int32_t branch,
                       const std::string& description);
    std::optional<Version> FindVersion(std::int32_t id);
    void DeleteVersion(std::int32_t id);

    void StoreKey(const IssuedKey& key, std::int64_t accountId, std::int32_t gameId);
    // The key with the key prefix of its game, "<gameId>/"; its bucket is left to the caller.
    std::optional<IssuedKey> FindKey(const std::string& accessKeyId);

private:
    Package ReadPackage(SqliteStatement& row, double now) const;
    Version ReadVersion(SqliteStatement& row) const;
    int VersionNumber(std::int32_t gameId, std::int32_t branch);

    std::mutex mutex_;
    SqliteDatabase database_;
    BuildPipeline pipeline_;
    std::set<std::int32_t> awaitingFileCheck_;  // guarded by mutex_
};

}  // namespace orlo::devserver

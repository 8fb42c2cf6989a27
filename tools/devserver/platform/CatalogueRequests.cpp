/*
 * Turns parsed request JSON into catalogue reads and writes, and writes the answers through a JSON
 * writer. Most handlers first resolve the token to an account and "appId" to one of that account's
 * games through the shared access checks. They then check their own fields in order and touch the
 * catalogue only after every check passes, so a refused request changes nothing. Package
 * registration also links the catalogue to the object store and the file-check queue: it finds the
 * uploaded file, registers the package, then queues the MD5 check that lets its build go on.
 */
#include "platform/CatalogueRequests.h"

#include <algorithm>
#include <cctype>

#include "common/PlatformBucket.h"
#include "platform/DeveloperAccess.h"

namespace orlo::devserver {
namespace {

// Both limits count UTF-8 characters as Utf8Characters counts them, not bytes.
constexpr std::size_t kMaxPackageNameCharacters = 64;
constexpr std::size_t kMaxDescriptionCharacters = 2000;
// Registered sizes are whole MiB; a stored file's byte count is divided by this before the two are
// compared.
constexpr std::uint64_t kBytesPerMiB = 1 << 20;

void WriteText(JsonWriter& writer, const char* name, const std::string& value) {
    writer.Key(name);
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

void WriteInt(JsonWriter& writer, const char* name, std::int64_t value) {
    writer.Key(name);
    writer.Int64(value);
}

// Field names are those of the wire format; "appId" carries the game id.
void WritePackage(JsonWriter& writer, const Package& package) {
    writer.StartObject();
    WriteInt(writer, "packageId", package.id);
    WriteInt(writer, "appId", package.gameId);
    WriteText(writer, "packageName", package.name);
    WriteText(writer, "md5", package.md5);
    WriteInt(writer, "size", package.size);
    WriteText(writer, "torrentFileName", package.torrentFileName);
    WriteInt(writer, "uploadServerTime", package.uploadedAt);
    WriteInt(writer, "packageState", package.state);
    writer.EndObject();
}

void WriteVersion(JsonWriter& writer, const Version& version) {
    writer.StartObject();
    WriteInt(writer, "appVersionId", version.id);
    WriteInt(writer, "appId", version.gameId);
    WriteText(writer, "versionName", version.name);
    WriteInt(writer, "branch", version.branch);
    WriteInt(writer, "packageId", version.packageId);
    WriteInt(writer, "packageSize", version.packageSize);
    WriteInt(writer, "isCurrent", version.isCurrent ? 1 : 0);
    WriteText(writer, "versionContent", version.description);
    WriteInt(writer, "versionTime", version.createdAt);
    // These two fields are the same in every answer: an empty torrent address and state 1,
    // whatever the package's build state.
    WriteText(writer, "torrentUrl", "");
    WriteInt(writer, "state", 1);
    writer.EndObject();
}

// The answer body of a request with nothing to return is the JSON literal true.
ServiceAnswer Acknowledged() {
    return Succeed([](JsonWriter& writer) { writer.Bool(true); });
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "星海" (six bytes) counts
// as 2; invalid UTF-8 is counted without complaint.
std::size_t Utf8Characters(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    }));
}

// Exactly 32 hex digits in either case; the case is kept, and registration builds the object key
// from the digits as given.
bool IsMd5Hex(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

// Branches 0, 1 and 2 are the only ones accepted.
bool IsBranch(std::int32_t branch) {
    return branch >= 0 && branch <= 2;
}

// Runs `handle` with the account of the request's token and the game of its "appId".
template <typename Handle>
ServiceAnswer WithGame(Catalogue& catalogue, const RequestJson& request, const char* tokenMember,
                       Handle handle) {
    // A refusal from either check is returned as it is, so a missing or expired token is reported
    // before anything about the game.
    const auto account = AccountOfToken(catalogue, request.Text(tokenMember));
    if (const auto* refusal = std::get_if<ServiceAnswer>(&account))
        return *refusal;
    const auto game =
        GameOfAccount(catalogue, std::get<std::int64_t>(account), request.Int("appId"));
    if (const auto* refusal = std::get_if<ServiceAnswer>(&game))
        return *refusal;
    return handle(std::get<Game>(game));
}

}  // namespace

ServiceAnswer HandleGameList(Catalogue& catalogue, const RequestJson& request) {
    const auto account = AccountOfToken(catalogue, request.Text("token"));
    if (const auto* refusal = std::get_if<ServiceAnswer>(&account))
        return *refusal;
    const auto games = catalogue.GamesOf(std::get<std::int64_t>(account));
    return Succeed([&](JsonWriter& writer) {
        writer.StartArray();
        for (const auto& game : games) {
            writer.StartObject();
            WriteInt(writer, "GameId", game.id);
            WriteText(writer, "GameName", game.name);
            writer.EndObject();
        }
        writer.EndArray();
    });
}

ServiceAnswer HandlePackageList(Catalogue& catalogue, const RequestJson& request) {
    return WithGame(catalogue, request, "token", [&](const Game& game) {
        const auto packages = catalogue.PackagesOf(game.id);
        return Succeed([&](JsonWriter& writer) {
            writer.StartArray();
            for (const auto& package : packages)
                WritePackage(writer, package);
            writer.EndArray();
        });
    });
}

// Needs no token: any caller may ask for the next name of any existing game's branch, and nothing
// is stored.
ServiceAnswer HandleVersionName(Catalogue& catalogue, const RequestJson& request) {
    const auto gameId = request.Int("appId");
    const auto branch = request.Int("branch");
    // The checks run in this order: missing fields, then a branch outside 0 to 2, then an unknown
    // game.
    if (!gameId || !branch)
        return Refuse(kMalformedRequest, "请求格式错误: appId, branch");
    if (!IsBranch(*branch))
        return Refuse(kInvalidBranch, "分支无效");
    if (!catalogue.FindGame(*gameId))
        return Refuse(kNoSuchGame, "游戏不存在");
    const std::string name = catalogue.NextVersionName(*gameId, *branch);
    return Succeed([&](JsonWriter& writer) { writer.String(name.c_str()); });
}

ServiceAnswer HandleAddVersion(Catalogue& catalogue, const RequestJson& request) {
    return WithGame(catalogue, request, "token", [&](const Game& game) {
        const auto packageId = request.Int("packageId");
        const auto branch = request.Int("branch");
        const auto description = request.Text("versionContent");
        if (!packageId || !branch || !description) {
            return Refuse(kMalformedRequest, "请求格式错误: packageId, branch, versionContent");
        }
        if (!IsBranch(*branch))
            return Refuse(kInvalidBranch, "分支无效");
        // A 2000-character description passes and 2001 is refused; because characters are counted,
        // 2000 Chinese characters (6000 bytes) still pass.
        if (Utf8Characters(*description) > kMaxDescriptionCharacters) {
            return Refuse(kInvalidValue, "版本描述过长");
        }
        const auto package = catalogue.FindPackage(*packageId);
        // A package of another game gets the same answer as one that does not exist.
        if (!package || package->gameId != game.id)
            return Refuse(kNoSuchPackage, "程序包不存在");
        // The state is read now from the build pipeline; only 100, a fully built package, may
        // become a version, and any other state is refused.
        if (package->state != 100)
            return Refuse(kPackageNotBuilt, "程序包尚未构建完成");
        const Version version = catalogue.AddVersion(game.id, *packageId, *branch, *description);
        return Succeed([&](JsonWriter& writer) { WriteVersion(writer, version); });
    });
}

// Unlike the handlers that use WithGame, this one takes the game from the stored version, so an
// unknown version id is reported before ownership is checked.
ServiceAnswer HandleDeleteVersion(Catalogue& catalogue, const RequestJson& request) {
    const auto account = AccountOfToken(catalogue, request.Text("token"));
    if (const auto* refusal = std::get_if<ServiceAnswer>(&account))
        return *refusal;
    const auto versionId = request.Int("appVersionId");
    if (!versionId)
        return Refuse(kMalformedRequest, "请求格式错误: appVersionId");
    const auto version = catalogue.FindVersion(*versionId);
    if (!version)
        return Refuse(kNoSuchVersion, "版本不存在");
    // A version of another account's game is refused here and stays in the catalogue.
    const auto game = GameOfAccount(catalogue, std::get<std::int64_t>(account), version->gameId);
    if (const auto* refusal = std::get_if<ServiceAnswer>(&game))
        return *refusal;
    catalogue.DeleteVersion(*versionId);
    return Acknowledged();
}

ServiceAnswer HandleDeletePackage(Catalogue& catalogue, const RequestJson& request) {
    return WithGame(catalogue, request, "token", [&](const Game& game) {
        const auto packageId = request.Int("packageId");
        if (!packageId)
            return Refuse(kMalformedRequest, "请求格式错误: packageId");
        // NotFound, and any value the switch does not list, falls through to the refusal after it.
        switch (catalogue.DeletePackage(game.id, *packageId)) {
            case PackageDeletion::Deleted:
                return Acknowledged();
            case PackageDeletion::InUse:
                return Refuse(kPackageInUse, "已发布的版本引用了该包");
            case PackageDeletion::NotFound:
                break;
        }
        return Refuse(kNoSuchPackage, "程序包不存在");
    });
}

ServiceAnswer HandleRegisterPackage(Catalogue& catalogue, const RequestJson& request,
                                    BuildOutcome outcome, const PackageFiles* files) {
    return WithGame(catalogue, request, "token", [&](const Game& game) {
        const auto name = request.Text("name");
        const auto md5 = request.Text("md5");
        const auto size = request.Int("size");
        const auto torrentFileName = request.Text("torrentFileName");
        if (!name || !md5 || !size || !torrentFileName) {
            return Refuse(kMalformedRequest, "请求格式错误: name, md5, size, torrentFileName");
        }
        // A name must be 1 to 64 UTF-8 characters long.
        const std::size_t nameLength = Utf8Characters(*name);
        if (nameLength == 0 || nameLength > kMaxPackageNameCharacters) {
            return Refuse(kInvalidValue, "程序包名称无效");
        }
        if (!IsMd5Hex(*md5))
            return Refuse(kInvalidValue, "MD5 无效");
        if (*size < 0)
            return Refuse(kInvalidValue, "大小无效");
        // Without an object store the request is refused as an internal error, but only after its
        // fields have passed every check.
        if (!files)
            return Refuse(kInternalError, "服务内部错误");
        const std::string id = std::to_string(game.id);
        // For game 1001 the key begins "1001/app/1001_<md5>"; finding the stored object from it is
        // left to FindPackageObject.
        const auto file =
            files->objects.FindPackageObject(kPlatformBucket, id + "/app/" + id + "_" + *md5);
        if (!file)
            return Refuse(kNoPackageFile, "程序包文件不存在");
        // The byte count is floored to MiB: a 1,572,864-byte file (1.5 MiB) matches only a
        // registered size of 1, and any file under 1 MiB matches only 0.
        if (file->size / kBytesPerMiB != static_cast<std::uint64_t>(*size))
            return Refuse(kPackageFileMismatch, "程序包大小与文件不符");
        // Registered with awaitsFileCheck, so its build stays at most at state 1 until the check
        // queued next reports back through FinishFileCheck.
        const Package package = catalogue.AddPackage({.gameId = game.id,
                                                      .name = *name,
                                                      .md5 = *md5,
                                                      .size = *size,
                                                      .torrentFileName = *torrentFileName,
                                                      .fixedState = std::nullopt,
                                                      .outcome = outcome,
                                                      .awaitsFileCheck = true});
        // The check is queued only after AddPackage because it is keyed by the id the catalogue
        // has just assigned; it compares the file under file->key with the registered MD5.
        files->checks.Check(package.id, kPlatformBucket, file->key, *md5);
        return Succeed([&](JsonWriter& writer) { WritePackage(writer, package); });
    });
}

ServiceAnswer HandleGameInfo(Catalogue& catalogue, const RequestJson& request,
                             const std::string& publicUrl) {
    // Needs no token and answers for any game, whichever account owns it.
    const auto gameId = request.Int("GameId");
    if (!gameId)
        return Refuse(kMalformedRequest, "请求格式错误: GameId");
    const auto game = catalogue.FindGame(*gameId);
    if (!game)
        return Refuse(kNoSuchGame, "游戏不存在");
    return Succeed([&](JsonWriter& writer) {
        writer.StartObject();
        WriteInt(writer, "GameId", game->id);
        WriteText(writer, "GameName", game->name);
        // For game 1001 this gives "<publicUrl>/GameIcon/1001.png"; the slash is always added, so
        // a publicUrl ending in "/" yields a double slash.
        WriteText(writer, "IconImage",
                  publicUrl + "/GameIcon/" + std::to_string(game->id) + ".png");
        writer.EndObject();
    });
}

}  // namespace orlo::devserver

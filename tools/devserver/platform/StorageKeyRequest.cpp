/*
 * Issues a temporary storage key for one of the signed-in account's games. The token and the app
 * id are checked through the developer-access helpers, and their refusals are passed on unchanged.
 * The two kinds are then checked, and a random key is made and stored in the catalogue with its
 * expiry. Its fields are answered together with the grant's endpoint and bucket.
 */
#include "platform/StorageKeyRequest.h"

#include <cctype>
#include <chrono>
#include <ctime>

#include "platform/DeveloperAccess.h"

namespace orlo::devserver {
namespace {

constexpr std::int32_t kGameStorageToken = 3;
constexpr std::int32_t kPackageDirectory = 1;

// Formats seconds since the epoch as ISO 8601 UTC with a Z suffix; for example, 0 gives
// 1970-01-01T00:00:00Z.
std::string IsoUtc(std::int64_t secondsSinceEpoch) {
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string Upper(std::string text) {
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void WriteText(JsonWriter& writer, const char* name, const std::string& value) {
    writer.Key(name);
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

}  // namespace

ServiceAnswer HandleStorageCredentials(Catalogue& catalogue, const RequestJson& request,
                                       const StorageGrant& grant) {
    // Each helper returns either a refusal or a value, so the first refusal ends the request.
    const auto account = AccountOfToken(catalogue, request.Text("userToken"));
    if (const auto* refusal = std::get_if<ServiceAnswer>(&account))
        return *refusal;
    const auto accountId = std::get<std::int64_t>(account);
    const auto game = GameOfAccount(catalogue, accountId, request.Int("appId"));
    if (const auto* refusal = std::get_if<ServiceAnswer>(&game))
        return *refusal;
    const auto tokenKind = request.Int("stsId");
    const auto directoryKind = request.Int("dirType");
    if (!tokenKind || !directoryKind)
        return Refuse(kMalformedRequest, "请求格式错误: stsId, dirType");
    // Only storage-token kind 3 with directory kind 1 is served; any other pair is refused as an
    // invalid value.
    if (*tokenKind != kGameStorageToken || *directoryKind != kPackageDirectory) {
        return Refuse(kInvalidValue, "不支持的凭证类型");
    }

    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // The key id is "STS." followed by RandomHex(10) in upper case. It expires lifetimeSeconds
    // after now, so the default 3600 gives an Expiration one hour ahead.
    const IssuedKey key{"STS." + Upper(RandomHex(10)), RandomHex(20), RandomHex(48),
                        now + grant.lifetimeSeconds};
    // The key is stored before the answer is written, so it is already recorded when the client
    // receives it.
    catalogue.StoreKey(key, accountId, std::get<Game>(game).id);
    return Succeed([&](JsonWriter& writer) {
        writer.StartObject();
        WriteText(writer, "AccessKeyId", key.accessKeyId);
        WriteText(writer, "AccessKeySecret", key.accessKeySecret);
        WriteText(writer, "SecurityToken", key.securityToken);
        WriteText(writer, "Expiration", IsoUtc(key.expiresAt));
        WriteText(writer, "Endpoint", grant.endpoint);
        WriteText(writer, "Bucket", grant.bucket);
        writer.EndObject();
    });
}

}  // namespace orlo::devserver

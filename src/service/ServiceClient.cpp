/*
 * Builds each request body by hand as JSON and passes it, with a triple of answer handlers
 * (success, refusal, no answer), to the request routines; the handler that runs decides the result
 * and fills the caller's outputs. SignIn and GetGameList also keep copies in the client under
 * stateMutex_, which Session and GameList hand back as copies. AddVersion and RegisterPackage must
 * not take effect twice, so they go through SendOnce. After an answer is lost, SendOnce runs a
 * lookup against the service before it sends the request again. The AddVersion, DeletePackage and
 * RegisterPackage overloads without a refusal or created output pass a local one that is then
 * dropped.
 */
#include "service/ServiceClient.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>

#include "core/LogRedaction.h"
#include "core/ServiceAddresses.h"
#include "core/TextConversion.h"
#include "service/JsonMember.h"
#include "service/JsonText.h"
#include "service/MachineIdentity.h"
#include "service/RequestEnvelopes.h"

namespace orlo::service {
namespace {

// Text values are escaped so that any name yields valid JSON; numbers and member order are
// those the service expects.
std::string Quoted(std::string_view text) {
    // Escaping makes names containing quotes or backslashes still yield valid JSON.
    return "\"" + JsonEscape(text) + "\"";
}
std::string Number(std::int32_t value) {
    return std::to_string(value);
}

// Default refusal handler: ignores the code and the message and reports Rejected.
ResponseResult RejectedByDefault(std::int32_t, const rapidjson::Value&) {
    return ResponseResult::Rejected;
}
ResponseResult NoAnswerByDefault() {
    return ResponseResult::NoAnswer;
}

AnswerHandlers OnSuccess(ClientRequest::SuccessHandler onSuccess) {
    // The handler triple that most operations use: only the success handler is their own.
    return {std::move(onSuccess), &RejectedByDefault, &NoAnswerByDefault};
}

// As OnSuccess, keeping the code and message of a refusal.
AnswerHandlers OnSuccessKeepingRefusal(ClientRequest::SuccessHandler onSuccess,
                                       ServiceRefusal& refusal) {
    // The refusal lambda holds `refusal` by reference. This is only valid because every request
    // here blocks until its handlers have run. A non-string result leaves the message empty.
    return {std::move(onSuccess),
            [&refusal](std::int32_t resultCode, const rapidjson::Value& result) {
                refusal.code = resultCode;
                refusal.message = result.IsString() ? result.GetString() : "";
                return ResponseResult::Rejected;
            },
            &NoAnswerByDefault};
}

ResponseResult Acknowledge(const rapidjson::Value&) {
    return ResponseResult::Succeeded;
}

// Existing entries are kept and each array element is appended as a new shared record. A result
// that is not an array appends nothing and still counts as success to the caller.
template <typename Record, typename Reader>
void AppendRecords(const rapidjson::Value& result, Reader read,
                   std::vector<std::shared_ptr<Record>>& records) {
    if (!result.IsArray())
        return;
    for (const auto& element : result.GetArray()) {
        records.push_back(std::make_shared<Record>(read(element)));
    }
}

std::string TextMember(const rapidjson::Value& object, const char* name) {
    // A missing member or one that is not a string yields an empty string.
    const rapidjson::Value& value = MemberOrNull(object, name);
    return value.IsString() ? std::string(value.GetString()) : std::string();
}

}  // namespace

ServiceEndpoints ServiceEndpoints::FromBuild() {
    // The lambda calls MakeMachineCredential on every use, so each sign-in computes the credential
    // afresh.
    return {core::AccountServiceUrl(), core::DeveloperServiceUrl(),
            [] { return MakeMachineCredential(); }};
}

ServiceClient::ServiceClient(ServiceEndpoints endpoints) : endpoints_(std::move(endpoints)) {}

std::string ServiceClient::DeveloperUrl(const char* path) const {
    // Plain concatenation: every path passed in starts with '/'.
    return endpoints_.developerServiceUrl + path;
}

ResponseResult ServiceClient::SendOnce(const std::function<ResponseResult(TransferLimits)>& send,
                                       const std::function<std::optional<bool>()>& tookEffect) {
    // A copy is made, so the stored limits keep their resend setting for ordinary requests.
    // Turning off resendDelivered makes each repeat of a delivered request pass through this loop,
    // where the lookup runs first.
    TransferLimits limits = endpoints_.limits;
    limits.resendDelivered = false;
    // At least one round even when attempts is 0 or negative. Example with attempts 3 and every
    // answer lost and every lookup false: three sends, three lookups, then NoAnswer.
    for (int round = 0; round < std::max(1, endpoints_.limits.attempts); ++round) {
        const ResponseResult result = send(limits);
        // The thread's last failure has to be read before tookEffect runs, because the lookup's
        // own transfers replace it. Rejected, Succeeded, and any NoAnswer where nothing reached
        // the service all end here without a lookup.
        if (result != ResponseResult::NoAnswer ||
            LastTransferFailure().kind != TransferFailure::Kind::AnswerLost) {
            return result;
        }
        const std::optional<bool> done = tookEffect();
        // When the lookup cannot tell, sending again could apply the request twice, so the loop
        // gives up.
        if (!done)
            return ResponseResult::NoAnswer;
        if (*done)
            return ResponseResult::Succeeded;
    }
    return ResponseResult::NoAnswer;
}

ResponseResult ServiceClient::SignIn(const std::string& userName,
                                     const std::string& passwordCredential,
                                     DeveloperSession& session, std::string& errorText) {
    // Kept out of the diagnostics log, as is the session's token below.
    core::AddLogSecret(passwordCredential);
    const std::string machineCredential =
        endpoints_.machineCredential ? endpoints_.machineCredential() : MakeMachineCredential();
    const std::string json =
        "{\"Code\":10001,\"ComeFrom\":2,\"UserId\":null,\"UserName\":" + Quoted(userName) +
        ",\"Pwd\":" + Quoted(passwordCredential) +
        ",\"Token\":null,\"Mac\":" + Quoted(machineCredential) +
        ",\"MsgCode\":null,\"TwoPwd\":null}";
    // On success the session's user id and token become log secrets before the session is stored.
    // The store happens under the mutex because other threads may call Session() at the same time.
    AnswerHandlers handlers{[&](const rapidjson::Value& result) {
                                ReadSignInResult(result, session);
                                session.passwordDigest = passwordCredential;
                                core::AddLogSecret(session.userId);
                                core::AddLogSecret(session.token);
                                std::lock_guard lock(stateMutex_);
                                session_ = session;
                                return ResponseResult::Succeeded;
                            },
                            [&](std::int32_t resultCode, const rapidjson::Value& result) {
                                // On refusal the service's code is kept in session.state; the
                                // shared session_ stays as it was.
                                session.state = resultCode;
                                errorText = result.IsString() ? result.GetString() : "";
                                return ResponseResult::Rejected;
                            },
                            &NoAnswerByDefault};
    // Sign-in goes to the account service address as given, not through DeveloperUrl.
    return SendAccountRequest(endpoints_.accountServiceUrl, json, handlers, endpoints_.limits);
}

DeveloperSession ServiceClient::Session() const {
    std::lock_guard lock(stateMutex_);
    return session_;
}

AppList ServiceClient::GameList() const {
    std::lock_guard lock(stateMutex_);
    return games_;
}

ResponseResult ServiceClient::GetGameList(const std::string& token, AppList& games) {
    const std::string json = "{\"token\":" + Quoted(token) + "}";
    return SendPlainRequest(DeveloperUrl("/Game/GameIdNames"), json,
                            OnSuccess([&](const rapidjson::Value& result) {
                                // `games` is the caller's whole list, including entries it held
                                // before the call, and that whole list becomes the stored game
                                // list.
                                AppendRecords(result, &ReadAppInformation, games);
                                std::lock_guard lock(stateMutex_);
                                games_ = games;
                                return ResponseResult::Succeeded;
                            }),
                            endpoints_.limits);
}

ResponseResult ServiceClient::GetPackageList(std::int32_t gameId, const std::string& token,
                                             PackageList& packages) {
    const std::string json = "{\"appId\":" + Number(gameId) + ",\"token\":" + Quoted(token) + "}";
    return SendPlainRequest(DeveloperUrl("/BoxExtension/Packages"), json,
                            OnSuccess([&](const rapidjson::Value& result) {
                                // Unlike the game list, packages are only returned to the caller
                                // and never stored in the client.
                                AppendRecords(result, &ReadPackageInformation, packages);
                                return ResponseResult::Succeeded;
                            }),
                            endpoints_.limits);
}

ResponseResult ServiceClient::GetVersionName(std::int32_t gameId, std::int32_t branch,
                                             std::string& versionName) {
    const std::string json = "{\"appId\":" + Number(gameId) + ",\"branch\":" + Number(branch) + "}";
    return SendPlainRequest(DeveloperUrl("/BoxExtension/AppVersionName"), json,
                            OnSuccess([&](const rapidjson::Value& result) {
                                // A non-string result still counts as Succeeded and leaves
                                // versionName unchanged. A string is converted from UTF-8 to the
                                // file-API code page.
                                if (result.IsString()) {
                                    versionName = core::Utf8ToAnsi(result.GetString());
                                }
                                return ResponseResult::Succeeded;
                            }),
                            endpoints_.limits);
}

ResponseResult ServiceClient::AddVersion(std::int32_t gameId, std::int32_t packageId,
                                         std::int32_t branch, const std::string& description,
                                         const std::string& token) {
    VersionInformation created;
    return AddVersion(gameId, packageId, branch, description, token, created);
}

ResponseResult ServiceClient::AddVersion(std::int32_t gameId, std::int32_t packageId,
                                         std::int32_t branch, const std::string& description,
                                         const std::string& token, VersionInformation& created) {
    ServiceRefusal refusal;
    return AddVersion(gameId, packageId, branch, description, token, created, refusal);
}

ResponseResult ServiceClient::AddVersion(std::int32_t gameId, std::int32_t packageId,
                                         std::int32_t branch, const std::string& description,
                                         const std::string& token, VersionInformation& created,
                                         ServiceRefusal& refusal) {
    const std::string json =
        "{\"appId\":" + Number(gameId) + ",\"packageId\":" + Number(packageId) +
        ",\"branch\":" + Number(branch) + ",\"versionContent\":" + Quoted(description) +
        ",\"token\":" + Quoted(token) + "}";
    // The next version number before: it moves on once the version exists.
    const auto nextVersionName = [&]() -> std::optional<std::string> {
        std::string name;
        if (GetVersionName(gameId, branch, name) != ResponseResult::Succeeded)
            return std::nullopt;
        return name;
    };
    // Fetched before the send on every call, so each AddVersion costs one extra request even when
    // no answer is lost. If this fetch fails, a later lookup yields nullopt and a lost answer ends
    // as NoAnswer.
    const std::optional<std::string> nameBefore = nextVersionName();
    // Set once any lookup has run. A Succeeded result after that rebuilds `created` from this
    // call's inputs.
    bool lookedUp = false;
    const ResponseResult result = SendOnce(
        [&](TransferLimits limits) {
            return SendPlainRequest(DeveloperUrl("/BoxExtension/AppVersion"), json,
                                    OnSuccessKeepingRefusal(
                                        [&](const rapidjson::Value& answer) {
                                            created = ReadVersionInformation(answer);
                                            return ResponseResult::Succeeded;
                                        },
                                        refusal),
                                    limits);
        },
        [&]() -> std::optional<bool> {
            lookedUp = true;
            const std::optional<std::string> nameNow = nextVersionName();
            if (!nameBefore || !nameNow)
                return std::nullopt;
            // Example: "1.0.3" before and "1.0.4" now means the version was created; the same name
            // means it was not, and the request is sent again.
            return *nameNow != *nameBefore;
        });
    if (result == ResponseResult::Succeeded && lookedUp) {
        // The service's answer is gone in this case, so versionId stays 0. The version takes the
        // name the branch offered before the send, and the time is this machine's current clock.
        created = {};
        created.gameId = gameId;
        created.packageId = packageId;
        created.branch = branch;
        created.versionName = nameBefore.value_or(std::string());
        created.description = description;
        created.versionTime = static_cast<std::int32_t>(
            std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
    }
    return result;
}

ResponseResult ServiceClient::DeleteVersion(std::int32_t versionId, const std::string& token) {
    const std::string json =
        "{\"appVersionId\":" + Number(versionId) + ",\"token\":" + Quoted(token) + "}";
    // Acknowledge ignores what the answer carries; any success counts.
    return SendPlainRequest(DeveloperUrl("/BoxExtension/AppVersiond"), json,
                            OnSuccess(&Acknowledge), endpoints_.limits);
}

ResponseResult ServiceClient::DeletePackage(std::int32_t gameId, std::int32_t packageId,
                                            const std::string& token) {
    ServiceRefusal refusal;
    return DeletePackage(gameId, packageId, token, refusal);
}

ResponseResult ServiceClient::DeletePackage(std::int32_t gameId, std::int32_t packageId,
                                            const std::string& token, ServiceRefusal& refusal) {
    const std::string json = "{\"appId\":" + Number(gameId) +
                             ", \"packageId\":" + Number(packageId) +
                             ",\"token\":" + Quoted(token) + "}";
    // A caller can compare refusal.code with kPackageInUseCode to tell that a version still holds
    // the package.
    return SendCheckedRequest(DeveloperUrl("/BoxExtension/packaged"), json,
                              OnSuccessKeepingRefusal(&Acknowledge, refusal), endpoints_.limits);
}

ResponseResult ServiceClient::RegisterPackage(std::int32_t gameId, const std::string& packageName,
                                              const std::string& md5, std::int32_t size,
                                              const std::string& torrentFileName,
                                              const std::string& token) {
    ServiceRefusal refusal;
    return RegisterPackage(gameId, packageName, md5, size, torrentFileName, token, refusal);
}

ResponseResult ServiceClient::RegisterPackage(std::int32_t gameId, const std::string& packageName,
                                              const std::string& md5, std::int32_t size,
                                              const std::string& torrentFileName,
                                              const std::string& token, ServiceRefusal& refusal) {
    const std::string json =
        "{\"appId\":" + Number(gameId) + ",\"name\":" + Quoted(core::AnsiToUtf8(packageName)) +
        ",\"md5\":" + Quoted(md5) + ",\"size\":" + Number(size) +
        ", \"torrentFileName\":" + Quoted(torrentFileName) + ",\"token\":" + Quoted(token) + "}";
    // The packages that carry this MD5 and name already: only one more shows that a lost request
    // took effect.
    const auto matchingPackages = [&]() -> std::optional<std::set<std::int32_t>> {
        PackageList packages;
        if (GetPackageList(gameId, token, packages) != ResponseResult::Succeeded)
            return std::nullopt;
        std::set<std::int32_t> ids;
        for (const auto& package : packages) {
            // Both MD5 and name must match; the set holds the ids of packages that already
            // existed.
            if (package->md5 == md5 && package->packageName == packageName)
                ids.insert(package->packageId);
        }
        return ids;
    };
    // If this list cannot be fetched, the lookup below can still decide, but less strictly.
    const std::optional<std::set<std::int32_t>> before = matchingPackages();
    return SendOnce(
        [&](TransferLimits limits) {
            return SendCheckedRequest(DeveloperUrl("/BoxExtension/Package"), json,
                                      OnSuccessKeepingRefusal(&Acknowledge, refusal), limits);
        },
        [&]() -> std::optional<bool> {
            const std::optional<std::set<std::int32_t>> now = matchingPackages();
            if (!now)
                return std::nullopt;
            // Without the list from before, any such package has to count.
            return std::any_of(now->begin(), now->end(),
                               [&](std::int32_t id) { return !before || before->count(id) == 0; });
        });
}

ResponseResult ServiceClient::GetStorageCredentials(std::int32_t gameId,
                                                    const std::string& userToken,
                                                    std::int32_t storageTokenKind,
                                                    std::int32_t directoryKind,
                                                    StorageCredentials& credentials) {
    const std::string json =
        "{\"appId\":" + Number(gameId) + ",\"userToken\":" + Quoted(userToken) +
        ",\"stsId\":" + Number(storageTokenKind) + ",\"dirType\":" + Number(directoryKind) + "}";
    return SendCheckedRequest(
        DeveloperUrl("/CloudOss/GameSts"), json, OnSuccess([&](const rapidjson::Value& result) {
            // Members the answer lacks are left empty. The endpoint and bucket are not touched
            // here.
            credentials.accessKeyId = TextMember(result, "AccessKeyId");
            credentials.accessKeySecret = TextMember(result, "AccessKeySecret");
            credentials.securityToken = TextMember(result, "SecurityToken");
            // The secret and the security token are kept out of the diagnostics log; the access
            // key id is not registered as a secret.
            core::AddLogSecret(credentials.accessKeySecret);
            core::AddLogSecret(credentials.securityToken);
            return ResponseResult::Succeeded;
        }),
        endpoints_.limits);
}

ServiceClient& GetServiceClient() {
    // A function-local static, so the language makes its first construction thread-safe and it
    // lives until the process exits.
    static ServiceClient client(ServiceEndpoints::FromBuild());
    return client;
}

}  // namespace orlo::service

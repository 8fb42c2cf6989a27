#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "service/AppInformation.h"
#include "service/ClientRequest.h"
#include "service/DeveloperSession.h"
#include "service/PackageInformation.h"
#include "service/ServiceRefusal.h"
#include "service/StorageCredentials.h"
#include "service/VersionInformation.h"

namespace orlo::service {

// Where the client sends its requests and how it identifies the machine.
struct ServiceEndpoints {
    std::string accountServiceUrl;    // sign-in: + "/Handler/Data.ashx"
    std::string developerServiceUrl;  // catalogue: + "/Game/GameIdNames", ...
    // The machine credential sent as "Mac" (hex). Defaults to the process's identity.
    std::function<std::string()> machineCredential;
    // Time-outs and attempts of every request; the defaults are the service's contract.
    TransferLimits limits;

    // The build's addresses (or their environment overrides) and the process's identity.
    static ServiceEndpoints FromBuild();
};

// Branch numbers of versions.
enum class Branch : std::int32_t { Release = 0, Developer = 1, QA = 2 };

// The platform service client: sign-in, the developer session, the game list and the catalogue
// operations. Every operation blocks until its answer has been handled and returns the result
// of the handler that ran: Succeeded, Rejected (the service refused) or NoAnswer. Caller lists
// are appended to, never cleared. Thread-safe: operations may run on several threads at once;
// the session and the game list are guarded and handed out as copies.
class ServiceClient {
public:
    explicit ServiceClient(ServiceEndpoints endpoints);
    ServiceClient(const ServiceClient&) = delete;
    ServiceClient& operator=(const ServiceClient&) = delete;

    // `userName` and `passwordCredential` in UTF-8 (see MakePasswordCredential). On success
    // `session` is filled and kept as the client's session; on refusal `session.state` holds the
    // service's code and `errorText` its message (UTF-8). Must not run on the UI thread.
    ResponseResult SignIn(const std::string& userName, const std::string& passwordCredential,
                          DeveloperSession& session, std::string& errorText);

    DeveloperSession Session() const;
    AppList GameList() const;

    // "token" is the session's user id throughout.
    ResponseResult GetGameList(const std::string& token, AppList& games);
    ResponseResult GetPackageList(std::int32_t gameId, const std::string& token,
                                  PackageList& packages);
    // Leaves `versionName` unchanged when the service has no name for the branch.
    ResponseResult GetVersionName(std::int32_t gameId, std::int32_t branch,
                                  std::string& versionName);
    // `description` in the file-API code page. Never creates two versions: when the answer to
    // the request is lost, the branch's next version number is asked again before anything is
    // sent again; if it moved on, the version was created (Succeeded).
    ResponseResult AddVersion(std::int32_t gameId, std::int32_t packageId, std::int32_t branch,
                              const std::string& description, const std::string& token);
    // The same, keeping the version the service created ("result") in `created`. When the
    // creation was only looked up, the service's answer is gone: `created` then holds what is
    // known (game, package, branch, description, the version name) with version id 0.
    ResponseResult AddVersion(std::int32_t gameId, std::int32_t packageId, std::int32_t branch,
                              const std::string& description, const std::string& token,
                              VersionInformation& created);
    // The same, keeping what the service said in `refusal` when it refuses.
    ResponseResult AddVersion(std::int32_t gameId, std::int32_t packageId, std::int32_t branch,
                              const std::string& description, const std::string& token,
                              VersionInformation& created, ServiceRefusal& refusal);
    ResponseResult DeleteVersion(std::int32_t versionId, const std::string& token);
    ResponseResult DeletePackage(std::int32_t gameId, std::int32_t packageId,
                                 const std::string& token);
    ResponseResult DeletePackage(std::int32_t gameId, std::int32_t packageId,
                                 const std::string& token, ServiceRefusal& refusal);
    // `packageName` in the file-API code page; `size` in MiB. Never registers twice: when the
    // answer to the request is lost, the game's package list is searched for a new package with
    // this MD5 and name before anything is sent again; if there is one, Succeeded.
    ResponseResult RegisterPackage(std::int32_t gameId, const std::string& packageName,
                                   const std::string& md5, std::int32_t size,
                                   const std::string& torrentFileName, const std::string& token);
    ResponseResult RegisterPackage(std::int32_t gameId, const std::string& packageName,
                                   const std::string& md5, std::int32_t size,
                                   const std::string& torrentFileName, const std::string& token,
                                   ServiceRefusal& refusal);
    // Fills the access key id, secret and security token. The upload job passes
    // storageTokenKind 3 and directoryKind 1.
    ResponseResult GetStorageCredentials(std::int32_t gameId, const std::string& userToken,
                                         std::int32_t storageTokenKind, std::int32_t directoryKind,
                                         StorageCredentials& credentials);

    const ServiceEndpoints& Endpoints() const { return endpoints_; }

private:
    std::string DeveloperUrl(const char* path) const;
    // Sends a request that must not take effect twice (`send` with the given limits). After an
    // attempt whose answer was lost, `tookEffect` looks the outcome up: true ends with
    // Succeeded, false sends again, nullopt (no way to tell) ends with NoAnswer.
    ResponseResult SendOnce(const std::function<ResponseResult(TransferLimits)>& send,
                            const std::function<std::optional<bool>()>& tookEffect);

    ServiceEndpoints endpoints_;
    mutable std::mutex stateMutex_;
    DeveloperSession session_;
    AppList games_;
};

// The process's client, created on first use with ServiceEndpoints::FromBuild().
ServiceClient& GetServiceClient();

}  // namespace orlo::service

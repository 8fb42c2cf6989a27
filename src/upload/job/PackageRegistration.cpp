/*
 * Registers an uploaded package with the service, then logs how long the call took and what it
 * returned.
 */
#include "upload/job/PackageRegistration.h"

#include <chrono>

#include "upload/job/UploadPhaseLog.h"

namespace orlo::upload {

service::ResponseResult RegisterUploadedPackage(service::ServiceClient& client,
                                                const PendingPackage& package,
                                                const std::string& developerToken) {
    // A throwaway refusal for callers that have no use for the service's reasons.
    service::ServiceRefusal refusal;
    return RegisterUploadedPackage(client, package, developerToken, refusal);
}

service::ResponseResult RegisterUploadedPackage(service::ServiceClient& client,
                                                const PendingPackage& package,
                                                const std::string& developerToken,
                                                service::ServiceRefusal& refusal) {
    // A steady clock keeps the logged duration unaffected by changes to the wall clock.
    const auto started = std::chrono::steady_clock::now();
    // The size in whole MiB from PreparePackage is narrowed to 32 bits for the call.
    const service::ResponseResult result = client.RegisterPackage(
        package.gameId, package.packageName, package.digest,
        static_cast<std::int32_t>(package.sizeMiB), package.torrentFileName, developerToken,
        refusal);
    LogRegistration(package, result, std::chrono::steady_clock::now() - started);
    return result;
}

}  // namespace orlo::upload

#include "upload/job/PackageRegistration.h"

#include <chrono>

#include "upload/job/UploadPhaseLog.h"

namespace orlo::upload {

service::ResponseResult RegisterUploadedPackage(service::ServiceClient& client,
                                                const PendingPackage& package,
                                                const std::string& developerToken) {
    const auto started = std::chrono::steady_clock::now();
    const service::ResponseResult result = client.RegisterPackage(
        package.gameId, package.packageName, package.digest,
        static_cast<std::int32_t>(package.sizeMiB), package.torrentFileName, developerToken);
    LogRegistration(package, result, std::chrono::steady_clock::now() - started);
    return result;
}

}  // namespace orlo::upload

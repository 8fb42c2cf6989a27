#include "upload/job/PackageUploadJob.h"

#include <filesystem>
#include <system_error>

#include "upload/job/UploadDestination.h"
#include "upload/job/UploadPhaseLog.h"
#include "upload/resumable/UploadObject.h"

namespace orlo::upload {

PackageUploadJob::PackageUploadJob(PendingPackage package, service::StorageCredentials credentials,
                                   std::shared_ptr<UploadJobObserver> observer,
                                   UploadJobSettings settings)
    : package_(std::move(package)),
      credentials_(std::move(credentials)),
      observer_(std::move(observer)),
      settings_(std::move(settings)),
      client_(credentials_.endpoint, credentials_.accessKeyId, credentials_.accessKeySecret,
              credentials_.securityToken, settings_.clientSettings) {}

UploadJobResult PackageUploadJob::Run() {
    const std::string checkpointDirectory =
        CheckpointDirectoryFor(package_, settings_.checkpointParent);
    // A directory that cannot be made is reported by the engine's argument check.
    std::error_code ignored;
    std::filesystem::create_directories(checkpointDirectory, ignored);

    const std::string key = ObjectKeyFor(package_);
    CloudStorage::OSS::UploadObjectRequest request(credentials_.bucket, key, package_.filePath,
                                                   checkpointDirectory, settings_.partSize,
                                                   settings_.threadCount);
    request.SetProgress(&ReportUploadProgress, this);
    request.SetPartCompletion([this](const CloudStorage::OSS::PartRecord& part, bool succeeded) {
        observer_->OnPartFinished(part, succeeded);
    });

    LogJobStart(package_, key, settings_);
    observer_->OnJobStarted(key);
    CloudStorage::OSS::UploadStatistics statistics;
    auto outcome = CloudStorage::OSS::UploadObject(client_, request, statistics);
    if (!outcome) {
        const CloudStorage::OSS::StorageError& error = outcome.GetError();
        UploadFailure failure{.index = FailureIndexOf(error.code),
                              .code = error.code,
                              .message = error.message,
                              .statistics = statistics};
        LogJobPhases(package_, failure);
        observer_->OnFailed(failure);
        return failure;
    }
    UploadSuccess success{.objectKey = key,
                          .eTag = outcome.GetResult().eTag,
                          .crc64 = outcome.GetResult().crc64,
                          .statistics = statistics};
    LogJobPhases(package_, success);
    observer_->OnSucceeded(success);
    return success;
}

void ReportUploadProgress(std::size_t, std::int64_t transferred, std::int64_t total, void* job) {
    auto& self = *static_cast<PackageUploadJob*>(job);
    if (const auto report = self.progress_.Update(transferred, total))
        self.observer_->OnProgress(*report);
}

}  // namespace orlo::upload

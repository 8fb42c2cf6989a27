/*
 * Runs one resumable upload of a package and reports its outcome to the observer. Run makes the
 * checkpoint directory, builds the request, hooks the progress and part callbacks into it, and
 * calls UploadObject with the job's own client. Unless the run was cancelled, it then checks that
 * the stored bytes are the digested ones. If they are not, it deletes the checkpoint record and
 * fails with a changed-file failure. Both the success and the failure path log the job's phases
 * before telling the observer.
 */
#include "upload/job/PackageUploadJob.h"

#include <filesystem>
#include <system_error>

#include "oss/error/ArgumentCheck.h"
#include "oss/error/ClientStatus.h"
#include "upload/job/CheckpointDirectory.h"
#include "upload/job/JobFailureCodes.h"
#include "upload/job/PackagePreparation.h"
#include "upload/job/UploadDestination.h"
#include "upload/job/UploadPhaseLog.h"
#include "upload/resumable/CheckpointRecord.h"
#include "upload/resumable/CheckpointRecordFile.h"
#include "upload/resumable/UploadObject.h"

namespace orlo::upload {
namespace {

// What the engine says when the bytes it read were not the file it measured at the start.
bool EngineSawTheFileChange(const CloudStorage::OSS::StorageError& error) {
    // Matches either of two error shapes: the client error code built from the short-request-body
    // status, or a validation error whose message is exactly the argument-check text for a
    // modified upload file.
    return error.code ==
               "ClientError:" + std::to_string(CloudStorage::OSS::kRequestBodyShortStatus) ||
           (error.code == CloudStorage::OSS::kValidateErrorCode &&
            error.message ==
                CloudStorage::OSS::ArgumentCheckMessage(CloudStorage::OSS::kUploadFileModified));
}

}  // namespace

// client_ is built from credentials_ and settings_. This works because both are declared before
// client_ in the class and so are initialized first; reordering the members would hand the client
// unconstructed values.
PackageUploadJob::PackageUploadJob(PendingPackage package, service::StorageCredentials credentials,
                                   std::shared_ptr<UploadJobObserver> observer,
                                   UploadJobSettings settings)
    : package_(std::move(package)),
      credentials_(std::move(credentials)),
      observer_(std::move(observer)),
      settings_(std::move(settings)),
      client_(credentials_.endpoint, credentials_.accessKeyId, credentials_.accessKeySecret,
              credentials_.securityToken, settings_.clientSettings) {}

// Every failing path of Run ends here: the phases are logged, the observer is told, and the
// failure becomes the job's result.
UploadJobResult PackageUploadJob::Fail(UploadFailure failure) const {
    LogJobPhases(package_, failure);
    observer_->OnFailed(failure);
    return failure;
}

bool PackageUploadJob::StoredTheDigestedBytes(const UploadSuccess* success) const {
    if (!package_.digestedFile)
        return true;
    const DigestedFile& digested = *package_.digestedFile;
    // A failed run passes nullptr, so it is judged on the file identity alone.
    if (!platform::HasFileIdentity(package_.filePath, digested.identity))
        return false;
    // The file system's clock moves in steps, so a write just after the digest may not show in
    // the identity; the service's CRC-64 of the object does show it.
    return !success || success->crc64 == 0 || success->crc64 == digested.crc64;
}

UploadJobResult PackageUploadJob::Run() {
    const std::string checkpointDirectory =
        CheckpointDirectoryFor(package_, settings_.checkpointParent);
    // The directory must exist before the engine runs; a problem with it ends the job as
    // Interrupted before any request is made.
    if (const std::optional<std::string> problem = MakeCheckpointDirectory(checkpointDirectory)) {
        return Fail({.index = FailureIndex::Interrupted,
                     .code = kCheckpointDirectoryUnusableCode,
                     .message = "The checkpoint directory " + checkpointDirectory +
                                " cannot be used: " + *problem + "."});
    }

    const std::string key = ObjectKeyFor(package_);
    CloudStorage::OSS::UploadObjectRequest request(credentials_.bucket, key, package_.filePath,
                                                   checkpointDirectory, settings_.partSize,
                                                   settings_.threadCount);
    // The job passes itself as the handler's context, so it must outlive the upload;
    // ReportUploadProgress casts it back.
    request.SetProgress(&ReportUploadProgress, this);
    request.SetPartCompletion([this](const CloudStorage::OSS::PartRecord& part, bool succeeded) {
        observer_->OnPartFinished(part, succeeded);
    });
    // Built from the same directory, file, bucket and key as the request, so the record can be
    // deleted or looked for once the upload has ended.
    const std::string recordPath = CloudStorage::OSS::CheckpointRecordPath(
        checkpointDirectory, package_.filePath, credentials_.bucket, key);

    LogJobStart(package_, key, settings_);
    observer_->OnJobStarted(key);
    CloudStorage::OSS::UploadStatistics statistics;
    auto outcome = CloudStorage::OSS::UploadObject(client_, request, statistics);

    std::optional<UploadSuccess> success;
    if (outcome) {
        success = UploadSuccess{.objectKey = key,
                                .eTag = outcome.GetResult().eTag,
                                .crc64 = outcome.GetResult().crc64,
                                .statistics = statistics};
    }
    // A cancelled run skips the file-change checks, so cancelling ends with the cancellation error
    // rather than as a changed file.
    const bool cancelled =
        !outcome && FailureIndexOf(outcome.GetError().code) == FailureIndex::Cancelled;
    // This is true either for a finished upload whose identity or CRC-64 disagrees with the
    // digest, or for a failed run where the file no longer matches or the engine reported the
    // change.
    if (!cancelled && (!StoredTheDigestedBytes(success ? &*success : nullptr) ||
                       (!outcome && EngineSawTheFileChange(outcome.GetError())))) {
        // Parts may hold bytes of both versions: nothing of this upload may be resumed.
        CloudStorage::OSS::DeleteRecordFile(recordPath);
        UploadFailure failure =
            PackageFileChanged(package_.filePath, "while it was being uploaded");
        failure.statistics = statistics;
        return Fail(std::move(failure));
    }
    if (!outcome) {
        const CloudStorage::OSS::StorageError& error = outcome.GetError();
        // This overload of exists never throws; a path that cannot be checked counts as no record
        // kept.
        std::error_code ignored;
        return Fail({.index = FailureIndexOf(error.code),
                     .code = error.code,
                     .message = error.message,
                     .statistics = statistics,
                     .checkpointKept = std::filesystem::exists(recordPath, ignored)});
    }
    LogJobPhases(package_, *success);
    observer_->OnSucceeded(*success);
    return std::move(*success);
}

// Only calls where UploadProgress returns a report, that is where the per-mille value changed,
// reach the observer.
void ReportUploadProgress(std::size_t, std::int64_t transferred, std::int64_t total, void* job) {
    auto& self = *static_cast<PackageUploadJob*>(job);
    if (const auto report = self.progress_.Update(transferred, total))
        self.observer_->OnProgress(*report);
}

}  // namespace orlo::upload

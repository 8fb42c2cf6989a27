/*
 * Drives one package's upload across its attempts. Prepare fills in the digest, FetchCredentials
 * gets keys, and RunUploadJob builds a PackageUploadJob from the package and keys held under
 * mutex_ and runs it. Before each job, the file's identity is compared with the one its digest was
 * taken of, and a changed file is prepared again. A job that reports the file changed marks the
 * digest stale and drops its cache entry, so the next attempt reads the file again. Cancel
 * requests the stop under the same mutex and cancels the taken job outside it.
 */
#include "upload/job/PackageUpload.h"

#include <chrono>

#include "upload/job/JobFailureCodes.h"
#include "upload/job/PackagePreparation.h"
#include "upload/job/StorageCredentialsFetch.h"
#include "upload/job/UploadPhaseLog.h"

namespace orlo::upload {
namespace {

// An empty cache file setting means no cache, and PreparePackage then reads the file on every
// preparation.
std::optional<DigestCache> DigestCacheOf(const UploadJobSettings& settings) {
    if (settings.digestCacheFile.empty())
        return std::nullopt;
    return DigestCache(settings.digestCacheFile);
}

UploadFailure CancelledFailure() {
    return {.index = FailureIndex::Cancelled,
            .code = "ClientError:100002",
            .message = "Disable all requests by upper."};
}

}  // namespace

PackageUpload::PackageUpload(PendingPackage package, std::shared_ptr<UploadJobObserver> observer,
                             UploadJobSettings settings)
    : observer_(std::move(observer)),
      settings_(std::move(settings)),
      digestCache_(DigestCacheOf(settings_)),
      package_(std::move(package)) {}

UploadJobResult PackageUpload::Report(UploadFailure failure) {
    observer_->OnFailed(failure);
    return failure;
}

std::optional<UploadFailure> PackageUpload::Prepare() {
    // Works on a copy so that the long reading holds no lock; package_ is replaced only when
    // preparation succeeds.
    PendingPackage package = Package();
    const auto started = std::chrono::steady_clock::now();
    const DigestCache* cache = digestCache_ ? &*digestCache_ : nullptr;
    if (std::optional<UploadFailure> failure = PreparePackage(package, stop_.get_token(), cache)) {
        LogPreparationFailure(package, *failure);
        observer_->OnFailed(*failure);
        return failure;
    }
    const auto digestTime = std::chrono::steady_clock::now() - started;
    LogDigestPhase(package, digestTime, cache != nullptr);
    {
        const std::lock_guard lock(mutex_);
        package_ = package;
        // A successful preparation clears the stale mark that a failed job left.
        digestStale_ = false;
    }
    observer_->OnPrepared(package, digestTime);
    return std::nullopt;
}

service::ResponseResult PackageUpload::FetchCredentials(service::ServiceClient& client,
                                                        const std::string& developerToken) {
    StorageCredentialsFetch fetch =
        FetchStorageCredentials(client, Package().gameId, developerToken);
    SetCredentials(std::move(fetch.credentials));
    return fetch.result;
}

bool PackageUpload::RefreshCredentials(service::ServiceClient& client,
                                       const std::string& developerToken) {
    StorageCredentialsFetch fetch =
        FetchStorageCredentials(client, Package().gameId, developerToken);
    if (fetch.result != service::ResponseResult::Succeeded || fetch.credentials.accessKeyId.empty())
        return false;
    SetCredentials(std::move(fetch.credentials));
    return true;
}

void PackageUpload::SetCredentials(service::StorageCredentials credentials) {
    const std::lock_guard lock(mutex_);
    credentials_ = std::move(credentials);
}

UploadJobResult PackageUpload::Start(service::ServiceClient& client,
                                     const std::string& developerToken) {
    if (std::optional<UploadFailure> failure = Prepare())
        return *failure;
    FetchCredentials(client, developerToken);
    return RunUploadJob();
}

bool PackageUpload::DigestStillHolds() const {
    const std::lock_guard lock(mutex_);
    return !digestStale_ && !package_.digest.empty() && package_.digestedFile &&
           platform::HasFileIdentity(package_.filePath, package_.digestedFile->identity);
}

UploadJobResult PackageUpload::RunUploadJob() {
    {
        const std::lock_guard lock(mutex_);
        if (job_)
            job_->Cancel();
        job_.reset();
        if (stop_.stop_requested())
            return Report(CancelledFailure());
    }
    // A digest of other bytes would name the object, and be registered, wrongly.
    if (!DigestStillHolds()) {
        // An empty digest means this is the first preparation, which is not announced as preparing
        // again.
        if (!Package().digest.empty())
            observer_->OnPreparingAgain();
        if (std::optional<UploadFailure> failure = Prepare())
            return *failure;
    }
    std::shared_ptr<PackageUploadJob> job;
    {
        const std::lock_guard lock(mutex_);
        // Checked under the same lock that Cancel holds while it sets the stop and takes job_: a
        // cancel either makes this check fail or finds the new job and cancels it.
        if (stop_.stop_requested())
            return Report(CancelledFailure());
        job_ = std::make_shared<PackageUploadJob>(package_, credentials_, observer_, settings_);
        job = job_;
    }
    // `job` keeps the job and its client alive here even when a cancel discards it meanwhile.
    UploadJobResult result = job->Run();
    // Only this code marks the digest stale. Any other failure keeps it, so a retry reuses the
    // digest while the identity still matches.
    if (!result && result.GetError().code == kPackageFileChangedCode) {
        {
            const std::lock_guard lock(mutex_);
            digestStale_ = true;
        }
        // The identity may not show a change made in the same tick of the file system's clock.
        if (digestCache_)
            digestCache_->Forget(job->Package().filePath);
    }
    return result;
}

void PackageUpload::Cancel() {
    std::shared_ptr<PackageUploadJob> job;
    {
        const std::lock_guard lock(mutex_);
        // Setting the stop under the lock pairs with the checks in RunUploadJob; the taken job is
        // cancelled after the lock is released.
        stop_.request_stop();
        job = std::move(job_);
    }
    if (job)
        job->Cancel();
}

bool PackageUpload::IsCancelled() const {
    return stop_.stop_requested();
}

PendingPackage PackageUpload::Package() const {
    const std::lock_guard lock(mutex_);
    return package_;
}

}  // namespace orlo::upload

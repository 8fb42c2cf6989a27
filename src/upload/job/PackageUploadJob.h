#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "oss/client/StorageClient.h"
#include "service/StorageCredentials.h"
#include "upload/job/PendingPackage.h"
#include "upload/job/UploadJobObserver.h"
#include "upload/job/UploadJobSettings.h"
#include "upload/job/UploadProgress.h"

namespace orlo::upload {

// One attempt at moving a prepared package into storage: makes the checkpoint directory, runs
// the resumable upload with the job's own storage client and tells the observer how it goes.
// An upload succeeds only when what was stored is what the digest was taken of: when the file
// changed meanwhile, it fails with `kPackageFileChangedCode` and its checkpoint record is
// removed.
// Held by shared ownership: whoever cancels keeps the job (and so its client) alive no longer
// than the thread running it.
class PackageUploadJob {
public:
    // The client carries the credentials' security token: the platform hands out temporary
    // keys, which the storage service accepts only with it.
    PackageUploadJob(PendingPackage package, service::StorageCredentials credentials,
                     std::shared_ptr<UploadJobObserver> observer, UploadJobSettings settings = {});
    PackageUploadJob(const PackageUploadJob&) = delete;
    PackageUploadJob& operator=(const PackageUploadJob&) = delete;

    // Runs the upload to its end on the calling thread, reports the outcome to the observer and
    // returns it. Call once.
    UploadJobResult Run();

    // From any thread: requests in flight abort and the run ends with `FailureIndex::Cancelled`.
    // Final for this job.
    void Cancel() const { client_.DisableRequest(); }

    const PendingPackage& Package() const { return package_; }
    // Valid while no run is in progress.
    const UploadProgress& Progress() const { return progress_; }

private:
    UploadJobResult Fail(UploadFailure failure) const;
    // Whether the file is still the one digested and, when the service told the CRC-64 of the
    // stored object, whether that is the digested bytes' CRC-64.
    bool StoredTheDigestedBytes(const UploadSuccess* success) const;

    friend void ReportUploadProgress(std::size_t, std::int64_t, std::int64_t, void*);

    const PendingPackage package_;
    const service::StorageCredentials credentials_;
    const std::shared_ptr<UploadJobObserver> observer_;
    const UploadJobSettings settings_;
    const CloudStorage::OSS::StorageClient client_;
    UploadProgress progress_;
};

// The engine's progress handler; `job` is the `PackageUploadJob`. Reports each change of the
// per-mille value to the job's observer.
void ReportUploadProgress(std::size_t increment, std::int64_t transferred, std::int64_t total,
                          void* job);

}  // namespace orlo::upload

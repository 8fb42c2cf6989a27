#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "service/ServiceClient.h"
#include "service/StorageCredentials.h"
#include "upload/job/DigestCache.h"
#include "upload/job/PackageUploadJob.h"
#include "upload/job/PendingPackage.h"
#include "upload/job/UploadJobObserver.h"
#include "upload/job/UploadJobSettings.h"

namespace orlo::upload {

// The upload of one package across its attempts, as a front end drives it: prepare the file,
// fetch credentials, run a job; after a failure run another job, which resumes the same upload
// from its checkpoint record; cancel at any time from any other thread. Before every job the
// file is checked against its digest: a file that changed since is prepared again (new digest,
// new object key, new checkpoint directory), so no job ever stores other bytes under the digest.
// The settings' digest cache spares the reading of a file whose digest an earlier upload took;
// an entry that a job finds wrong is removed from it.
//
// Thread-safety: `Cancel` may be called from any thread at any time, also while another thread
// is inside `Prepare`, `Start` or `RunUploadJob`. Those three belong to one worker thread at a
// time (an attempt and its retry never overlap).
class PackageUpload {
public:
    PackageUpload(PendingPackage package, std::shared_ptr<UploadJobObserver> observer,
                  UploadJobSettings settings = {});

    // Digest and size of the file; a bad file or a cancel fails (and is reported).
    std::optional<UploadFailure> Prepare();
    // Keys for the package's game; the result of the service call. The upload runs with
    // whatever keys came back, as the storage service is the judge of them.
    service::ResponseResult FetchCredentials(service::ServiceClient& client,
                                             const std::string& developerToken);
    // New keys for a further attempt, as temporary keys expire; false when none came, and the
    // previous ones stay.
    bool RefreshCredentials(service::ServiceClient& client, const std::string& developerToken);
    void SetCredentials(service::StorageCredentials credentials);

    // Prepare, fetch the credentials and run the first job: the first attempt.
    UploadJobResult Start(service::ServiceClient& client, const std::string& developerToken);
    // Discards the previous job (cancelling it if it still runs) and runs a new one to its end
    // with the same package and credentials, preparing the package first when it has no digest
    // yet or the file changed since. After `Cancel` it fails at once as cancelled.
    UploadJobResult RunUploadJob();

    // Stops the digest, disables the running job's requests and discards the job. Final.
    void Cancel();
    bool IsCancelled() const;

    PendingPackage Package() const;

private:
    UploadJobResult Report(UploadFailure failure);
    // The digest was taken and the file still has the identity it had then.
    bool DigestStillHolds() const;

    const std::shared_ptr<UploadJobObserver> observer_;
    const UploadJobSettings settings_;
    const std::optional<DigestCache> digestCache_;
    std::stop_source stop_;

    mutable std::mutex mutex_;
    PendingPackage package_;
    // A job found the file changed after its digest, perhaps too quickly for the file's times
    // to show it.
    bool digestStale_ = false;
    service::StorageCredentials credentials_;
    std::shared_ptr<PackageUploadJob> job_;
};

}  // namespace orlo::upload

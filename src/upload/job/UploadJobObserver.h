#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "oss/error/Outcome.h"
#include "oss/model/PartRecord.h"
#include "upload/job/FailureIndex.h"
#include "upload/job/PendingPackage.h"
#include "upload/job/UploadProgress.h"
#include "upload/resumable/UploadStatistics.h"

namespace orlo::upload {

struct UploadSuccess {
    std::string objectKey;
    std::string eTag;
    std::uint64_t crc64 = 0;
    CloudStorage::OSS::UploadStatistics statistics;
};

struct UploadFailure {
    FailureIndex index = FailureIndex::Interrupted;
    // The storage error code ("AccessDenied", "ClientError:200028", "ValidateError", ...).
    std::string code;
    std::string message;
    CloudStorage::OSS::UploadStatistics statistics;
    // A checkpoint record of the upload is left, so the next attempt resumes it.
    bool checkpointKept = false;
};

using UploadJobResult = CloudStorage::OSS::Outcome<UploadSuccess, UploadFailure>;

// What a front end hears of a package upload. Calls come from the job's worker thread and from
// the engine's part threads, never two at once for one upload; implementations hand them over to
// their own thread (a window posts messages) and must not block for long or call back into the
// upload.
class UploadJobObserver {
public:
    virtual ~UploadJobObserver() = default;

    // Digest and size are known; the upload goes on with the credentials. Progress starts at 0.
    virtual void OnPrepared(const PendingPackage& /*package*/,
                            std::chrono::steady_clock::duration /*digestTime*/) {}
    // The file changed since its digest was taken: it is read again before the next job.
    virtual void OnPreparingAgain() {}
    // A job (first attempt or retry) starts moving bytes.
    virtual void OnJobStarted(const std::string& /*objectKey*/) {}
    // The per-mille value changed.
    virtual void OnProgress(const UploadProgressReport& report) = 0;
    // A part of a multipart upload has been sent, or has failed for good.
    virtual void OnPartFinished(const CloudStorage::OSS::PartRecord& /*part*/, bool /*succeeded*/) {
    }
    virtual void OnSucceeded(const UploadSuccess& success) = 0;
    virtual void OnFailed(const UploadFailure& failure) = 0;
};

}  // namespace orlo::upload

#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "oss/client/StorageClient.h"
#include "oss/error/OperationOutcome.h"
#include "oss/model/PartRecord.h"
#include "oss/model/PutObjectResult.h"
#include "upload/resumable/CheckpointRecord.h"
#include "upload/resumable/ResumableBaseWorker.h"
#include "upload/resumable/UploadObjectRequest.h"
#include "upload/resumable/UploadStatistics.h"

namespace CloudStorage::OSS {

// One run of a resumable multipart upload: resumes the upload of a valid checkpoint record or
// starts a new one, sends the missing parts on the request's threads, completes the upload,
// checks the object's CRC-64 against the parts' and removes the record. Any failure leaves the
// record for the next run, except a file that changed while its parts were read: its parts may
// mix two versions, so the record goes and the run fails as a modified file. Request and client
// must outlive the uploader; `DisableRequest` on the client from another thread cancels the run.
class ResumableUploader final : public ResumableBaseWorker {
public:
    ResumableUploader(const UploadObjectRequest& request, const StorageClient& client);

    // Blocks until the upload has ended. Call once.
    OperationOutcome<PutObjectResult> RunResumableUpload();

    // Valid after the run.
    const UploadStatistics& Statistics() const { return statistics_; }

private:
    std::string BuildRecordPath() const override;
    std::int32_t ReadRecord() override;
    std::optional<StorageError> StartNewUpload() override;
    std::int32_t CheckRecord() const override;

    std::optional<StorageError> ResumeOrStart();
    // The parts the service holds for the upload id (with a record) and the ones still to send.
    std::optional<StorageError> PlanParts(std::vector<PartRecord>& stored,
                                          std::deque<PartRecord>& toUpload);
    std::optional<StorageError> SendParts();
    void PartWorkerLoop();
    OperationOutcome<PutObjectResult> SendPart(PartRecord& part);
    // `counted`: the bytes of this part already added to the running total. A retried attempt
    // starts again from 0 and adds only what goes beyond.
    void ReportPartProgress(std::int64_t& counted, std::int64_t transferred);
    bool FileChangedSinceStart() const;
    OperationOutcome<PutObjectResult> Complete();

    const UploadObjectRequest& request_;
    CheckpointRecord record_;
    const StorageClient& client_;
    std::string uploadId_;

    // Guarded by `mutex_` while part threads run.
    std::deque<PartRecord> toUpload_;
    std::vector<PartRecord> stored_;
    std::vector<StorageError> partFailures_;
    UploadStatistics statistics_;
};

}  // namespace CloudStorage::OSS

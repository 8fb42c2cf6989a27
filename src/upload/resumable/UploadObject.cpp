/*
 * Chooses between a single PutObject and a resumable multipart upload, and turns any failure under
 * a disabled client into the cancel error. The statistics overload does the work; the other hands
 * it a throwaway UploadStatistics.
 */
#include "upload/resumable/UploadObject.h"

#include "oss/error/ArgumentCheck.h"
#include "oss/model/PutObjectRequest.h"
#include "upload/resumable/LocalFileFacts.h"
#include "upload/resumable/ResumableUploader.h"

namespace CloudStorage::OSS {

OperationOutcome<PutObjectResult> UploadObject(const StorageClient& client,
                                               const UploadObjectRequest& request) {
    UploadStatistics ignored;
    return UploadObject(client, request, ignored);
}

namespace {

OperationOutcome<PutObjectResult> UploadWithoutCancelCheck(const StorageClient& client,
                                                           const UploadObjectRequest& request,
                                                           UploadStatistics& statistics) {
    if (const std::int32_t code = request.CheckArguments(); code != kArgumentsValid)
        return StorageError{.code = kValidateErrorCode, .message = ArgumentCheckMessage(code)};

    // Only a file strictly larger than one part goes multipart: a 10 MB file with 10 MB parts is
    // sent whole.
    if (request.ObjectSize() > request.PartSize()) {
        ResumableUploader uploader(request, client);
        OperationOutcome<PutObjectResult> outcome = uploader.RunResumableUpload();
        // Copied after the run, so the caller gets statistics even when the upload failed.
        statistics = uploader.Statistics();
        return outcome;
    }

    // Reset so that nothing from an earlier call stays in the caller's statistics.
    statistics = UploadStatistics{};
    statistics.partCount = 1;
    PutObjectRequest put(request.Bucket(), request.Key(), OpenFileForReading(request.FilePath()),
                         request.Meta());
    if (request.Progress())
        put.SetProgress(request.Progress(), request.ProgressUserData());
    const auto started = std::chrono::steady_clock::now();
    OperationOutcome<PutObjectResult> outcome = client.PutObject(put);
    statistics.transferring = std::chrono::steady_clock::now() - started;
    // partsSent counts only a PutObject that succeeded; the transfer time is recorded either way.
    if (outcome)
        statistics.partsSent = 1;
    return outcome;
}

}  // namespace

OperationOutcome<PutObjectResult> UploadObject(const StorageClient& client,
                                               const UploadObjectRequest& request,
                                               UploadStatistics& statistics) {
    OperationOutcome<PutObjectResult> outcome =
        UploadWithoutCancelCheck(client, request, statistics);
    // A cancel ends whatever request is under way, mid-transfer or between retries, with that
    // request's own error; whichever it was, the upload was cancelled.
    if (!outcome && !client.IsEnabled())
        return RequestDisabledError();
    return outcome;
}

}  // namespace CloudStorage::OSS

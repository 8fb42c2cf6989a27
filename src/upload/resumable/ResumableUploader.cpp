/*
 * Runs one resumable multipart upload in order: ResumeOrStart finds or creates the upload id,
 * PlanParts lists the parts the service holds and queues the rest, SendParts drains the queue on
 * worker threads, and Complete assembles the sorted parts and checks CRC-64. The record on disk
 * links runs: written when an upload starts, deleted when rejected, stale, completed or the file
 * changed, otherwise kept. Part threads share the queue, lists, statistics and `consumedBytes_`
 * under the base class's mutex.
 */
#include "upload/resumable/ResumableUploader.h"

#include <algorithm>
#include <set>
#include <thread>

#include "oss/error/ArgumentCheck.h"
#include "oss/error/ClientStatus.h"
#include "oss/model/CompleteMultipartUploadRequest.h"
#include "oss/model/InitiateMultipartUploadRequest.h"
#include "oss/model/ListPartsRequest.h"
#include "oss/model/UploadPartRequest.h"
#include "upload/resumable/CheckpointRecordFile.h"
#include "upload/resumable/LocalFileFacts.h"
#include "upload/resumable/PartLayout.h"

namespace CloudStorage::OSS {
namespace {

using Clock = std::chrono::steady_clock;

// Headers of the upload request that the completion carries on to the object.
void CopyCompletionHeaders(const ObjectMeta& from, ObjectMeta& to) {
    const HeaderMap& headers = from.PlainHeaders();
    const auto copy = [&](const char* name) {
        const auto found = headers.find(name);
        if (found == headers.end())
            return false;
        to.SetHeader(name, found->second);
        return true;
    };
    copy("x-oss-object-acl");
    // The callback variables and public key URL belong to a callback, so they are copied only when
    // x-oss-callback itself is set.
    if (copy("x-oss-callback")) {
        copy("x-oss-callback-var");
        copy("x-oss-pub-key-url");
    }
}

}  // namespace

ResumableUploader::ResumableUploader(const UploadObjectRequest& request,
                                     const StorageClient& client)
    : ResumableBaseWorker(request.FilePath(), request.PartSize()),
      request_(request),
      client_(client) {}

// An empty checkpoint directory gives an empty path, which turns every record step off.
std::string ResumableUploader::BuildRecordPath() const {
    return CheckpointRecordPath(request_.CheckpointDirectory(), request_.FilePath(),
                                request_.Bucket(), request_.Key());
}

std::int32_t ResumableUploader::ReadRecord() {
    const std::optional<std::string> text = ReadRecordFile(recordPath_);
    // A missing or unopenable file is no error: the run starts a new upload with `hasRecord_`
    // still false.
    if (!text)
        return kArgumentsValid;
    std::optional<CheckpointRecord> record = ParseCheckpointRecord(*text);
    // Unreadable text returns the code so that ResumeOrStart deletes the file.
    if (!record)
        return kUploadRecordUnreadable;
    record_ = std::move(*record);
    // The record's part size replaces the request's, so parts stored by the earlier run keep their
    // offsets; 5 MB parts stay 5 MB even if the request now asks for 8 MB.
    partSize_ = static_cast<std::uint64_t>(record_.partSize);
    uploadId_ = record_.uploadId;
    hasRecord_ = true;
    return kArgumentsValid;
}

// Size and modification time are checked before the digest, so a changed file reports as modified
// even when its record was also altered.
std::int32_t ResumableUploader::CheckRecord() const {
    if (record_.size != static_cast<std::int64_t>(objectSize_))
        return kUploadFileModified;
    if (record_.mtime != request_.ModificationTime())
        return kUploadFileModified;
    if (CheckpointRecordDigest(record_) != record_.md5Sum)
        return kUploadRecordTampered;
    // Only this code writes records, and never with a part size it would refuse.
    if (record_.partSize < static_cast<std::int64_t>(kMinimumPartSize))
        return kUploadRecordTampered;
    return kArgumentsValid;
}

std::optional<StorageError> ResumableUploader::StartNewUpload() {
    // The request's part size, never that of a rejected record.
    partSize_ = ChoosePartSize(objectSize_, request_.PartSize());

    InitiateMultipartUploadRequest initiate(request_.Bucket(), request_.Key(), request_.Meta());
    if (!request_.EncodingType().empty())
        initiate.SetEncodingType(request_.EncodingType());
    OperationOutcome<InitiateMultipartUploadResult> outcome =
        client_.InitiateMultipartUpload(initiate);
    if (!outcome)
        return std::move(outcome).GetError();
    uploadId_ = outcome.GetResult().uploadId;

    if (!recordPath_.empty()) {
        // md5Sum stays empty in this initializer; the digest of the other eight members is added
        // on the next line.
        record_ = CheckpointRecord{.opType = kResumableUploadOperation,
                                   .uploadId = uploadId_,
                                   .filePath = request_.FilePath(),
                                   .bucket = request_.Bucket(),
                                   .key = request_.Key(),
                                   .mtime = request_.ModificationTime(),
                                   .size = static_cast<std::int64_t>(objectSize_),
                                   .partSize = static_cast<std::int64_t>(partSize_)};
        record_.md5Sum = CheckpointRecordDigest(record_);
        // Without a record the upload still runs; it just cannot be resumed.
        WriteRecordFile(recordPath_, CheckpointRecordText(record_));
    }
    return std::nullopt;
}

// The path comes first because ReadRecord reads `recordPath_`. An unreadable record is deleted at
// once, a readable but rejected one below, and either way a new upload starts.
std::optional<StorageError> ResumableUploader::ResumeOrStart() {
    recordPath_ = BuildRecordPath();
    if (!recordPath_.empty() && ReadRecord() != kArgumentsValid)
        DeleteRecordFile(recordPath_);
    // A valid record needs no request here; whether its upload still exists shows when PlanParts
    // lists its parts.
    if (hasRecord_ && CheckRecord() == kArgumentsValid) {
        statistics_.resumed = true;
        return std::nullopt;
    }
    if (hasRecord_)
        DeleteRecordFile(recordPath_);
    return StartNewUpload();
}

std::optional<StorageError> ResumableUploader::PlanParts(std::vector<PartRecord>& stored,
                                                         std::deque<PartRecord>& toUpload) {
    std::set<std::int32_t> storedNumbers;
    // A fresh upload has no parts on the service, so the list is asked for only with a record.
    if (hasRecord_) {
        std::int32_t marker = 0;
        for (;;) {
            ListPartsRequest list(request_.Bucket(), request_.Key(), uploadId_);
            list.SetPartNumberMarker(marker);
            if (!request_.EncodingType().empty())
                list.SetEncodingType(request_.EncodingType());
            OperationOutcome<ListPartsResult> outcome = client_.ListParts(list);
            if (!outcome)
                return std::move(outcome).GetError();
            const ListPartsResult& page = outcome.GetResult();
            for (const PartRecord& part : page.parts) {
                storedNumbers.insert(part.partNumber);
                stored.push_back(part);
                // Bytes of parts already stored count as consumed, so progress resumes from them
                // rather than from 0.
                consumedBytes_ += static_cast<std::uint64_t>(part.size);
            }
            const auto next = static_cast<std::int32_t>(page.nextPartNumberMarker);
            // A page that does not move the marker on would be asked for forever.
            if (!page.isTruncated || next <= marker)
                break;
            marker = next;
        }
    }
    // With no stored numbers this yields every part; with a record, only the numbers the listing
    // lacked.
    const std::vector<PartRecord> missing = PartsToUpload(objectSize_, partSize_, storedNumbers);
    toUpload.assign(missing.begin(), missing.end());
    return std::nullopt;
}

// Runs on part threads under the mutex, so the total and the user's callback are serialized; e.g.
// counted 300 and transferred 500 adds 200, while a retry reporting 100 adds nothing until it
// passes 300.
void ResumableUploader::ReportPartProgress(std::int64_t& counted, std::int64_t transferred) {
    const std::lock_guard lock(mutex_);
    if (transferred <= counted)
        return;
    const std::int64_t increment = transferred - counted;
    counted = transferred;
    consumedBytes_ += static_cast<std::uint64_t>(increment);
    request_.Progress()(static_cast<std::size_t>(increment),
                        static_cast<std::int64_t>(consumedBytes_),
                        static_cast<std::int64_t>(objectSize_), request_.ProgressUserData());
}

OperationOutcome<PutObjectResult> ResumableUploader::SendPart(PartRecord& part) {
    std::shared_ptr<std::iostream> content = OpenFileForReading(request_.FilePath());
    if (!content) {
        return StorageError{.code = kValidateErrorCode,
                            .message = ArgumentCheckMessage(kUploadFileOpenFailed)};
    }
    // Each part starts at a multiple of the part size: part 3 of 100-byte parts starts at byte
    // 200.
    content->seekg(
        static_cast<std::streamoff>(static_cast<std::uint64_t>(part.partNumber - 1) * partSize_));
    UploadPartRequest upload(request_.Bucket(), request_.Key(), part.partNumber, uploadId_,
                             std::move(content));
    upload.SetContentLength(part.size);
    // Lives on this thread's stack for the whole request; only this thread's transfer touches it.
    std::int64_t counted = 0;
    if (request_.Progress()) {
        upload.SetProgress([this, &counted](std::size_t, std::int64_t transferred, std::int64_t,
                                            void*) { ReportPartProgress(counted, transferred); });
    }
    OperationOutcome<PutObjectResult> outcome = client_.UploadPart(upload);
    if (outcome) {
        // ETag and CRC-64 are kept on the part for the completion request and the CRC check.
        part.eTag = outcome.GetResult().eTag;
        part.crc64 = outcome.GetResult().crc64;
    }
    return outcome;
}

// Takes one part at a time under the mutex, so each queued part goes to exactly one thread; the
// send itself runs unlocked.
void ResumableUploader::PartWorkerLoop() {
    for (;;) {
        PartRecord part;
        {
            const std::lock_guard lock(mutex_);
            if (toUpload_.empty())
                return;
            part = toUpload_.front();
            toUpload_.pop_front();
        }
        // The run reports the cancel once all threads have stopped.
        if (!client_.IsEnabled())
            return;

        OperationOutcome<PutObjectResult> outcome = SendPart(part);

        // The outcome is recorded and the completion callback called while the lock is held, so
        // that callback runs for one part at a time.
        const std::lock_guard lock(mutex_);
        if (outcome) {
            stored_.push_back(part);
            ++statistics_.partsSent;
        } else {
            partFailures_.push_back(std::move(outcome).GetError());
            ++statistics_.partsFailed;
        }
        if (request_.PartCompletion())
            request_.PartCompletion()(part, outcome.IsSuccess());
    }
}

// No more threads than parts: 8 threads for 3 parts start 3; an empty queue still starts one,
// which returns at once.
std::optional<StorageError> ResumableUploader::SendParts() {
    const std::size_t threadCount =
        std::min<std::size_t>(request_.ThreadCount(), std::max<std::size_t>(toUpload_.size(), 1));
    {
        // jthread joins on destruction, so leaving this block waits for every part thread; the
        // lists are read below only after that.
        std::vector<std::jthread> threads;
        threads.reserve(threadCount);
        for (std::size_t index = 0; index < threadCount; ++index)
            threads.emplace_back([this] { PartWorkerLoop(); });
    }
    if (!client_.IsEnabled())
        return RequestDisabledError();
    if (!partFailures_.empty())
        return partFailures_.front();
    return std::nullopt;
}

// Checks the file identity captured at start, when there is one, then compares the current size
// and modification time with those the run started from.
bool ResumableUploader::FileChangedSinceStart() const {
    if (const auto& identity = request_.FileIdentityAtStart()) {
        if (!orlo::platform::HasFileIdentity(request_.FilePath(), *identity))
            return true;
    }
    return MeasureFileSize(request_.FilePath()) != objectSize_ ||
           FileModificationTimeText(request_.FilePath()) != request_.ModificationTime();
}

OperationOutcome<PutObjectResult> ResumableUploader::Complete() {
    // Threads append parts in the order they finish, after the listed ones, and both the
    // completion and the CRC combine need part-number order.
    std::sort(stored_.begin(), stored_.end(), [](const PartRecord& left, const PartRecord& right) {
        return left.partNumber < right.partNumber;
    });
    CompleteMultipartUploadRequest complete(request_.Bucket(), request_.Key(), stored_, uploadId_);
    CopyCompletionHeaders(request_.Meta(), complete.Meta());
    if (!request_.EncodingType().empty())
        complete.SetEncodingType(request_.EncodingType());
    OperationOutcome<CompleteMultipartUploadResult> outcome =
        client_.CompleteMultipartUpload(complete);
    if (!outcome)
        return std::move(outcome).GetError();

    const CompleteMultipartUploadResult& completed = outcome.GetResult();
    const std::uint64_t serviceCrc = completed.crc64;
    // A service CRC of 0 skips the check; otherwise the parts' combined CRC-64 must match it.
    if (serviceCrc != 0 && serviceCrc != CombinedCrc64(stored_)) {
        return StorageError{.code = "CrcCheckError",
                            .message = "ResumableUpload Object CRC Checksum fail.",
                            .requestId = completed.requestId};
    }
    // The record goes only after a checked completion; a failed or mismatched one leaves it for
    // the next run.
    if (!recordPath_.empty())
        DeleteRecordFile(recordPath_);

    PutObjectResult result;
    result.parseDone = true;
    result.eTag = completed.eTag;
    result.crc64 = serviceCrc;
    result.requestId = completed.requestId;
    return result;
}

OperationOutcome<PutObjectResult> ResumableUploader::RunResumableUpload() {
    statistics_.multipart = true;
    const Clock::time_point started = Clock::now();

    if (std::optional<StorageError> error = ResumeOrStart())
        return std::move(*error);
    std::optional<StorageError> planError = PlanParts(stored_, toUpload_);
    // Only a resumed plan can fail, since only a record makes PlanParts call the service.
    if (planError && statistics_.resumed && planError->code == "NoSuchUpload") {
        // The service no longer knows the recorded upload: start over rather than fail forever.
        DeleteRecordFile(recordPath_);
        statistics_.resumed = false;
        // Parts and bytes from the stale listing are cleared; the second PlanParts reassigns the
        // queue itself.
        stored_.clear();
        consumedBytes_ = 0;
        if (std::optional<StorageError> error = StartNewUpload())
            return std::move(*error);
        planError = PlanParts(stored_, toUpload_);
    }
    if (planError)
        return std::move(*planError);

    statistics_.uploadId = uploadId_;
    statistics_.partSize = partSize_;
    statistics_.partsAlreadyStored = stored_.size();
    statistics_.partCount = stored_.size() + toUpload_.size();
    const Clock::time_point partsStarted = Clock::now();
    statistics_.initiating = partsStarted - started;

    std::optional<StorageError> partsError = SendParts();
    const Clock::time_point completionStarted = Clock::now();
    statistics_.transferring = completionStarted - partsStarted;

    // Checked after all part threads have stopped, so no part read can still be under way.
    if (FileChangedSinceStart()) {
        // The parts may mix old and new bytes; never assemble them into an object, and never
        // let a later run resume them.
        DeleteRecordFile(recordPath_);
        // A cancel is still told as one; any other failure of a part is this change.
        if (!partsError || client_.IsEnabled()) {
            partsError = StorageError{.code = kValidateErrorCode,
                                      .message = ArgumentCheckMessage(kUploadFileModified)};
        }
    }
    if (partsError)
        return std::move(*partsError);
    OperationOutcome<PutObjectResult> outcome = Complete();
    statistics_.completing = Clock::now() - completionStarted;
    return outcome;
}

}  // namespace CloudStorage::OSS

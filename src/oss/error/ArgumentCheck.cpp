/*
 * Maps argument-check codes to the texts reported with "ValidateError". A code outside the check
 * range gets a fixed fallback text. A code inside the range is looked up in a small table by
 * linear search. An in-range code with no entry of its own falls back to the table's first
 * message.
 */
#include "oss/error/ArgumentCheck.h"

#include <array>
#include <utility>

namespace CloudStorage::OSS {
namespace {

// Both bounds are inclusive; ArgumentCheckMessage tests against them before it searches.
constexpr std::int32_t kFirstCheckCode = 101000;
constexpr std::int32_t kLastCheckCode = 101999;

// Only the checks this client makes have texts; the rest of the range shares the first one.
constexpr std::array<std::pair<std::int32_t, const char*>, 17> kMessages = {{
    {kArgumentInvalid, "Argument is invalid, please check."},
    {kInvalidBucketName,
     "The bucket name is invalid. A bucket name must  be comprised of lower-case characters, "
     "numbers or dash(-) with 3-63 characters long."},
    {kInvalidObjectKey,
     "The object key is invalid. An object name should be between 1-1023 bytes long and cannot "
     "begin with '/' or '\\'"},
    {kRequestBodyMissing, "Request body is null."},
    {kRequestBodyFailState, "Request body is in fail state. Logical error on i/o operation."},
    {kRequestBodyBadState, "Request body is in bad state. Read/writing error on i/o operation."},
    {kPartListEmpty, "PartList is empty."},
    {kPartSizeOutOfRange,
     "PartSize should not be less than 100*1024 or greater than 5*1024*1024*1024."},
    {kPartNumberOutOfRange, "PartNumber should not be less than 1 or greater than 10000."},
    {kUploadFilePathEmpty, "The path of file to upload is empty."},
    {kUploadFileOpenFailed, "Open upload file failed."},
    {kPartSizeTooSmall, "The part size is less than 100KB."},
    {kThreadCountTooSmall, "The thread num is less than 1."},
    {kCheckpointDirectoryMissing, "Checkpoint directory is not exist."},
    {kUploadRecordUnreadable, "Parse resumable upload record failed."},
    {kUploadFileModified, "Upload file has been modified since last upload."},
    {kUploadRecordTampered, "Upload record is invalid, it has been modified."},
}};

}  // namespace

// Example: for 101021 the range test passes and the loop finds the part-number text. For 101500
// the loop finds nothing, so the generic first entry is returned. For 0 (kArgumentsValid) or
// 100001 the range test fails.
std::string ArgumentCheckMessage(std::int32_t code) {
    if (code < kFirstCheckCode || code > kLastCheckCode)
        return "Model error, but undefined.";
    // Each code in the table appears once, so the order of the entries does not change which text
    // is found.
    for (const auto& [knownCode, message] : kMessages) {
        if (knownCode == code)
            return message;
    }
    return kMessages.front().second;
}

}  // namespace CloudStorage::OSS

#pragma once

#include <cstdint>
#include <string>

// Codes of the argument checks a request runs before anything is sent. A failed check ends the
// operation with the code "ValidateError" and the code's message.
namespace CloudStorage::OSS {

inline constexpr std::int32_t kArgumentsValid = 0;
inline constexpr std::int32_t kArgumentInvalid = 101000;
inline constexpr std::int32_t kInvalidBucketName = 101001;
inline constexpr std::int32_t kInvalidObjectKey = 101002;
inline constexpr std::int32_t kRequestBodyMissing = 101016;
inline constexpr std::int32_t kRequestBodyFailState = 101017;
inline constexpr std::int32_t kRequestBodyBadState = 101018;
inline constexpr std::int32_t kPartListEmpty = 101019;
inline constexpr std::int32_t kPartSizeOutOfRange = 101020;
inline constexpr std::int32_t kPartNumberOutOfRange = 101021;
inline constexpr std::int32_t kUploadFilePathEmpty = 101027;
inline constexpr std::int32_t kUploadFileOpenFailed = 101028;
inline constexpr std::int32_t kPartSizeTooSmall = 101029;
inline constexpr std::int32_t kThreadCountTooSmall = 101030;
inline constexpr std::int32_t kCheckpointDirectoryMissing = 101031;
inline constexpr std::int32_t kUploadRecordUnreadable = 101032;
inline constexpr std::int32_t kUploadFileModified = 101033;
inline constexpr std::int32_t kUploadRecordTampered = 101034;

inline constexpr const char* kValidateErrorCode = "ValidateError";

// The message of a check code; codes of the check range without an entry of their own give the
// generic first entry, codes outside it "Model error, but undefined.".
std::string ArgumentCheckMessage(std::int32_t code);

}  // namespace CloudStorage::OSS

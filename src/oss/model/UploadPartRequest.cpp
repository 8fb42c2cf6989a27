/*
 * Describes one part upload. The argument check goes through the object checks, the body stream,
 * the part number range and the part size in that order, returning the first failing code. The
 * part number and upload id travel as query parameters.
 */
#include "oss/model/UploadPartRequest.h"

#include "oss/error/ArgumentCheck.h"
#include "oss/model/PutObjectRequest.h"

namespace CloudStorage::OSS {
namespace {

constexpr std::int32_t kMinPartNumber = 1;
constexpr std::int32_t kMaxPartNumber = 10000;
// 5 GiB, that is 5368709120 bytes; a part of exactly this size still passes.
constexpr std::int64_t kMaxPartSize = 5LL * 1024 * 1024 * 1024;

// The position of the stream's end (its length when it starts at 0); the position is kept.
std::int64_t EndPosition(std::iostream& stream) {
    const auto position = stream.tellg();
    stream.seekg(0, std::ios::end);
    const auto end = stream.tellg();
    stream.seekg(position);
    return static_cast<std::int64_t>(end);
}

}  // namespace

UploadPartRequest::UploadPartRequest(std::string bucket, std::string key, std::int32_t partNumber,
                                     std::string uploadId, std::shared_ptr<std::iostream> content)
    : OssObjectRequest(std::move(bucket), std::move(key)),
      partNumber_(partNumber),
      uploadId_(std::move(uploadId)),
      content_(std::move(content)) {
    SetFlags(Flags() | kCheckCrc64Flag);
}

std::int32_t UploadPartRequest::CheckArguments() const {
    if (const std::int32_t code = OssObjectRequest::CheckArguments(); code != kArgumentsValid) {
        return code;
    }
    if (const std::int32_t code = CheckBodyStream(content_); code != kArgumentsValid)
        return code;
    if (partNumber_ < kMinPartNumber || partNumber_ > kMaxPartNumber)
        return kPartNumberOutOfRange;
    // A set content length is taken as is; without one, the stream's end position is measured,
    // which leaves its read position unchanged.
    const std::int64_t length = contentLength_ ? *contentLength_ : EndPosition(*content_);
    if (length > kMaxPartSize)
        return kPartSizeOutOfRange;
    return kArgumentsValid;
}

HeaderMap UploadPartRequest::ExtraHeaders() const {
    // An empty type is signed as an empty line and not sent, so the server stores none.
    HeaderMap headers{{"Content-Type", ""}};
    if (contentLength_)
        headers["Content-Length"] = std::to_string(*contentLength_);
    return headers;
}

ParameterMap UploadPartRequest::ExtraParameters() const {
    // Part 7 gives "partNumber" = "7".
    return {{"partNumber", std::to_string(partNumber_)}, {"uploadId", uploadId_}};
}

}  // namespace CloudStorage::OSS

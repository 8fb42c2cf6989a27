/*
 * Stores bucket and key in the object request and keeps part size and checkpoint directory as
 * given; the modification time stays empty until a subclass sets it.
 */
#include "upload/resumable/OssResumableBaseRequest.h"

namespace CloudStorage::OSS {

OssResumableBaseRequest::OssResumableBaseRequest(std::string bucket, std::string key,
                                                 std::string checkpointDirectory,
                                                 std::uint64_t partSize, std::uint32_t threadCount)
    : OssObjectRequest(std::move(bucket), std::move(key)),
      partSize_(partSize),
      threadCount_(threadCount == 0 ? 1 : threadCount),
      checkpointDirectory_(std::move(checkpointDirectory)) {}

}  // namespace CloudStorage::OSS

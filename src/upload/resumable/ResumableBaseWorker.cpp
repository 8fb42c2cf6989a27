/*
 * Fixes the object size once, when the worker is built; an unopenable file counts as 0 bytes.
 */
#include "upload/resumable/ResumableBaseWorker.h"

#include "upload/resumable/LocalFileFacts.h"

namespace CloudStorage::OSS {

ResumableBaseWorker::ResumableBaseWorker(const std::string& filePath, std::uint64_t partSize)
    : objectSize_(MeasureFileSize(filePath)), partSize_(partSize) {}

}  // namespace CloudStorage::OSS

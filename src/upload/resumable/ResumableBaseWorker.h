#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "oss/error/StorageError.h"

namespace CloudStorage::OSS {

// The record handling every resumable transfer shares: where its checkpoint record lives, how it
// is read and checked, and how a new transfer starts when there is none to resume. One object
// serves one run.
class ResumableBaseWorker {
public:
    virtual ~ResumableBaseWorker() = default;
    ResumableBaseWorker(const ResumableBaseWorker&) = delete;
    ResumableBaseWorker& operator=(const ResumableBaseWorker&) = delete;

protected:
    // Measures the file again: the size used is the one seen when the run starts.
    ResumableBaseWorker(const std::string& filePath, std::uint64_t partSize);

    // Empty when no record is kept.
    virtual std::string BuildRecordPath() const = 0;
    // 0 with or without a record file (see `hasRecord_`), or 101032 for a file that is no
    // record.
    virtual std::int32_t ReadRecord() = 0;
    // Starts a new transfer and writes its record; the failure of the request that starts it.
    virtual std::optional<StorageError> StartNewUpload() = 0;
    // 0 when the record read belongs to this file, 101033 when the file changed since, 101034
    // when the record's digest does not match its members.
    virtual std::int32_t CheckRecord() const = 0;

    bool hasRecord_ = false;
    std::string recordPath_;
    // Guards the part lists, the outcomes and `consumedBytes_` while part threads run.
    std::mutex mutex_;
    const std::uint64_t objectSize_;
    std::uint64_t consumedBytes_ = 0;
    std::uint64_t partSize_;
};

}  // namespace CloudStorage::OSS

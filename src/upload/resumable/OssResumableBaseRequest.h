#pragma once

#include <cstdint>
#include <string>

#include "oss/model/OssObjectRequest.h"

namespace CloudStorage::OSS {

// What every resumable transfer of one object shares: how the object is cut into parts, how
// many threads move them, and where the checkpoint record lives (nowhere when the directory is
// empty, and the transfer then cannot be resumed).
class OssResumableBaseRequest : public OssObjectRequest {
public:
    std::uint64_t PartSize() const { return partSize_; }
    std::uint32_t ThreadCount() const { return threadCount_; }
    const std::string& CheckpointDirectory() const { return checkpointDirectory_; }
    const std::string& ModificationTime() const { return modificationTime_; }

protected:
    // A thread count of 0 is taken as 1.
    OssResumableBaseRequest(std::string bucket, std::string key, std::string checkpointDirectory,
                            std::uint64_t partSize, std::uint32_t threadCount);

    void SetModificationTime(std::string text) { modificationTime_ = std::move(text); }

private:
    std::uint64_t partSize_;
    std::uint32_t threadCount_;
    std::string checkpointDirectory_;
    std::string modificationTime_;
};

}  // namespace CloudStorage::OSS

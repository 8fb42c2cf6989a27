#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "oss/model/ObjectMeta.h"
#include "oss/model/PartRecord.h"
#include "platform/FileIdentity.h"
#include "upload/resumable/OssResumableBaseRequest.h"

namespace CloudStorage::OSS {

// Told of every part a resumable upload has finished sending, successfully or not. Runs on a part
// thread under the uploader's lock, so calls never overlap; it must not call back into the
// uploader.
using PartCompletionHandler = std::function<void(const PartRecord& part, bool succeeded)>;

// Stores one local file as one object, resumably. The file's size and modification time are
// measured at construction; they identify the file in the checkpoint record. Its full identity,
// taken then too, tells whether it changed while it was being uploaded. The transfer
// progress is the inherited `SetProgress`: it sees a running total over all part threads.
class UploadObjectRequest final : public OssResumableBaseRequest {
public:
    UploadObjectRequest(std::string bucket, std::string key, std::string filePath,
                        std::string checkpointDirectory, std::uint64_t partSize,
                        std::uint32_t threadCount);

    const std::string& FilePath() const { return filePath_; }
    std::uint64_t ObjectSize() const { return objectSize_; }
    // Empty when the file's identity could not be read.
    const std::optional<orlo::platform::FileIdentity>& FileIdentityAtStart() const {
        return fileIdentity_;
    }
    const ObjectMeta& Meta() const { return meta_; }
    ObjectMeta& Meta() { return meta_; }
    const std::string& EncodingType() const { return encodingType_; }
    void SetEncodingType(std::string type) { encodingType_ = std::move(type); }
    const PartCompletionHandler& PartCompletion() const { return partCompletion_; }
    void SetPartCompletion(PartCompletionHandler handler) { partCompletion_ = std::move(handler); }

    // 0, or the first failing check: 101029 part size below 100 KiB, 101030 no thread, 101027
    // no file path, 101028 an empty size from a file that cannot be opened, 101031 a checkpoint
    // directory that does not exist. Bucket and key are left to the operations sent.
    std::int32_t CheckArguments() const override;

private:
    std::string filePath_;
    std::uint64_t objectSize_;
    std::optional<orlo::platform::FileIdentity> fileIdentity_;
    ObjectMeta meta_;
    std::string encodingType_;
    PartCompletionHandler partCompletion_;
};

// The smallest part size a resumable upload accepts.
inline constexpr std::uint64_t kMinimumPartSize = 100 * 1024;

}  // namespace CloudStorage::OSS

/*
 * Builds the request for a resumable upload of one local file and checks its settings. The
 * constructor hands bucket, key, checkpoint directory, part size and thread count to the base
 * request. It then reads the file's identity, size and modification time once, so later steps see
 * the file as it was at construction. CheckArguments tests the settings in a fixed order and
 * returns the code of the first one that fails.
 */
#include "upload/resumable/UploadObjectRequest.h"

#include <filesystem>
#include <system_error>

#include "oss/error/ArgumentCheck.h"
#include "upload/resumable/LocalFileFacts.h"

namespace CloudStorage::OSS {
namespace {

// Takes the path by value so it can append a separator and test the path as a directory. The
// error_code overload turns a failing check into false instead of an exception. Called only with a
// non-empty path, as back() requires.
bool IsExistingDirectory(std::string path) {
    if (path.back() != '\\' && path.back() != '/')
        path += '/';
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

}  // namespace

UploadObjectRequest::UploadObjectRequest(std::string bucket, std::string key, std::string filePath,
                                         std::string checkpointDirectory, std::uint64_t partSize,
                                         std::uint32_t threadCount)
    : OssResumableBaseRequest(std::move(bucket), std::move(key), std::move(checkpointDirectory),
                              partSize, threadCount),
      filePath_(std::move(filePath)) {
    const orlo::platform::FileIdentityReading identity =
        orlo::platform::ReadFileIdentity(filePath_);
    // A failed identity read leaves fileIdentity_ empty instead of failing construction.
    if (const auto* found = std::get_if<orlo::platform::FileIdentity>(&identity))
        fileIdentity_ = *found;
    objectSize_ = MeasureFileSize(filePath_);
    SetModificationTime(FileModificationTimeText(filePath_));
}

std::int32_t UploadObjectRequest::CheckArguments() const {
    if (PartSize() < kMinimumPartSize)
        return kPartSizeTooSmall;
    if (ThreadCount() < 1)
        return kThreadCountTooSmall;
    if (filePath_.empty())
        return kUploadFilePathEmpty;
    // A size of zero passes only when the file can also be opened; any other size skips the open.
    if (objectSize_ == 0 && !OpenFileForReading(filePath_))
        return kUploadFileOpenFailed;
    // An empty checkpoint directory passes; only a named one must exist.
    if (!CheckpointDirectory().empty() && !IsExistingDirectory(CheckpointDirectory()))
        return kCheckpointDirectoryMissing;
    return kArgumentsValid;
}

}  // namespace CloudStorage::OSS

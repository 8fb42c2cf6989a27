/*
 * Measures the local file the same way on every call: its modification time as GMT text, and its
 * size by seeking to the end of a binary stream. Each caller gets a fresh read stream, so part
 * threads never share a file position.
 */
#include "upload/resumable/LocalFileFacts.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {

std::string FileModificationTimeText(const std::string& path) {
    std::string trimmed = path;
    // Keeps at least one character, so "dir//" becomes "dir" while "/" stays "/".
    while (trimmed.size() > 1 && (trimmed.back() == '\\' || trimmed.back() == '/'))
        trimmed.pop_back();

    std::error_code error;
    const auto modified = std::filesystem::last_write_time(trimmed, error);
    std::int64_t seconds = 0;
    if (!error) {
        const auto system = std::chrono::file_clock::to_sys(modified);
        seconds =
            std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
    }
    return GmtDateString(seconds);
}

std::shared_ptr<std::iostream> OpenFileForReading(const std::string& path) {
    std::error_code error;
    if (path.empty() || std::filesystem::is_directory(path, error))
        return nullptr;
    auto file = std::make_shared<std::fstream>(path, std::ios::in | std::ios::binary);
    if (!file->is_open())
        return nullptr;
    return file;
}

std::uint64_t MeasureFileSize(const std::string& path) {
    const std::shared_ptr<std::iostream> file = OpenFileForReading(path);
    if (!file)
        return 0;
    file->seekg(0, std::ios::end);
    const std::streamoff end = file->tellg();
    // tellg gives -1 when the seek failed; that and an empty file both read as 0.
    return end > 0 ? static_cast<std::uint64_t>(end) : 0;
}

}  // namespace CloudStorage::OSS

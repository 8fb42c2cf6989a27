/*
 * Reads, replaces and removes the checkpoint record file. A write goes to `path` + ".tmp" first
 * and reaches `path` only by rename, and every failure after the temporary file was opened removes
 * it again.
 */
#include "upload/resumable/CheckpointRecordFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace CloudStorage::OSS {

std::optional<std::string> ReadRecordFile(const std::string& path) {
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file)
        return std::nullopt;
    // Binary mode returns the bytes unchanged, line endings included; an empty file gives an empty
    // string, not nothing.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool WriteRecordFile(const std::string& path, const std::string& text) {
    const std::string temporaryPath = path + ".tmp";
    {
        // The inner scope closes this stream before the rename below.
        std::ofstream file(temporaryPath, std::ios::out | std::ios::binary | std::ios::trunc);
        if (!file)
            return false;
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        file.flush();
        if (!file) {
            file.close();
            DeleteRecordFile(temporaryPath);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporaryPath, path, error);
    if (error) {
        DeleteRecordFile(temporaryPath);
        return false;
    }
    return true;
}

void DeleteRecordFile(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}  // namespace CloudStorage::OSS

#include "upload/job/CheckpointDirectory.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace orlo::upload {

std::optional<std::string> MakeCheckpointDirectory(const std::string& directory) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(directory, error);
    if (error)
        return error.message();
    if (!fs::is_directory(directory, error))
        return "it is not a directory";
    // The record's own name is as long as this one, so a name the file system refuses here it
    // would refuse for the record too.
    const fs::path probe = fs::path(directory) / "write-check-0123456789ABCDEF0123456789ABCDEF.tmp";
    errno = 0;
    bool written = false;
    {
        std::ofstream file(probe, std::ios::binary | std::ios::trunc);
        written = file && file.write("x", 1) && file.flush();
    }
    const int cause = errno;
    fs::remove(probe, error);
    if (!written)
        return cause != 0 ? std::strerror(cause) : "a file cannot be written in it";
    return std::nullopt;
}

}  // namespace orlo::upload

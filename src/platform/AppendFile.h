#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orlo::platform {

// A file written only at its end, one whole record per call: each `Append` is a single write in
// append mode, so records of several processes sharing the file never interleave within a
// record. A file it creates is readable and writable by its owner only. Not thread-safe: the
// owner serialises its calls.
class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Opens `path` (file-API code page), creating it when missing; closes any file open before.
    bool Open(const std::string& path);
    bool IsOpen() const;
    void Close();

    bool Append(std::string_view record);
    // Size of the open file now (other writers included); 0 when it cannot be told.
    std::uint64_t Size() const;
    // True when `path` still names the open file: false once it has been renamed or removed,
    // for instance because another process rotated it away.
    bool IsStillAt(const std::string& path) const;

private:
    // A file descriptor on POSIX, a HANDLE on Windows; -1 when closed.
    std::intptr_t native_ = -1;
};

}  // namespace orlo::platform

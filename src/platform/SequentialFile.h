#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace orlo::platform {

// A file read once from its start to its end, as a digest reads it. The system is told so: it
// reads further ahead than for random reads (a larger read-ahead window on Linux, the cache
// manager's sequential scan on Windows). Other processes may read, write, rename and delete the
// file while it is open. Not thread-safe: one reader at a time.
class SequentialFile {
public:
    SequentialFile() = default;
    ~SequentialFile();
    SequentialFile(const SequentialFile&) = delete;
    SequentialFile& operator=(const SequentialFile&) = delete;

    // Opens `path` (file-API code page) for reading; closes any file open before.
    bool Open(const std::string& path);
    bool IsOpen() const;
    void Close();

    // Reads the next bytes into `buffer`, at most `size`: how many were read, 0 at the end of
    // the file; nothing when the reading failed.
    std::optional<std::size_t> Read(void* buffer, std::size_t size);

private:
    // A file descriptor on POSIX, a HANDLE on Windows; -1 when closed.
    std::intptr_t native_ = -1;
};

}  // namespace orlo::platform

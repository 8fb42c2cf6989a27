#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/AppendFile.h"

namespace orlo::core {

// A log file that rotates by size: when a line would take "name" past its limit, "name.1"
// becomes "name.2" and so on, the oldest beyond the kept count is removed, "name" becomes
// "name.1" and a new "name" starts. At most `keptFiles` files (the current one included) of
// about `maxFileBytes` each remain.
//
// Several processes may append to the same file: each line is one write, and a process that
// finds its file rotated away by another reopens the new one. Thread-safe.
class RotatingLogFile {
public:
    static constexpr std::uint64_t kDefaultMaxFileBytes = 1024 * 1024;
    static constexpr int kDefaultKeptFiles = 5;

    RotatingLogFile(std::string path, std::uint64_t maxFileBytes = kDefaultMaxFileBytes,
                    int keptFiles = kDefaultKeptFiles);
    RotatingLogFile(const RotatingLogFile&) = delete;
    RotatingLogFile& operator=(const RotatingLogFile&) = delete;

    // Opens (or creates) the file; false when it cannot be written.
    bool Open();
    // Appends one finished line; false when it could not be written.
    bool Append(std::string_view line);

    const std::string& Path() const { return path_; }

private:
    void Rotate();
    std::string NumberedPath(int number) const;

    const std::string path_;
    const std::uint64_t maxFileBytes_;
    const int keptFiles_;
    std::mutex mutex_;
    platform::AppendFile file_;
};

}  // namespace orlo::core

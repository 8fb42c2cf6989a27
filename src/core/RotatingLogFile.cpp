#include "core/RotatingLogFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace orlo::core {

RotatingLogFile::RotatingLogFile(std::string path, std::uint64_t maxFileBytes, int keptFiles)
    : path_(std::move(path)), maxFileBytes_(maxFileBytes), keptFiles_(std::max(keptFiles, 1)) {}

bool RotatingLogFile::Open() {
    const std::lock_guard lock(mutex_);
    return file_.Open(path_);
}

bool RotatingLogFile::Append(std::string_view line) {
    const std::lock_guard lock(mutex_);
    // Another process may have rotated (or someone removed) the file since the last line.
    if (!file_.IsOpen() || !file_.IsStillAt(path_)) {
        if (!file_.Open(path_))
            return false;
    }
    const std::uint64_t size = file_.Size();
    if (size > 0 && size + line.size() > maxFileBytes_) {
        file_.Close();
        Rotate();
        if (!file_.Open(path_))
            return false;
    }
    return file_.Append(line);
}

std::string RotatingLogFile::NumberedPath(int number) const {
    return number == 0 ? path_ : path_ + "." + std::to_string(number);
}

void RotatingLogFile::Rotate() {
    // Failures are ignored: a file that cannot move is written on, or overwritten later.
    std::error_code ignored;
    std::filesystem::remove(NumberedPath(keptFiles_ - 1), ignored);
    for (int number = keptFiles_ - 2; number >= 0; --number)
        std::filesystem::rename(NumberedPath(number), NumberedPath(number + 1), ignored);
}

}  // namespace orlo::core

/*
 * Wraps a read-only descriptor stored in native_ and advises the system of sequential access; open
 * and read both retry when a signal interrupts them.
 */
#include "platform/SequentialFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace orlo::platform {

SequentialFile::~SequentialFile() {
    Close();
}

bool SequentialFile::Open(const std::string& path) {
    Close();
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return false;
    // Doubles the read-ahead window and drops behind-the-reader heuristics; advice only, so a
    // file system that ignores it reads as usual.
    ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
    native_ = descriptor;
    return true;
}

bool SequentialFile::IsOpen() const {
    return native_ >= 0;
}

// Resets native_ even when nothing was open, so Close can be called repeatedly, including by the
// destructor.
void SequentialFile::Close() {
    if (IsOpen())
        ::close(static_cast<int>(native_));
    native_ = -1;
}

std::optional<std::size_t> SequentialFile::Read(void* buffer, std::size_t size) {
    if (!IsOpen())
        return std::nullopt;
    for (;;) {
        const ssize_t count = ::read(static_cast<int>(native_), buffer, size);
        // A request for 0 bytes also returns 0, the same value as the end of the file.
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR)
            return std::nullopt;
    }
}

}  // namespace orlo::platform

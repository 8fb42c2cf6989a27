/*
 * POSIX AppendFile. O_APPEND makes the kernel place each write at the current end of the file, and
 * each record goes out in one write call. Device and inode numbers tell whether a path still names
 * the open descriptor.
 */
#include "platform/AppendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace orlo::platform {
namespace {

int Descriptor(std::intptr_t native) {
    return static_cast<int>(native);
}

}  // namespace

AppendFile::~AppendFile() {
    Close();
}

bool AppendFile::Open(const std::string& path) {
    Close();
    // Mode 0600 applies only when the file is created. O_CLOEXEC keeps the descriptor out of child
    // processes.
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (descriptor < 0)
        return false;
    native_ = descriptor;
    return true;
}

bool AppendFile::IsOpen() const {
    return native_ >= 0;
}

void AppendFile::Close() {
    if (IsOpen())
        ::close(Descriptor(native_));
    native_ = -1;
}

bool AppendFile::Append(std::string_view record) {
    if (!IsOpen())
        return false;
    // One write keeps the record whole; a short write (a full disk) leaves the rest out.
    for (;;) {
        const ssize_t written = ::write(Descriptor(native_), record.data(), record.size());
        if (written >= 0)
            return static_cast<std::size_t>(written) == record.size();
        // Only an interrupted call is retried. It wrote nothing, so repeating it cannot duplicate
        // data.
        if (errno != EINTR)
            return false;
    }
}

std::uint64_t AppendFile::Size() const {
    struct stat status {};
    if (!IsOpen() || ::fstat(Descriptor(native_), &status) != 0)
        return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

bool AppendFile::IsStillAt(const std::string& path) const {
    struct stat open {};
    struct stat named {};
    if (!IsOpen() || ::fstat(Descriptor(native_), &open) != 0 || ::stat(path.c_str(), &named) != 0)
        return false;
    // A rotated-away file keeps its inode while the path now leads to a new one, so the pair
    // differs.
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace orlo::platform

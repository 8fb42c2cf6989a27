/*
 * POSIX identity. One stat call follows symbolic links and supplies device, inode, size and the
 * nanosecond modification and status-change times. If stat fails, the result carries strerror's
 * text for errno.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

namespace orlo::platform {
namespace {

std::int64_t Nanoseconds(const timespec& time) {
    // Seconds are scaled to nanoseconds and the nanosecond part is added. For example, 1 s plus
    // 500'000'000 ns gives 1'500'000'000.
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

FileIdentityReading ReadFileIdentity(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return FileIdentityFailure{std::strerror(errno)};
    return FileIdentity{.device = static_cast<std::uint64_t>(status.st_dev),
                        .fileId = static_cast<std::uint64_t>(status.st_ino),
                        .size = static_cast<std::uint64_t>(status.st_size),
                        .modifiedNs = Nanoseconds(status.st_mtim),
                        .changedNs = Nanoseconds(status.st_ctim)};
}

}  // namespace orlo::platform

#include "platform/DirectoryAccess.h"

#include <sys/stat.h>
#include <unistd.h>

namespace orlo::platform {

bool IsWritableDirectory(const std::string& path) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    // Creating an entry needs write and search rights on the directory.
    return ::access(path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace orlo::platform

/*
 * Returns the target of the /proc/self/exe link. Any error, such as a missing /proc, gives an
 * empty path.
 */
#include "platform/ExecutablePath.h"

#include <filesystem>
#include <system_error>

namespace orlo::platform {

std::string ExecutablePath() {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return target.string();
}

}  // namespace orlo::platform

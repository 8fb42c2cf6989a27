#pragma once

#include <string>

namespace orlo::platform {

// True when `path` (file-API code page) is a directory in which the current user may create
// files. An administrator passes everywhere the system lets them write.
bool IsWritableDirectory(const std::string& path);

}  // namespace orlo::platform

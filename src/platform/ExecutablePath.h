#pragma once

#include <string>

namespace orlo::platform {

// Full path of the running executable in the file-API code page, or empty when the
// system cannot tell.
std::string ExecutablePath();

}  // namespace orlo::platform

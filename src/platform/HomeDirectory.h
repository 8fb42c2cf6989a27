#pragma once

#include <string>

namespace orlo::platform {

// The current user's home folder (file-API code page, no trailing separator), or empty when
// the system cannot tell. On POSIX $HOME when it is an absolute path, else the account's entry.
std::string HomeDirectory();

}  // namespace orlo::platform

#pragma once

#include <string>
#include <string_view>

// Paths in the file-API code page. Directory results end with the platform separator.
namespace orlo::core {

std::string GetExeDirectory();
std::string EnsureExeDirectory();
// The user configuration's folder, created when missing: "<exe dir>/userdata/" from the build
// tree, "$XDG_CONFIG_HOME/orlo-devtool/" when installed (see AppFolders.h).
std::string GetUserDataDirectory();

// Creates every directory along `path` that ends at a separator ("\" or "/"); a last
// component without a trailing separator is not created. Failures of single steps are
// ignored; false only when the path cannot be handled at all.
bool CreateDirectoryPath(std::u16string_view path);

}  // namespace orlo::core

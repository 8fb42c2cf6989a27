#pragma once

#include <string>
#include <string_view>

// Paths in the file-API code page. Directory results end with the platform separator.
namespace orlo::core {

std::string GetExeDirectory();
std::string EnsureExeDirectory();
std::string GetUserDataDirectory();  // "<exe dir>/userdata/", created when missing

// Creates every directory along `path` that ends at a separator ("\" or "/"); a last
// component without a trailing separator is not created. Failures of single steps are
// ignored; false only when the path cannot be handled at all.
bool CreateDirectoryPath(std::u16string_view path);

}  // namespace orlo::core

#pragma once

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

// What the engine learns about the file it uploads, measured the same way each time so that a
// later run can tell whether the file changed.
namespace CloudStorage::OSS {

// Last modification of `path` (trailing separators removed) as "Thu, 01 Jan 1970 00:00:00 GMT";
// the text of time 0 when the status cannot be read.
std::string FileModificationTimeText(const std::string& path);

// The file as a binary input stream of its own, or null when it cannot be opened. A directory
// counts as unopenable everywhere, as it does on Windows.
std::shared_ptr<std::iostream> OpenFileForReading(const std::string& path);

// Size of the file read in binary mode; 0 when it cannot be opened.
std::uint64_t MeasureFileSize(const std::string& path);

}  // namespace CloudStorage::OSS

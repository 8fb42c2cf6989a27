#pragma once

#include <optional>
#include <string>

// The checkpoint record on disk.
namespace CloudStorage::OSS {

// The whole file, or nothing when it cannot be opened.
std::optional<std::string> ReadRecordFile(const std::string& path);

// Replaces the file with `text` as a whole: written beside it and renamed over it, so a process
// killed mid-write leaves the old record or the new one, never half of one. False on failure.
bool WriteRecordFile(const std::string& path, const std::string& text);

// Removes the file; a missing file is not an error.
void DeleteRecordFile(const std::string& path);

}  // namespace CloudStorage::OSS

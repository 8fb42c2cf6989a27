#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace orlo::platform {

// What tells one version of a file from another without reading it: which file it is (device
// and inode, or volume and file index), its size, and when its contents and its status last
// changed. Any write to the file, a replacement by another file under the same name, or an
// attempt to hide a write by setting the modification time back (the change time still moves)
// gives a different identity.
//
// The times come from the file system's clock, which moves in steps (a few milliseconds on
// Linux, more on some file systems): a write within the same step as the reading of an identity
// can leave the same times. Where that matters, check the contents as well.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t fileId = 0;
    std::uint64_t size = 0;
    // Nanoseconds since 1970-01-01 UTC.
    std::int64_t modifiedNs = 0;
    // When the file's status (contents, name, rights) last changed; 0 where the system keeps
    // no such time.
    std::int64_t changedNs = 0;

    bool operator==(const FileIdentity&) const = default;
};

// Why the identity could not be read, in the system's words.
struct FileIdentityFailure {
    std::string reason;
};

using FileIdentityReading = std::variant<FileIdentity, FileIdentityFailure>;

// The identity of the file at `path` (file-API code page), following symbolic links. Never
// throws.
FileIdentityReading ReadFileIdentity(const std::string& path);

// Whether the file at `path` can be read and still has `identity`.
inline bool HasFileIdentity(const std::string& path, const FileIdentity& identity) {
    const FileIdentityReading reading = ReadFileIdentity(path);
    const auto* current = std::get_if<FileIdentity>(&reading);
    return current && *current == identity;
}

}  // namespace orlo::platform

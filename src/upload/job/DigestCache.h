#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileIdentity.h"
#include "upload/job/DigestCacheFile.h"

namespace orlo::upload {

// The digests of package files taken before, kept in one small file in the user's cache folder,
// so that an upload resumed in a later run need not read a large package again before it sends
// the missing parts.
//
// An entry serves a file only while every field of the file's identity is what it was when the
// digest was taken: another version of the file, or another file under its name, is read again
// and its entry replaced. The cache holds at most `capacity` files and drops the one used least
// recently. Its file is replaced as a whole, never written in part; a file that cannot be read,
// was cut short or changed counts as empty and is replaced by the next record.
//
// Thread-safety: calls are serialised across all instances in the process. Processes that share
// the file may lose each other's newest entries, which costs a reading, never a wrong digest.
class DigestCache {
public:
    static constexpr std::size_t kCapacity = 256;
    // The file system's clock moves in steps (a few milliseconds, more on some file systems): a
    // write in the same step as the last change before the digest would leave the identity as
    // it was. Files that changed this shortly before their reading began are not recorded.
    static constexpr std::chrono::milliseconds kSettleTime{100};

    explicit DigestCache(std::string filePath, std::size_t capacity = kCapacity);

    const std::string& FilePath() const { return filePath_; }

    // The entry of the file at `path` (absolute, normalised) when the file still has `identity`;
    // it becomes the most recently used.
    std::optional<DigestCacheEntry> Lookup(const std::string& path,
                                           const platform::FileIdentity& identity) const;
    // Keeps `entry` in place of any other of its path, unless the file changed within
    // `kSettleTime` before `readingStartedNs` (nanoseconds since 1970-01-01 UTC, the wall clock
    // when its identity was read): then the path's entry is only removed. False when nothing
    // was recorded.
    bool Record(DigestCacheEntry entry, std::int64_t readingStartedNs) const;
    // Removes the entry of `path`: the file turned out to differ from its digest. When the file
    // cannot be rewritten it is removed, so that the entry is never served again.
    void Forget(const std::string& path) const;

    // The entries, most recently used first; empty when the file is missing or unusable.
    std::vector<DigestCacheEntry> Entries() const;

private:
    bool Save(const std::vector<DigestCacheEntry>& entries) const;

    std::string filePath_;
    std::size_t capacity_;
};

// The digest cache file in the program's cache folder (see core/AppFolders.h).
std::string DigestCacheFileIn(const std::string& cacheFolder);

// Nanoseconds since 1970-01-01 UTC by the wall clock, the file systems' time scale.
std::int64_t WallClockNanoseconds();

}  // namespace orlo::upload

/*
 * Keeps file digests in one text file, most recently used first. The file is read whole and
 * rewritten whole under one process-wide mutex on each lookup, record and forget, so nothing but
 * the path and capacity lives between calls. Lookup returns an entry only while the file's
 * identity still matches, and moves it to the front. Record puts a new entry in front and trims to
 * capacity, but refuses readings of a file changed too close to their start. A missing, oversized,
 * unreadable or unparsable file reads as empty.
 */
#include "upload/job/DigestCache.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include "core/AppFolders.h"
#include "platform/PrivateFile.h"

namespace orlo::upload {
namespace {

constexpr char kFileName[] = "PackageDigests.txt";
// Far above what the capacity needs; a larger file is no cache of ours.
constexpr std::uintmax_t kLargestFile = 16 * 1024 * 1024;

// One mutex for every DigestCache in the process, since several may name the same file.
std::mutex& CacheMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<DigestCacheEntry> Load(const std::string& filePath) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(filePath, error);
    if (error || size > kLargestFile)
        return {};
    std::ifstream file(filePath, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // A stream that failed to open is not at end of file, so it yields an empty list rather than
    // parsing nothing.
    if (!file && !file.eof())
        return {};
    return ParseDigestCache(text).value_or(std::vector<DigestCacheEntry>{});
}

std::vector<DigestCacheEntry>::iterator FindPath(std::vector<DigestCacheEntry>& entries,
                                                 const std::string& path) {
    return std::find_if(entries.begin(), entries.end(),
                        [&path](const DigestCacheEntry& entry) { return entry.path == path; });
}

}  // namespace

DigestCache::DigestCache(std::string filePath, std::size_t capacity)
    : filePath_(std::move(filePath)), capacity_(std::max<std::size_t>(capacity, 1)) {}

bool DigestCache::Save(const std::vector<DigestCacheEntry>& entries) const {
    const std::filesystem::path folder = std::filesystem::path(filePath_).parent_path();
    if (!folder.empty())
        core::EnsureAppFolder(folder.string());
    return platform::WritePrivateFile(filePath_, FormatDigestCache(entries));
}

std::optional<DigestCacheEntry> DigestCache::Lookup(const std::string& path,
                                                    const platform::FileIdentity& identity) const {
    const std::lock_guard lock(CacheMutex());
    std::vector<DigestCacheEntry> entries = Load(filePath_);
    const auto found = FindPath(entries, path);
    if (found == entries.end() || found->identity != identity)
        return std::nullopt;
    DigestCacheEntry entry = *found;
    if (found != entries.begin()) {
        // Moves only the found entry to the front, e.g. [A, B, C] with C found becomes [C, A, B].
        std::rotate(entries.begin(), found, found + 1);
        Save(entries);  // the order only; a failure costs no more than a reading later
    }
    return entry;
}

bool DigestCache::Record(DigestCacheEntry entry, std::int64_t readingStartedNs) const {
    const std::int64_t settleNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(kSettleTime).count();
    const std::int64_t lastChange = std::max(entry.identity.modifiedNs, entry.identity.changedNs);
    // The entry is kept only if the last modification or status change is at least kSettleTime
    // before reading began; a later change may have happened during the reading, so the digest may
    // not match the file.
    if (lastChange > readingStartedNs - settleNs) {
        // Whatever was kept for the path is older than what was just read.
        Forget(entry.path);
        return false;
    }
    const std::lock_guard lock(CacheMutex());
    std::vector<DigestCacheEntry> entries = Load(filePath_);
    // Any older entry for the path is removed first, so each path appears once.
    if (const auto found = FindPath(entries, entry.path); found != entries.end())
        entries.erase(found);
    entries.insert(entries.begin(), std::move(entry));
    if (entries.size() > capacity_)
        entries.resize(capacity_);
    return Save(entries);
}

void DigestCache::Forget(const std::string& path) const {
    const std::lock_guard lock(CacheMutex());
    std::vector<DigestCacheEntry> entries = Load(filePath_);
    const auto found = FindPath(entries, path);
    if (found == entries.end())
        return;
    entries.erase(found);
    // If the shortened list cannot be written, the whole file is removed so that the stale entry
    // cannot be found again.
    if (!Save(entries)) {
        std::error_code ignored;
        std::filesystem::remove(filePath_, ignored);
    }
}

std::vector<DigestCacheEntry> DigestCache::Entries() const {
    const std::lock_guard lock(CacheMutex());
    return Load(filePath_);
}

std::string DigestCacheFileIn(const std::string& cacheFolder) {
    // Plain concatenation, so the folder must already end with a separator.
    return cacheFolder + kFileName;
}

std::int64_t WallClockNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace orlo::upload

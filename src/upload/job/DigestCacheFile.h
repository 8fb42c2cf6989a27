#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileIdentity.h"

namespace orlo::upload {

// What a digest cache remembers of one package file: its path, the version of the file whose
// digest was taken, and what that reading found.
struct DigestCacheEntry {
    // Absolute and normalised, as the preparation makes it (file-API code page).
    std::string path;
    platform::FileIdentity identity;
    // 32 upper-case hex digits.
    std::string md5;
    // CRC-64 of the same bytes, which the upload compares with the stored object's.
    std::uint64_t crc64 = 0;

    bool operator==(const DigestCacheEntry&) const = default;
};

// The text of a digest cache file, entries most recently used first:
//
//   orlo-devtool digest cache 1
//   <MD5> <CRC-64> <device> <file id> <size> <modified ns> <changed ns> <path>
//   ...
//   check <CRC-64 of every byte above>
//
// CRC-64s in 16 hex digits, the identity in decimal; the path runs to the end of the line, with
// "\" written "\\" and line breaks "\n" and "\r". The check line makes a file that was cut short,
// or had a byte changed, unreadable as a whole: a wrong MD5 taken from it would name and register
// the package wrongly.
std::string FormatDigestCache(const std::vector<DigestCacheEntry>& entries);

// The entries of a digest cache file's text; nothing when it is not such a text, whole and
// unchanged.
std::optional<std::vector<DigestCacheEntry>> ParseDigestCache(std::string_view text);

}  // namespace orlo::upload

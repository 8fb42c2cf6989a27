#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/FileIdentity.h"

namespace orlo::upload {

// What the package's digest was taken of: the file as it was then, and the CRC-64 of the bytes
// read. An upload stores exactly those bytes, or fails.
struct DigestedFile {
    platform::FileIdentity identity;
    std::uint64_t crc64 = 0;
    // The digest came from the digest cache: an earlier reading of this same version of the file.
    bool fromCache = false;
};

// The package being added: chosen by the user (file path, package name) for a game (game id and
// name), completed by the preparation of the upload (digest and size). Texts are 8-bit, paths in
// the file-API code page.
struct PendingPackage {
    std::int32_t gameId = 0;
    // MD5 of the file, 32 upper-case hex digits; empty until prepared.
    std::string digest;
    std::string filePath;
    std::string packageName;
    std::string gameName;
    // Whole MiB (file size / 1,048,576, rounded down).
    std::int64_t sizeMiB = 0;
    // Sent with the registration; no upload sets it.
    std::string torrentFileName;
    // Set with the digest.
    std::optional<DigestedFile> digestedFile;
};

}  // namespace orlo::upload

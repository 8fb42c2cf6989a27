/*
 * Validates a package file and fills in its digest, size and identity. The file is read only when
 * the digest cache holds no entry for its current identity. The identity is read before the digest
 * is taken and compared again after it, so a file that changes during the reading fails instead of
 * being kept with a digest of mixed bytes.
 */
#include "upload/job/PackagePreparation.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "upload/job/FileDigest.h"
#include "upload/job/JobFailureCodes.h"

namespace orlo::upload {
namespace {

constexpr std::uintmax_t kMiB = 1024 * 1024;

// Every validation failure is Interrupted with the code ValidateError, so the window offers to try
// again.
UploadFailure BadPackageFile(std::string message) {
    return {
        .index = FailureIndex::Interrupted, .code = "ValidateError", .message = std::move(message)};
}

std::string AbsoluteNormalPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // When no absolute path can be formed, the path is kept as given.
    return error ? path : absolute.lexically_normal().string();
}

}  // namespace

bool HasZipFileName(const std::string& path) {
    return path.ends_with(".zip");
}

UploadFailure PackageFileChanged(const std::string& path, const std::string& when) {
    return {.index = FailureIndex::Interrupted,
            .code = kPackageFileChangedCode,
            .message = "The package file " + path + " changed " + when + "."};
}

// Digest, size and digestedFile are cleared on entry, so a failure at any step leaves none of an
// earlier file's results in the package.
std::optional<UploadFailure> PreparePackage(PendingPackage& package, std::stop_token stop,
                                            const DigestCache* cache) {
    package.digest.clear();
    package.sizeMiB = 0;
    package.digestedFile.reset();
    if (package.filePath.empty())
        return BadPackageFile("The path of file to upload is empty.");
    package.filePath = AbsoluteNormalPath(package.filePath);
    const std::string& path = package.filePath;
    if (!HasZipFileName(path))
        return BadPackageFile("The package file " + path +
                              " is no zip file: its name must end in \".zip\".");

    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        return BadPackageFile("The package file " + path + " does not exist.");
    if (std::filesystem::is_directory(status))
        return BadPackageFile(path + " is a directory, not a package file.");
    if (!std::filesystem::is_regular_file(status))
        return BadPackageFile(path + " is not a regular file.");
    // Opening the file here gives a permission problem its own message, apart from the other
    // reading failures.
    if (!std::ifstream(path, std::ios::binary))
        return BadPackageFile("The package file " + path + " cannot be read (permission?).");

    // Taken before the identity is read; Record compares the file's change times with it and keeps
    // out a file that changed too shortly before.
    const std::int64_t readingStarted = WallClockNanoseconds();
    const platform::FileIdentityReading before = platform::ReadFileIdentity(path);
    if (const auto* failure = std::get_if<platform::FileIdentityFailure>(&before))
        return BadPackageFile("The package file " + path + " cannot be read: " + failure->reason);
    const platform::FileIdentity& identity = std::get<platform::FileIdentity>(before);
    if (identity.size == 0)
        return BadPackageFile("The package file " + path + " is empty.");

    if (cache) {
        // On a hit the function returns without reading the file, and fromCache marks that the
        // digest was not taken in this run. The size is in whole MiB, rounded down: 1572864 bytes
        // give 1.
        if (std::optional<DigestCacheEntry> cached = cache->Lookup(path, identity)) {
            package.digest = std::move(cached->md5);
            package.sizeMiB = static_cast<std::int64_t>(identity.size / kMiB);
            package.digestedFile =
                DigestedFile{.identity = identity, .crc64 = cached->crc64, .fromCache = true};
            return std::nullopt;
        }
    }

    const std::optional<FileFingerprint> fingerprint = ComputeFileFingerprint(path, stop);
    // Checked before the fingerprint, because a stop also leaves the fingerprint empty, and this
    // case must end as cancelled rather than as an unreadable file.
    if (stop.stop_requested()) {
        return UploadFailure{.index = FailureIndex::Cancelled,
                             .code = "ClientError:100002",
                             .message = "Disable all requests by upper."};
    }
    if (!fingerprint)
        return BadPackageFile("The package file " + path + " could not be read to the end.");
    // The identity is read again and compared as a whole, and the number of bytes read must also
    // equal the size recorded before the reading.
    if (!platform::HasFileIdentity(path, identity) || fingerprint->size != identity.size) {
        return PackageFileChanged(path, "while its digest was taken");
    }
    package.digest = fingerprint->md5;
    package.sizeMiB = static_cast<std::int64_t>(identity.size / kMiB);
    package.digestedFile = DigestedFile{.identity = identity, .crc64 = fingerprint->crc64};
    if (cache) {
        // Recorded only after the identity was confirmed, so the entry pairs the digest with the
        // identity the file had throughout the reading.
        cache->Record({.path = path,
                       .identity = identity,
                       .md5 = fingerprint->md5,
                       .crc64 = fingerprint->crc64},
                      readingStarted);
    }
    return std::nullopt;
}

}  // namespace orlo::upload

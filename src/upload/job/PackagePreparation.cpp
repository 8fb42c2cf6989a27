#include "upload/job/PackagePreparation.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "upload/job/FileDigest.h"

namespace orlo::upload {
namespace {

constexpr std::uintmax_t kMiB = 1024 * 1024;

UploadFailure BadPackageFile(std::string message) {
    return {
        .index = FailureIndex::Interrupted, .code = "ValidateError", .message = std::move(message)};
}

}  // namespace

std::optional<UploadFailure> PreparePackage(PendingPackage& package, std::stop_token stop) {
    package.digest.clear();
    package.sizeMiB = 0;
    const std::string& path = package.filePath;
    if (path.empty())
        return BadPackageFile("The path of file to upload is empty.");

    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        return BadPackageFile("The package file " + path + " does not exist.");
    if (std::filesystem::is_directory(status))
        return BadPackageFile(path + " is a directory, not a package file.");
    if (!std::filesystem::is_regular_file(status))
        return BadPackageFile(path + " is not a regular file.");
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return BadPackageFile("The size of " + path + " cannot be read.");
    if (size == 0)
        return BadPackageFile("The package file " + path + " is empty.");
    if (!std::ifstream(path, std::ios::binary))
        return BadPackageFile("The package file " + path + " cannot be read (permission?).");

    package.digest = ComputeFileDigest(path, stop);
    if (stop.stop_requested()) {
        package.digest.clear();
        return UploadFailure{.index = FailureIndex::Cancelled,
                             .code = "ClientError:100002",
                             .message = "Disable all requests by upper."};
    }
    if (package.digest.empty())
        return BadPackageFile("The package file " + path + " could not be read to the end.");
    package.sizeMiB = static_cast<std::int64_t>(size / kMiB);
    return std::nullopt;
}

}  // namespace orlo::upload

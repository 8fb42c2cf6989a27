/*
 * Derives a package's storage object key and its checkpoint directory from its game id, digest and
 * file path.
 */
#include "upload/job/UploadDestination.h"

#include <filesystem>

namespace orlo::upload {
namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

bool EndsWithSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

}  // namespace

std::string ObjectKeyFor(const PendingPackage& package) {
    const std::string id = std::to_string(package.gameId);
    const std::string& path = package.filePath;
    // Example: game 12, path D:\p.zip, digest ABC gives the key 12/app/12_ABC.zip. A path of four
    // characters or fewer is used whole.
    const std::string extension = path.size() > 4 ? path.substr(path.size() - 4) : path;
    return id + "/app/" + id + "_" + package.digest + extension;
}

std::string CheckpointDirectoryFor(const PendingPackage& package,
                                   const std::string& parentDirectory) {
    const std::string name = std::to_string(package.gameId) + "_" + package.digest + kSeparator;
    // With no parent, the name is appended straight to the file path: D:\p.zip becomes
    // D:\p.zip12_ABC\.
    if (parentDirectory.empty())
        return package.filePath + name;
    const std::string fileName = std::filesystem::path(package.filePath).filename().string();
    return parentDirectory +
           (EndsWithSeparator(parentDirectory) ? "" : std::string(1, kSeparator)) + fileName + name;
}

}  // namespace orlo::upload

#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "upload/job/DigestCache.h"
#include "upload/job/PendingPackage.h"
#include "upload/job/UploadJobObserver.h"

namespace orlo::upload {

// Checks the package file and fills the package's digest, size in MiB and what the digest was
// taken of; the file path becomes absolute and normalised, the one name of the file that its
// checkpoint record goes by. A file that is no zip file (by name), missing, not a regular file,
// empty or unreadable fails here with a message saying so, before anything is asked of any
// service: its digest would name the object wrongly. A file that changes while it is read fails
// with `kPackageFileChangedCode`. A stop ends it as cancelled.
//
// With a `cache`, the digest of a file whose identity is the one recorded there is taken from
// it without reading the file; any other file is read and its digest recorded.
std::optional<UploadFailure> PreparePackage(PendingPackage& package, std::stop_token stop = {},
                                            const DigestCache* cache = nullptr);

// Whether the name ends in ".zip", exactly and case-sensitively, as the add-package dialog
// demands. The object key ends in the path's last four characters, so nothing else may pass.
bool HasZipFileName(const std::string& path);

// The failure of an upload whose file is no longer the file whose digest was taken.
UploadFailure PackageFileChanged(const std::string& path, const std::string& when);

}  // namespace orlo::upload

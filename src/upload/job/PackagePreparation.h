#pragma once

#include <optional>
#include <stop_token>

#include "upload/job/PendingPackage.h"
#include "upload/job/UploadJobObserver.h"

namespace orlo::upload {

// Checks the package file and fills the package's digest and size in MiB. A file that is
// missing, not a regular file, empty or unreadable fails here with a message saying so, before
// anything is asked of any service: its digest would name the object wrongly. A stop ends it as
// cancelled.
std::optional<UploadFailure> PreparePackage(PendingPackage& package, std::stop_token stop = {});

}  // namespace orlo::upload

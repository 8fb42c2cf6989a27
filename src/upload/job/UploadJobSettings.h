#pragma once

#include <cstdint>
#include <string>

#include "core/AppFolders.h"
#include "oss/client/ClientSettings.h"
#include "upload/job/DigestCache.h"

namespace orlo::upload {

// How an upload job runs. The defaults are the product's: 1 MiB parts on 6 threads, the
// checkpoint directory beside the zip file, digests kept in the program's cache folder.
struct UploadJobSettings {
    std::uint64_t partSize = 1024 * 1024;
    std::uint32_t threadCount = 6;
    // Where checkpoint directories are made instead of beside the zip file; empty for beside.
    std::string checkpointParent;
    // The digest cache (see DigestCache.h) that spares a resume the reading of the whole file;
    // empty for none.
    std::string digestCacheFile = DigestCacheFileIn(core::GetAppFolders().cache);
    CloudStorage::OSS::ClientSettings clientSettings;
};

}  // namespace orlo::upload

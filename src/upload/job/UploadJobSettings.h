#pragma once

#include <cstdint>
#include <string>

#include "oss/client/ClientSettings.h"

namespace orlo::upload {

// How an upload job runs. The defaults are the product's: 1 MiB parts on 6 threads, the
// checkpoint directory beside the zip file.
struct UploadJobSettings {
    std::uint64_t partSize = 1024 * 1024;
    std::uint32_t threadCount = 6;
    // Where checkpoint directories are made instead of beside the zip file; empty for beside.
    std::string checkpointParent;
    CloudStorage::OSS::ClientSettings clientSettings;
};

}  // namespace orlo::upload

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace CloudStorage::OSS {

// What one run of an upload did, for logs, progress displays and benchmarks.
struct UploadStatistics {
    using Duration = std::chrono::steady_clock::duration;

    bool multipart = false;
    // A valid checkpoint record was found and its upload continued.
    bool resumed = false;
    std::string uploadId;
    std::uint64_t partSize = 0;
    std::size_t partCount = 0;
    // Parts the service already held when the run began.
    std::size_t partsAlreadyStored = 0;
    std::size_t partsSent = 0;
    std::size_t partsFailed = 0;
    // Record handling with InitiateMultipartUpload or ListParts; the parts; the completion.
    Duration initiating{};
    Duration transferring{};
    Duration completing{};
};

}  // namespace CloudStorage::OSS

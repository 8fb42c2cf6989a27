#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace orlo::service {

// Receives the downloaded fraction (0 while the size is unknown).
using DownloadProgress = std::function<void(float fraction)>;

// Bounds of one download, so that a silent or endless server cannot hold its caller.
struct DownloadLimits {
    std::chrono::milliseconds connectTimeout{2000};
    std::chrono::milliseconds transferTimeout{20000};
    std::int64_t maxBytes = 8 * 1024 * 1024;
};

// Fetches `url` into the file `path` (created or truncated), writing it only when the whole
// transfer succeeded. Only http and https are fetched (never a local file or another scheme);
// https is verified as the service transport does. A failure (an HTTP error status, a time-out,
// a body above the size cap, another scheme) is reported with one line on the standard error
// stream and leaves no file behind. Blocks the calling thread.
void DownloadToFile(const std::string& url, const std::string& path,
                    const DownloadProgress& progress = {}, const DownloadLimits& limits = {});

// True for an address whose scheme is http or https (in any case).
bool IsWebAddress(const std::string& url);

}  // namespace orlo::service

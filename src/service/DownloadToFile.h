#pragma once

#include <functional>
#include <string>

namespace orlo::service {

// Receives the downloaded fraction (0 while the size is unknown).
using DownloadProgress = std::function<void(float fraction)>;

// Fetches `url` into the file `path` (created or truncated), writing it only when the whole
// transfer succeeded. A failure (including an HTTP error status) is reported with one line on
// the standard error stream and leaves no file behind. Blocks the calling thread.
void DownloadToFile(const std::string& url, const std::string& path,
                    const DownloadProgress& progress = {});

}  // namespace orlo::service

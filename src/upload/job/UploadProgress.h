#pragma once

#include <cstdint>
#include <optional>

namespace orlo::upload {

// One step of the progress shown to the user.
struct UploadProgressReport {
    std::int32_t percentMille = 0;  // 0 to 1000
    std::int64_t transferredMiB = 0;
    std::int64_t transferredBytes = 0;
    std::int64_t totalBytes = 0;
};

// Per-mille of `transferred` over `total`, truncated, computed in single precision the way the
// window has always shown it. 0 for a total that is not positive.
std::int32_t PercentMille(std::int64_t transferred, std::int64_t total);

// The progress state of one upload attempt. It turns the engine's running totals into reports,
// one per change of the per-mille value (0 is never reported: the display starts there). Not
// thread-safe: the engine's calls never overlap.
class UploadProgress {
public:
    std::optional<UploadProgressReport> Update(std::int64_t transferred, std::int64_t total);

    std::int32_t LastPercentMille() const { return lastPercentMille_; }
    std::int64_t TotalBytes() const { return totalBytes_; }
    std::int64_t TransferredMiB() const { return transferredMiB_; }

private:
    std::int32_t lastPercentMille_ = 0;
    std::int64_t totalBytes_ = 0;
    std::int64_t transferredMiB_ = 0;
};

}  // namespace orlo::upload

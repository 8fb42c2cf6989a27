/*
 * Turns running byte totals into per-mille values and reports only the changes.
 */
#include "upload/job/UploadProgress.h"

namespace orlo::upload {

namespace {
constexpr std::int64_t kMiB = 1024 * 1024;
}  // namespace

std::int32_t PercentMille(std::int64_t transferred, std::int64_t total) {
    // A single request does not always know its total; nothing sensible can be shown then.
    if (total <= 0)
        return 0;
    // Overshoot is clamped, so the value never exceeds 1000.
    if (transferred > total)
        transferred = total;
    // Example: 1,500,000 of 3,000,000 bytes gives 50.0 percent, so 500.
    const float percent = static_cast<float>(transferred) * 100.0f / static_cast<float>(total);
    return static_cast<std::int32_t>(percent * 10.0f);
}

std::optional<UploadProgressReport> UploadProgress::Update(std::int64_t transferred,
                                                           std::int64_t total) {
    if (total <= 0)
        return std::nullopt;
    if (transferred > total)
        transferred = total;
    // These are stored even when no report follows, so the accessors track every call.
    transferredMiB_ = transferred / kMiB;
    totalBytes_ = total;
    const std::int32_t percentMille = PercentMille(transferred, total);
    // lastPercentMille_ starts at 0, so the first report comes only once one per-mille is reached.
    if (percentMille == lastPercentMille_)
        return std::nullopt;
    lastPercentMille_ = percentMille;
    return UploadProgressReport{.percentMille = percentMille,
                                .transferredMiB = transferredMiB_,
                                .transferredBytes = transferred,
                                .totalBytes = total};
}

}  // namespace orlo::upload

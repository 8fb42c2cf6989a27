#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "upload/job/UploadJobObserver.h"

namespace orlo::cli {

// Shows an upload on standard error: on a terminal a bar with percent, MiB done/total, speed
// and time left, redrawn in place; otherwise a plain line every 5 % or 10 seconds. With
// `verbose`, one line per part and the phases of the upload at the end.
class UploadProgressPrinter final : public upload::UploadJobObserver {
public:
    UploadProgressPrinter(bool terminal, bool verbose);

    void OnPrepared(const upload::PendingPackage& package,
                    std::chrono::steady_clock::duration digestTime) override;
    void OnPreparingAgain() override;
    void OnJobStarted(const std::string& objectKey) override;
    void OnProgress(const upload::UploadProgressReport& report) override;
    void OnPartFinished(const CloudStorage::OSS::PartRecord& part, bool succeeded) override;
    void OnSucceeded(const upload::UploadSuccess& success) override;
    void OnFailed(const upload::UploadFailure& failure) override;

private:
    using Clock = std::chrono::steady_clock;

    void EndBar();
    void PrintPhases(const CloudStorage::OSS::UploadStatistics& statistics);

    const bool terminal_;
    const bool verbose_;
    std::mutex mutex_;
    Clock::duration digestTime_{};
    Clock::time_point lastLine_;
    // Bytes and time of this attempt's first report, from which its speed is measured.
    std::int64_t baselineBytes_ = -1;
    Clock::time_point baselineTime_;
    std::int32_t lastLinePercentMille_ = 0;
    bool barShown_ = false;
};

// "12.3 MiB/s", "1:02:03"-style helpers, exposed for tests.
std::string FormatDuration(double seconds);
// `bytes` in the unit that suits `scale`: "512 B", "1.5 KiB", "12.0 MiB", "2.3 GiB".
std::string FormatSize(std::int64_t bytes, std::int64_t scale);
std::string FormatProgressLine(const upload::UploadProgressReport& report, double bytesPerSecond,
                               bool bar);

}  // namespace orlo::cli

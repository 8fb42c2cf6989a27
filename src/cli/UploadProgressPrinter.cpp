/*
 * Turns upload job events into text on standard error. The free functions format a duration, a
 * size in a unit picked by a reference value, and one progress line. The printer calls
 * `FormatProgressLine` from `OnProgress` with a speed measured from the current attempt's first
 * report. One mutex guards the shared state, so reports from different threads do not interleave
 * their lines. `OnJobStarted` resets the speed baseline and line throttling, and every other
 * message first ends an in-place bar so it starts on a fresh line.
 */
#include "cli/UploadProgressPrinter.h"

#include <cmath>
#include <string>

namespace orlo::cli {
namespace {

// Characters in the bar; at 1000 per mille all of them are '#'.
constexpr int kBarWidth = 30;
// Below this a speed is mostly the timing of the reports.
constexpr double kShortestMeasure = 0.05;

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

}  // namespace

// Rounds to the nearest second and prints "m:ss" below an hour, "h:mm:ss" from 3600 up. For
// example 75.2 gives "1:15" and 3723.4 gives "1:02:03". A negative, NaN or infinite input gives
// "--:--".
std::string FormatDuration(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        return "--:--";
    // Adding 0.5 before truncating rounds half up; this is correct because negatives were refused
    // above.
    const auto whole = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}

// The unit is chosen by `scale`, not `bytes`, so several values can share one unit. Units are
// tried largest first, and the first one `scale` reaches wins: bytes 512 with scale 1024 gives
// "0.5 KiB". A scale below 1024 prints whole bytes.
std::string FormatSize(std::int64_t bytes, std::int64_t scale) {
    struct Unit {
        double size;
        const char* name;
    };
    static constexpr Unit kUnits[] = {
        {1024.0 * 1024.0 * 1024.0, "GiB"}, {1024.0 * 1024.0, "MiB"}, {1024.0, "KiB"}};
    char text[48];
    for (const Unit& unit : kUnits) {
        if (static_cast<double>(scale) >= unit.size) {
            std::snprintf(text, sizeof text, "%.1f %s", static_cast<double>(bytes) / unit.size,
                          unit.name);
            return text;
        }
    }
    std::snprintf(text, sizeof text, "%lld B", static_cast<long long>(bytes));
    return text;
}

std::string FormatProgressLine(const upload::UploadProgressReport& report, double bytesPerSecond,
                               bool bar) {
    std::string line;
    if (bar) {
        // Integer division truncates. For per mille values 0 to 1000, 500 fills 15 cells and 999
        // fills 29, so the bar is full only at completion.
        const int filled = report.percentMille * kBarWidth / 1000;
        line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
               std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] ";
    } else {
        line = "upload: ";
    }
    // Done and total in the total's unit: "0.5/1.0 KiB", "12.0/24.0 MiB".
    std::string total = FormatSize(report.totalBytes, report.totalBytes);
    // Done is printed in the total's unit and its unit word is cut at the space, which every
    // `FormatSize` result contains. For example "0.5 KiB" becomes "0.5", giving "0.5/1.0 KiB".
    std::string done = FormatSize(report.transferredBytes, report.totalBytes);
    done.erase(done.find(' '));
    // A speed of zero means not yet measurable, so both the speed and the time left show dashes.
    const bool known = bytesPerSecond > 0;
    const std::string speed = known ? FormatSize(static_cast<std::int64_t>(bytesPerSecond),
                                                 static_cast<std::int64_t>(bytesPerSecond)) +
                                          "/s"
                                    : "--/s";
    const double remaining = static_cast<double>(report.totalBytes - report.transferredBytes);
    const std::string eta = known ? FormatDuration(remaining / bytesPerSecond) : "--:--";
    char text[160];
    // Per mille to percent: 123 prints as " 12.3%", padded to five characters so the columns stay
    // put.
    std::snprintf(text, sizeof text, "%5.1f%%  %s/%s  %s  ETA %s",
                  static_cast<float>(report.percentMille) / 10.0f, done.c_str(), total.c_str(),
                  speed.c_str(), eta.c_str());
    return line + text;
}

UploadProgressPrinter::UploadProgressPrinter(bool terminal, bool verbose)
    : terminal_(terminal), verbose_(verbose) {}

void UploadProgressPrinter::OnPrepared(const upload::PendingPackage& package,
                                       Clock::duration digestTime) {
    const std::lock_guard lock(mutex_);
    // Kept for `PrintPhases`, which counts the digest as a phase of the upload.
    digestTime_ = digestTime;
    // A digest read from the cache took no measurable work, so no time is printed for it.
    if (package.digestedFile && package.digestedFile->fromCache) {
        std::fprintf(stderr, "package %s: MD5 %s, %lld MiB (digest from the cache)\n",
                     package.filePath.c_str(), package.digest.c_str(),
                     static_cast<long long>(package.sizeMiB));
        return;
    }
    std::fprintf(stderr, "package %s: MD5 %s, %lld MiB (digest %.2f s)\n", package.filePath.c_str(),
                 package.digest.c_str(), static_cast<long long>(package.sizeMiB),
                 Seconds(digestTime));
}

void UploadProgressPrinter::OnPreparingAgain() {
    const std::lock_guard lock(mutex_);
    EndBar();
    std::fprintf(stderr, "the package file changed since its digest was taken; reading it again\n");
}

void UploadProgressPrinter::OnJobStarted(const std::string& objectKey) {
    const std::lock_guard lock(mutex_);
    lastLine_ = Clock::now();
    // -1 tells `OnProgress` to take the next report as the baseline of this attempt.
    baselineBytes_ = -1;
    lastLinePercentMille_ = 0;
    std::fprintf(stderr, "uploading to %s\n", objectKey.c_str());
}

void UploadProgressPrinter::OnProgress(const upload::UploadProgressReport& report) {
    const std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    // Measured from this attempt's first report: bytes a resumed upload had already are no speed.
    if (baselineBytes_ < 0) {
        baselineBytes_ = report.transferredBytes;
        baselineTime_ = now;
    }
    const double elapsed = Seconds(now - baselineTime_);
    const std::int64_t moved = report.transferredBytes - baselineBytes_;
    // Before 0.05 s has passed, or before any byte has moved, the speed stays 0 and is shown as
    // unknown.
    const double speed =
        elapsed >= kShortestMeasure && moved > 0 ? static_cast<double>(moved) / elapsed : 0;
    if (terminal_) {
        // The carriage return redraws the bar over itself. No newline is written until `EndBar`.
        std::fprintf(stderr, "\r%s ", FormatProgressLine(report, speed, true).c_str());
        barShown_ = true;
    } else if (report.percentMille - lastLinePercentMille_ >= 50 || report.percentMille == 1000 ||
               now - lastLine_ >= std::chrono::seconds(10)) {
        std::fprintf(stderr, "%s\n", FormatProgressLine(report, speed, false).c_str());
        lastLine_ = now;
        lastLinePercentMille_ = report.percentMille;
    }
    std::fflush(stderr);
}

void UploadProgressPrinter::OnPartFinished(const CloudStorage::OSS::PartRecord& part,
                                           bool succeeded) {
    // `verbose_` is set at construction and never changes, so it is read before the lock is taken.
    if (!verbose_)
        return;
    const std::lock_guard lock(mutex_);
    // Ends the bar so the part line is not appended to it.
    EndBar();
    std::fprintf(stderr, "part %d %s (%lld bytes)\n", part.partNumber,
                 succeeded ? "sent" : "failed", static_cast<long long>(part.size));
}

void UploadProgressPrinter::OnSucceeded(const upload::UploadSuccess& success) {
    const std::lock_guard lock(mutex_);
    EndBar();
    const auto& statistics = success.statistics;
    std::fprintf(stderr, "uploaded: %zu parts, %zu already stored, %zu sent, CRC-64 %llu\n",
                 statistics.partCount, statistics.partsAlreadyStored, statistics.partsSent,
                 static_cast<unsigned long long>(success.crc64));
    if (verbose_)
        PrintPhases(statistics);
}

void UploadProgressPrinter::OnFailed(const upload::UploadFailure& failure) {
    const std::lock_guard lock(mutex_);
    EndBar();
    if (verbose_)
        PrintPhases(failure.statistics);
}

// Callers hold the mutex. This does nothing when no bar is on screen, as is always the case on
// non-terminal output.
void UploadProgressPrinter::EndBar() {
    if (barShown_) {
        std::fprintf(stderr, "\n");
        barShown_ = false;
    }
}

// Each phase's share is taken of the sum that includes the digest time from `OnPrepared`. For
// example, a digest of 1 s and parts of 3 s give 25 % and 75 %. A zero sum gives 0 % for every
// phase.
void UploadProgressPrinter::PrintPhases(const CloudStorage::OSS::UploadStatistics& statistics) {
    const double digest = Seconds(digestTime_);
    const double initiate = Seconds(statistics.initiating);
    const double parts = Seconds(statistics.transferring);
    const double complete = Seconds(statistics.completing);
    const double total = digest + initiate + parts + complete;
    const auto share = [total](double phase) { return total > 0 ? 100.0 * phase / total : 0.0; };
    std::fprintf(stderr,
                 "phases: digest %.3f s (%.1f%%), initiate %.3f s (%.1f%%), parts %.3f s "
                 "(%.1f%%), complete %.3f s (%.1f%%)\n",
                 digest, share(digest), initiate, share(initiate), parts, share(parts), complete,
                 share(complete));
    std::fprintf(
        stderr, "upload id %s: %zu parts of %llu bytes, %zu already stored, %zu sent, %zu failed\n",
        statistics.uploadId.c_str(), statistics.partCount,
        static_cast<unsigned long long>(statistics.partSize), statistics.partsAlreadyStored,
        statistics.partsSent, statistics.partsFailed);
}

}  // namespace orlo::cli

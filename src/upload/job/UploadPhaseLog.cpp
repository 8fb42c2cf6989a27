/*
 * Writes the diagnostics lines for each phase of a package upload under one tag, taking sizes from
 * the file on disk and rates from the phase durations. LogJobPhases takes the statistics from
 * whichever side of the result is set. It logs the multipart or single-request transfer, then the
 * completion or failure line. A file that cannot be sized is logged as 0 bytes.
 */
#include "upload/job/UploadPhaseLog.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/DiagnosticLog.h"

namespace orlo::upload {
namespace {

constexpr char kTag[] = "PackageUpload";

long long Milliseconds(PhaseDuration duration) {
    return static_cast<long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
}

unsigned long long FileBytes(const std::string& path) {
    std::error_code error;
    // The error_code overload never throws; a missing or unreadable file yields 0.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<unsigned long long>(size);
}

// "85.3 MiB/s", or "-" for a time too short to tell.
std::string Rate(unsigned long long bytes, PhaseDuration duration) {
    const double seconds = std::chrono::duration<double>(duration).count();
    // Under a millisecond the rate would be meaningless or infinite, so it prints as "-".
    if (seconds < 0.001)
        return "-";
    char text[32];
    // Example: 10,485,760 bytes in 2 s gives "5.0 MiB/s".
    std::snprintf(text, sizeof text, "%.1f MiB/s", static_cast<double>(bytes) / seconds / 1048576);
    return text;
}

void LogMultipartPhases(const CloudStorage::OSS::UploadStatistics& statistics,
                        unsigned long long fileBytes) {
    // A resumed upload reports the id it reuses and how many parts were already stored; a new
    // upload may have no id, which is printed as "-".
    if (statistics.resumed) {
        core::LogEvent(core::LogLevel::Info, kTag,
                       "initiate: resumed upload id %s, %zu of %zu parts already stored, part "
                       "size %llu, %lld ms",
                       statistics.uploadId.c_str(), statistics.partsAlreadyStored,
                       statistics.partCount, static_cast<unsigned long long>(statistics.partSize),
                       Milliseconds(statistics.initiating));
    } else {
        core::LogEvent(core::LogLevel::Info, kTag,
                       "initiate: new upload id %s, %zu parts, part size %llu, %lld ms",
                       statistics.uploadId.empty() ? "-" : statistics.uploadId.c_str(),
                       statistics.partCount, static_cast<unsigned long long>(statistics.partSize),
                       Milliseconds(statistics.initiating));
    }
    // partsSent × partSize overcounts when the last part is shorter, so it is capped at the file
    // size. Example: 3 parts of 1 MiB for a 2.5 MiB file give 2,621,440 bytes, not 3,145,728.
    const unsigned long long sentBytes =
        std::min<unsigned long long>(statistics.partsSent * statistics.partSize, fileBytes);
    // The level turns to Warn as soon as any part failed.
    core::LogEvent(statistics.partsFailed == 0 ? core::LogLevel::Info : core::LogLevel::Warn, kTag,
                   "parts: %zu sent, %zu failed, %zu already stored, of %zu; about %llu bytes "
                   "sent in %lld ms (%s)",
                   statistics.partsSent, statistics.partsFailed, statistics.partsAlreadyStored,
                   statistics.partCount, sentBytes, Milliseconds(statistics.transferring),
                   Rate(sentBytes, statistics.transferring).c_str());
}

}  // namespace

void LogDigestPhase(const PendingPackage& package, PhaseDuration duration, bool cacheUsed) {
    const unsigned long long bytes = FileBytes(package.filePath);
    // A cache hit read no file, so no rate is shown for it.
    const bool hit = package.digestedFile && package.digestedFile->fromCache;
    core::LogEvent(core::LogLevel::Info, kTag, "digest: %s, %llu bytes, MD5 %s, %s, %lld ms (%s)",
                   package.filePath.c_str(), bytes, package.digest.c_str(),
                   hit         ? "cache hit"
                   : cacheUsed ? "cache miss, file read"
                               : "no cache, file read",
                   Milliseconds(duration), hit ? "-" : Rate(bytes, duration).c_str());
}

void LogPreparationFailure(const PendingPackage& package, const UploadFailure& failure) {
    core::LogEvent(core::LogLevel::Warn, kTag, "digest: %s failed: %s: %s",
                   package.filePath.c_str(), failure.code.c_str(), failure.message.c_str());
}

// The file is sized again here, so the logged size is the one at job start.
void LogJobStart(const PendingPackage& package, const std::string& objectKey,
                 const UploadJobSettings& settings) {
    core::LogEvent(core::LogLevel::Info, kTag,
                   "upload: game %d, key %s, %llu bytes, part size %llu, %u threads",
                   static_cast<int>(package.gameId), objectKey.c_str(), FileBytes(package.filePath),
                   static_cast<unsigned long long>(settings.partSize),
                   static_cast<unsigned>(settings.threadCount));
}

void LogJobPhases(const PendingPackage& package, const UploadJobResult& result) {
    // Success and failure both carry statistics, so the phases are logged however the job ended.
    const CloudStorage::OSS::UploadStatistics& statistics =
        result ? result.GetResult().statistics : result.GetError().statistics;
    const unsigned long long fileBytes = FileBytes(package.filePath);
    // Multipart runs get initiate and parts lines, and a single-part run gets one put line. Any
    // other run logs only its end line.
    if (statistics.multipart) {
        LogMultipartPhases(statistics, fileBytes);
    } else if (statistics.partCount == 1) {
        core::LogEvent(core::LogLevel::Info, kTag, "put: one request, %llu bytes, %lld ms (%s)",
                       fileBytes, Milliseconds(statistics.transferring),
                       Rate(fileBytes, statistics.transferring).c_str());
    }
    if (result) {
        const UploadSuccess& success = result.GetResult();
        core::LogEvent(core::LogLevel::Info, kTag, "complete: %s, CRC-64 %llu, ETag %s, %lld ms",
                       success.objectKey.c_str(), static_cast<unsigned long long>(success.crc64),
                       success.eTag.c_str(), Milliseconds(statistics.completing));
        return;
    }
    const UploadFailure& failure = result.GetError();
    core::LogEvent(core::LogLevel::Warn, kTag, "upload failed: %s: %s (failure index %d)",
                   failure.code.c_str(), failure.message.c_str(), static_cast<int>(failure.index));
}

void LogRegistration(const PendingPackage& package, service::ResponseResult result,
                     PhaseDuration duration) {
    // Any result other than Succeeded or Rejected is logged as "no answer", at Warn level.
    const bool registered = result == service::ResponseResult::Succeeded;
    core::LogEvent(registered ? core::LogLevel::Info : core::LogLevel::Warn, kTag,
                   "registration: game %d, package \"%s\", MD5 %s, %lld MiB: %s, %lld ms",
                   static_cast<int>(package.gameId), package.packageName.c_str(),
                   package.digest.c_str(), static_cast<long long>(package.sizeMiB),
                   registered                                    ? "registered"
                   : result == service::ResponseResult::Rejected ? "refused"
                                                                 : "no answer",
                   Milliseconds(duration));
}

}  // namespace orlo::upload

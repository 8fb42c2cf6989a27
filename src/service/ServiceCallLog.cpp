/*
 * Formats one diagnostics-log line per platform-service call or plain download through
 * core::LogEvent, and does nothing while the diagnostics log is not running. Both writers pass the
 * address through AddressWithoutQuery first, so the log keeps the scheme, host and path but drops
 * the query, the fragment and any user information.
 */
#include "service/ServiceCallLog.h"

#include <chrono>

#include "core/DiagnosticLog.h"

namespace orlo::service {
namespace {

constexpr char kTag[] = "ClientRequest";
constexpr char kDownloadTag[] = "DownloadToFile";

// Scheme, host and path: a query or user information may carry what the log must not hold.
std::string AddressWithoutQuery(const std::string& url) {
    std::string address = url.substr(0, url.find_first_of("?#"));
    const std::size_t hostStart = address.find("://");
    const std::size_t at = address.find('@', hostStart == std::string::npos ? 0 : hostStart);
    const std::size_t pathStart =
        address.find('/', hostStart == std::string::npos ? 0 : hostStart + 3);
    // Only an '@' before the first '/' after "://" counts as user information, so one inside the
    // path stays. With no path at all, pathStart is npos and any '@' after the scheme is cut.
    if (hostStart != std::string::npos && at != std::string::npos && at < pathStart)
        address.erase(hostStart + 3, at + 1 - (hostStart + 3));
    return address;
}

const char* ResultName(ResponseResult result) {
    switch (result) {
        case ResponseResult::Succeeded:
            return "succeeded";
        case ResponseResult::Rejected:
            return "rejected";
        case ResponseResult::NoAnswer:
            break;
    }
    // Reached by NoAnswer and by any value outside the three named ones.
    return "no answer";
}

}  // namespace

void LogServiceCall(const std::string& url, const TransferReport& transfer,
                    std::optional<std::int32_t> resultCode, ResponseResult result) {
    if (!core::DiagnosticLogRunning())
        return;
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(transfer.duration).count();
    // Example line: "resultCode 0 (succeeded), 120 ms, 1 attempt, HTTP 200". A missing code prints
    // "none", and a non-empty transfer error is appended after a comma.
    const std::string code = resultCode ? std::to_string(*resultCode) : std::string("none");
    const std::string failure = transfer.error.empty() ? std::string() : ", " + transfer.error;
    core::LogEvent(
        result == ResponseResult::Succeeded ? core::LogLevel::Info : core::LogLevel::Warn, kTag,
        "POST %s: resultCode %s (%s), %lld ms, %d attempt%s, HTTP %ld%s",
        AddressWithoutQuery(url).c_str(), code.c_str(), ResultName(result),
        static_cast<long long>(milliseconds), transfer.attempts, transfer.attempts == 1 ? "" : "s",
        transfer.httpStatus, failure.c_str());
}

void LogDownload(const std::string& url, std::size_t bytes,
                 std::chrono::steady_clock::duration duration, const std::string& error) {
    if (!core::DiagnosticLogRunning())
        return;
    const auto milliseconds = static_cast<long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
    // An empty error means the download finished; it is logged at Info with its byte count.
    // Otherwise the error text replaces the count, at Warn.
    if (error.empty()) {
        core::LogEvent(core::LogLevel::Info, kDownloadTag, "GET %s: %zu bytes, %lld ms",
                       AddressWithoutQuery(url).c_str(), bytes, milliseconds);
    } else {
        core::LogEvent(core::LogLevel::Warn, kDownloadTag, "GET %s: failed, %s, %lld ms",
                       AddressWithoutQuery(url).c_str(), error.c_str(), milliseconds);
    }
}

}  // namespace orlo::service

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "service/ClientRequest.h"

namespace orlo::service {

// Writes the diagnostics log's line for one call to the platform service: the address without
// its query, the answer's "resultCode" (or why there was none), the time taken, the attempts
// and the HTTP status. Never the request or the answer: both carry tokens and keys. A call
// that succeeded is logged at Info, a refused or unanswered one at Warn.
void LogServiceCall(const std::string& url, const TransferReport& transfer,
                    std::optional<std::int32_t> resultCode, ResponseResult result);

// The line for one plain download (a game icon): address without query, bytes or the failure,
// time taken.
void LogDownload(const std::string& url, std::size_t bytes,
                 std::chrono::steady_clock::duration duration, const std::string& error);

}  // namespace orlo::service

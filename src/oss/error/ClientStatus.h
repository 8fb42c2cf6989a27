#pragma once

#include <cstdint>

// Status codes the client makes itself, beside the HTTP statuses of the server.
namespace CloudStorage::OSS {

// The CRC-64 of the transferred bytes differs from the one the server reported.
inline constexpr std::int32_t kCrc64MismatchStatus = 100001;
// The client has been disabled (`DisableRequest`).
inline constexpr std::int32_t kRequestDisabledStatus = 100002;
// The request body ended before its "Content-Length": the file it streams from shrank.
inline constexpr std::int32_t kRequestBodyShortStatus = 100003;
// A caller's callback (progress handler, body stream factory, speed limiter) threw; the transfer
// was stopped.
inline constexpr std::int32_t kCallbackFailedStatus = 100004;
// A curl failure n is reported as this base + n.
inline constexpr std::int32_t kCurlFailureStatusBase = 200000;

constexpr std::int32_t CurlFailureStatus(int curlCode) {
    return kCurlFailureStatusBase + curlCode;
}

}  // namespace CloudStorage::OSS

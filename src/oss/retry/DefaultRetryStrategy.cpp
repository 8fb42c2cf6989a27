#include "oss/retry/DefaultRetryStrategy.h"

#include <algorithm>
#include <array>

#include "oss/error/ClientStatus.h"
#include "oss/error/TransportError.h"

namespace CloudStorage::OSS {
namespace {

// Connect failed, partial file, write error, timed out, got nothing, send error, receive error,
// and a resend on a fresh connection that could not rewind the body (the transport rewinds it
// before every attempt of its own): failures a fresh connection may well not repeat.
constexpr std::array<int, 8> kTransientCurlCodes = {7, 18, 23, 28, 52, 55, 56, 65};

}  // namespace

bool DefaultRetryStrategy::ShouldRetry(const TransportError& error, int retriesMade) const {
    if (retriesMade >= maxRetries_)
        return false;
    if (IsClockSkewError(error))
        return true;
    if (error.status >= 500 && error.status <= 598)
        return true;
    return std::any_of(kTransientCurlCodes.begin(), kTransientCurlCodes.end(),
                       [&](int curlCode) { return error.status == CurlFailureStatus(curlCode); });
}

std::int32_t DefaultRetryStrategy::DelayMs(const TransportError&, int retriesMade) const {
    return (std::int32_t{1} << std::clamp(retriesMade, 0, 20)) * scaleFactorMs_;
}

}  // namespace CloudStorage::OSS

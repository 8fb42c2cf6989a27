#pragma once

#include "oss/retry/RetryStrategy.h"

namespace CloudStorage::OSS {

// Retries server errors, clock skew and the transient curl failures up to three times, waiting
// 300, 600 and 1200 ms (the scale doubled per retry).
class DefaultRetryStrategy final : public RetryStrategy {
public:
    explicit DefaultRetryStrategy(std::int32_t scaleFactorMs = 300, int maxRetries = 3)
        : scaleFactorMs_(scaleFactorMs), maxRetries_(maxRetries) {}

    bool ShouldRetry(const TransportError& error, int retriesMade) const override;
    std::int32_t DelayMs(const TransportError& error, int retriesMade) const override;

private:
    std::int32_t scaleFactorMs_;
    int maxRetries_;
};

}  // namespace CloudStorage::OSS

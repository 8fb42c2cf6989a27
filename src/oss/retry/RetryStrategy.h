#pragma once

#include <cstdint>

namespace CloudStorage::OSS {

struct TransportError;

// Decides whether a failed attempt is tried again and how long to wait first. Implementations
// are shared by every thread of a client, so they must be stateless or thread-safe.
class RetryStrategy {
public:
    virtual ~RetryStrategy() = default;
    virtual bool ShouldRetry(const TransportError& error, int retriesMade) const = 0;
    virtual std::int32_t DelayMs(const TransportError& error, int retriesMade) const = 0;
};

}  // namespace CloudStorage::OSS

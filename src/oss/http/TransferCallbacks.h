#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>

namespace CloudStorage::OSS {

// Called for every chunk of body bytes moved: (bytes in this chunk, bytes so far, expected total
// or -1, the user data given with the handler). Runs on the transferring thread.
using ProgressHandler = std::function<void(std::size_t increment, std::int64_t transferred,
                                           std::int64_t total, void* userData)>;

// Yields the stream that receives a successful response body.
using BodyStreamFactory = std::function<std::shared_ptr<std::iostream>()>;

// A new empty in-memory stream.
BodyStreamFactory DefaultBodyStreamFactory();

// The current transfer rate limit in KiB/s; read before a transfer and at every progress call.
// Implementations must be thread-safe.
class SpeedLimiter {
public:
    virtual ~SpeedLimiter() = default;
    virtual std::int32_t RateKiBPerSecond() const = 0;
};

}  // namespace CloudStorage::OSS

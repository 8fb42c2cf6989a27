#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "oss/http/CurlHandle.h"

namespace CloudStorage::OSS {

// A bounded pool of curl easy handles. It grows on demand (2, 4, 8... new handles at a time,
// never beyond the maximum) and hands idle handles out last in, first out, so the most
// recently used connection is reused first. When all handles are busy, acquirers wait for a
// release. Thread-safe.
class HandlePool {
public:
    HandlePool(std::uint32_t maxSize, std::int32_t connectTimeoutMs, std::int32_t stallTimeoutMs,
               bool verifyTls);
    // Waits until every handle has come back, then cleans them all up.
    ~HandlePool();
    HandlePool(const HandlePool&) = delete;
    HandlePool& operator=(const HandlePool&) = delete;

    // Blocks until a handle is free; null only when curl cannot make any handle at all.
    CurlHandle Acquire();
    // Resets the handle to the pool's defaults and makes it available again.
    void Release(CurlHandle handle);

    std::uint32_t CreatedCount() const { return created_.load(); }
    std::size_t IdleCount() const;

private:
    void Grow();
    void ResetToDefaults(CURL* handle) const;

    const std::uint32_t maxSize_;
    const std::int32_t connectTimeoutMs_;
    const std::int32_t stallTimeoutMs_;
    const bool verifyTls_;

    mutable std::mutex idleMutex_;
    std::condition_variable handleReleased_;
    std::vector<CurlHandle> idle_;
    std::atomic<bool> shuttingDown_{false};
    std::atomic<std::uint32_t> created_{0};
    // Serialises growth so that two starving callers never create more than the maximum.
    std::mutex growthMutex_;
};

}  // namespace CloudStorage::OSS

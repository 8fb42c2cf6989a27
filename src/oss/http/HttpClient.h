#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "oss/http/HttpRequest.h"
#include "oss/http/HttpResponse.h"

namespace CloudStorage::OSS {

// Sends one request per call (never retries) and can be switched off for good from any thread.
// Thread-safe.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    // One attempt; transport failures come back as statuses, never as null or exceptions.
    virtual std::shared_ptr<HttpResponse> makeRequest(
        const std::shared_ptr<HttpRequest>& request) = 0;

    // Aborts transfers in flight, fails every later request and wakes `RetryWait`.
    void DisableRequest();
    bool IsEnabled() const { return !disabled_.load(); }

    // Sleeps `milliseconds` or until the client is disabled, whichever comes first.
    void RetryWait(std::int64_t milliseconds);

private:
    std::atomic<bool> disabled_{false};
    std::mutex waitMutex_;
    std::condition_variable waitCondition_;
};

}  // namespace CloudStorage::OSS

#include "oss/http/HttpClient.h"

#include <chrono>

namespace CloudStorage::OSS {

void HttpClient::DisableRequest() {
    {
        // Taking the lock orders the store before a waiter's predicate check, so none misses it.
        std::lock_guard lock(waitMutex_);
        disabled_.store(true);
    }
    waitCondition_.notify_all();
}

void HttpClient::RetryWait(std::int64_t milliseconds) {
    if (milliseconds <= 0)
        return;
    std::unique_lock lock(waitMutex_);
    waitCondition_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                            [this] { return disabled_.load(); });
}

}  // namespace CloudStorage::OSS

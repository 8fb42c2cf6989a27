/*
 * Keeps curl easy handles on an idle stack guarded by idleMutex_. Acquire pops the newest handle,
 * Release resets a handle and pushes it back, and Grow creates batches under growthMutex_ and adds
 * them to created_. handleReleased_ wakes waiters after both releases and growth. The destructor
 * sets shuttingDown_ and waits until idle_ holds as many handles as created_, so every handle
 * handed out must be released before the pool is destroyed.
 */
#include "oss/http/HandlePool.h"

#include <algorithm>

namespace CloudStorage::OSS {
namespace {

constexpr long kUploadBufferBytes = 512 * 1024;

}  // namespace

HandlePool::HandlePool(std::uint32_t maxSize, std::int32_t connectTimeoutMs,
                       std::int32_t stallTimeoutMs, bool verifyTls)
    : maxSize_(std::max<std::uint32_t>(maxSize, 1)),
      connectTimeoutMs_(connectTimeoutMs),
      stallTimeoutMs_(stallTimeoutMs),
      verifyTls_(verifyTls) {}

HandlePool::~HandlePool() {
    shuttingDown_.store(true);
    std::unique_lock lock(idleMutex_);
    handleReleased_.wait(lock, [this] { return idle_.size() >= created_.load(); });
    idle_.clear();
}

std::size_t HandlePool::IdleCount() const {
    std::lock_guard lock(idleMutex_);
    return idle_.size();
}

CurlHandle HandlePool::Acquire() {
    bool idleEmpty;
    {
        std::lock_guard lock(idleMutex_);
        idleEmpty = idle_.empty();
    }
    // The empty check can be stale by the time Grow runs. Grow re-reads created_ under
    // growthMutex_, so a needless call only returns early.
    if (idleEmpty)
        Grow();
    std::unique_lock lock(idleMutex_);
    // Without any handle, the wait below could never end.
    if (idle_.empty() && created_.load() == 0)
        return nullptr;  // curl makes no handles at all
    handleReleased_.wait(lock, [this] { return !idle_.empty(); });
    CurlHandle handle = std::move(idle_.back());
    idle_.pop_back();
    return handle;
}

void HandlePool::Release(CurlHandle handle) {
    if (!handle)
        return;
    // curl_easy_reset clears every option makeRequest set, including the callback data that
    // pointed at a finished stack frame. The handle's open connections stay, so they can be
    // reused.
    curl_easy_reset(handle.get());
    ResetToDefaults(handle.get());
    {
        std::lock_guard lock(idleMutex_);
        idle_.push_back(std::move(handle));
    }
    // The destructor waits for all handles, so wake everyone while shutting down.
    if (shuttingDown_.load()) {
        handleReleased_.notify_all();
    } else {
        handleReleased_.notify_one();
    }
}

void HandlePool::Grow() {
    std::lock_guard growthLock(growthMutex_);
    const std::uint32_t created = created_.load();
    if (created >= maxSize_)
        return;
    const std::uint32_t batch =
        std::min(maxSize_ - created, 2 * std::max<std::uint32_t>(created, 1));
    std::uint32_t made = 0;
    for (; made < batch; ++made) {
        CurlHandle handle(curl_easy_init());
        if (!handle)
            break;
        ResetToDefaults(handle.get());
        std::lock_guard lock(idleMutex_);
        idle_.push_back(std::move(handle));
    }
    // Counts only the handles actually made, so a curl_easy_init failure part-way leaves created_
    // equal to the handles that exist.
    created_.fetch_add(made);
    if (made > 0)
        handleReleased_.notify_all();
}

void HandlePool::ResetToDefaults(CURL* handle) const {
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(handle, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    // There is no total time limit, so a long transfer fails only by stalling.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, 0L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs_));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // A transfer below 1 byte per second for this many whole seconds is dropped. For example,
    // 15000 ms gives 15 s, and 1500 ms rounds down to 1 s.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallTimeoutMs_ / 1000));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, verifyTls_ ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, verifyTls_ ? 2L : 0L);
    // Parts are MiB long: larger pieces mean fewer read callbacks, CRC calls and send calls
    // per part than curl's 64 KiB default.
    curl_easy_setopt(handle, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferBytes);
}

}  // namespace CloudStorage::OSS

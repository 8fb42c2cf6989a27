/*
 * Runs one worker thread that takes queued paths in order and removes each with remove_all,
 * ignoring errors.
 */
#include "storage/DataReaper.h"

namespace orlo::devserver {

DataReaper::DataReaper() : thread_([this](std::stop_token stop) { Run(stop); }) {}

DataReaper::~DataReaper() {
    thread_.request_stop();
    thread_.join();
}

void DataReaper::Delete(std::filesystem::path path) {
    {
        std::lock_guard lock(mutex_);
        paths_.push_back(std::move(path));
    }
    pending_.notify_one();
}

void DataReaper::Run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Wakes on a queued path or on a stop request. After a stop, paths still queued are
        // deleted before the loop returns.
        pending_.wait(lock, stop, [this] { return !paths_.empty(); });
        if (paths_.empty())
            return;  // stopped with nothing left to do
        const std::filesystem::path path = std::move(paths_.front());
        paths_.pop_front();
        // Unlocked during the deletion, so Delete callers are not held up by it.
        lock.unlock();
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        lock.lock();
    }
}

}  // namespace orlo::devserver

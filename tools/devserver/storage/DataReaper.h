#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

namespace orlo::devserver {

// Deletes files and folders on a thread of its own, so that replacing a large object does not
// hold up the answer with the freeing of its old bytes. Thread-safe; the destructor finishes
// the deletions handed over so far.
class DataReaper {
public:
    DataReaper();
    ~DataReaper();
    DataReaper(const DataReaper&) = delete;
    DataReaper& operator=(const DataReaper&) = delete;

    // `path` must no longer be reachable by anyone else (moved aside by the caller).
    void Delete(std::filesystem::path path);

private:
    void Run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any pending_;
    std::deque<std::filesystem::path> paths_;
    std::jthread thread_;  // last: starts after, and stops before, the members it uses
};

}  // namespace orlo::devserver

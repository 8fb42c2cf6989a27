#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orlo::ui {

// Threads a window starts for one action each (a game switch, a deletion, a refresh) and does
// not wait for, except when it is destroyed: the destructor joins whatever still runs, so no
// worker outlives the collaborators it was given. Work reports back by posting to its window.
// Start may be called from any thread.
class WorkerThreads final {
public:
    WorkerThreads() = default;
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    void Start(std::function<void()> work);

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    // Joins the workers that have finished. Call with the lock held.
    void JoinFinished();

    std::mutex mutex_;
    std::vector<Worker> workers_;
};

}  // namespace orlo::ui

/*
 * Starts each piece of work on its own thread, which sets a shared flag when the work returns.
 * Each later Start joins and drops the flagged threads under the mutex, so the list does not grow.
 * The destructor joins the rest.
 */
#include "ui/WorkerThreads.h"

#include <algorithm>

namespace orlo::ui {

WorkerThreads::~WorkerThreads() {
    std::vector<Worker> running;
    {
        std::lock_guard lock(mutex_);
        // Swapped out under the lock and joined outside it, so a worker calling Start meanwhile
        // cannot block on the mutex while being joined.
        running.swap(workers_);
    }
    for (Worker& worker : running)
        worker.thread.join();
}

void WorkerThreads::Start(std::function<void()> work) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([work = std::move(work), finished] {
        work();
        finished->store(true);
    });
    std::lock_guard lock(mutex_);
    JoinFinished();
    workers_.push_back({std::move(thread), std::move(finished)});
}

void WorkerThreads::JoinFinished() {
    const auto done = std::partition(workers_.begin(), workers_.end(),
                                     [](const Worker& worker) { return !worker.finished->load(); });
    for (auto it = done; it != workers_.end(); ++it)
        it->thread.join();
    workers_.erase(done, workers_.end());
}

}  // namespace orlo::ui

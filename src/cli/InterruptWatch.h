#pragma once

#include <atomic>
#include <functional>
#include <mutex>

// Ctrl-C (and a termination request) for the command line: the first one runs the current
// cancel action on a thread of its own, so the action may take locks; a second one ends the
// process at once. One implementation per OS.
namespace orlo::cli {

class InterruptWatch {
public:
    // Install before any other thread starts: the signals are routed to the watch's thread.
    static InterruptWatch& Install();

    // What the next interrupt does; replaces the previous action. Empty: only remember it.
    void SetCancelAction(std::function<void()> action);
    bool Interrupted() const { return interrupted_.load(); }

    // Called by the OS-specific part on an interrupt.
    void OnInterrupt();

private:
    InterruptWatch() = default;
    void StartWatching();

    std::atomic<bool> interrupted_{false};
    std::mutex mutex_;
    std::function<void()> cancelAction_;
};

}  // namespace orlo::cli

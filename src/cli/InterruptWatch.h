#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "cli/ExitCode.h"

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
    // 130 after Ctrl-C, 143 after a termination request.
    ExitCode CancelExitCode() const { return exitCode_.load(); }
    // "cancelled" or "terminated".
    std::string CancelWord() const;

    // Called by the OS-specific part on an interrupt; `code` tells which kind it was.
    void OnInterrupt(ExitCode code = ExitCode::Cancelled);

private:
    InterruptWatch() = default;
    void StartWatching();

    std::atomic<bool> interrupted_{false};
    std::atomic<ExitCode> exitCode_{ExitCode::Cancelled};
    std::mutex mutex_;
    std::function<void()> cancelAction_;
};

}  // namespace orlo::cli

#include "cli/InterruptWatch.h"

#include <cstdio>
#include <cstdlib>

namespace orlo::cli {

InterruptWatch& InterruptWatch::Install() {
    // Never destroyed: the watching thread lives until the process ends.
    static InterruptWatch* const watch = [] {
        auto* created = new InterruptWatch();
        created->StartWatching();
        return created;
    }();
    return *watch;
}

void InterruptWatch::SetCancelAction(std::function<void()> action) {
    const std::lock_guard lock(mutex_);
    cancelAction_ = std::move(action);
}

std::string InterruptWatch::CancelWord() const {
    return CancelExitCode() == ExitCode::Terminated ? "terminated" : "cancelled";
}

void InterruptWatch::OnInterrupt(ExitCode code) {
    // Before the flag, so whoever sees the flag sees the code.
    exitCode_.store(code);
    if (interrupted_.exchange(true)) {
        std::fprintf(stderr, "\ninterrupted twice: stopping now\n");
        std::_Exit(ToInt(code));
    }
    std::fprintf(stderr, "\ncancelling (Ctrl-C again to stop at once)...\n");
    std::function<void()> action;
    {
        const std::lock_guard lock(mutex_);
        action = cancelAction_;
    }
    if (action)
        action();
}

}  // namespace orlo::cli

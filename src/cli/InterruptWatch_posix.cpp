#include <pthread.h>
#include <signal.h>

#include <thread>

#include "cli/InterruptWatch.h"

namespace orlo::cli {

// SIGINT and SIGTERM are blocked in every thread and taken by one thread with sigwait, so the
// cancel action runs as ordinary code, not in a signal handler.
void InterruptWatch::StartWatching() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([this, signals] {
        for (;;) {
            int received = 0;
            if (sigwait(&signals, &received) == 0)
                OnInterrupt(received == SIGTERM ? ExitCode::Terminated : ExitCode::Cancelled);
        }
    }).detach();
}

}  // namespace orlo::cli

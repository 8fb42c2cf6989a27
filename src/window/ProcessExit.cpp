/*
 * Ends the process at once unless a scoped override has replaced the exit. Overrides form a stack,
 * because each guard saves the previous handler and puts it back when it is destroyed.
 */
#include "window/ProcessExit.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace orlo::window {
namespace {

std::function<void()>& ExitOverride() {
    static std::function<void()> onExit;
    return onExit;
}

}  // namespace

void TerminateCurrentProcess() {
    if (const auto& onExit = ExitOverride()) {
        onExit();
        return;
    }
    // _Exit runs no atexit handlers and no static destructors, so all C stdio buffers are flushed
    // by hand first.
    std::fflush(nullptr);
    std::_Exit(0);
}

ScopedProcessExitOverride::ScopedProcessExitOverride(std::function<void()> onExit)
    : previous_(std::exchange(ExitOverride(), std::move(onExit))) {}

ScopedProcessExitOverride::~ScopedProcessExitOverride() {
    ExitOverride() = std::move(previous_);
}

}  // namespace orlo::window

#pragma once

#include <functional>

namespace orlo::window {

// Ends the process at once with exit code 0: no event loop unwinding, no destructors, nothing
// saved beyond what is already written. This is how the program ends from its UI.
void TerminateCurrentProcess();

// Replaces the exit with `onExit` for as long as the guard lives (tests that click a close
// button). Guards nest; UI thread only.
class ScopedProcessExitOverride final {
public:
    explicit ScopedProcessExitOverride(std::function<void()> onExit);
    ~ScopedProcessExitOverride();
    ScopedProcessExitOverride(const ScopedProcessExitOverride&) = delete;
    ScopedProcessExitOverride& operator=(const ScopedProcessExitOverride&) = delete;

private:
    std::function<void()> previous_;
};

}  // namespace orlo::window

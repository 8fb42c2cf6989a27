/*
 * Keeps a process-wide table of open windows behind one mutex. Register hands out handles counting
 * up from kNoWindow, and Unregister removes them. Lookups either return a handle or run a visitor
 * on the window while the lock is held.
 */
#include "window/LiveWindows.h"

#include <algorithm>

namespace orlo::window {

LiveWindows& LiveWindows::Instance() {
    // Function-local static: built on the first call, and its initialisation is thread-safe.
    static LiveWindows instance;
    return instance;
}

WindowHandle LiveWindows::Register(WindowImplBase* window, const QString& className) {
    std::lock_guard lock(mutex_);
    // Handles only grow and are not reused: after 1 and 2 are given out, closing 1 and opening
    // another window yields 3.
    const WindowHandle handle = ++lastHandle_;
    entries_.push_back({handle, window, className});
    return handle;
}

void LiveWindows::Unregister(WindowHandle handle) {
    // Both CloseWindow and the destructor unregister; the destructor's call comes with kNoWindow
    // and returns here without locking.
    if (handle == kNoWindow)
        return;
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [handle](const Entry& entry) { return entry.handle == handle; });
}

WindowHandle LiveWindows::FindByClassName(const QString& className) const {
    std::lock_guard lock(mutex_);
    const auto found = std::ranges::find_if(entries_, [&className](const Entry& entry) {
        // Names match without regard to case, and the earliest registered window wins when several
        // share a name.
        return entry.className.compare(className, Qt::CaseInsensitive) == 0;
    });
    return found == entries_.end() ? kNoWindow : found->handle;
}

bool LiveWindows::Visit(WindowHandle handle,
                        const std::function<void(WindowImplBase&)>& visit) const {
    std::lock_guard lock(mutex_);
    const auto found = std::ranges::find_if(
        entries_, [handle](const Entry& entry) { return entry.handle == handle; });
    if (found == entries_.end())
        return false;
    visit(*found->window);
    return true;
}

}  // namespace orlo::window

#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include <QString>

#include "window/WindowRegistry.h"

namespace orlo::window {

// The process's table of open windows. Internal to the layer: windows enter it when they are
// created and leave it when they close or are destroyed. Thread-safe; the lock is held while a
// visitor runs, so a visited window cannot be destroyed meanwhile (destruction waits for it).
class LiveWindows final {
public:
    static LiveWindows& Instance();

    WindowHandle Register(WindowImplBase* window, const QString& className);
    void Unregister(WindowHandle handle);

    WindowHandle FindByClassName(const QString& className) const;

    // Calls `visit` with the window under the lock; false (and no call) when it is not open.
    // `visit` must not re-enter the table.
    bool Visit(WindowHandle handle, const std::function<void(WindowImplBase&)>& visit) const;

private:
    struct Entry {
        WindowHandle handle;
        WindowImplBase* window;
        QString className;
    };

    LiveWindows() = default;

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;  // in creation order
    WindowHandle lastHandle_ = kNoWindow;
};

}  // namespace orlo::window

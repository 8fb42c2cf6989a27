#pragma once

#include <any>
#include <cstdint>

#include <QString>

#include "window/WindowMessage.h"

// Finding live windows and sending them messages. Everything here except WindowFromHandle is
// safe to call from any thread; delivery always happens on the UI thread.
namespace orlo::window {

class WindowImplBase;

// Names a window for as long as it is open. Never reused within a process, so a stale handle
// simply reaches nothing.
using WindowHandle = std::uint64_t;
inline constexpr WindowHandle kNoWindow = 0;

// The oldest open window whose class name matches (case-insensitively), or kNoWindow.
WindowHandle FindWindowByClassName(const QString& className);

// True while the window is open (created and not yet closed).
bool IsOpenWindow(WindowHandle window);

// Queues the message for the window's HandleMessage. Messages from one thread arrive in the
// order they were posted. A message for a window that is closed, or closes before the message
// is handled, is dropped; the result is false when it was dropped at once.
bool PostWindowMessage(WindowHandle window, MessageId id, std::uintptr_t wParam = 0,
                       std::intptr_t lParam = 0, std::any payload = {});

// Hands the message to the window's HandleMessage and waits for its result. From the UI thread
// the call is direct; from a worker it waits until the UI thread has handled it. 0 when the
// window is not open or closes first.
std::intptr_t SendWindowMessage(WindowHandle window, MessageId id, std::uintptr_t wParam = 0,
                                std::intptr_t lParam = 0, std::any payload = {});

// The window object behind an open handle, or null. UI thread only.
WindowImplBase* WindowFromHandle(WindowHandle window);

}  // namespace orlo::window

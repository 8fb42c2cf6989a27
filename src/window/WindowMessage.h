#pragma once

#include <any>
#include <cstdint>

// Messages delivered to a window's HandleMessage, numbered as on the window system the program
// was first written for, so that private messages keep their documented values.
namespace orlo::window {

using MessageId = std::uint32_t;

inline constexpr MessageId WM_CLOSE = 0x0010;
inline constexpr MessageId WM_SHOWWINDOW = 0x0018;
inline constexpr MessageId WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr MessageId WM_TIMER = 0x0113;
// First number free for a program's own messages.
inline constexpr MessageId WM_USER = 0x0400;

struct WindowMessage {
    MessageId id = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    // Data that travels with the message from a worker to the UI thread (for example a text to
    // show), so that the worker never touches a widget itself.
    std::any payload;
};

}  // namespace orlo::window

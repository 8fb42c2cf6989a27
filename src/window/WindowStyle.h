#pragma once

#include <cstdint>

// Creation styles as the windows pass them. On our layer every window is frameless and its skin
// draws caption and close button; the bits below are the ones that change behaviour.
namespace orlo::window {

using WindowStyle = std::uint32_t;

inline constexpr WindowStyle WS_POPUP = 0x80000000;
inline constexpr WindowStyle WS_VISIBLE = 0x10000000;  // shown as soon as it is created
inline constexpr WindowStyle WS_CLIPSIBLINGS = 0x04000000;
inline constexpr WindowStyle WS_CLIPCHILDREN = 0x02000000;
inline constexpr WindowStyle WS_CAPTION = 0x00C00000;
inline constexpr WindowStyle WS_SYSMENU = 0x00080000;
inline constexpr WindowStyle WS_THICKFRAME = 0x00040000;
inline constexpr WindowStyle WS_MINIMIZEBOX = 0x00020000;
inline constexpr WindowStyle WS_MAXIMIZEBOX = 0x00010000;
inline constexpr WindowStyle WS_OVERLAPPEDWINDOW =
    WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

inline constexpr WindowStyle WS_EX_TOOLWINDOW = 0x00000080;  // no task bar entry
inline constexpr WindowStyle WS_EX_WINDOWEDGE = 0x00000100;

}  // namespace orlo::window

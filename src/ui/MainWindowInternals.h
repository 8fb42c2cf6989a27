#pragma once

// What the main window's translation units share: the results its workers post to it, and the
// style of the popups it owns. Included by MainWindow*.cpp only.

#include <cstdint>

#include "service/PackageInformation.h"
#include "ui/MainWindow.h"
#include "ui/WindowMessages.h"
#include "window/WindowStyle.h"

namespace orlo::ui {

// What a game switch worker hands to the UI thread.
struct CMainWindow::GameSwitchResult {
    std::uint64_t serial = 0;
    std::int32_t gameId = 0;
    service::PackageList packages;
};

// What the periodic refresh worker hands to the UI thread.
struct CMainWindow::PackageStates {
    std::int32_t gameId = 0;
    service::PackageList packages;
};

namespace main_window {

// Results of the window's own workers, posted to itself.
inline constexpr MessageId WM_GAME_SWITCHED = WM_USER + 150;    // payload: GameSwitchResult
inline constexpr MessageId WM_GAME_ICON_READY = WM_USER + 151;  // wParam: game id; payload: path
inline constexpr MessageId WM_PACKAGE_STATES_READY = WM_USER + 152;  // payload: PackageStates
// wParam: game id; lParam: the ResponseResult of the refused deletion
inline constexpr MessageId WM_PACKAGE_DELETION_FAILED = WM_USER + 153;

// Owned popups are created hidden and shown by ShowModal once centred, so they do not flash at
// the default place first.
inline constexpr window::WindowStyle kOwnedPopupStyle =
    window::WS_POPUP | window::WS_CLIPSIBLINGS | window::WS_CLIPCHILDREN;

// A registration or a version creation the service refused.
inline constexpr char16_t kCreateFailedText[] = u"创建失败";

// A game id as the wParam of a posted message, sign kept.
inline std::uintptr_t GameIdParam(std::int32_t gameId) {
    return static_cast<std::uintptr_t>(static_cast<std::intptr_t>(gameId));
}

}  // namespace main_window
}  // namespace orlo::ui

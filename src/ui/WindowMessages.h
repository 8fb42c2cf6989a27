#pragma once

#include "window/WindowMessage.h"

// The program's private window messages. Senders find the receiving window by its class name
// at the moment of sending and post (the empty-field case of the sign-in is sent and waited for).
namespace orlo::ui {

using window::MessageId;
using window::WM_CLOSE;
using window::WM_NCLBUTTONDBLCLK;
using window::WM_SHOWWINDOW;
using window::WM_TIMER;
using window::WM_USER;

// sign-in worker -> login window
inline constexpr MessageId WM_SIGNIN_OK = WM_USER + 100;
inline constexpr MessageId WM_SIGNIN_REJECTED = WM_USER + 101;  // payload: the service's text
inline constexpr MessageId WM_SIGNIN_NO_ANSWER = WM_USER + 102;
inline constexpr MessageId WM_SIGNIN_EMPTY_FIELDS = WM_USER + 103;  // sent, not posted
// login window -> main window
inline constexpr MessageId WM_SIGNED_IN = WM_USER + 104;
// main window -> itself, at the end of its InitWindow
inline constexpr MessageId WM_SHOW_LOGIN = WM_USER + 105;
// select-game window -> main window; wParam: game id
inline constexpr MessageId WM_GAME_CHOSEN = WM_USER + 106;
// add-package dialog -> main window
inline constexpr MessageId WM_PACKAGE_CHOSEN = WM_USER + 108;
// upload job -> upload window
inline constexpr MessageId WM_UPLOAD_PROGRESS = WM_USER + 110;
// upload job -> upload window -> main window
inline constexpr MessageId WM_UPLOAD_DONE = WM_USER + 111;
// upload job -> upload window: digest and size are known (percent shows 0.0%); a job starts
// moving bytes (the digest notice goes). They carry what a worker would otherwise set on controls.
inline constexpr MessageId WM_UPLOAD_PREPARED = WM_USER + 112;
inline constexpr MessageId WM_UPLOAD_STARTED = WM_USER + 113;
// upload job -> upload window: the file changed since its digest, which is taken again (the
// digest notice shows again)
inline constexpr MessageId WM_UPLOAD_PREPARING_AGAIN = WM_USER + 114;
// main window -> itself
inline constexpr MessageId WM_GAME_LIST_FAILED = WM_USER + 116;
// add-version dialog -> main window; lParam: the dialog's version request
inline constexpr MessageId WM_VERSION_REQUESTED = WM_USER + 117;
// upload job -> upload window; wParam: failure index
inline constexpr MessageId WM_UPLOAD_FAILED = WM_USER + 119;
// main window -> login window: the workplace has its lists and shows; the login window, which
// kept its animation until then, hides
inline constexpr MessageId WM_WORKPLACE_READY = WM_USER + 120;

}  // namespace orlo::ui

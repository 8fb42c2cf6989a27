#pragma once

// Class names by which windows find each other (and that the main and login windows also carry
// as their titles).
namespace orlo::ui {

inline constexpr char16_t kMainWindowClassName[] = u"OrloDeveloperToolMainWnd";
inline constexpr char16_t kLoginWindowClassName[] = u"OrloDeveloperToolLoginWnd";
inline constexpr char16_t kMsgboxClassName[] = u"CommonMsgBox";

}  // namespace orlo::ui

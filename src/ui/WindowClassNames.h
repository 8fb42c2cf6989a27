#pragma once

// Class names by which windows find each other (and that the main and login windows also carry
// as their titles).
namespace orlo::ui {

inline constexpr char16_t kMainWindowClassName[] = u"OrloDeveloperToolMainWnd";
inline constexpr char16_t kLoginWindowClassName[] = u"OrloDeveloperToolLoginWnd";
inline constexpr char16_t kMsgboxClassName[] = u"CommonMsgBox";
inline constexpr char16_t kSelectGameWindowClassName[] = u"SelectGameWindow";
inline constexpr char16_t kAddPackageWindowClassName[] = u"AddPackageWindow";
inline constexpr char16_t kAddVersionWindowClassName[] = u"AddVersionWindow";
// While a window of this class exists an upload is running.
inline constexpr char16_t kUploadPackageWindowClassName[] = u"UploadPackageWindow";

}  // namespace orlo::ui

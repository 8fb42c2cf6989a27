#pragma once

// What the main window's translation units share: the results its workers post to it, and the
// style of the popups it owns. Included by MainWindow*.cpp only.

#include <cstdint>
#include <string>

#include "service/AppInformation.h"
#include "service/ClientRequest.h"
#include "service/PackageInformation.h"
#include "service/ServiceRefusal.h"
#include "service/VersionInformation.h"
#include "ui/MainWindow.h"
#include "ui/WindowMessages.h"
#include "window/WindowStyle.h"

namespace orlo::ui {

// The game list after sign-in and the first game's packages.
struct CMainWindow::WorkplaceLoad {
    service::ResponseResult gamesResult = service::ResponseResult::NoAnswer;
    service::AppList games;
    service::PackageList packages;
    PackageListFreshness::Serial fetch = 0;
};

// A game switch: the game's packages and icon, shown together.
struct CMainWindow::GameSwitchResult {
    std::uint64_t serial = 0;
    std::int32_t gameId = 0;
    service::PackageList packages;
    std::string iconPath;  // empty: the fallback image
};

// The periodic refresh of the build states.
struct CMainWindow::PackageStates {
    std::uint64_t shownGame = 0;
    service::PackageList packages;
    PackageListFreshness::Serial fetch = 0;
};

struct CMainWindow::VersionNumberResult {
    std::uint64_t shownGame = 0;
    std::int32_t branch = 0;
    service::ResponseResult result = service::ResponseResult::NoAnswer;
    std::string versionName;
};

// A version creation and the package list fetched after it.
struct CMainWindow::VersionCreationResult {
    std::uint64_t shownGame = 0;
    std::int32_t gameId = 0;
    std::int32_t branch = 0;
    service::ResponseResult result = service::ResponseResult::NoAnswer;
    service::ServiceRefusal refusal;
    service::VersionInformation created;
    service::PackageList packages;
    PackageListFreshness::Serial fetch = 0;
};

// A package registration after an upload and the package list fetched after it.
struct CMainWindow::RegistrationResult {
    std::uint64_t shownGame = 0;
    service::ResponseResult result = service::ResponseResult::NoAnswer;
    service::ServiceRefusal refusal;
    service::PackageList packages;
    PackageListFreshness::Serial fetch = 0;
};

// A package deletion; when it failed, the package list fetched after it.
struct CMainWindow::DeletionResult {
    std::uint64_t shownGame = 0;
    std::int32_t packageId = 0;
    service::ResponseResult result = service::ResponseResult::NoAnswer;
    service::ServiceRefusal refusal;
    service::PackageList packages;
    PackageListFreshness::Serial fetch = 0;
};

namespace main_window {

// Results of the window's own workers, posted to itself; each carries its result as payload.
inline constexpr MessageId WM_GAME_SWITCHED = WM_USER + 150;
inline constexpr MessageId WM_PACKAGE_STATES_READY = WM_USER + 152;
inline constexpr MessageId WM_PACKAGE_DELETION_ANSWERED = WM_USER + 153;
inline constexpr MessageId WM_WORKPLACE_LOADED = WM_USER + 154;
inline constexpr MessageId WM_VERSION_NUMBER_READY = WM_USER + 155;
inline constexpr MessageId WM_VERSION_CREATION_ANSWERED = WM_USER + 156;
inline constexpr MessageId WM_PACKAGE_REGISTRATION_ANSWERED = WM_USER + 157;
inline constexpr MessageId WM_VERSION_DELETION_ANSWERED = WM_USER + 158;

// Owned popups are created hidden and shown by ShowModal once centred, so they do not flash at
// the default place first.
inline constexpr window::WindowStyle kOwnedPopupStyle =
    window::WS_POPUP | window::WS_CLIPSIBLINGS | window::WS_CLIPCHILDREN;

// A registration or a version creation the service refused.
inline constexpr char16_t kCreateFailedText[] = u"创建失败";

// "创建失败", with the service's reason under it when it gave one.
std::u16string RefusalText(const char16_t* text, service::ResponseResult result,
                           const service::ServiceRefusal& refusal);

}  // namespace main_window
}  // namespace orlo::ui

// The main window's package side: the list of the current game's packages, its refreshes,
// deletion, and the registration of an uploaded package.
#include <QLabel>

#include "service/ServiceClient.h"
#include "ui/CommonMsgbox.h"
#include "ui/MainWindowInternals.h"
#include "ui/PackageListUI.h"
#include "ui/PackageRows.h"
#include "ui/UploadPackageWindow.h"
#include "ui/WindowClassNames.h"
#include "upload/job/PackageRegistration.h"
#include "window/ControlData.h"
#include "window/WindowRegistry.h"

namespace orlo::ui {

using namespace main_window;

namespace {

constexpr char16_t kDeletePackageQuestion[] = u"确定删除此程序包？| 删除后不可逆";
constexpr char16_t kPackageInUseText[] = u"已发布的版本引用了该包";

}  // namespace

void CMainWindow::RefreshPackages() {
    const std::int32_t gameId = CurrentGameId();
    service::PackageList packages;
    // On failure the list is simply empty or partial.
    serviceClient_.GetPackageList(gameId, Token(), packages);
    std::lock_guard lock(stateMutex_);
    packages_ = std::move(packages);
}

void CMainWindow::FillPackageList() {
    FillPackageRows(*packageList_, Packages());
}

void CMainWindow::StartStateRefresh() {
    // An upload in progress registers its package when it ends; until then leave the list be.
    if (window::FindWindowByClassName(QString::fromUtf16(kUploadPackageWindowClassName)) !=
        window::kNoWindow) {
        return;
    }
    workers_.Start(
        [&client = serviceClient_, window = Handle(), token = Token(), gameId = CurrentGameId()] {
            PackageStates states{gameId, {}};
            client.GetPackageList(gameId, token, states.packages);
            window::PostWindowMessage(window, WM_PACKAGE_STATES_READY, 0, 0, std::move(states));
        });
}

void CMainWindow::ApplyPackageStates(const PackageStates& states) {
    if (states.gameId != CurrentGameId())
        return;
    {
        std::lock_guard lock(stateMutex_);
        packages_ = states.packages;
    }
    ShowPackageStates(*packageList_, states.packages);
}

bool CMainWindow::IsHeldByVersion(std::int32_t packageId) const {
    const std::int32_t gameId = CurrentGameId();
    if (versionBranches_->UsesPackage(gameId, packageId))
        return true;
    for (const auto& game : serviceClient_.GameList()) {
        if (game->gameId == gameId)
            return !game->releasedVersions.empty() && game->releasedPackageId == packageId;
    }
    return false;
}

void CMainWindow::DeletePackage(QWidget* deleteButton) {
    if (ShowWarningMsgbox(kDeletePackageQuestion, this) != MsgboxResult::Ok)
        return;
    const int row = packageList_->IndexOf(window::GetUserData(deleteButton));
    if (row < 0)
        return;
    const auto* idLabel =
        packageList_->GetItemAt(row)->findChild<QLabel*>(QStringLiteral("ItemPackageIDLabel"));
    const std::int32_t packageId = idLabel ? idLabel->text().toInt() : 0;
    if (IsHeldByVersion(packageId)) {
        ShowErrorMsgbox(kPackageInUseText, u"", this);
        return;
    }
    packageList_->RemoveAt(row);
    workers_.Start([&client = serviceClient_, window = Handle(), token = Token(),
                    gameId = CurrentGameId(), packageId] {
        const service::ResponseResult result = client.DeletePackage(gameId, packageId, token);
        if (result != service::ResponseResult::Succeeded) {
            window::PostWindowMessage(window, WM_PACKAGE_DELETION_FAILED, GameIdParam(gameId),
                                      static_cast<std::intptr_t>(result));
        }
    });
}

void CMainWindow::OnPackageDeletionFailed(std::int32_t gameId, service::ResponseResult result) {
    if (gameId != CurrentGameId())
        return;
    if (result == service::ResponseResult::Rejected)
        ShowErrorMsgbox(kPackageInUseText, u"", this);
    // The row went before the service answered; show the list as it really is.
    RefreshPackages();
    FillPackageList();
}

void CMainWindow::RegisterUploadedPackage() {
    const upload::PendingPackage package = pendingPackage_.Get();
    const service::ResponseResult result =
        upload::RegisterUploadedPackage(serviceClient_, package, Token());
    if (result != service::ResponseResult::Succeeded)
        ShowWarningMsgbox(kCreateFailedText, this);
    RefreshPackages();
    FillPackageList();
}

void CMainWindow::OpenUploadWindow() {
    if (openUploadWindow_) {
        openUploadWindow_(this, pendingPackage_);
        return;
    }
    CUploadPackageWindow::RunModal(this, pendingPackage_, serviceClient_);
}

}  // namespace orlo::ui

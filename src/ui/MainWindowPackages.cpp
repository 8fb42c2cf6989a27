// The main window's package side: the list of the current game's packages, its refreshes,
// deletion, and the registration of an uploaded package.
#include <QPointer>

#include "core/DiagnosticLog.h"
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

constexpr char kLogTag[] = "MainWindow";
constexpr char16_t kDeletePackageQuestion[] = u"确定删除此程序包？| 删除后不可逆";
constexpr char16_t kPackageInUseText[] = u"已发布的版本引用了该包";
constexpr char16_t kDeleteFailedText[] = u"删除失败";

}  // namespace

void CMainWindow::ShowPackages(PackageListFreshness::Serial fetch, service::PackageList packages) {
    // An older list than the one shown, or packages deleted meanwhile, would bring back the past.
    if (!freshness_.Accept(fetch, packages))
        return;
    {
        std::lock_guard lock(stateMutex_);
        packages_ = packages;
    }
    FillPackageRows(*packageList_, packages);
    core::LogEvent(core::LogLevel::Info, kLogTag, "package list: game %d, %d rows",
                   static_cast<int>(CurrentGameId()), packageList_->GetCount());
}

void CMainWindow::StartStateRefresh() {
    // An upload in progress registers its package when it ends; until then leave the list be.
    if (window::FindWindowByClassName(QString::fromUtf16(kUploadPackageWindowClassName)) !=
        window::kNoWindow) {
        return;
    }
    PackageStates states{shownGame_, {}, freshness_.BeginFetch()};
    workers_.Start([&client = serviceClient_, window = Handle(), token = Token(),
                    gameId = CurrentGameId(), states = std::move(states)]() mutable {
        client.GetPackageList(gameId, token, states.packages);
        window::PostWindowMessage(window, WM_PACKAGE_STATES_READY, 0, 0, std::move(states));
    });
}

void CMainWindow::ApplyPackageStates(PackageStates& states) {
    if (states.shownGame != shownGame_ || !freshness_.Accept(states.fetch, states.packages))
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
    // The question waits in a nested loop, during which the rows may be rebuilt (a switch or a
    // refresh completes): note what is to be deleted now, and look it up again afterwards.
    const QString rowId = window::GetUserData(deleteButton);
    const std::uint64_t shownGame = shownGame_;
    if (ShowWarningMsgbox(kDeletePackageQuestion, this) != MsgboxResult::Ok)
        return;
    if (shownGame != shownGame_)
        return;  // the rows are another game's now
    const int row = packageList_->IndexOf(rowId);
    if (row < 0)
        return;  // gone meanwhile
    const QString idText = packageList_->GetItemText(row, u"ItemPackageIDLabel");
    const std::int32_t packageId = !idText.isEmpty() ? idText.toInt() : rowId.toInt();
    if (IsHeldByVersion(packageId)) {
        ShowErrorMsgbox(kPackageInUseText, u"", this);
        return;
    }
    packageList_->RemoveAt(row);
    freshness_.DeletionRequested(packageId);
    BeginWait(Wait::Deletion);
    DeletionResult result{shownGame_, packageId, {}, {}, {}, 0};
    workers_.Start([&client = serviceClient_, window = Handle(), token = Token(),
                    gameId = CurrentGameId(), result]() mutable {
        result.result = client.DeletePackage(gameId, result.packageId, token, result.refusal);
        // A refused deletion brings its row back: the list as the service has it.
        if (result.result != service::ResponseResult::Succeeded)
            client.GetPackageList(gameId, token, result.packages);
        window::PostWindowMessage(window, WM_PACKAGE_DELETION_ANSWERED, 0, 0, std::move(result));
    });
}

void CMainWindow::ApplyDeletion(DeletionResult& result) {
    EndWait(Wait::Deletion);
    const bool deleted = result.result == service::ResponseResult::Succeeded;
    if (result.shownGame == shownGame_) {
        freshness_.DeletionAnswered(result.packageId, deleted);
        if (!deleted)
            ShowPackages(freshness_.BeginFetch(), std::move(result.packages));
    }
    if (deleted)
        return;
    // The row is back before the box tells why.
    if (result.result == service::ResponseResult::Rejected &&
        result.refusal.code == service::kPackageInUseCode) {
        ShowErrorMsgbox(kPackageInUseText, u"", this);
    } else {
        ShowErrorMsgbox(RefusalText(kDeleteFailedText, result.result, result.refusal), u"", this);
    }
}

void CMainWindow::RegisterUploadedPackage(const window::WindowMessage& /*message*/) {
    // The pending package keeps the game the upload was started for (see MakeCurrent).
    const upload::PendingPackage package = pendingPackage_.Get();
    BeginWait(Wait::Registration);
    RegistrationResult result;
    result.shownGame = package.gameId == CurrentGameId() ? shownGame_ : 0;
    result.fetch = freshness_.BeginFetch();
    workers_.Start([&client = serviceClient_, window = Handle(), token = Token(), package,
                    result = std::move(result)]() mutable {
        result.result = upload::RegisterUploadedPackage(client, package, token, result.refusal);
        client.GetPackageList(package.gameId, token, result.packages);
        window::PostWindowMessage(window, WM_PACKAGE_REGISTRATION_ANSWERED, 0, 0,
                                  std::move(result));
    });
}

void CMainWindow::ApplyRegistration(RegistrationResult& result) {
    EndWait(Wait::Registration);
    // The list is refreshed whatever the answer, before a refusal is told.
    if (result.shownGame == shownGame_)
        ShowPackages(result.fetch, std::move(result.packages));
    if (result.result != service::ResponseResult::Succeeded)
        ShowWarningMsgbox(RefusalText(kCreateFailedText, result.result, result.refusal), this);
}

void CMainWindow::OpenUploadWindow() {
    uploading_ = true;
    const QPointer<CMainWindow> self(this);
    if (openUploadWindow_) {
        openUploadWindow_(this, pendingPackage_);
    } else {
        CUploadPackageWindow::RunModal(this, pendingPackage_, serviceClient_);
    }
    if (!self)
        return;
    uploading_ = false;
    // Games switched meanwhile: the next package is for the game shown now.
    const std::int32_t gameId = CurrentGameId();
    const std::string gameName = GameName(gameId);
    pendingPackage_.Update([&](upload::PendingPackage& package) {
        package.gameId = gameId;
        package.gameName = gameName;
    });
}

}  // namespace orlo::ui

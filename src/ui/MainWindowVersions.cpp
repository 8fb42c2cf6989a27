// The main window's version side: creating a version on the selected branch, deleting one, and
// what the release button says.
#include "core/ServiceAddresses.h"
#include "service/ServiceClient.h"
#include "ui/AddVersionWindow.h"
#include "ui/CommonMsgbox.h"
#include "ui/MainWindowInternals.h"
#include "ui/WindowClassNames.h"
#include "window/ControlData.h"
#include "window/Desktop.h"

namespace orlo::ui {

using namespace main_window;

namespace {

constexpr char16_t kVersionNameFailedText[] = u"请求版本号失败！";
constexpr char16_t kDeleteVersionQuestion[] = u"确定删除此版本？| 删除后不可逆";
constexpr char16_t kDeleteFailedText[] = u"删除失败";
// A version whose creation was confirmed after its answer was lost has no id we know.
constexpr char16_t kVersionIdUnknownText[] =
    u"无法删除此版本|它的创建结果在网络中断后才得到确认，编号未知；请在开发者平台网页上删除";
// The service offers no release operation: say where releasing is done instead of pretending.
constexpr char16_t kReleaseOnWebText[] = u"发布版本请在开发者平台网页上操作|是否打开开发者平台？";
constexpr char kDeveloperGuidePath[] = "/guide/index.html";

// A version deletion; when refused, the version is listed again.
struct VersionDeletionResult {
    std::uint64_t shownGame = 0;
    std::int32_t branch = 0;
    service::VersionInformation version;
    service::ResponseResult result = service::ResponseResult::NoAnswer;
};

}  // namespace

void CMainWindow::AddVersion() {
    const std::int32_t branch = versionBranches_->SelectedBranch();
    BeginWait(Wait::VersionNumber);
    workers_.Start([&client = serviceClient_, window = Handle(), gameId = CurrentGameId(),
                    result = VersionNumberResult{shownGame_, branch, {}, {}}]() mutable {
        result.result = client.GetVersionName(gameId, result.branch, result.versionName);
        window::PostWindowMessage(window, WM_VERSION_NUMBER_READY, 0, 0, std::move(result));
    });
}

void CMainWindow::OpenAddVersion(const VersionNumberResult& result) {
    EndWait(Wait::VersionNumber);
    // Another game is shown now: a dialog for it would carry the number of the other one.
    if (result.shownGame != shownGame_)
        return;
    if (result.result != service::ResponseResult::Succeeded) {
        ShowWarningMsgbox(kVersionNameFailedText, this);
        return;
    }
    CAddVersionWindow addVersion(result.branch, Packages(), result.versionName);
    if (!addVersion.Create(this, QString::fromUtf16(kAddPackageWindowClassName), kOwnedPopupStyle,
                           window::WS_EX_TOOLWINDOW)) {
        return;
    }
    addVersion.CenterWindow();
    addVersion.ShowModal();
}

void CMainWindow::CreateVersion(const VersionRequest& request) {
    BeginWait(Wait::VersionCreation);
    VersionCreationResult result;
    result.shownGame = shownGame_;
    result.gameId = CurrentGameId();
    result.branch = request.branch;
    result.fetch = freshness_.BeginFetch();
    workers_.Start([&client = serviceClient_, window = Handle(), token = Token(), request,
                    result = std::move(result)]() mutable {
        result.result =
            client.AddVersion(result.gameId, request.packageId, request.branch, request.description,
                              token, result.created, result.refusal);
        client.GetPackageList(result.gameId, token, result.packages);
        window::PostWindowMessage(window, WM_VERSION_CREATION_ANSWERED, 0, 0, std::move(result));
    });
}

void CMainWindow::ApplyVersionCreation(VersionCreationResult& result) {
    EndWait(Wait::VersionCreation);
    if (result.result == service::ResponseResult::Succeeded) {
        // The version belongs to the game it was created for, whichever is shown now.
        result.created.gameId = result.gameId;
        versionBranches_->Add(result.created, result.branch);
    }
    if (result.shownGame == shownGame_)
        ShowPackages(result.fetch, std::move(result.packages));
    // Without a word the user could only guess why no version appeared.
    if (result.result != service::ResponseResult::Succeeded)
        ShowWarningMsgbox(RefusalText(kCreateFailedText, result.result, result.refusal), this);
}

void CMainWindow::DeleteVersion(QWidget* deleteButton) {
    // Noted before the question: its nested loop may rebuild the lists.
    const std::optional<std::int32_t> branch = versionBranches_->BranchHolding(*deleteButton);
    const std::int32_t versionId = window::GetUserData(deleteButton).toInt();
    const std::uint64_t shownGame = shownGame_;
    if (!branch)
        return;
    if (versionId <= 0) {
        ShowWarningMsgbox(kVersionIdUnknownText, this);
        return;
    }
    if (ShowWarningMsgbox(kDeleteVersionQuestion, this) != MsgboxResult::Ok)
        return;
    if (shownGame != shownGame_)
        return;
    std::optional<service::VersionInformation> version = versionBranches_->Take(*branch, versionId);
    if (!version)
        return;
    BeginWait(Wait::Deletion);
    workers_.Start([&client = serviceClient_, window = Handle(), token = Token(),
                    result = VersionDeletionResult{shownGame, *branch, *version, {}}]() mutable {
        result.result = client.DeleteVersion(result.version.versionId, token);
        window::PostWindowMessage(window, WM_VERSION_DELETION_ANSWERED, 0, 0, std::move(result));
    });
}

void CMainWindow::OnVersionDeletionAnswered(const std::any& payload) {
    EndWait(Wait::Deletion);
    const auto* result = std::any_cast<VersionDeletionResult>(&payload);
    if (result == nullptr || result->result == service::ResponseResult::Succeeded)
        return;
    // The version is still there: list it again (under the game it belongs to), then say why.
    versionBranches_->Add(result->version, result->branch);
    ShowErrorMsgbox(RefusalText(kDeleteFailedText, result->result, {}), u"", this);
}

void CMainWindow::ReleaseVersion() {
    if (ShowWarningMsgbox(kReleaseOnWebText, this) == MsgboxResult::Ok)
        window::OpenWebPage(QString::fromStdString(core::WebPageUrl() + kDeveloperGuidePath));
}

}  // namespace orlo::ui

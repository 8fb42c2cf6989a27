// The main window's version side: creating a version on the selected branch, deleting one, and
// the release question.
#include "service/ServiceClient.h"
#include "ui/AddVersionWindow.h"
#include "ui/CommonMsgbox.h"
#include "ui/MainWindowInternals.h"
#include "ui/WindowClassNames.h"

namespace orlo::ui {

using namespace main_window;

namespace {

constexpr char16_t kVersionNameFailedText[] = u"请求版本号失败！";
constexpr char16_t kDeleteVersionQuestion[] = u"确定删除此版本？| 删除后不可逆";
constexpr char16_t kReleaseVersionQuestion[] = u"确定发布此版本？| 发布后玩家将收到此版本";

}  // namespace

void CMainWindow::AddVersion() {
    const std::int32_t branch = versionBranches_->SelectedBranch();
    std::string versionName;
    if (serviceClient_.GetVersionName(CurrentGameId(), branch, versionName) !=
        service::ResponseResult::Succeeded) {
        ShowWarningMsgbox(kVersionNameFailedText, this);
        return;
    }
    CAddVersionWindow addVersion(branch, Packages(), versionName);
    if (!addVersion.Create(this, QString::fromUtf16(kAddPackageWindowClassName), kOwnedPopupStyle,
                           window::WS_EX_TOOLWINDOW)) {
        return;
    }
    addVersion.CenterWindow();
    addVersion.ShowModal();
}

void CMainWindow::CreateVersion(const VersionRequest& request) {
    service::VersionInformation created;
    const service::ResponseResult result = serviceClient_.AddVersion(
        CurrentGameId(), request.packageId, request.branch, request.description, Token(), created);
    if (result == service::ResponseResult::Succeeded) {
        versionBranches_->Add(created, request.branch);
    } else {
        // Without a word the user could only guess why no version appeared.
        ShowWarningMsgbox(kCreateFailedText, this);
    }
    RefreshPackages();
    FillPackageList();
}

void CMainWindow::DeleteVersion(QWidget* deleteButton) {
    if (ShowWarningMsgbox(kDeleteVersionQuestion, this) != MsgboxResult::Ok)
        return;
    const std::optional<std::int32_t> versionId = versionBranches_->RemoveRowOf(*deleteButton);
    if (!versionId)
        return;
    workers_.Start([&client = serviceClient_, token = Token(), id = *versionId] {
        client.DeleteVersion(id, token);
    });
}

void CMainWindow::ReleaseVersion() {
    // The service offers no release operation yet: the question is all there is to it.
    ShowWarningMsgbox(kReleaseVersionQuestion, this);
}

}  // namespace orlo::ui

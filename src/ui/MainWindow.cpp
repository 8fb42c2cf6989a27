#include "ui/MainWindow.h"

#include <utility>

#include <QAbstractButton>
#include <QLabel>

#include "core/TextConversion.h"
#include "service/ServiceClient.h"
#include "ui/AddPackageWindow.h"
#include "ui/ClickNames.h"
#include "ui/CommonMsgbox.h"
#include "ui/ListHeaderAlignment.h"
#include "ui/LoginWindow.h"
#include "ui/MainWindowInternals.h"
#include "ui/PackageListUI.h"
#include "ui/WindowClassNames.h"
#include "window/ProcessExit.h"
#include "window/WindowStyle.h"

namespace orlo::ui {

using namespace main_window;

namespace {

constexpr char16_t kGameListFailedText[] = u"请求游戏列表失败，请稍候再试。";

// Each list with the column header above it.
constexpr std::pair<const char16_t*, const char16_t*> kListHeaders[] = {
    {u"AppPackageList", u"PackageListHeader"},
    {u"VersionReleaseList", u"ReleasePageHeader"},
    {u"VersionDeveloperList", u"DeveloperPageHeader"},
    {u"VersionQAList", u"QAPageHeader"},
};

}  // namespace

CMainWindow::CMainWindow(service::ServiceClient& serviceClient, core::UserConfig& userConfig,
                         std::string gameIconFolder, UploadWindowOpener openUploadWindow)
    : serviceClient_(serviceClient),
      userConfig_(userConfig),
      gameIconFolder_(std::move(gameIconFolder)),
      openUploadWindow_(std::move(openUploadWindow)) {}

CMainWindow::~CMainWindow() = default;

std::int32_t CMainWindow::CurrentGameId() const {
    std::lock_guard lock(stateMutex_);
    return currentGameId_;
}

service::PackageList CMainWindow::Packages() const {
    std::lock_guard lock(stateMutex_);
    return packages_;
}

QString CMainWindow::GetWindowClassName() const {
    return QString::fromUtf16(kMainWindowClassName);
}

QString CMainWindow::GetSkinFile() const {
    return QStringLiteral("MainWindow//MainWindow.xml");
}

QWidget* CMainWindow::CreateControl(const QString& className, QWidget* parent,
                                    const QString& /*name*/) {
    if (className.compare(u"PackageList", Qt::CaseInsensitive) == 0 ||
        className.compare(u"VersionList", Qt::CaseInsensitive) == 0) {
        return new CPackageListUI(this, parent);
    }
    return nullptr;
}

void CMainWindow::InitWindow() {
    tabs_.emplace(*this);
    header_.emplace(*this);
    versionBranches_.emplace(*this);
    signedInLabel_ = FindControl<QLabel>(QStringLiteral("SignedInLabel"));
    packageList_ = FindControl<CPackageListUI>(QStringLiteral("AppPackageList"));
    for (const auto& [list, header] : kListHeaders) {
        ListHeaderAlignment::Attach(FindControl(QString::fromUtf16(header)),
                                    FindControl<CPackageListUI>(QString::fromUtf16(list)));
    }

    addPackageWindow_ = std::make_unique<CAddPackageWindow>(pendingPackage_);
    addPackageWindow_->Create(this, QString::fromUtf16(kAddPackageWindowClassName),
                              kOwnedPopupStyle, window::WS_EX_TOOLWINDOW);
    window::PostWindowMessage(Handle(), WM_SHOW_LOGIN);
}

void CMainWindow::Notify(const window::Notification& notification) {
    if (notification.type == u"click") {
        OnClick(notification.sender);
    } else if (notification.type == u"selectchanged") {
        OnSelectChanged(notification.sender);
    }
    WindowImplBase::Notify(notification);
}

void CMainWindow::OnClick(QWidget* sender) {
    const window::Notification click{QStringLiteral("click"), sender};
    if (IsClickOn(click, u"CloseButton")) {
        window::TerminateCurrentProcess();
    } else if (IsClickOn(click, u"MinButton")) {
        showMinimized();
    } else if (IsClickOn(click, u"ChangeGameButton")) {
        ChangeGame();
    } else if (IsClickOn(click, u"AddPackageBtn")) {
        addPackageWindow_->CenterWindow();
        addPackageWindow_->ShowWindow(true, true);
    } else if (IsClickOn(click, u"AddVersionBtn")) {
        AddVersion();
    } else if (IsClickOn(click, u"ItemPackageDeleteBtn")) {
        DeletePackage(sender);
    } else if (IsClickOn(click, u"VersionListItemPackageDeBtn")) {
        DeleteVersion(sender);
    } else if (IsClickOn(click, u"VersionListItemReleaseBtn")) {
        ReleaseVersion();
    }
}

void CMainWindow::OnSelectChanged(QWidget* sender) {
    if (const auto* option = qobject_cast<QAbstractButton*>(sender))
        tabs_->Follow(*option);
}

std::intptr_t CMainWindow::HandleMessage(const window::WindowMessage& message) {
    switch (message.id) {
        case WM_NCLBUTTONDBLCLK:
            return 0;
        case WM_SHOW_LOGIN:
            ShowLogin();
            return 0;
        default:
            return WindowImplBase::HandleMessage(message);
    }
}

std::intptr_t CMainWindow::HandleCustomMessage(const window::WindowMessage& message,
                                               bool& handled) {
    handled = true;
    switch (message.id) {
        case WM_SHOWWINDOW:
            if (message.wParam == 1)
                ShowWindow(true, true);
            break;
        case WM_TIMER:
            if (message.wParam == kRefreshTimerId)
                StartStateRefresh();
            break;
        case WM_SIGNED_IN:
            SetTimer(kRefreshTimerId, kRefreshPeriodMs);
            BeginWork();
            break;
        case WM_GAME_CHOSEN:
            StartGameSwitch(static_cast<std::int32_t>(message.wParam));
            break;
        case WM_PACKAGE_CHOSEN:
            OpenUploadWindow();
            break;
        case WM_UPLOAD_DONE:
            RegisterUploadedPackage();
            break;
        case WM_GAME_LIST_FAILED:
            ShowWarningMsgbox(kGameListFailedText, this);
            window::TerminateCurrentProcess();
            break;
        case WM_VERSION_REQUESTED:
            if (const auto* request = std::any_cast<VersionRequest>(&message.payload))
                CreateVersion(*request);
            break;
        case WM_GAME_SWITCHED:
            if (const auto* result = std::any_cast<GameSwitchResult>(&message.payload))
                ApplyGameSwitch(*result);
            break;
        case WM_GAME_ICON_READY:
            if (const auto* path = std::any_cast<std::string>(&message.payload))
                ApplyGameIcon(static_cast<std::int32_t>(message.wParam), *path);
            break;
        case WM_PACKAGE_STATES_READY:
            if (const auto* states = std::any_cast<PackageStates>(&message.payload))
                ApplyPackageStates(*states);
            break;
        case WM_PACKAGE_DELETION_FAILED:
            OnPackageDeletionFailed(static_cast<std::int32_t>(message.wParam),
                                    static_cast<service::ResponseResult>(message.lParam));
            break;
        default:
            handled = false;
            break;
    }
    return 0;
}

std::intptr_t CMainWindow::OnClose(const window::WindowMessage& /*message*/, bool& handled) {
    // Nothing in the program closes this window; when the desktop does (its close command,
    // Alt+F4), end the process as the close button does rather than leave it running unseen.
    window::TerminateCurrentProcess();
    handled = false;
    return 0;
}

void CMainWindow::ShowLogin() {
    // The login window stays open (hidden) after a successful sign-in: the rest of the run is
    // dispatched by its modal loop, inside this call.
    // Shown by ShowModal once centred, so it does not appear first at the default place.
    CLoginWindow login(serviceClient_, userConfig_);
    if (!login.Create(nullptr, QString::fromUtf16(kLoginWindowClassName),
                      window::WS_OVERLAPPEDWINDOW, window::WS_EX_WINDOWEDGE)) {
        return;
    }
    login.CenterWindow();
    login.ShowModal();
}

std::string CMainWindow::Token() const {
    return serviceClient_.Session().userId;
}

void CMainWindow::BeginWork() {
    const service::DeveloperSession session = serviceClient_.Session();
    signedInLabel_->setText(
        QStringLiteral("已登录：%1")
            .arg(QString::fromStdU16String(core::Utf8ToWide(session.userName))));

    games_.clear();
    if (serviceClient_.GetGameList(session.userId, games_) != service::ResponseResult::Succeeded) {
        window::PostWindowMessage(Handle(), WM_GAME_LIST_FAILED);
        return;
    }
    // The icon waits until a game is chosen; the header keeps the skin's image meanwhile.
    if (!games_.empty())
        MakeCurrent(games_.front()->gameId, games_.front()->gameName);
    RefreshPackages();
    FillPackageList();
}

}  // namespace orlo::ui

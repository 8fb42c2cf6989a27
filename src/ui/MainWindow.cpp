/*
 * Runs the main window and everything after sign-in. InitWindow finds the controls, pairs each
 * list with its column header, creates the add-package popup and posts WM_SHOW_LOGIN, whose
 * handler runs the login window modally for the rest of the run. Server work such as the workplace
 * load runs in workers_ and posts its result back as a custom message with a payload.
 * HandleCustomMessage copies that payload and passes it to the matching Apply or Open method. Each
 * request marks a Wait in pending_, and ShowBusyState derives the buttons' enabled state, the busy
 * line and the cursor from what is still pending.
 */
#include "ui/MainWindow.h"

#include <utility>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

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
constexpr char16_t kNoAnswerText[] = u"无法连接服务器，请检查网络后重试。";

}  // namespace

// What the busy line says while the window waits.
const char16_t* CMainWindow::BusyText(Wait wait) {
    // One fixed text per Wait. The empty return after the switch is reached only by a value
    // outside the enumerators.
    switch (wait) {
        case Wait::Workplace:
            return u"正在加载游戏列表…";
        case Wait::GameSwitch:
            return u"正在切换游戏…";
        case Wait::VersionNumber:
            return u"正在获取版本号…";
        case Wait::VersionCreation:
            return u"正在创建版本…";
        case Wait::Registration:
            return u"正在登记程序包…";
        case Wait::Deletion:
            return u"正在删除…";
    }
    return u"";
}

namespace {

// Each list with the column header above it.
constexpr std::pair<const char16_t*, const char16_t*> kListHeaders[] = {
    {u"AppPackageList", u"PackageListHeader"},
    {u"VersionReleaseList", u"ReleasePageHeader"},
    {u"VersionDeveloperList", u"DeveloperPageHeader"},
    {u"VersionQAList", u"QAPageHeader"},
};

}  // namespace

namespace main_window {

// Joins the fixed text and a detail with '|'. For NoAnswer the detail is the general no-answer
// text, otherwise the service's message when it has one. For example, text "A" with message "B"
// gives "A|B", and with no message just "A".
std::u16string RefusalText(const char16_t* text, service::ResponseResult result,
                           const service::ServiceRefusal& refusal) {
    std::u16string shown = text;
    if (result == service::ResponseResult::NoAnswer) {
        shown += u"|";
        shown += kNoAnswerText;
    } else if (!refusal.message.empty()) {
        shown += u"|";
        shown += core::Utf8ToWide(refusal.message);
    }
    return shown;
}

}  // namespace main_window

CMainWindow::CMainWindow(service::ServiceClient& serviceClient, core::UserConfig& userConfig,
                         std::string gameIconFolder, UploadWindowOpener openUploadWindow)
    : serviceClient_(serviceClient),
      userConfig_(userConfig),
      gameIconFolder_(std::move(gameIconFolder)),
      openUploadWindow_(std::move(openUploadWindow)) {}

CMainWindow::~CMainWindow() = default;

// Both getters return a copy taken under stateMutex_.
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

// Both list class names of the skin become CPackageListUI with this window as owner; any other
// class name returns null.
QWidget* CMainWindow::CreateControl(const QString& className, QWidget* parent,
                                    const QString& /*name*/) {
    if (className.compare(u"PackageList", Qt::CaseInsensitive) == 0 ||
        className.compare(u"VersionList", Qt::CaseInsensitive) == 0) {
        return new CPackageListUI(this, parent);
    }
    return nullptr;
}

// tabs_, header_ and versionBranches_ are built from the window before its controls are looked up.
// ShowBusyState checks each control it uses for null.
void CMainWindow::InitWindow() {
    tabs_.emplace(*this);
    header_.emplace(*this);
    versionBranches_.emplace(*this);
    signedInLabel_ = FindControl<QLabel>(QStringLiteral("SignedInLabel"));
    packageList_ = FindControl<CPackageListUI>(QStringLiteral("AppPackageList"));
    busyIndicator_ = FindControl(QStringLiteral("BusyIndicator"));
    busyLabel_ = FindControl<QLabel>(QStringLiteral("BusyLabel"));
    changeGameButton_ = FindControl<QPushButton>(QStringLiteral("ChangeGameButton"));
    addPackageButton_ = FindControl<QPushButton>(QStringLiteral("AddPackageBtn"));
    addVersionButton_ = FindControl<QPushButton>(QStringLiteral("AddVersionBtn"));
    // Nothing is pending yet, so this hides the busy line, enables the buttons and clears the
    // cursor.
    ShowBusyState();
    for (const auto& [list, header] : kListHeaders) {
        ListHeaderAlignment::Attach(FindControl(QString::fromUtf16(header)),
                                    FindControl<CPackageListUI>(QString::fromUtf16(list)));
    }

    addPackageWindow_ = std::make_unique<CAddPackageWindow>(pendingPackage_);
    addPackageWindow_->Create(this, QString::fromUtf16(kAddPackageWindowClassName),
                              kOwnedPopupStyle, window::WS_EX_TOOLWINDOW);
    // Posted rather than called, so the login window runs from the message loop after InitWindow
    // has returned.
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
    // Rebuilt as a click notification so IsClickOn can match the sender by object name.
    const window::Notification click{QStringLiteral("click"), sender};
    if (IsClickOn(click, u"CloseButton")) {
        window::TerminateCurrentProcess();
    } else if (IsClickOn(click, u"MinButton")) {
        showMinimized();
    } else if (IsClickOn(click, u"ChangeGameButton")) {
        ChangeGame();
    } else if (IsClickOn(click, u"AddPackageBtn")) {
        // The popup is created once in InitWindow and centred again before every showing.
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
    // Only button senders reach the tabs; other selection changes stop here.
    if (const auto* option = qobject_cast<QAbstractButton*>(sender))
        tabs_->Follow(*option);
}

std::intptr_t CMainWindow::HandleMessage(const window::WindowMessage& message) {
    switch (message.id) {
        case WM_NCLBUTTONDBLCLK:
            // Dropped before the base class sees it, so a double click on the frame has no effect.
            return 0;
        case WM_SHOW_LOGIN:
            ShowLogin();
            // Returns only when the login window's modal loop ends.
            return 0;
        default:
            return WindowImplBase::HandleMessage(message);
    }
}

std::intptr_t CMainWindow::HandleCustomMessage(const window::WindowMessage& message,
                                               bool& handled) {
    handled = true;
    // Results are applied from a copy: a handler may wait in a nested loop meanwhile.
    std::any payload = message.payload;
    // A payload of another type than the case expects makes the any_cast yield null, and the
    // message is dropped.
    switch (message.id) {
        case WM_SHOWWINDOW:
            OnShowWindow(message.wParam);
            break;
        case WM_TIMER:
            if (message.wParam == kRefreshTimerId)
                StartStateRefresh();
            break;
        case WM_SIGNED_IN:
            // The refresh timer starts with the session, and each tick calls StartStateRefresh.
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
            RegisterUploadedPackage(message);
            break;
        case WM_GAME_LIST_FAILED:
            ShowWarningMsgbox(kGameListFailedText, this);
            // The process ends as soon as the warning call returns.
            window::TerminateCurrentProcess();
            break;
        case WM_VERSION_REQUESTED:
            if (const auto* request = std::any_cast<VersionRequest>(&payload))
                CreateVersion(*request);
            break;
        case WM_WORKPLACE_LOADED:
            if (auto* load = std::any_cast<WorkplaceLoad>(&payload))
                ApplyWorkplace(*load);
            break;
        case WM_GAME_SWITCHED:
            if (auto* result = std::any_cast<GameSwitchResult>(&payload))
                ApplyGameSwitch(*result);
            break;
        case WM_PACKAGE_STATES_READY:
            if (auto* states = std::any_cast<PackageStates>(&payload))
                ApplyPackageStates(*states);
            break;
        case WM_PACKAGE_DELETION_ANSWERED:
            if (auto* result = std::any_cast<DeletionResult>(&payload))
                ApplyDeletion(*result);
            break;
        case WM_VERSION_NUMBER_READY:
            if (const auto* result = std::any_cast<VersionNumberResult>(&payload))
                OpenAddVersion(*result);
            break;
        case WM_VERSION_CREATION_ANSWERED:
            if (auto* result = std::any_cast<VersionCreationResult>(&payload))
                ApplyVersionCreation(*result);
            break;
        case WM_VERSION_DELETION_ANSWERED:
            OnVersionDeletionAnswered(payload);
            break;
        case WM_PACKAGE_REGISTRATION_ANSWERED:
            if (auto* result = std::any_cast<RegistrationResult>(&payload))
                ApplyRegistration(*result);
            break;
        default:
            // Any id not listed is reported as not handled.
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
        // If the window cannot be created, no sign-in starts and the call returns.
        return;
    }
    login.CenterWindow();
    login.ShowModal();
}

std::string CMainWindow::Token() const {
    return serviceClient_.Session().userId;
}

void CMainWindow::BeginWork() {
    // A copy of the session, so the worker receives the token by value.
    const service::DeveloperSession session = serviceClient_.Session();
    signedInLabel_->setText(
        QStringLiteral("已登录：%1")
            .arg(QString::fromStdU16String(core::Utf8ToWide(session.userName))));

    BeginWait(Wait::Workplace);
    WorkplaceLoad load;
    load.fetch = freshness_.BeginFetch();
    // The worker captures the client by reference and the window handle, token and load by value.
    // It reports only by posting WM_WORKPLACE_LOADED, with the load moved into the payload.
    workers_.Start([&client = serviceClient_, window = Handle(), token = session.userId,
                    load = std::move(load)]() mutable {
        load.gamesResult = client.GetGameList(token, load.games);
        // The first game becomes current; with no game at all the list is that of game 0.
        if (load.gamesResult == service::ResponseResult::Succeeded) {
            client.GetPackageList(load.games.empty() ? 0 : load.games.front()->gameId, token,
                                  load.packages);
        }
        window::PostWindowMessage(window, WM_WORKPLACE_LOADED, 0, 0, std::move(load));
    });
}

// The Workplace wait ends first, so the busy line and buttons update whatever the result.
void CMainWindow::ApplyWorkplace(WorkplaceLoad& load) {
    EndWait(Wait::Workplace);
    // A failed game list is posted as WM_GAME_LIST_FAILED, which warns and ends the process.
    if (load.gamesResult != service::ResponseResult::Succeeded) {
        window::PostWindowMessage(Handle(), WM_GAME_LIST_FAILED);
        return;
    }
    games_ = std::move(load.games);
    // The icon waits until a game is chosen; the header keeps the skin's image meanwhile.
    if (!games_.empty())
        MakeCurrent(games_.front()->gameId, games_.front()->gameName);
    // Both change before ShowPackages receives the fetch taken in BeginWork.
    ++shownGame_;
    freshness_.Reset();
    ShowPackages(load.fetch, std::move(load.packages));
    // With no games, MakeCurrent is skipped, so the id is whatever was current before.
    versionBranches_->ShowGame(CurrentGameId());
    workplaceLoaded_ = true;
    // Honours a WM_SHOWWINDOW that arrived while the load was pending.
    if (showWhenLoaded_)
        ShowWindow(true, true);
    // The login window has kept its animation until now.
    const window::WindowHandle login =
        window::FindWindowByClassName(QString::fromUtf16(kLoginWindowClassName));
    // This message stops the login animation and hides the login window; without a login window
    // nothing is sent.
    if (login != window::kNoWindow)
        window::PostWindowMessage(login, WM_WORKPLACE_READY);
}

void CMainWindow::OnShowWindow(std::uintptr_t show) {
    // For example, a show request (wParam 1) right after WM_SIGNED_IN finds the Workplace wait
    // pending and only sets showWhenLoaded_. Once the load is applied, or when none is pending,
    // the window shows at once.
    if (show != 1)
        return;
    // Shown once it has its lists: a window without them would only show stale or empty state.
    if (!workplaceLoaded_ && pending_.Has(Wait::Workplace)) {
        showWhenLoaded_ = true;
        return;
    }
    ShowWindow(true, true);
}

void CMainWindow::BeginWait(Wait wait) {
    pending_.Begin(wait);
    ShowBusyState();
}

void CMainWindow::EndWait(Wait wait) {
    pending_.End(wait);
    ShowBusyState();
}

void CMainWindow::ShowBusyState() {
    // Changing the game and adding packages wait for the workplace load and the game switch.
    // Adding a version also waits for a version number or creation. Deletions and registrations
    // only show the busy line and cursor.
    const bool switching = pending_.Has(Wait::Workplace) || pending_.Has(Wait::GameSwitch);
    const bool versioning =
        pending_.Has(Wait::VersionNumber) || pending_.Has(Wait::VersionCreation);
    if (changeGameButton_)
        changeGameButton_->setEnabled(!switching);
    if (addPackageButton_)
        addPackageButton_->setEnabled(!switching);
    if (addVersionButton_)
        addVersionButton_->setEnabled(!switching && !versioning);
    if (busyIndicator_)
        busyIndicator_->setVisible(pending_.Any());
    if (busyLabel_) {
        busyLabel_->setVisible(pending_.Any());
        if (pending_.Any())
            busyLabel_->setText(QString::fromUtf16(BusyText(pending_.Latest())));
    }
    // The busy cursor stays while any wait is pending and goes once the last one ends.
    if (pending_.Any())
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

}  // namespace orlo::ui

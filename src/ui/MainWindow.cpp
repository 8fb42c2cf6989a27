#include "ui/MainWindow.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QAbstractButton>
#include <QLabel>
#include <QStackedWidget>
#include <QStyle>

#include "app/AppPaths.h"
#include "app/TextConversion.h"
#include "platform/window/ControlData.h"
#include "platform/window/ProcessExit.h"
#include "platform/window/SkinImage.h"
#include "platform/window/WindowStyle.h"
#include "service/GameIcon.h"
#include "service/ServiceClient.h"
#include "ui/AddPackageWindow.h"
#include "ui/AddVersionWindow.h"
#include "ui/ClickNames.h"
#include "ui/CommonMsgbox.h"
#include "ui/LoginWindow.h"
#include "ui/PackageDisplay.h"
#include "ui/PackageListUI.h"
#include "ui/SelectGameWindow.h"
#include "ui/UploadPackageWindow.h"
#include "ui/WindowClassNames.h"
#include "ui/WindowMessages.h"

namespace orlo::ui {

// What a game switch worker hands to the UI thread.
struct CMainWindow::GameSwitchResult {
    std::uint64_t serial = 0;
    std::int32_t gameId = 0;
    service::PackageList packages;
};

// What the periodic refresh worker hands to the UI thread.
struct CMainWindow::PackageStates {
    std::int32_t gameId = 0;
    service::PackageList packages;
};

namespace {

// Results of this window's own workers, posted to itself.
constexpr MessageId WM_GAME_SWITCHED = WM_USER + 150;         // payload: GameSwitchResult
constexpr MessageId WM_GAME_ICON_READY = WM_USER + 151;       // wParam: game id; payload: path
constexpr MessageId WM_PACKAGE_STATES_READY = WM_USER + 152;  // payload: PackageStates
// wParam: game id; lParam: the ResponseResult of the refused deletion
constexpr MessageId WM_PACKAGE_DELETION_FAILED = WM_USER + 153;

// Owned popups are created hidden and shown by ShowModal once centred, so they do not flash at
// the default place first.
constexpr platform::WindowStyle kOwnedPopupStyle =
    platform::WS_POPUP | platform::WS_CLIPSIBLINGS | platform::WS_CLIPCHILDREN;

constexpr char16_t kGameListFailedText[] = u"请求游戏列表失败，请稍候再试。";
constexpr char16_t kDeletePackageQuestion[] = u"确定删除此程序包？| 删除后不可逆";
constexpr char16_t kPackageInUseText[] = u"已发布的版本引用了该包";
constexpr char16_t kCreateFailedText[] = u"创建失败";
constexpr char16_t kVersionNameFailedText[] = u"请求版本号失败！";
constexpr char16_t kDeleteVersionQuestion[] = u"确定删除此版本？| 删除后不可逆";
constexpr char16_t kReleaseVersionQuestion[] = u"确定发布此版本？| 发布后玩家将收到此版本";
constexpr char16_t kFallbackGameIcon[] = u"file='MainWindow\\res\\game.png'";
constexpr char kToneProperty[] = "tone";

struct TabOption {
    const char16_t* option;
    QStackedWidget* tabs;
    int page;
};

QString Wide(const std::string& ansi) {
    return QString::fromStdU16String(app::AnsiToWide(ansi));
}

bool IsFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The icon file of the game, fetched from the service unless it is already there; empty when
// there is none.
std::string GameIconFile(const std::string& developerServiceUrl, std::int32_t gameId,
                         const std::string& iconFolder) {
    std::error_code error;
    std::filesystem::create_directories(iconFolder, error);
    const std::string iconPath =
        iconFolder + std::to_string(static_cast<std::uint32_t>(gameId)) + ".png";
    if (IsFile(iconPath))
        return iconPath;
    return service::FetchGameIcon(developerServiceUrl, gameId, iconFolder);
}

void Repolish(QWidget* control) {
    control->style()->unpolish(control);
    control->style()->polish(control);
}

}  // namespace

std::string DefaultGameIconFolder() {
    return app::GetExeDirectory() + "GameIcon/";
}

CMainWindow::CMainWindow(service::ServiceClient& serviceClient, app::UserConfig& userConfig,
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
    versionManagerAndDeveloperTabs_ =
        FindControl<QStackedWidget>(QStringLiteral("VersionManagerAndDeveloperTablayout"));
    versionManagerTabs_ = FindControl<QStackedWidget>(QStringLiteral("VersionManagerTablayout"));
    branchTabs_ = FindControl<QStackedWidget>(QStringLiteral("ReleaseDeveloperQATablayout"));
    gameNameLabel_ = FindControl<QLabel>(QStringLiteral("GlobalCurrentGameNameLabel"));
    gameIdLabel_ = FindControl<QLabel>(QStringLiteral("GlobalCurrentGameAppID"));
    gameIconLabel_ = FindControl<QLabel>(QStringLiteral("GlobalCurrentGameIconLabel"));
    signedInLabel_ = FindControl<QLabel>(QStringLiteral("SignedInLabel"));
    packageList_ = FindControl<CPackageListUI>(QStringLiteral("AppPackageList"));
    versionLists_ = {FindControl<CPackageListUI>(QStringLiteral("VersionReleaseList")),
                     FindControl<CPackageListUI>(QStringLiteral("VersionDeveloperList")),
                     FindControl<CPackageListUI>(QStringLiteral("VersionQAList"))};
    branchOptions_ = {FindControl<QAbstractButton>(QStringLiteral("ReleaseVersionOption")),
                      FindControl<QAbstractButton>(QStringLiteral("DeveloperVersionOption")),
                      FindControl<QAbstractButton>(QStringLiteral("QAVersionOption"))};

    addPackageWindow_ = std::make_unique<CAddPackageWindow>(pendingPackage_);
    addPackageWindow_->Create(this, QString::fromUtf16(kAddPackageWindowClassName),
                              kOwnedPopupStyle, platform::WS_EX_TOOLWINDOW);
    platform::PostWindowMessage(Handle(), WM_SHOW_LOGIN);
}

void CMainWindow::Notify(const platform::Notification& notification) {
    if (notification.type == u"click") {
        OnClick(notification.sender);
    } else if (notification.type == u"selectchanged") {
        OnSelectChanged(notification.sender);
    }
    WindowImplBase::Notify(notification);
}

void CMainWindow::OnClick(QWidget* sender) {
    const platform::Notification click{QStringLiteral("click"), sender};
    if (IsClickOn(click, u"CloseButton")) {
        platform::TerminateCurrentProcess();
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
    // Exclusive options report both the one that lost and the one that gained the selection.
    auto* option = qobject_cast<QAbstractButton*>(sender);
    if (option == nullptr || !option->isChecked())
        return;
    const TabOption options[] = {
        {u"VersionManager", versionManagerAndDeveloperTabs_, 0},
        {u"DeveloperManager", versionManagerAndDeveloperTabs_, 1},
        {u"AppFileManager", versionManagerTabs_, 0},
        {u"VersionList", versionManagerTabs_, 1},
        {u"ReleaseVersionOption", branchTabs_, 0},
        {u"DeveloperVersionOption", branchTabs_, 1},
        {u"QAVersionOption", branchTabs_, 2},
    };
    for (const TabOption& entry : options) {
        if (option->objectName().compare(QStringView(entry.option), Qt::CaseInsensitive) != 0)
            continue;
        if (entry.tabs != nullptr && entry.tabs->currentIndex() != entry.page)
            entry.tabs->setCurrentIndex(entry.page);
        return;
    }
}

std::intptr_t CMainWindow::HandleMessage(const platform::WindowMessage& message) {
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

std::intptr_t CMainWindow::HandleCustomMessage(const platform::WindowMessage& message,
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
            platform::TerminateCurrentProcess();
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
            if (static_cast<std::int32_t>(message.wParam) == CurrentGameId()) {
                if (message.lParam == static_cast<std::intptr_t>(service::ResponseResult::Rejected))
                    ShowErrorMsgbox(kPackageInUseText, u"", this);
                // The row went before the service answered; show the list as it really is.
                RefreshPackages();
                FillPackageList();
            }
            break;
        default:
            handled = false;
            break;
    }
    return 0;
}

std::intptr_t CMainWindow::OnClose(const platform::WindowMessage& /*message*/, bool& handled) {
    // Nothing in the program closes this window; when the desktop does (its close command,
    // Alt+F4), end the process as the close button does rather than leave it running unseen.
    platform::TerminateCurrentProcess();
    handled = false;
    return 0;
}

void CMainWindow::ShowLogin() {
    // The login window stays open (hidden) after a successful sign-in: the rest of the run is
    // dispatched by its modal loop, inside this call.
    // Shown by ShowModal once centred, so it does not appear first at the default place.
    CLoginWindow login(serviceClient_, userConfig_);
    if (!login.Create(nullptr, QString::fromUtf16(kLoginWindowClassName),
                      platform::WS_OVERLAPPEDWINDOW, platform::WS_EX_WINDOWEDGE)) {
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
    signedInLabel_->setText(QStringLiteral("已登录：%1")
                                .arg(QString::fromStdU16String(app::Utf8ToWide(session.userName))));

    games_.clear();
    if (serviceClient_.GetGameList(session.userId, games_) != service::ResponseResult::Succeeded) {
        platform::PostWindowMessage(Handle(), WM_GAME_LIST_FAILED);
        return;
    }
    // The icon waits until a game is chosen; the header keeps the skin's image meanwhile.
    if (!games_.empty())
        MakeCurrent(games_.front()->gameId, games_.front()->gameName);
    RefreshPackages();
    FillPackageList();
}

void CMainWindow::MakeCurrent(std::int32_t gameId, const std::string& gameName) {
    {
        std::lock_guard lock(stateMutex_);
        currentGameId_ = gameId;
    }
    pendingPackage_.Update([&](upload::PendingPackage& package) {
        package.gameId = gameId;
        package.gameName = gameName;
    });
    gameNameLabel_->setText(Wide(gameName));
    gameNameLabel_->setToolTip(Wide(gameName));
    gameIdLabel_->setText(QString::number(gameId));
}

void CMainWindow::ChangeGame() {
    CSelectGameWindow selectGame(games_);
    if (!selectGame.Create(this, QString::fromUtf16(kSelectGameWindowClassName), kOwnedPopupStyle,
                           platform::WS_EX_TOOLWINDOW)) {
        return;
    }
    selectGame.CenterWindow();
    selectGame.ShowModal();
}

void CMainWindow::StartGameSwitch(std::int32_t gameId) {
    const auto game = std::find_if(games_.begin(), games_.end(),
                                   [gameId](const auto& entry) { return entry->gameId == gameId; });
    MakeCurrent(gameId, game != games_.end() ? (*game)->gameName : std::string());

    const std::uint64_t serial = ++gameSwitchSerial_;
    workers_.Start([&client = serviceClient_, window = Handle(), token = Token(), gameId, serial,
                    url = serviceClient_.Endpoints().developerServiceUrl,
                    folder = gameIconFolder_] {
        GameSwitchResult result{serial, gameId, {}};
        client.GetPackageList(gameId, token, result.packages);
        platform::PostWindowMessage(window, WM_GAME_SWITCHED, 0, 0, std::move(result));
        platform::PostWindowMessage(window, WM_GAME_ICON_READY,
                                    static_cast<std::uintptr_t>(static_cast<std::intptr_t>(gameId)),
                                    0, GameIconFile(url, gameId, folder));
    });
}

void CMainWindow::ApplyGameSwitch(const GameSwitchResult& result) {
    // A later switch has begun: its list is the one to show.
    if (result.serial != gameSwitchSerial_)
        return;
    {
        std::lock_guard lock(stateMutex_);
        packages_ = result.packages;
    }
    FillPackageList();
}

void CMainWindow::ApplyGameIcon(std::int32_t gameId, const std::string& iconPath) {
    if (gameId != CurrentGameId())
        return;
    platform::SetBackgroundImage(
        gameIconLabel_, iconPath.empty() ? QString::fromUtf16(kFallbackGameIcon) : Wide(iconPath));
}

void CMainWindow::RefreshPackages() {
    const std::int32_t gameId = CurrentGameId();
    service::PackageList packages;
    // On failure the list is simply empty or partial.
    serviceClient_.GetPackageList(gameId, Token(), packages);
    std::lock_guard lock(stateMutex_);
    packages_ = std::move(packages);
}

void CMainWindow::FillPackageList() {
    packageList_->RemoveAll();
    for (const auto& package : Packages())
        packageList_->AddPackageRow(MakePackageDisplayRecord(*package));
}

void CMainWindow::StartStateRefresh() {
    // An upload in progress registers its package when it ends; until then leave the list be.
    if (platform::FindWindowByClassName(QString::fromUtf16(kUploadPackageWindowClassName)) !=
        platform::kNoWindow) {
        return;
    }
    workers_.Start(
        [&client = serviceClient_, window = Handle(), token = Token(), gameId = CurrentGameId()] {
            PackageStates states{gameId, {}};
            client.GetPackageList(gameId, token, states.packages);
            platform::PostWindowMessage(window, WM_PACKAGE_STATES_READY, 0, 0, std::move(states));
        });
}

void CMainWindow::ApplyPackageStates(const PackageStates& states) {
    if (states.gameId != CurrentGameId())
        return;
    {
        std::lock_guard lock(stateMutex_);
        packages_ = states.packages;
    }
    // Only the state labels change: rows are neither added nor removed here.
    for (int i = 0; i < packageList_->GetCount(); ++i) {
        QWidget* row = packageList_->GetItemAt(i);
        const int packageId = platform::GetUserData(row).toInt();
        const auto package =
            std::find_if(states.packages.begin(), states.packages.end(),
                         [packageId](const auto& entry) { return entry->packageId == packageId; });
        auto* stateLabel = row->findChild<QLabel*>(QStringLiteral("ItemPackageStateLabel"));
        if (package == states.packages.end() || stateLabel == nullptr)
            continue;
        stateLabel->setText(Wide(PackageStateText((*package)->packageState)));
        stateLabel->setProperty(kToneProperty,
                                QString::fromLatin1(PackageStateTone((*package)->packageState)));
        Repolish(stateLabel);
    }
}

bool CMainWindow::IsHeldByVersion(std::int32_t packageId) const {
    const std::int32_t gameId = CurrentGameId();
    const bool heldByOwnVersion =
        std::any_of(versions_.begin(), versions_.end(), [&](const auto& version) {
            return version->gameId == gameId && version->packageId == packageId;
        });
    if (heldByOwnVersion)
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
    const QString rowId = platform::GetUserData(deleteButton);
    for (int i = 0; i < packageList_->GetCount(); ++i) {
        QWidget* row = packageList_->GetItemAt(i);
        if (platform::GetUserData(row) != rowId)
            continue;
        const auto* idLabel = row->findChild<QLabel*>(QStringLiteral("ItemPackageIDLabel"));
        const std::int32_t packageId = idLabel ? idLabel->text().toInt() : 0;
        if (IsHeldByVersion(packageId)) {
            ShowErrorMsgbox(kPackageInUseText, u"", this);
            return;
        }
        packageList_->RemoveAt(i);
        workers_.Start([&client = serviceClient_, window = Handle(), token = Token(),
                        gameId = CurrentGameId(), packageId] {
            const service::ResponseResult result = client.DeletePackage(gameId, packageId, token);
            if (result != service::ResponseResult::Succeeded) {
                platform::PostWindowMessage(
                    window, WM_PACKAGE_DELETION_FAILED,
                    static_cast<std::uintptr_t>(static_cast<std::intptr_t>(gameId)),
                    static_cast<std::intptr_t>(result));
            }
        });
        return;
    }
}

void CMainWindow::RegisterUploadedPackage() {
    const upload::PendingPackage package = pendingPackage_.Get();
    const service::ResponseResult result = serviceClient_.RegisterPackage(
        package.gameId, package.packageName, package.digest,
        static_cast<std::int32_t>(package.sizeMiB), package.torrentFileName, Token());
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

std::int32_t CMainWindow::SelectedBranch() const {
    for (std::int32_t branch = kReleaseBranch; branch <= kQaBranch; ++branch) {
        const QAbstractButton* option = branchOptions_[static_cast<std::size_t>(branch)];
        if (option != nullptr && option->isChecked())
            return branch;
    }
    // The skin keeps one option selected; without one, Release is the natural branch.
    return kReleaseBranch;
}

void CMainWindow::AddVersion() {
    const std::int32_t branch = SelectedBranch();
    std::string versionName;
    if (serviceClient_.GetVersionName(CurrentGameId(), branch, versionName) !=
        service::ResponseResult::Succeeded) {
        ShowWarningMsgbox(kVersionNameFailedText, this);
        return;
    }
    CAddVersionWindow addVersion(branch, Packages(), versionName);
    if (!addVersion.Create(this, QString::fromUtf16(kAddPackageWindowClassName), kOwnedPopupStyle,
                           platform::WS_EX_TOOLWINDOW)) {
        return;
    }
    addVersion.CenterWindow();
    addVersion.ShowModal();
}

CPackageListUI* CMainWindow::VersionListOf(std::int32_t branch) const {
    if (branch < kReleaseBranch || branch > kQaBranch)
        return nullptr;
    return versionLists_[static_cast<std::size_t>(branch)];
}

void CMainWindow::CreateVersion(const VersionRequest& request) {
    service::VersionInformation created;
    const service::ResponseResult result = serviceClient_.AddVersion(
        CurrentGameId(), request.packageId, request.branch, request.description, Token(), created);
    if (result == service::ResponseResult::Succeeded) {
        auto version = std::make_shared<service::VersionInformation>(created);
        versions_.push_back(version);
        CPackageListUI* list = VersionListOf(version->branch);
        if (list == nullptr)
            list = VersionListOf(request.branch);
        if (list != nullptr)
            list->AddVersionRow(*version);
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
    // The button sits in its row, the row in the list's content, that in the list's viewport.
    QWidget* ancestor = deleteButton;
    for (int level = 0; level < 4 && ancestor != nullptr; ++level)
        ancestor = ancestor->parentWidget();
    const QString listName = ancestor != nullptr ? ancestor->objectName() : QString();
    const auto list = std::find_if(versionLists_.begin(), versionLists_.end(),
                                   [&listName](const CPackageListUI* entry) {
                                       return entry != nullptr && entry->objectName() == listName;
                                   });
    if (list == versionLists_.end())
        return;
    const QString versionIdText = platform::GetUserData(deleteButton);
    for (int i = 0; i < (*list)->GetCount(); ++i) {
        if (platform::GetUserData((*list)->GetItemAt(i)) != versionIdText)
            continue;
        (*list)->RemoveAt(i);
        const std::int32_t versionId = versionIdText.toInt();
        std::erase_if(versions_,
                      [versionId](const auto& version) { return version->versionId == versionId; });
        workers_.Start([&client = serviceClient_, token = Token(), versionId] {
            client.DeleteVersion(versionId, token);
        });
        return;
    }
}

void CMainWindow::ReleaseVersion() {
    // The service offers no release operation yet: the question is all there is to it.
    ShowWarningMsgbox(kReleaseVersionQuestion, this);
}

}  // namespace orlo::ui

#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "service/AppInformation.h"
#include "service/ClientRequest.h"
#include "service/PackageInformation.h"
#include "ui/GameHeader.h"
#include "ui/GameIconFile.h"
#include "ui/PackageListFreshness.h"
#include "ui/PendingRequests.h"
#include "ui/SharedPendingPackage.h"
#include "ui/UploadWindowOpener.h"
#include "ui/VersionBranches.h"
#include "ui/VersionRequest.h"
#include "ui/WorkerThreads.h"
#include "ui/WorkplaceTabs.h"
#include "window/WindowImplBase.h"

class QLabel;
class QPushButton;

namespace orlo::core {
class UserConfig;
}
namespace orlo::service {
class ServiceClient;
}

namespace orlo::ui {

class CAddPackageWindow;
class CPackageListUI;

// The application's one main window. Created hidden at start-up; it opens the login window
// (modally, on WM_SHOW_LOGIN which it posts to itself) and, once told that the sign-in
// succeeded, becomes the workplace: the current game's header (name, id, icon), its packages
// with their build states (refreshed every five minutes), package upload and deletion, and the
// versions created on the Release, Developer and QA branches.
//
// The window routes messages and notifications; its three sides live in their own files: the
// game (MainWindowGame.cpp, with GameHeader), the packages (MainWindowPackages.cpp, with
// PackageRows) and the versions (MainWindowVersions.cpp, with VersionBranches).
//
// Threads: no request to the service runs on the UI thread. The game list after sign-in, the
// game switch with its icon, the version number, version creation, package registration,
// deletions and every refresh run on worker threads that never touch a control or a field of
// the window; they post their results, which the UI thread applies. Meanwhile the window shows
// that it is busy and disables the buttons that would start a second such request; the login
// window keeps its animation until the workplace has its lists.
//
// What is shown belongs to one game: the header, the icon, the package rows and the version
// lists change together when a switch completes, and results that come back for a game no
// longer shown are not applied to it. Handlers that wait in a nested event loop (message boxes,
// dialogs) note what they act on before it and look it up again afterwards.
//
// The current game and its packages are guarded by a lock, so the accessors below may be
// called from any thread; the pending package guards itself.
class CMainWindow final : public window::WindowImplBase {
public:
    static constexpr unsigned kRefreshTimerId = 0;
    static constexpr int kRefreshPeriodMs = 300000;

    // Both collaborators must outlive the window; the login window gets them too. Game icons
    // are kept in `gameIconFolder` (ending with a separator). A chosen package opens the
    // program's upload window unless another opener is given.
    CMainWindow(service::ServiceClient& serviceClient, core::UserConfig& userConfig,
                std::string gameIconFolder = DefaultGameIconFolder(),
                UploadWindowOpener openUploadWindow = {});
    ~CMainWindow() override;

    std::int32_t CurrentGameId() const;
    service::PackageList Packages() const;
    // Whether the window waits for an answer of the service (and shows that it does).
    bool IsBusy() const { return pending_.Any(); }
    SharedPendingPackage& PendingPackage() { return pendingPackage_; }
    CAddPackageWindow* AddPackageWindow() const { return addPackageWindow_.get(); }

protected:
    QString GetWindowClassName() const override;
    QString GetSkinFile() const override;
    void InitWindow() override;
    void Notify(const window::Notification& notification) override;
    std::intptr_t HandleMessage(const window::WindowMessage& message) override;
    std::intptr_t HandleCustomMessage(const window::WindowMessage& message, bool& handled) override;
    std::intptr_t OnClose(const window::WindowMessage& message, bool& handled) override;
    QWidget* CreateControl(const QString& className, QWidget* parent, const QString& name) override;

private:
    // What the window can be waiting for.
    enum class Wait {
        Workplace,
        GameSwitch,
        VersionNumber,
        VersionCreation,
        Registration,
        Deletion
    };
    static constexpr std::size_t kWaitKinds = 6;

    struct WorkplaceLoad;
    struct GameSwitchResult;
    struct PackageStates;
    struct VersionNumberResult;
    struct VersionCreationResult;
    struct RegistrationResult;
    struct DeletionResult;

    void ShowLogin();
    void BeginWork();
    void ApplyWorkplace(WorkplaceLoad& load);
    void OnShowWindow(std::uintptr_t show);
    void OnClick(QWidget* sender);
    void OnSelectChanged(QWidget* sender);
    static const char16_t* BusyText(Wait wait);
    void BeginWait(Wait wait);
    void EndWait(Wait wait);
    void ShowBusyState();

    // The game.
    void MakeCurrent(std::int32_t gameId, const std::string& gameName);
    // The name of a game of the list, empty for one it does not hold.
    std::string GameName(std::int32_t gameId) const;
    void ChangeGame();
    void StartGameSwitch(std::int32_t gameId);
    void ApplyGameSwitch(GameSwitchResult& result);

    // The packages.
    void ShowPackages(PackageListFreshness::Serial fetch, service::PackageList packages);
    void StartStateRefresh();
    void ApplyPackageStates(PackageStates& states);
    void DeletePackage(QWidget* deleteButton);
    bool IsHeldByVersion(std::int32_t packageId) const;
    void ApplyDeletion(DeletionResult& result);
    void RegisterUploadedPackage(const window::WindowMessage& message);
    void ApplyRegistration(RegistrationResult& result);
    void OpenUploadWindow();

    // The versions.
    void AddVersion();
    void OpenAddVersion(const VersionNumberResult& result);
    void CreateVersion(const VersionRequest& request);
    void ApplyVersionCreation(VersionCreationResult& result);
    void DeleteVersion(QWidget* deleteButton);
    void OnVersionDeletionAnswered(const std::any& payload);
    void ReleaseVersion();

    std::string Token() const;

    service::ServiceClient& serviceClient_;
    core::UserConfig& userConfig_;
    const std::string gameIconFolder_;
    UploadWindowOpener openUploadWindow_;

    // Bound to the skin's controls in InitWindow.
    std::optional<WorkplaceTabs> tabs_;
    std::optional<GameHeader> header_;
    std::optional<VersionBranches> versionBranches_;
    QLabel* signedInLabel_ = nullptr;
    CPackageListUI* packageList_ = nullptr;
    QWidget* busyIndicator_ = nullptr;
    QLabel* busyLabel_ = nullptr;
    QPushButton* changeGameButton_ = nullptr;
    QPushButton* addPackageButton_ = nullptr;
    QPushButton* addVersionButton_ = nullptr;

    // UI thread only.
    service::AppList games_;
    PendingRequests<Wait, kWaitKinds> pending_;
    PackageListFreshness freshness_;
    std::uint64_t gameSwitchSerial_ = 0;  // the latest switch wins
    // Counts the games shown: a result begun under another count is for a game no longer shown.
    std::uint64_t shownGame_ = 0;
    bool workplaceLoaded_ = false;
    bool showWhenLoaded_ = false;
    // While an upload window is open its package keeps the game it is uploaded for.
    bool uploading_ = false;

    mutable std::mutex stateMutex_;
    std::int32_t currentGameId_ = 0;  // guarded by stateMutex_
    service::PackageList packages_;   // guarded by stateMutex_

    SharedPendingPackage pendingPackage_;
    std::unique_ptr<CAddPackageWindow> addPackageWindow_;
    // Last: destroyed first, so no worker still runs when the rest goes.
    WorkerThreads workers_;
};

}  // namespace orlo::ui

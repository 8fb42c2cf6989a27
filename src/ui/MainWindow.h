#pragma once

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
#include "ui/SharedPendingPackage.h"
#include "ui/UploadWindowOpener.h"
#include "ui/VersionBranches.h"
#include "ui/VersionRequest.h"
#include "ui/WorkerThreads.h"
#include "ui/WorkplaceTabs.h"
#include "window/WindowImplBase.h"

class QLabel;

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
// Threads: the game switch, icon fetch, deletions and the periodic refresh run on worker
// threads that never touch a control or a field of the window; they post their results, which
// the UI thread applies. The current game and its packages are guarded by a lock, so the
// accessors below may be called from any thread; the pending package guards itself.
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
    struct GameSwitchResult;
    struct PackageStates;

    void ShowLogin();
    void BeginWork();
    void OnClick(QWidget* sender);
    void OnSelectChanged(QWidget* sender);

    // The game.
    void MakeCurrent(std::int32_t gameId, const std::string& gameName);
    void ChangeGame();
    void StartGameSwitch(std::int32_t gameId);
    void ApplyGameSwitch(const GameSwitchResult& result);
    void ApplyGameIcon(std::int32_t gameId, const std::string& iconPath);

    // The packages.
    void RefreshPackages();
    void FillPackageList();
    void StartStateRefresh();
    void ApplyPackageStates(const PackageStates& states);
    void DeletePackage(QWidget* deleteButton);
    bool IsHeldByVersion(std::int32_t packageId) const;
    void OnPackageDeletionFailed(std::int32_t gameId, service::ResponseResult result);
    void RegisterUploadedPackage();
    void OpenUploadWindow();

    // The versions.
    void AddVersion();
    void CreateVersion(const VersionRequest& request);
    void DeleteVersion(QWidget* deleteButton);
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

    service::AppList games_;  // UI thread only

    mutable std::mutex stateMutex_;
    std::int32_t currentGameId_ = 0;      // guarded by stateMutex_
    service::PackageList packages_;       // guarded by stateMutex_
    std::uint64_t gameSwitchSerial_ = 0;  // UI thread only: the latest switch wins

    SharedPendingPackage pendingPackage_;
    std::unique_ptr<CAddPackageWindow> addPackageWindow_;
    // Last: destroyed first, so no worker still runs when the rest goes.
    WorkerThreads workers_;
};

}  // namespace orlo::ui

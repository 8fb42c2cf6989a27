// The main window's game side: the current game, and the switch to another with its icon.
#include <algorithm>

#include "service/ServiceClient.h"
#include "ui/GameIconFile.h"
#include "ui/MainWindowInternals.h"
#include "ui/SelectGameWindow.h"
#include "ui/WindowClassNames.h"

namespace orlo::ui {

using namespace main_window;

void CMainWindow::MakeCurrent(std::int32_t gameId, const std::string& gameName) {
    {
        std::lock_guard lock(stateMutex_);
        currentGameId_ = gameId;
    }
    // An upload under way registers its package for the game it was started for.
    if (!uploading_) {
        pendingPackage_.Update([&](upload::PendingPackage& package) {
            package.gameId = gameId;
            package.gameName = gameName;
        });
    }
    header_->ShowGame(gameId, gameName);
}

std::string CMainWindow::GameName(std::int32_t gameId) const {
    const auto game = std::find_if(games_.begin(), games_.end(),
                                   [gameId](const auto& entry) { return entry->gameId == gameId; });
    return game != games_.end() ? (*game)->gameName : std::string();
}

void CMainWindow::ChangeGame() {
    CSelectGameWindow selectGame(games_);
    if (!selectGame.Create(this, QString::fromUtf16(kSelectGameWindowClassName), kOwnedPopupStyle,
                           window::WS_EX_TOOLWINDOW)) {
        return;
    }
    selectGame.CenterWindow();
    selectGame.ShowModal();
}

void CMainWindow::StartGameSwitch(std::int32_t gameId) {
    // The header keeps showing the game whose rows are listed until the new game's packages and
    // icon are there; then all three change at once.
    const std::uint64_t serial = ++gameSwitchSerial_;
    BeginWait(Wait::GameSwitch);
    workers_.Start([&client = serviceClient_, window = Handle(), token = Token(), gameId, serial,
                    url = serviceClient_.Endpoints().developerServiceUrl,
                    folder = gameIconFolder_] {
        GameSwitchResult result{serial, gameId, {}, {}};
        client.GetPackageList(gameId, token, result.packages);
        result.iconPath = GameIconFile(url, gameId, folder);
        window::PostWindowMessage(window, WM_GAME_SWITCHED, 0, 0, std::move(result));
    });
}

void CMainWindow::ApplyGameSwitch(GameSwitchResult& result) {
    EndWait(Wait::GameSwitch);
    // A later switch has begun: its game is the one to show.
    if (result.serial != gameSwitchSerial_)
        return;
    MakeCurrent(result.gameId, GameName(result.gameId));
    header_->ShowIcon(result.iconPath);
    ++shownGame_;
    freshness_.Reset();
    // Fetched before any request that the new game's rows could have started.
    ShowPackages(freshness_.BeginFetch(), std::move(result.packages));
    versionBranches_->ShowGame(result.gameId);
}

}  // namespace orlo::ui

// The main window's game side: the current game, the switch to another and its icon.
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
    pendingPackage_.Update([&](upload::PendingPackage& package) {
        package.gameId = gameId;
        package.gameName = gameName;
    });
    header_->ShowGame(gameId, gameName);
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
    const auto game = std::find_if(games_.begin(), games_.end(),
                                   [gameId](const auto& entry) { return entry->gameId == gameId; });
    MakeCurrent(gameId, game != games_.end() ? (*game)->gameName : std::string());

    const std::uint64_t serial = ++gameSwitchSerial_;
    workers_.Start([&client = serviceClient_, window = Handle(), token = Token(), gameId, serial,
                    url = serviceClient_.Endpoints().developerServiceUrl,
                    folder = gameIconFolder_] {
        GameSwitchResult result{serial, gameId, {}};
        client.GetPackageList(gameId, token, result.packages);
        window::PostWindowMessage(window, WM_GAME_SWITCHED, 0, 0, std::move(result));
        window::PostWindowMessage(window, WM_GAME_ICON_READY, GameIdParam(gameId), 0,
                                  GameIconFile(url, gameId, folder));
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
    header_->ShowIcon(iconPath);
}

}  // namespace orlo::ui

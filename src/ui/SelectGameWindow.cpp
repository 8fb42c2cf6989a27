/*
 * Modal game picker. InitWindow fills the combo with each game's name, as both text and tooltip,
 * and its id as item data, then selects the first game. OK posts the selected id to the main
 * window and closes; Close and Cancel only close. Closing hides the window and marks the message
 * unhandled.
 */
#include "ui/SelectGameWindow.h"

#include <QComboBox>

#include "ui/AnsiText.h"
#include "ui/ClickNames.h"
#include "ui/WindowClassNames.h"
#include "ui/WindowMessages.h"

namespace orlo::ui {

CSelectGameWindow::CSelectGameWindow(service::AppList games) : games_(std::move(games)) {}

QString CSelectGameWindow::GetWindowClassName() const {
    return QString::fromUtf16(kSelectGameWindowClassName);
}

QString CSelectGameWindow::GetSkinFile() const {
    return QStringLiteral("SelectGameWindow//SelectGameWindow.xml");
}

void CSelectGameWindow::InitWindow() {
    gameCombo_ = FindControl<QComboBox>(QStringLiteral("GameCombox"));
    for (const auto& game : games_) {
        const QString name = FromAnsi(game->gameName);
        gameCombo_->addItem(name, QString::number(game->gameId));
        gameCombo_->setItemData(gameCombo_->count() - 1, name, Qt::ToolTipRole);
    }
    // With no games the index is -1 and nothing is selected; the index check in ChooseSelectedGame
    // then skips the post.
    gameCombo_->setCurrentIndex(games_.empty() ? -1 : 0);
    // Nothing to choose from: OK would only close the window.
    if (auto* ok = FindControl(QStringLiteral("OkButton")))
        ok->setEnabled(!games_.empty());
}

void CSelectGameWindow::Notify(const window::Notification& notification) {
    if (IsClickOn(notification, u"CloseButton") || IsClickOn(notification, u"CancelButton")) {
        Close(1);
    } else if (IsClickOn(notification, u"OkButton")) {
        ChooseSelectedGame();
    }
    // Every notification also reaches the base window, clicks included.
    WindowImplBase::Notify(notification);
}

std::intptr_t CSelectGameWindow::OnClose(const window::WindowMessage& /*message*/, bool& handled) {
    ShowWindow(false, true);
    handled = false;
    return 0;
}

void CSelectGameWindow::ChooseSelectedGame() {
    const int index = gameCombo_->currentIndex();
    // The bounds check also rejects -1 from a combo with nothing selected.
    if (index >= 0 && index < static_cast<int>(games_.size())) {
        // Posted before the close, so the main window switches while this window still exists.
        const std::int32_t gameId = games_[static_cast<std::size_t>(index)]->gameId;
        // The id travels in the unsigned parameter by way of intptr_t, so a negative id is
        // sign-extended and can be cast back on the receiving side.
        window::PostWindowMessage(
            window::FindWindowByClassName(QString::fromUtf16(kMainWindowClassName)), WM_GAME_CHOSEN,
            static_cast<std::uintptr_t>(static_cast<std::intptr_t>(gameId)));
    }
    Close(1);
}

}  // namespace orlo::ui

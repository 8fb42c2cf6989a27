#pragma once

#include "service/AppInformation.h"
#include "window/WindowImplBase.h"

class QComboBox;

namespace orlo::ui {

// The modal choice of the current game among the account's games. OK posts WM_GAME_CHOSEN with
// the game id to the main window, which does the switching. UI thread only.
class CSelectGameWindow final : public window::WindowImplBase {
public:
    // Keeps its own copy of the list.
    explicit CSelectGameWindow(service::AppList games);

protected:
    QString GetWindowClassName() const override;
    QString GetSkinFile() const override;
    void InitWindow() override;
    void Notify(const window::Notification& notification) override;
    std::intptr_t OnClose(const window::WindowMessage& message, bool& handled) override;

private:
    void ChooseSelectedGame();

    service::AppList games_;
    QComboBox* gameCombo_ = nullptr;
};

}  // namespace orlo::ui

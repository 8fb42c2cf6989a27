#pragma once

#include "platform/window/WindowImplBase.h"

class QLabel;

namespace orlo::app {
class UserConfig;
}
namespace orlo::service {
class ServiceClient;
}

namespace orlo::ui {

// The application's one main window. Created hidden at start-up; it opens the login window
// (modally, on WM_SHOW_LOGIN which it posts to itself) and shows itself once told that the
// sign-in succeeded.
class CMainWindow final : public platform::WindowImplBase {
public:
    // Both collaborators must outlive the window; the login window gets them too.
    CMainWindow(service::ServiceClient& serviceClient, app::UserConfig& userConfig);

protected:
    QString GetWindowClassName() const override;
    QString GetSkinFile() const override;
    void InitWindow() override;
    void Notify(const platform::Notification& notification) override;
    std::intptr_t HandleMessage(const platform::WindowMessage& message) override;
    std::intptr_t HandleCustomMessage(const platform::WindowMessage& message,
                                      bool& handled) override;
    std::intptr_t OnClose(const platform::WindowMessage& message, bool& handled) override;

private:
    void ShowLogin();
    void BeginWork();

    service::ServiceClient& serviceClient_;
    app::UserConfig& userConfig_;
    QLabel* signedInLabel_ = nullptr;
};

}  // namespace orlo::ui

#pragma once

#include <string>

#include "window/WindowImplBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace orlo::core {
class UserConfig;
}
namespace orlo::service {
class ServiceClient;
}

namespace orlo::ui {

// The first window the user sees: account and password (pre-filled when remembered), the
// sign-in on a worker thread with a small animation meanwhile, errors in a label, and the two
// web pages. On success it saves the user configuration, tells the main window to begin, and
// keeps its animation until the main window has loaded its lists (WM_WORKPLACE_READY); then it
// hides for the rest of the run (its modal loop keeps running everything after it).
class CLoginWindow final : public window::WindowImplBase {
public:
    // Animation timer and its period.
    static constexpr unsigned kLoadingTimerId = 1001;
    static constexpr int kLoadingFramePeriodMs = 120;

    // Both collaborators must outlive the window and any sign-in it started.
    CLoginWindow(service::ServiceClient& serviceClient, core::UserConfig& userConfig);

protected:
    QString GetWindowClassName() const override;
    QString GetSkinFile() const override;
    void InitWindow() override;
    void Notify(const window::Notification& notification) override;
    std::intptr_t HandleMessage(const window::WindowMessage& message) override;
    std::intptr_t HandleCustomMessage(const window::WindowMessage& message, bool& handled) override;
    std::intptr_t OnClose(const window::WindowMessage& message, bool& handled) override;

private:
    void StartSignIn();
    void ShowNextLoadingFrame();
    void ShowInput(const QString& error);
    void FinishSignIn();

    service::ServiceClient& serviceClient_;
    core::UserConfig& userConfig_;

    // Trimmed UTF-8 texts of the attempt under way.
    std::string signInUserName_;
    std::string signInPassword_;
    // What goes into the configuration file (file-API code page).
    std::string configUserName_;
    std::string configPassword_;
    bool remember_ = false;
    bool autoLogin_ = false;  // never set; saved as false

    QLineEdit* userName_ = nullptr;
    QLineEdit* userPassword_ = nullptr;
    QCheckBox* rememberName_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* loadingLabel_ = nullptr;
    QWidget* informationsLayout_ = nullptr;
    QWidget* loadingLayout_ = nullptr;
};

}  // namespace orlo::ui

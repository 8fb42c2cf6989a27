#include "ui/MainWindow.h"

#include <QLabel>

#include "app/TextConversion.h"
#include "platform/window/ProcessExit.h"
#include "platform/window/WindowStyle.h"
#include "service/ServiceClient.h"
#include "ui/LoginWindow.h"
#include "ui/WindowClassNames.h"
#include "ui/WindowMessages.h"

namespace orlo::ui {
namespace {

bool IsClick(const platform::Notification& notification, const char16_t* name) {
    return notification.type == u"click" &&
           notification.sender->objectName().compare(QStringView(name), Qt::CaseInsensitive) == 0;
}

}  // namespace

CMainWindow::CMainWindow(service::ServiceClient& serviceClient, app::UserConfig& userConfig)
    : serviceClient_(serviceClient), userConfig_(userConfig) {}

QString CMainWindow::GetWindowClassName() const {
    return QString::fromUtf16(kMainWindowClassName);
}

QString CMainWindow::GetSkinFile() const {
    return QStringLiteral("MainWindow//MainWindow.xml");
}

void CMainWindow::InitWindow() {
    signedInLabel_ = FindControl<QLabel>(QStringLiteral("SignedInLabel"));
    platform::PostWindowMessage(Handle(), WM_SHOW_LOGIN);
}

void CMainWindow::Notify(const platform::Notification& notification) {
    if (IsClick(notification, u"CloseButton")) {
        platform::TerminateCurrentProcess();
    } else if (IsClick(notification, u"MinButton")) {
        showMinimized();
    }
    WindowImplBase::Notify(notification);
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
        case WM_SIGNED_IN:
            BeginWork();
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

void CMainWindow::BeginWork() {
    const service::DeveloperSession session = serviceClient_.Session();
    const std::u16string name = app::Utf8ToWide(session.userName);
    signedInLabel_->setText(QStringLiteral("已登录：%1").arg(QString::fromStdU16String(name)));
}

}  // namespace orlo::ui

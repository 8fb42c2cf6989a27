/*
 * Drives the login window. InitWindow pre-fills the fields from the user configuration. A SignIn
 * click hides the inputs, starts the animation timer, keeps trimmed UTF-8 copies of the texts and
 * hands the typed ones to a worker, whose outcome comes back as a window message. Refusals,
 * missing answers and empty fields restore the inputs with a text in the error label. Success
 * saves the configuration and posts to the main window, whose later WM_WORKPLACE_READY stops the
 * timer and hides this window.
 */
#include "ui/LoginWindow.h"

#include <any>
#include <array>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "core/ServiceAddresses.h"
#include "core/TextConversion.h"
#include "core/UserConfig.h"
#include "service/PasswordCredential.h"
#include "service/TransferFailure.h"
#include "ui/AnsiText.h"
#include "ui/CertificateRefusalTexts.h"
#include "ui/SignInWorker.h"
#include "ui/WindowClassNames.h"
#include "ui/WindowMessages.h"
#include "window/Desktop.h"
#include "window/ProcessExit.h"
#include "window/SkinImage.h"

namespace orlo::ui {
namespace {

// Eight frames, shown from the last index down to the first, one per timer tick.
constexpr std::array<const char16_t*, 8> kLoadingFrames = {
    u"file='LoginWindow\\loading\\loading01.png'", u"file='LoginWindow\\loading\\loading02.png'",
    u"file='LoginWindow\\loading\\loading03.png'", u"file='LoginWindow\\loading\\loading04.png'",
    u"file='LoginWindow\\loading\\loading05.png'", u"file='LoginWindow\\loading\\loading06.png'",
    u"file='LoginWindow\\loading\\loading07.png'", u"file='LoginWindow\\loading\\loading08.png'",
};

// Shared by every login window of the process and never reset, so an attempt after a failed
// one continues the animation where it stopped. UI thread only.
int gLoadingFrame = static_cast<int>(kLoadingFrames.size()) - 1;

constexpr char16_t kEmptyFieldsText[] = u"用户名和密码不能为空！";
constexpr char16_t kNoAnswerText[] = u"无法连接服务器，请检查网络后重试。";
// A refusal that comes without the service's text.
constexpr char16_t kRefusedText[] = u"登录失败，请检查账号和密码后重试。";
constexpr char kGuidePagePath[] = "/guide/index.html";
constexpr char kPasswordResetPagePath[] = "/ForgetPw/Index";
// FinishSignIn keeps a password read from the field of this length or more as it is, and replaces
// a shorter one with a credential.
constexpr std::size_t kDigestLength = 32;

std::u16string TextOf(const QLineEdit* edit) {
    return edit->text().toStdU16String();
}

QString PayloadText(const window::WindowMessage& message) {
    const auto* text = std::any_cast<std::u16string>(&message.payload);
    return text ? QString::fromStdU16String(*text) : QString();
}

// What to say when sign-in got no answer: a refused certificate by name and host, anything else
// with the general text.
QString NoAnswerText(const window::WindowMessage& message) {
    using Kind = service::TransferFailure::Kind;
    // A payload of another type counts as Kind::None and gets the general text. For the three
    // certificate kinds the subject follows the fixed text with nothing between them.
    const auto* failure = std::any_cast<service::TransferFailure>(&message.payload);
    const QString subject = failure ? QString::fromStdString(failure->subject) : QString();
    switch (failure ? failure->kind : Kind::None) {
        case Kind::CertificateUntrusted:
            return QString::fromUtf16(kCertificateUntrustedText) + subject;
        case Kind::CertificateHostMismatch:
            return QString::fromUtf16(kCertificateHostMismatchText) + subject;
        case Kind::CaFileUnreadable:
            return QString::fromUtf16(kCaFileUnreadableText) + subject;
        default:
            return QString::fromUtf16(kNoAnswerText);
    }
}

bool IsClick(const window::Notification& notification, const char16_t* name) {
    return notification.sender->objectName().compare(QStringView(name), Qt::CaseInsensitive) == 0;
}

}  // namespace

CLoginWindow::CLoginWindow(service::ServiceClient& serviceClient, core::UserConfig& userConfig)
    : serviceClient_(serviceClient), userConfig_(userConfig) {}

QString CLoginWindow::GetWindowClassName() const {
    return QString::fromUtf16(kLoginWindowClassName);
}

QString CLoginWindow::GetSkinFile() const {
    return QStringLiteral("LoginWindow//LoginWnd.xml");
}

// Every control looked up here is used later without a null check, so the skin must provide all of
// them.
void CLoginWindow::InitWindow() {
    userConfig_.LoadUserConfig();
    userName_ = FindControl<QLineEdit>(QStringLiteral("UserName"));
    userPassword_ = FindControl<QLineEdit>(QStringLiteral("UserPassword"));
    rememberName_ = FindControl<QCheckBox>(QStringLiteral("RememberName"));
    if (userConfig_.rememberMe) {
        userName_->setText(FromAnsi(userConfig_.userName));
        userPassword_->setText(FromAnsi(userConfig_.password));
        // From its start: scrolled to the end the box would cut the first bullet in half.
        userPassword_->setCursorPosition(0);
        // Through the notification, so the remember flag follows the box.
        rememberName_->setChecked(true);
    } else {
        // remember_ starts false, so an unticked box and the flag already agree.
        rememberName_->setChecked(false);
    }
    error_ = FindControl<QLabel>(QStringLiteral("Error"));
    loadingLabel_ = FindControl<QLabel>(QStringLiteral("LoginLoadingLabel"));
    informationsLayout_ = FindControl(QStringLiteral("InformationsLayout"));
    loadingLayout_ = FindControl(QStringLiteral("LoginLoadingLayout"));
}

void CLoginWindow::Notify(const window::Notification& notification) {
    if (notification.type == u"click") {
        if (IsClick(notification, u"CloseButton")) {
            window::TerminateCurrentProcess();
        } else if (IsClick(notification, u"SignIn")) {
            StartSignIn();
        } else if (IsClick(notification, u"SignUp")) {
            window::OpenWebPage(QString::fromStdString(core::WebPageUrl() + kGuidePagePath));
        } else if (IsClick(notification, u"CanNotSignIn")) {
            window::OpenWebPage(
                QString::fromStdString(core::WebPageUrl() + kPasswordResetPagePath));
        }
    } else if (notification.type == u"selectchanged" && notification.sender == rememberName_) {
        // Read only in FinishSignIn, so changing the box while a sign-in runs still counts.
        remember_ = rememberName_->isChecked();
    }
    WindowImplBase::Notify(notification);
}

void CLoginWindow::StartSignIn() {
    // Each tick of this timer shows the next frame. ShowInput, WM_WORKPLACE_READY and FinishSignIn
    // without a main window kill it.
    SetTimer(kLoadingTimerId, kLoadingFramePeriodMs);
    informationsLayout_->setVisible(false);
    loadingLayout_->setVisible(true);
    error_->setVisible(false);

    // The worker gets copies of the texts: it never reads a widget itself.
    const std::u16string typedUserName = TextOf(userName_);
    const std::u16string typedPassword = TextOf(userPassword_);
    // signInPassword_ is what FinishSignIn turns into a credential when the password field holds
    // fewer than kDigestLength characters.
    signInUserName_ = core::WideToUtf8(service::TrimSpaces(typedUserName));
    signInPassword_ = core::WideToUtf8(service::TrimSpaces(typedPassword));
    // The outcome is posted to Handle(); HandleMessage handles WM_SIGNIN_OK, WM_SIGNIN_REJECTED,
    // WM_SIGNIN_NO_ANSWER and WM_SIGNIN_EMPTY_FIELDS.
    StartSignInWorker(serviceClient_, Handle(), typedUserName, typedPassword);
}

std::intptr_t CLoginWindow::HandleMessage(const window::WindowMessage& message) {
    switch (message.id) {
        // Returned before the base class sees it, so a double click on the frame has no effect.
        case WM_NCLBUTTONDBLCLK:
            return 0;
        case WM_TIMER:
            if (message.wParam == kLoadingTimerId)
                ShowNextLoadingFrame();
            break;
        case WM_SIGNIN_OK:
            FinishSignIn();
            break;
        case WM_SIGNIN_REJECTED: {
            const QString text = PayloadText(message);
            // An empty payload, or one that is not a u16string, falls back to kRefusedText.
            ShowInput(text.isEmpty() ? QString::fromUtf16(kRefusedText) : text);
            break;
        }
        case WM_WORKPLACE_READY:
            // The main window now has its lists, so the animation stops and this window hides
            // while its modal loop keeps dispatching.
            KillTimer(kLoadingTimerId);
            ShowWindow(false, false);
            break;
        case WM_SIGNIN_NO_ANSWER:
            ShowInput(NoAnswerText(message));
            break;
        case WM_SIGNIN_EMPTY_FIELDS:
            ShowInput(QString::fromUtf16(kEmptyFieldsText));
            break;
        default:
            break;
    }
    // Every message except the frame double click reaches the base class, including the ones
    // handled above.
    return WindowImplBase::HandleMessage(message);
}

std::intptr_t CLoginWindow::HandleCustomMessage(const window::WindowMessage& message,
                                                bool& handled) {
    // Only WM_SHOWWINDOW is claimed. wParam 1 shows the window, and any other value is claimed
    // without effect.
    handled = message.id == WM_SHOWWINDOW;
    if (handled && message.wParam == 1)
        ShowWindow(true, true);
    return 0;
}

std::intptr_t CLoginWindow::OnClose(const window::WindowMessage& /*message*/, bool& handled) {
    // Nothing in the program closes this window; when the desktop does (its close command,
    // Alt+F4), end the process as the close button does rather than leave it running unseen.
    window::TerminateCurrentProcess();
    handled = false;
    return 0;
}

void CLoginWindow::ShowNextLoadingFrame() {
    // The index runs from 7 down to 0 and wraps: after frame 0 it is -1, and the next tick starts
    // again at 7.
    if (gLoadingFrame < 0)
        gLoadingFrame = static_cast<int>(kLoadingFrames.size()) - 1;
    window::SetBackgroundImage(
        loadingLabel_, QString::fromUtf16(kLoadingFrames[static_cast<std::size_t>(gLoadingFrame)]));
    --gLoadingFrame;
}

// Returns to the input state with the animation stopped and `error` in the label.
void CLoginWindow::ShowInput(const QString& error) {
    KillTimer(kLoadingTimerId);
    informationsLayout_->setVisible(true);
    loadingLayout_->setVisible(false);
    error_->setText(error);
    error_->setVisible(true);
}

void CLoginWindow::FinishSignIn() {
    // Read from the fields again, untrimmed, and converted to the file-API code page.
    configUserName_ = core::WideToAnsi(TextOf(userName_));
    configPassword_ = core::WideToAnsi(TextOf(userPassword_));
    // For example, a typed 8-character password is replaced by the credential made from
    // signInPassword_, while a read value of 32 or more characters is saved unchanged.
    if (configPassword_.size() < kDigestLength) {
        configPassword_ = core::Utf8ToAnsi(service::MakePasswordCredential(signInPassword_));
    }
    userConfig_.userName = configUserName_;
    userConfig_.password = configPassword_;
    userConfig_.rememberMe = remember_;
    userConfig_.autoLogin = autoLogin_;
    // Name and password are saved on every successful sign-in, whether or not the remember box is
    // ticked.
    userConfig_.SaveUserConfig();

    const window::WindowHandle mainWindow =
        window::FindWindowByClassName(QString::fromUtf16(kMainWindowClassName));
    // With no main window, nothing will send WM_WORKPLACE_READY, so the animation stops and the
    // window hides here.
    if (mainWindow == window::kNoWindow) {
        KillTimer(kLoadingTimerId);
        ShowWindow(false, false);
        return;
    }
    // The animation goes on until the main window has its lists (WM_WORKPLACE_READY): until
    // then there is nothing else on the screen to say that the program is working.
    window::PostWindowMessage(mainWindow, WM_SIGNED_IN);
    // Both messages go to one queue in this order. The main window has therefore begun its
    // workplace load when the show request arrives, and it can defer that request.
    window::PostWindowMessage(mainWindow, WM_SHOWWINDOW, 1);
}

}  // namespace orlo::ui

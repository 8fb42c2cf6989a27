// Renders every window of this part of the program to build/screenshots/<name>@<scale>x.png so
// that reviewers can look at them. CTest runs the cases at 100 % and (suffix "@2x") at 200 %.
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "UiTestSupport.h"
#include "WindowTestSupport.h"
#include "app/UserConfig.h"
#include "platform/window/SkinImage.h"
#include "ui/CommonMsgbox.h"
#include "ui/LoginWindow.h"
#include "ui/MainWindow.h"
#include "ui/WindowClassNames.h"
#include "ui/WindowMessages.h"

namespace orlo::ui {
namespace {

void SaveScreenshot(QWidget& window, const QString& name) {
    QApplication::processEvents();
    const QPixmap shot = window.grab();
    const int scale = qRound(shot.devicePixelRatio());
    QDir().mkpath(QStringLiteral(ORLO_SCREENSHOT_DIR));
    const QString path = QStringLiteral(ORLO_SCREENSHOT_DIR "/%1@%2x.png").arg(name).arg(scale);
    ASSERT_TRUE(shot.save(path)) << path.toStdString();
    EXPECT_EQ(shot.size(), window.size() * scale);
}

class ScreenshotTest : public ::testing::Test {
protected:
    ScreenshotTest()
        : config_((configDirectory_.Path() / "OrloDeveloperUserConfig.json").string()),
          client_(testing::MakeServiceClient(testing::ClosedLoopbackUrl())) {}

    std::unique_ptr<CLoginWindow> OpenLogin() {
        auto login = std::make_unique<CLoginWindow>(*client_, config_);
        EXPECT_TRUE(login->Create(nullptr, QString::fromUtf16(kLoginWindowClassName),
                                  platform::WS_OVERLAPPEDWINDOW | platform::WS_VISIBLE,
                                  platform::WS_EX_WINDOWEDGE));
        return login;
    }

    orlo::testing::TemporaryDirectory configDirectory_;
    app::UserConfig config_;
    std::unique_ptr<service::ServiceClient> client_;
};

TEST_F(ScreenshotTest, LoginWindow) {
    auto login = OpenLogin();
    SaveScreenshot(*login, QStringLiteral("login"));

    login->FindControl<QLineEdit>(QStringLiteral("UserName"))->setText(QStringLiteral("demo"));
    login->FindControl<QLineEdit>(QStringLiteral("UserPassword"))->setText(QStringLiteral("wrong"));
    platform::SendWindowMessage(login->Handle(), WM_SIGNIN_REJECTED, 0, 0,
                                std::u16string(u"用户名或密码错误"));
    SaveScreenshot(*login, QStringLiteral("login-refused"));
}

TEST_F(ScreenshotTest, LoginWindowRemembered) {
    config_.userName = "demo";
    config_.password = testing::kDemoPasswordDigest;
    config_.rememberMe = true;
    config_.SaveUserConfig();
    auto login = OpenLogin();
    SaveScreenshot(*login, QStringLiteral("login-remembered"));
}

TEST_F(ScreenshotTest, LoginWindowSigningIn) {
    auto login = OpenLogin();
    login->FindControl(QStringLiteral("InformationsLayout"))->setVisible(false);
    login->FindControl(QStringLiteral("LoginLoadingLayout"))->setVisible(true);
    platform::SendWindowMessage(login->Handle(), WM_TIMER, CLoginWindow::kLoadingTimerId);
    SaveScreenshot(*login, QStringLiteral("login-signing-in"));
}

TEST_F(ScreenshotTest, MessageBoxes) {
    const struct {
        const char* name;
        std::function<MsgboxResult()> show;
    } boxes[] = {
        {"msgbox-warning",
         [] { return ShowWarningMsgbox(u"确定删除此程序包？| 删除后不可逆", nullptr); }},
        {"msgbox-error", [] { return ShowErrorMsgbox(u"已发布的版本引用了该包", u"", nullptr); }},
        {"msgbox-correct",
         [] {
             return ShowCorrectMsgbox(u"上传成功, 构建完成后会发送一份邮件到您的邮箱", u"",
                                      nullptr);
         }},
    };
    for (const auto& box : boxes) {
        QTimer::singleShot(0, [&] {
            auto* shown =
                testing::FindOpenWindow<CCommonMsgbox>(QString::fromUtf16(kMsgboxClassName));
            ASSERT_NE(shown, nullptr);
            SaveScreenshot(*shown, QString::fromLatin1(box.name));
            shown->FindControl<QPushButton>(QStringLiteral("okButton"))->click();
        });
        box.show();
    }
}

TEST_F(ScreenshotTest, MainWindowFrame) {
    CMainWindow mainWindow(*client_, config_);
    ASSERT_TRUE(mainWindow.Create(nullptr, QString::fromUtf16(kMainWindowClassName),
                                  platform::WS_OVERLAPPEDWINDOW | platform::WS_VISIBLE,
                                  platform::WS_EX_WINDOWEDGE));
    QCoreApplication::removePostedEvents(&mainWindow);  // no login here
    mainWindow.FindControl<QLabel>(QStringLiteral("GlobalCurrentGameNameLabel"))
        ->setText(QStringLiteral("星海远征"));
    mainWindow.FindControl<QLabel>(QStringLiteral("GlobalCurrentGameAppID"))
        ->setText(QStringLiteral("1001"));
    mainWindow.FindControl<QLabel>(QStringLiteral("SignedInLabel"))
        ->setText(QStringLiteral("已登录：demo"));
    SaveScreenshot(mainWindow, QStringLiteral("main-window"));
}

}  // namespace
}  // namespace orlo::ui

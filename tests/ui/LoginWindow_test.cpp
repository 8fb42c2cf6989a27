#include "ui/LoginWindow.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "ProbeWindow.h"
#include "UiTestSupport.h"
#include "WindowTestSupport.h"
#include "core/UserConfig.h"
#include "ui/WindowClassNames.h"
#include "ui/WindowMessages.h"
#include "window/ProcessExit.h"
#include "window/SkinImage.h"

namespace orlo::ui {

// Catches the web pages the window opens instead of starting a browser.
class OpenedPages final : public QObject {
    Q_OBJECT
public:
    // Registering as the "http" handler makes QDesktopServices route those links to Open by name,
    // so no browser starts. Since the class uses Q_OBJECT inside a .cpp file, that file includes
    // its own generated moc at the end.
    OpenedPages() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open"); }
    ~OpenedPages() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
    // Must be invocable by name, because the URL handler is registered with the method name
    // "Open".
    Q_INVOKABLE void Open(const QUrl& url) { urls << url.toString(); }
    QStringList urls;
};

namespace {

using testing::WaitUntil;

class LoginWindowTest : public ::testing::Test {
protected:
    LoginWindowTest()
        : configPath_((configDirectory_.Path() / "OrloDeveloperUserConfig.json").string()) {}

    static void SetUpTestSuite() { orlo::testing::SharedDevServer().ExportServiceAddresses(); }

    // A login window signing in at `accountUrl` (the stand-in by default).
    std::unique_ptr<CLoginWindow> OpenLogin(std::string accountUrl = {}) {
        if (accountUrl.empty())
            accountUrl = orlo::testing::SharedDevServer().PlatformUrl();
        // Both objects are replaced on each call. The window receives references to them, so they
        // live in the fixture.
        client_ = testing::MakeServiceClient(accountUrl);
        config_ = std::make_unique<core::UserConfig>(configPath_);
        auto login = std::make_unique<CLoginWindow>(*client_, *config_);
        EXPECT_TRUE(login->Create(nullptr, QString::fromUtf16(kLoginWindowClassName),
                                  window::WS_OVERLAPPEDWINDOW | window::WS_VISIBLE,
                                  window::WS_EX_WINDOWEDGE));
        return login;
    }

    // Writes the configuration straight to disk, as an earlier run would have left it, before any
    // window reads it.
    void WriteConfig(const std::string& userName, const std::string& password, bool remember) {
        core::UserConfig config(configPath_);
        config.userName = userName;
        config.password = password;
        config.rememberMe = remember;
        config.SaveUserConfig();
    }

    // Loads a separate copy from disk, so the check sees what was saved, not the window's
    // in-memory state.
    core::UserConfig SavedConfig() const {
        core::UserConfig config(configPath_);
        config.LoadUserConfig();
        return config;
    }

    // A missing control is reported through EXPECT_NE but still returned as null.
    template <typename Control = QWidget>
    static Control* Find(CLoginWindow& login, const char* name) {
        auto* control = login.FindControl<Control>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    static void Type(CLoginWindow& login, const QString& userName, const QString& password) {
        Find<QLineEdit>(login, "UserName")->setText(userName);
        Find<QLineEdit>(login, "UserPassword")->setText(password);
    }

    static void ClickSignIn(CLoginWindow& login) {
        QTest::mouseClick(Find<QPushButton>(login, "SignIn"), Qt::LeftButton);
    }

    // Waits until the attempt has ended with the input part back and returns the error shown.
    static QString WaitForError(CLoginWindow& login) {
        // The attempt has ended when the input layout is visible again. The loading layout must be
        // hidden by then and the error label shown.
        auto* input = Find(login, "InformationsLayout");
        EXPECT_TRUE(WaitUntil([&] { return !input->isHidden(); }));
        EXPECT_TRUE(Find(login, "LoginLoadingLayout")->isHidden());
        auto* error = Find<QLabel>(login, "Error");
        EXPECT_FALSE(error->isHidden());
        return error->text();
    }

    orlo::testing::TemporaryDirectory configDirectory_;
    std::string configPath_;
    std::unique_ptr<service::ServiceClient> client_;
    std::unique_ptr<core::UserConfig> config_;
};

TEST_F(LoginWindowTest, FirstRunOpensEmptyAndCreatesTheConfiguration) {
    auto login = OpenLogin();
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(Find<QLineEdit>(*login, "UserName")->text(), QString());
    EXPECT_EQ(Find<QLineEdit>(*login, "UserPassword")->text(), QString());
    EXPECT_FALSE(Find<QCheckBox>(*login, "RememberName")->isChecked());
    EXPECT_TRUE(Find(*login, "LoginLoadingLayout")->isHidden());
    EXPECT_TRUE(std::filesystem::exists(configPath_));
}

// A probe window with the main window's class name records the messages the login window sends it.
TEST_F(LoginWindowTest, SuccessSavesTheDigestTellsTheMainWindowAndHidesWhenItIsReady) {
    testing::ProbeWindow mainWindow(QString::fromUtf16(kMainWindowClassName),
                                    QStringLiteral("MainWindow//MainWindow.xml"));
    ASSERT_TRUE(mainWindow.Create(nullptr, QString(), 0));
    auto login = OpenLogin();
    // The password has spaces around it. The saved digest asserted below is the one for the
    // trimmed password.
    Type(*login, QStringLiteral("demo"), QStringLiteral("  demo1234  "));
    Find<QCheckBox>(*login, "RememberName")->click();
    ClickSignIn(*login);
    // Right after the click, the inputs are replaced by the loading layout.
    EXPECT_TRUE(Find(*login, "InformationsLayout")->isHidden());
    EXPECT_FALSE(Find(*login, "LoginLoadingLayout")->isHidden());

    ASSERT_TRUE(WaitUntil([&] { return mainWindow.UserMessages().size() >= 1; }));
    // The first two messages are WM_SIGNED_IN and then WM_SHOWWINDOW with wParam 1.
    ASSERT_TRUE(WaitUntil([&] { return mainWindow.messages.size() >= 2; }));
    EXPECT_EQ(mainWindow.messages[0].message.id, WM_SIGNED_IN);
    EXPECT_EQ(mainWindow.messages[1].message.id, WM_SHOWWINDOW);
    EXPECT_EQ(mainWindow.messages[1].message.wParam, 1u);
    // Still animating while the main window loads its lists.
    EXPECT_TRUE(login->isVisible());
    EXPECT_FALSE(Find(*login, "LoginLoadingLayout")->isHidden());
    // Until the main window reports ready, the login window keeps animating; this message is what
    // hides it.
    window::PostWindowMessage(login->Handle(), WM_WORKPLACE_READY);
    ASSERT_TRUE(WaitUntil([&] { return !login->isVisible(); }));
    EXPECT_TRUE(login->IsOpen()) << "hidden, never closed";

    const core::UserConfig saved = SavedConfig();
    EXPECT_EQ(saved.userName, "demo");
    EXPECT_EQ(saved.password, testing::kDemoPasswordDigest) << "digest of the trimmed password";
    EXPECT_TRUE(saved.rememberMe);
    // Remembering the name does not switch on automatic sign-in.
    EXPECT_FALSE(saved.autoLogin);
    EXPECT_EQ(client_->Session().userName, "demo");
    EXPECT_EQ(client_->Session().state, 1);
}

// A remembered digest is loaded into the password box and sent as it is, without being hashed
// again, and it is saved back unchanged.
TEST_F(LoginWindowTest, ARememberedDigestIsSentAndSavedUnchanged) {
    WriteConfig("demo", testing::kDemoPasswordDigest, true);
    auto login = OpenLogin();
    EXPECT_EQ(Find<QLineEdit>(*login, "UserName")->text(), QStringLiteral("demo"));
    EXPECT_EQ(Find<QLineEdit>(*login, "UserPassword")->text(),
              QString::fromLatin1(testing::kDemoPasswordDigest));
    EXPECT_TRUE(Find<QCheckBox>(*login, "RememberName")->isChecked());

    // Unchecked before signing in: the next start shows empty boxes.
    Find<QCheckBox>(*login, "RememberName")->click();
    ClickSignIn(*login);
    ASSERT_TRUE(WaitUntil([&] { return !login->isVisible(); }));
    EXPECT_EQ(client_->Session().passwordDigest, testing::kDemoPasswordDigest);
    const core::UserConfig saved = SavedConfig();
    EXPECT_EQ(saved.password, testing::kDemoPasswordDigest);
    EXPECT_FALSE(saved.rememberMe);

    // With remember-me switched off when signing in, a new window reads the saved configuration
    // and starts with empty boxes.
    auto next = OpenLogin();
    EXPECT_EQ(Find<QLineEdit>(*next, "UserName")->text(), QString());
    EXPECT_EQ(Find<QLineEdit>(*next, "UserPassword")->text(), QString());
}

TEST_F(LoginWindowTest, ARefusalWithoutTextShowsAFallback) {
    auto login = OpenLogin();
    // A rejection with an empty text shows the window's own fallback message.
    window::SendWindowMessage(login->Handle(), WM_SIGNIN_REJECTED, 0, 0, std::u16string());
    auto* error = Find<QLabel>(*login, "Error");
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(error->text(), QStringLiteral("登录失败，请检查账号和密码后重试。"));
}

TEST_F(LoginWindowTest, ARefusalShowsTheServicesText) {
    auto login = OpenLogin();
    Type(*login, QStringLiteral("demo"), QStringLiteral("wrong password"));
    ClickSignIn(*login);
    EXPECT_EQ(WaitForError(*login), QStringLiteral("用户名或密码错误"));
    EXPECT_TRUE(login->isVisible());
    // A failed sign-in either writes no configuration or one that does not hold the user name.
    EXPECT_FALSE(std::filesystem::exists(configPath_) && SavedConfig().userName == "demo");
}

TEST_F(LoginWindowTest, NoAnswerSaysTheServerCannotBeReached) {
    // Nothing listens at this address, so the attempt fails to connect and shows the connection
    // error.
    auto login = OpenLogin(testing::ClosedLoopbackUrl());
    Type(*login, QStringLiteral("demo"), QStringLiteral("demo1234"));
    ClickSignIn(*login);
    EXPECT_EQ(WaitForError(*login), QStringLiteral("无法连接服务器，请检查网络后重试。"));
}

TEST_F(LoginWindowTest, ARefusedCertificateIsNamedWithItsHost) {
    // The stand-in's own certificate authority is not trusted here.
    orlo::testing::DevServerProcess secure({"--tls"});
    // The refused certificate is reported by the host in the URL, 127.0.0.1.
    auto login = OpenLogin(secure.PlatformUrl());
    Type(*login, QStringLiteral("demo"), QStringLiteral("demo1234"));
    ClickSignIn(*login);
    EXPECT_EQ(WaitForError(*login), QStringLiteral("服务器证书不受信任：127.0.0.1"));
}

// Whitespace-only fields count as empty. The closed address means any request actually sent would
// give a connection error instead, so this error shows that nothing was sent.
TEST_F(LoginWindowTest, EmptyFieldsAreReportedWithoutAsking) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"", u"demo1234"}, {u"   ", u"demo1234"}, {u"demo", u""}, {u"demo", u"    "}, {u"", u""}};
    for (const auto& [userName, password] : cases) {
        auto login = OpenLogin(testing::ClosedLoopbackUrl());
        Type(*login, QString::fromUtf16(userName), QString::fromUtf16(password));
        ClickSignIn(*login);
        EXPECT_EQ(WaitForError(*login), QStringLiteral("用户名和密码不能为空！"));
    }
}

TEST_F(LoginWindowTest, AnimationRunsFromFrame08DownTo01AndContinuesAcrossAttempts) {
    // Takes the two digits just before ".png". For ".../loading05.png", mid(size - 6, 2) gives
    // "05", which is 5.
    auto frameNumber = [](CLoginWindow& login) {
        const QString image = window::GetBackgroundImage(Find<QLabel>(login, "LoginLoadingLabel"));
        const QString file = window::ImageFileFromDescription(image);
        EXPECT_TRUE(file.startsWith(QStringLiteral("LoginWindow/loading/loading0")))
            << file.toStdString();
        return file.mid(file.size() - 6, 2).toInt();
    };
    auto tick = [](CLoginWindow& login) {
        // Sending WM_TIMER with the window's timer id advances one frame without waiting for the
        // real timer.
        window::SendWindowMessage(login.Handle(), WM_TIMER, CLoginWindow::kLoadingTimerId);
    };

    auto login = OpenLogin();
    std::vector<int> frames;
    for (int i = 0; i < 10; ++i) {
        tick(*login);
        frames.push_back(frameNumber(*login));
        EXPECT_FALSE(Find<QLabel>(*login, "LoginLoadingLabel")->pixmap().isNull());
    }
    for (std::size_t i = 1; i < frames.size(); ++i) {
        // Frames count down, and 1 wraps to 8, for example 3, 2, 1, 8, 7.
        EXPECT_EQ(frames[i], frames[i - 1] == 1 ? 8 : frames[i - 1] - 1)
            << "after " << frames[i - 1];
    }
    // The counter belongs to the process: another window continues where this one stopped.
    auto another = OpenLogin();
    tick(*another);
    EXPECT_EQ(frameNumber(*another), frames.back() == 1 ? 8 : frames.back() - 1);
}

TEST_F(LoginWindowTest, FirstFrameOfAFreshProcessIs08) {
    // Meaningful when the test runs in a process of its own, as CTest runs every case.
    if (::testing::UnitTest::GetInstance()->test_to_run_count() > 1) {
        GTEST_SKIP() << "other cases of this process may have moved the animation on";
    }
    auto login = OpenLogin();
    window::SendWindowMessage(login->Handle(), WM_TIMER, CLoginWindow::kLoadingTimerId);
    EXPECT_EQ(window::GetBackgroundImage(Find<QLabel>(*login, "LoginLoadingLabel")),
              QStringLiteral("file='LoginWindow\\loading\\loading08.png'"));
}

TEST_F(LoginWindowTest, TheLoadingTimerRunsOnlyWhileSigningIn) {
    auto login = OpenLogin(testing::ClosedLoopbackUrl());
    Type(*login, QStringLiteral("demo"), QStringLiteral("demo1234"));
    auto* label = Find<QLabel>(*login, "LoginLoadingLabel");
    // Clearing the image first means any frame drawn during the attempt shows up. After the error,
    // the image must not change for three frame periods.
    window::SetBackgroundImage(label, QString());
    ClickSignIn(*login);
    WaitForError(*login);
    const QString stoppedAt = window::GetBackgroundImage(label);
    QTest::qWait(3 * CLoginWindow::kLoadingFramePeriodMs);
    EXPECT_EQ(window::GetBackgroundImage(label), stoppedAt);
}

TEST_F(LoginWindowTest, LinksOpenTheGuideAndPasswordResetPages) {
    OpenedPages pages;
    auto login = OpenLogin();
    QTest::mouseClick(Find<QPushButton>(*login, "SignUp"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(*login, "CanNotSignIn"), Qt::LeftButton);
    // Both links are built on the platform URL the client was given.
    const QString base = QString::fromStdString(orlo::testing::SharedDevServer().PlatformUrl());
    EXPECT_EQ(pages.urls, QStringList({base + QStringLiteral("/guide/index.html"),
                                       base + QStringLiteral("/ForgetPw/Index")}));
}

TEST_F(LoginWindowTest, CloseButtonAndDesktopCloseEndTheProcess) {
    int exits = 0;
    // The override counts exits instead of ending the test process. It is scoped, so the normal
    // behaviour returns when the test ends.
    window::ScopedProcessExitOverride exitOverride([&exits] { ++exits; });
    auto login = OpenLogin();
    QTest::mouseClick(Find<QPushButton>(*login, "CloseButton"), Qt::LeftButton);
    EXPECT_EQ(exits, 1);
    login->close();  // the desktop's close command ends the process too
    EXPECT_EQ(exits, 2);
}

}  // namespace
}  // namespace orlo::ui

#include "LoginWindow_test.moc"

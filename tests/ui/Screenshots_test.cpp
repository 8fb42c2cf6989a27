// Renders every window of this part of the program to build/screenshots/<name>@<scale>x.png so
// that reviewers can look at them. CTest runs the cases at 100 % and (suffix "@2x") at 200 %.
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "UiTestSupport.h"
#include "WindowTestSupport.h"
#include "core/UserConfig.h"
#include "ui/AddPackageWindow.h"
#include "ui/AddVersionWindow.h"
#include "ui/CommonMsgbox.h"
#include "ui/LoginWindow.h"
#include "ui/MainWindow.h"
#include "ui/SelectGameWindow.h"
#include "ui/SharedPendingPackage.h"
#include "ui/WindowClassNames.h"
#include "ui/WindowMessages.h"
#include "window/SkinImage.h"

namespace orlo::ui {
namespace {

void SaveScreenshot(QWidget& window, const QString& name) {
    QApplication::processEvents();
    const QPixmap shot = window.grab();
    const int scale = qRound(shot.devicePixelRatio());
    // mkpath creates the directory and any missing parents, and also succeeds when the directory
    // already exists.
    QDir().mkpath(QStringLiteral(ORLO_SCREENSHOT_DIR));
    const QString path = QStringLiteral(ORLO_SCREENSHOT_DIR "/%1@%2x.png").arg(name).arg(scale);
    // ASSERT_TRUE in this void helper returns only from the helper; the calling test goes on to
    // its next step.
    ASSERT_TRUE(shot.save(path)) << path.toStdString();
    EXPECT_EQ(shot.size(), window.size() * scale);
}

// Each test gets a fresh temporary directory for the user config, so no saved login leaks between
// tests. client_ points at a loopback port with no listener, so windows built on it fail their
// requests instead of reaching a server.
class ScreenshotTest : public ::testing::Test {
protected:
    ScreenshotTest()
        : config_((configDirectory_.Path() / "OrloDeveloperUserConfig.json").string()),
          client_(testing::MakeServiceClient(testing::ClosedLoopbackUrl())) {}

    // The login window is created visible with the fixture's client and config. A failed Create is
    // recorded by EXPECT_TRUE, but the window is still returned.
    std::unique_ptr<CLoginWindow> OpenLogin() {
        auto login = std::make_unique<CLoginWindow>(*client_, config_);
        EXPECT_TRUE(login->Create(nullptr, QString::fromUtf16(kLoginWindowClassName),
                                  window::WS_OVERLAPPEDWINDOW | window::WS_VISIBLE,
                                  window::WS_EX_WINDOWEDGE));
        return login;
    }

    // The main window of a signed-in `client`, shown, without its login window.
    std::unique_ptr<CMainWindow> OpenSignedInMainWindow(service::ServiceClient& client) {
        auto mainWindow = std::make_unique<CMainWindow>(
            client, config_, (configDirectory_.Path() / "GameIcon").string() + "/");
        // A failed Create yields nullptr, which each caller checks with ASSERT_TRUE before
        // dereferencing.
        if (!mainWindow->Create(nullptr, QString::fromUtf16(kMainWindowClassName),
                                window::WS_OVERLAPPEDWINDOW, window::WS_EX_WINDOWEDGE))
            return nullptr;
        // Events that Create already posted to the window are discarded before they run. The two
        // messages that follow are sent synchronously, so the window is signed in and shown when
        // this returns.
        QCoreApplication::removePostedEvents(mainWindow.get());  // no login here
        window::SendWindowMessage(mainWindow->Handle(), WM_SIGNED_IN);
        window::SendWindowMessage(mainWindow->Handle(), WM_SHOWWINDOW, 1);
        return mainWindow;
    }

    // Declared before config_ so that it is constructed first, because config_'s constructor uses
    // its Path().
    orlo::testing::TemporaryDirectory configDirectory_;
    core::UserConfig config_;
    std::unique_ptr<service::ServiceClient> client_;
};

// Two shots are taken: the empty form, then the form with both fields filled after a rejection
// whose text travels as the message's payload.
TEST_F(ScreenshotTest, LoginWindow) {
    auto login = OpenLogin();
    SaveScreenshot(*login, QStringLiteral("login"));

    login->FindControl<QLineEdit>(QStringLiteral("UserName"))->setText(QStringLiteral("demo"));
    login->FindControl<QLineEdit>(QStringLiteral("UserPassword"))->setText(QStringLiteral("wrong"));
    window::SendWindowMessage(login->Handle(), WM_SIGNIN_REJECTED, 0, 0,
                              std::u16string(u"用户名或密码错误"));
    SaveScreenshot(*login, QStringLiteral("login-refused"));
}

TEST_F(ScreenshotTest, LoginWindowRemembered) {
    // The remembered account is saved before OpenLogin because the window reads the config when it
    // is created; setting it afterwards would not show in the shot.
    config_.userName = "demo";
    config_.password = testing::kDemoPasswordDigest;
    config_.rememberMe = true;
    config_.SaveUserConfig();
    auto login = OpenLogin();
    SaveScreenshot(*login, QStringLiteral("login-remembered"));
}

TEST_F(ScreenshotTest, LoginWindowSigningIn) {
    auto login = OpenLogin();
    // The two layouts are switched by hand. One message carrying the loading timer's id then
    // delivers a single tick, so the shot does not depend on the real timer firing.
    login->FindControl(QStringLiteral("InformationsLayout"))->setVisible(false);
    login->FindControl(QStringLiteral("LoginLoadingLayout"))->setVisible(true);
    window::SendWindowMessage(login->Handle(), WM_TIMER, CLoginWindow::kLoadingTimerId);
    SaveScreenshot(*login, QStringLiteral("login-signing-in"));
}

// Each Show* call runs the box modally and returns only after the box closes. The zero-delay timer
// queued just before it therefore fires inside the box's own event loop, finds the box, saves it
// and clicks OK to end that loop. Capturing box by reference holds because the lambda runs before
// show() returns.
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
            // This ASSERT returns only from the lambda, not from the test.
            ASSERT_NE(shown, nullptr);
            SaveScreenshot(*shown, QString::fromLatin1(box.name));
            shown->FindControl<QPushButton>(QStringLiteral("okButton"))->click();
        });
        box.show();
    }
}

// The main window signed in at the stand-in, with the demo account's first game, its icon,
// packages in several build states, and a version created in this run.
TEST_F(ScreenshotTest, MainWindowWithPackagesAndVersions) {
    // This test reuses the shared development server and signs the demo account in before the main
    // window exists, so WM_SIGNED_IN finds a signed-in client.
    auto& server = orlo::testing::SharedDevServer();
    auto client = testing::MakeServiceClient(server.PlatformUrl());
    ASSERT_TRUE(testing::SignInDemo(*client));
    const auto window = OpenSignedInMainWindow(*client);
    ASSERT_TRUE(window);
    CMainWindow& mainWindow = *window;
    // wParam carries the game id. The icon arrives asynchronously, so the test waits until the
    // label's background image path ends in that id's file name before taking the shot.
    window::SendWindowMessage(mainWindow.Handle(), WM_GAME_CHOSEN, 1001);
    auto* icon = mainWindow.FindControl<QLabel>(QStringLiteral("GlobalCurrentGameIconLabel"));
    ASSERT_TRUE(testing::WaitUntil(
        [&] { return window::GetBackgroundImage(icon).endsWith(QStringLiteral("1001.png")); }));
    SaveScreenshot(mainWindow, QStringLiteral("main-window"));

    // A version request on kReleaseBranch is sent synchronously, then the version list tab is
    // opened so that the new version appears in the second shot.
    window::SendWindowMessage(mainWindow.Handle(), WM_VERSION_REQUESTED, 0, 0,
                              VersionRequest{0, 5001, kReleaseBranch, "正式版热修复：修正存档"});
    mainWindow.FindControl<QPushButton>(QStringLiteral("VersionList"))->click();
    SaveScreenshot(mainWindow, QStringLiteral("main-window-versions"));
}

// The main window waiting for a slow service: the busy line in the header, the buttons that
// would send a second request disabled; and a branch without versions.
TEST_F(ScreenshotTest, MainWindowBusyAndAnEmptyBranch) {
    // This test starts its own server process instead of the shared one, because the fault
    // injected below would otherwise delay every other test that uses the server.
    orlo::testing::DevServerProcess server;
    auto client = testing::MakeServiceClient(server.PlatformUrl());
    ASSERT_TRUE(testing::SignInDemo(*client));
    const auto window = OpenSignedInMainWindow(*client);
    ASSERT_TRUE(window);
    CMainWindow& mainWindow = *window;
    // The test waits until the sign-in loading has finished, so the busy state checked later comes
    // only from the delayed request.
    ASSERT_TRUE(testing::WaitUntil([&] { return mainWindow.isVisible() && !mainWindow.IsBusy(); }));

    // Platform requests whose path matches the pattern are delayed by 3 seconds. Choosing game
    // 1002 right after this keeps the window busy long enough to photograph it 400 ms later.
    server.SetPlatformFaults(R"({"delay": {"seconds": 3, "match": "/BoxExtension/Packages"}})");
    window::SendWindowMessage(mainWindow.Handle(), WM_GAME_CHOSEN, 1002);
    // Let the busy bar run a little.
    testing::WaitUntil([] { return false; }, std::chrono::milliseconds(400));
    ASSERT_TRUE(mainWindow.IsBusy());
    SaveScreenshot(mainWindow, QStringLiteral("main-window-busy"));
    // The test waits out the delay so that the clicks below reach a window that is no longer busy.
    ASSERT_TRUE(testing::WaitUntil([&] { return !mainWindow.IsBusy(); }));

    mainWindow.FindControl<QPushButton>(QStringLiteral("VersionList"))->click();
    mainWindow.FindControl<QPushButton>(QStringLiteral("QAVersionOption"))->click();
    SaveScreenshot(mainWindow, QStringLiteral("main-window-empty-branch"));
}

// The three games are passed to a window created without a parent, shown only long enough to be
// grabbed.
TEST_F(ScreenshotTest, SelectGameWindow) {
    service::AppList games;
    for (const auto& [id, name] : std::vector<std::pair<std::int32_t, std::string>>{
             {1001, "星海远征"}, {1002, "Pixel Harbor"}, {1003, "Lantern Tales"}}) {
        games.push_back(
            std::make_shared<service::AppInformation>(service::AppInformation{id, name}));
    }
    CSelectGameWindow window(games);
    ASSERT_TRUE(window.Create(nullptr, QString::fromUtf16(kSelectGameWindowClassName), 0x96000000,
                              window::WS_EX_TOOLWINDOW));
    SaveScreenshot(window, QStringLiteral("select-game"));
}

TEST_F(ScreenshotTest, AddPackageWindow) {
    SharedPendingPackage pending;
    // The second constructor argument stands in for the file chooser. It always returns this path,
    // so clicking SelectDirBtn below gets the path without opening a dialog.
    CAddPackageWindow window(pending, [](QWidget*, const QString&) {
        return std::optional<QString>(QStringLiteral("/home/dev/builds/starsea-1.4-rc.zip"));
    });
    ASSERT_TRUE(window.Create(nullptr, QString::fromUtf16(kAddPackageWindowClassName), 0x86000000,
                              window::WS_EX_TOOLWINDOW));
    window.ShowWindow(true, true);
    SaveScreenshot(window, QStringLiteral("add-package-empty"));
    window.FindControl<QLineEdit>(QStringLiteral("PackageNameEdit"))
        ->setText(QStringLiteral("星海远征 1.4 候选包"));
    window.FindControl<QPushButton>(QStringLiteral("SelectDirBtn"))->click();
    SaveScreenshot(window, QStringLiteral("add-package"));
}

// The chooser the add-package dialog opens; under a desktop without a platform dialog it is Qt's
// own, which must stay readable inside the dark windows.
TEST_F(ScreenshotTest, AddPackageFileChooser) {
    // The temporary folder holds a subfolder, two archives and a text file, so the chooser lists
    // folders and files of mixed kinds. Each file's content is its own name.
    orlo::testing::TemporaryDirectory builds;
    std::filesystem::create_directories(builds.Path() / "archive");
    for (const char* name : {"starsea-1.3-nightly.zip", "starsea-1.4-rc.zip", "notes.txt"})
        std::ofstream(builds.Path() / name) << name;
    SharedPendingPackage pending;
    CAddPackageWindow window(pending);
    ASSERT_TRUE(window.Create(nullptr, QString::fromUtf16(kAddPackageWindowClassName), 0x86000000,
                              window::WS_EX_TOOLWINDOW));
    window.ShowWindow(true, true);
    // Clicking SelectDirBtn runs the real chooser modally and blocks. The 5 ms poll runs inside
    // that modal loop: it photographs the first visible QFileDialog once, guarded by shot, and
    // rejects it. It then clicks OK on the warning box that the empty choice brings up, so that
    // the click can return.
    bool shot = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* candidate : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(candidate);
            if (dialog == nullptr || !dialog->isVisible() || shot)
                continue;
            shot = true;
            dialog->resize(760, 440);
            dialog->setDirectory(QString::fromStdString(builds.Path().string()));
            dialog->selectFile(QStringLiteral("starsea-1.4-rc.zip"));
            SaveScreenshot(*dialog, QStringLiteral("file-chooser"));
            static_cast<QDialog*>(dialog)->reject();  // public as a QDialog
        }
        // Choosing nothing is answered with a warning.
        if (auto* box =
                testing::FindOpenWindow<CCommonMsgbox>(QString::fromUtf16(kMsgboxClassName)))
            box->FindControl<QPushButton>(QStringLiteral("okButton"))->click();
    });
    poll.start(5);
    window.FindControl<QPushButton>(QStringLiteral("SelectDirBtn"))->click();
    // shot becomes true only if a visible file dialog appeared while the click was running.
    EXPECT_TRUE(shot);
}

// Two packages are offered to a version window for the developer branch with version "1.1.2", and
// a description is typed in before the shot.
TEST_F(ScreenshotTest, AddVersionWindow) {
    service::PackageList packages;
    for (const auto& [id, name] : std::vector<std::pair<std::int32_t, std::string>>{
             {5001, "星海远征 1.0 正式包"}, {5002, "starsea-1.1-beta"}}) {
        auto package = std::make_shared<service::PackageInformation>();
        package->packageId = id;
        package->packageName = name;
        packages.push_back(package);
    }
    CAddVersionWindow window(kDeveloperBranch, packages, "1.1.2");
    ASSERT_TRUE(window.Create(nullptr, QStringLiteral("AddPackageWindow"), 0x96000000,
                              window::WS_EX_TOOLWINDOW));
    window.FindControl<QPlainTextEdit>(QStringLiteral("DescriptionEdit"))
        ->setPlainText(QStringLiteral("修复联机大厅断线后无法重连的问题"));
    SaveScreenshot(window, QStringLiteral("add-version"));
}

}  // namespace
}  // namespace orlo::ui

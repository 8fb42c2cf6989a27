#include "ui/MainWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "UiTestSupport.h"
#include "WindowTestSupport.h"
#include "app/UserConfig.h"
#include "platform/window/ProcessExit.h"
#include "ui/LoginWindow.h"
#include "ui/WindowClassNames.h"

namespace orlo::ui {
namespace {

using testing::WaitUntil;

TEST(MainWindowTest, StartsHiddenRunsTheLoginAndShowsItselfAfterSignIn) {
    orlo::testing::TemporaryDirectory configDirectory;
    app::UserConfig config((configDirectory.Path() / "OrloDeveloperUserConfig.json").string());
    auto client = testing::MakeServiceClient(orlo::testing::SharedDevServer().PlatformUrl());

    CMainWindow mainWindow(*client, config);
    ASSERT_TRUE(mainWindow.Create(nullptr, QString::fromUtf16(kMainWindowClassName),
                                  platform::WS_OVERLAPPEDWINDOW, platform::WS_EX_WINDOWEDGE));
    mainWindow.CenterWindow();
    mainWindow.ShowWindow(false, true);
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_EQ(platform::FindWindowByClassName(QString::fromUtf16(kMainWindowClassName)),
              mainWindow.Handle());

    int exits = 0;
    platform::ScopedProcessExitOverride exitOverride([&exits] { ++exits; });
    bool loginSeen = false;
    bool mainShown = false;
    QString signedInText;
    // Runs inside the login window's modal loop, which WM_SHOW_LOGIN started.
    QTimer::singleShot(0, [&] {
        auto* login =
            testing::FindOpenWindow<CLoginWindow>(QString::fromUtf16(kLoginWindowClassName));
        ASSERT_NE(login, nullptr);
        loginSeen = login->isVisible();
        EXPECT_FALSE(mainWindow.isVisible());
        login->FindControl<QLineEdit>(QStringLiteral("UserName"))->setText(QStringLiteral("demo"));
        login->FindControl<QLineEdit>(QStringLiteral("UserPassword"))
            ->setText(QStringLiteral("demo1234"));
        QTest::mouseClick(login->FindControl<QPushButton>(QStringLiteral("SignIn")),
                          Qt::LeftButton);
        mainShown = WaitUntil([&] { return mainWindow.isVisible(); });
        signedInText = mainWindow.FindControl<QLabel>(QStringLiteral("SignedInLabel"))->text();
        EXPECT_FALSE(login->isVisible());
        // Lets this test leave the loop; the program never closes the login window, and
        // closing it would end the process.
        login->Close(0);
    });
    ASSERT_TRUE(WaitUntil([&] {
        return loginSeen &&
               !platform::FindWindowByClassName(QString::fromUtf16(kLoginWindowClassName));
    }));
    EXPECT_TRUE(mainShown);
    EXPECT_EQ(signedInText, QStringLiteral("已登录：demo"));
    EXPECT_EQ(exits, 1);
}

TEST(MainWindowTest, CaptionButtons) {
    orlo::testing::TemporaryDirectory configDirectory;
    app::UserConfig config((configDirectory.Path() / "OrloDeveloperUserConfig.json").string());
    auto client = testing::MakeServiceClient(testing::ClosedLoopbackUrl());
    CMainWindow mainWindow(*client, config);
    ASSERT_TRUE(mainWindow.Create(nullptr, QString::fromUtf16(kMainWindowClassName),
                                  platform::WS_OVERLAPPEDWINDOW | platform::WS_VISIBLE,
                                  platform::WS_EX_WINDOWEDGE));
    // No login this time: take the window's own WM_SHOW_LOGIN out of the way.
    QCoreApplication::removePostedEvents(&mainWindow);

    int exits = 0;
    platform::ScopedProcessExitOverride exitOverride([&exits] { ++exits; });
    QTest::mouseClick(mainWindow.FindControl<QPushButton>(QStringLiteral("MinButton")),
                      Qt::LeftButton);
    EXPECT_EQ(exits, 0);
    QTest::mouseClick(mainWindow.FindControl<QPushButton>(QStringLiteral("CloseButton")),
                      Qt::LeftButton);
    EXPECT_EQ(exits, 1);
    mainWindow.close();  // the desktop's close command ends the process too
    EXPECT_EQ(exits, 2);
}

}  // namespace
}  // namespace orlo::ui

/*
 * Drives the main window through its real widgets: sign-in against the shared development server,
 * the caption buttons, and whether the list headers line up with the parts of each row. Each test
 * builds a config in a temporary directory and a service client, then creates a CMainWindow.
 * ScopedProcessExitOverride turns each process exit into a counter bump, so tests can assert how
 * many exits happened. After Create the window has a WM_SHOW_LOGIN posted to it. The sign-in test
 * lets that login run and answers it from a zero-delay timer inside its modal loop. The other
 * tests drop it with removePostedEvents before touching any controls.
 */
#include "ui/MainWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "UiTestSupport.h"
#include "WindowTestSupport.h"
#include "core/UserConfig.h"
#include "ui/LoginWindow.h"
#include "ui/PackageListUI.h"
#include "ui/WindowClassNames.h"
#include "window/ProcessExit.h"

namespace orlo::ui {
namespace {

using testing::WaitUntil;

TEST(MainWindowTest, StartsHiddenRunsTheLoginAndShowsItselfAfterSignIn) {
    orlo::testing::TemporaryDirectory configDirectory;
    // Each test points the config at a fresh temporary directory, so no settings stored by other
    // runs reach the window.
    core::UserConfig config((configDirectory.Path() / "OrloDeveloperUserConfig.json").string());
    // Sign-in needs a live service, so this client targets the shared development server instead
    // of a closed loopback address.
    auto client = testing::MakeServiceClient(orlo::testing::SharedDevServer().PlatformUrl());

    CMainWindow mainWindow(*client, config);
    ASSERT_TRUE(mainWindow.Create(nullptr, QString::fromUtf16(kMainWindowClassName),
                                  window::WS_OVERLAPPEDWINDOW, window::WS_EX_WINDOWEDGE));
    mainWindow.CenterWindow();
    // With these arguments the window stays hidden, and the checks below confirm that and that the
    // registry still finds it by class name.
    mainWindow.ShowWindow(false, true);
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_EQ(window::FindWindowByClassName(QString::fromUtf16(kMainWindowClassName)),
              mainWindow.Handle());

    int exits = 0;
    // Closing the login window would end the process; here that exit only increments the counter,
    // which is why exactly one exit is expected at the end.
    window::ScopedProcessExitOverride exitOverride([&exits] { ++exits; });
    bool loginSeen = false;
    bool mainShown = false;
    QString signedInText;
    // Runs inside the login window's modal loop, which WM_SHOW_LOGIN started.
    QTimer::singleShot(0, [&] {
        // An ASSERT failing in here returns only from this lambda; loginSeen then stays false, so
        // the outer WaitUntil times out and fails the test.
        auto* login =
            testing::FindOpenWindow<CLoginWindow>(QString::fromUtf16(kLoginWindowClassName));
        ASSERT_NE(login, nullptr);
        loginSeen = login->isVisible();
        EXPECT_FALSE(mainWindow.isVisible());
        // The label check at the end of the test expects the user name entered here.
        login->FindControl<QLineEdit>(QStringLiteral("UserName"))->setText(QStringLiteral("demo"));
        login->FindControl<QLineEdit>(QStringLiteral("UserPassword"))
            ->setText(QStringLiteral("demo1234"));
        QTest::mouseClick(login->FindControl<QPushButton>(QStringLiteral("SignIn")),
                          Qt::LeftButton);
        // The login window animates until the main window shows, with its lists.
        mainShown = WaitUntil([&] {
            EXPECT_TRUE(mainWindow.isVisible() || login->isVisible());
            return mainWindow.isVisible();
        });
        // Expects the package list already filled from the server by the time the main window is
        // visible.
        EXPECT_GT(mainWindow.Packages().size(), 0u);
        signedInText = mainWindow.FindControl<QLabel>(QStringLiteral("SignedInLabel"))->text();
        EXPECT_TRUE(WaitUntil([&] { return !login->isVisible(); }));
        // Lets this test leave the loop; the program never closes the login window, and
        // closing it would end the process.
        login->Close(0);
    });
    // Control comes back here only after the modal loop has ended; both conditions together show
    // the login was really shown and that Close(0) removed it from the registry.
    ASSERT_TRUE(WaitUntil([&] {
        return loginSeen &&
               !window::FindWindowByClassName(QString::fromUtf16(kLoginWindowClassName));
    }));
    EXPECT_TRUE(mainShown);
    // The expected label text ends with the user name typed into the login window.
    EXPECT_EQ(signedInText, QStringLiteral("已登录：demo"));
    EXPECT_EQ(exits, 1);
}

TEST(MainWindowTest, CaptionButtons) {
    orlo::testing::TemporaryDirectory configDirectory;
    core::UserConfig config((configDirectory.Path() / "OrloDeveloperUserConfig.json").string());
    // A closed loopback URL gives a client with no server behind it, so this test needs no
    // network.
    auto client = testing::MakeServiceClient(testing::ClosedLoopbackUrl());
    CMainWindow mainWindow(*client, config);
    ASSERT_TRUE(mainWindow.Create(nullptr, QString::fromUtf16(kMainWindowClassName),
                                  window::WS_OVERLAPPEDWINDOW | window::WS_VISIBLE,
                                  window::WS_EX_WINDOWEDGE));
    // No login this time: take the window's own WM_SHOW_LOGIN out of the way.
    QCoreApplication::removePostedEvents(&mainWindow);

    int exits = 0;
    window::ScopedProcessExitOverride exitOverride([&exits] { ++exits; });
    // Minimising must not reach the exit path, while the close button and the desktop close below
    // each add one exit.
    QTest::mouseClick(mainWindow.FindControl<QPushButton>(QStringLiteral("MinButton")),
                      Qt::LeftButton);
    EXPECT_EQ(exits, 0);
    QTest::mouseClick(mainWindow.FindControl<QPushButton>(QStringLiteral("CloseButton")),
                      Qt::LeftButton);
    EXPECT_EQ(exits, 1);
    mainWindow.close();  // the desktop's close command ends the process too
    EXPECT_EQ(exits, 2);
}

// Where a control's left and right edges fall in the window.
std::pair<int, int> Edges(const QWidget& window, const QWidget& control) {
    // mapTo gives the control's origin in window coordinates, so a header and a row part under
    // different parents can be compared on one axis.
    const QPoint left = control.mapTo(&window, QPoint(0, 0));
    return {left.x(), left.x() + control.width()};
}

// One scenario: page names the button clicked to show the list, rows how many rows to add, scrolls
// whether the vertical scroll bar should then be visible, and columns pairs header widget names
// with child names inside a row.
struct ColumnCase {
    const char* page;  // the option that shows the list
    const char* list;
    int rows;
    bool scrolls;
    std::vector<std::pair<const char*, const char*>> columns;  // header label, row part
};

// Header and rows are separate widgets; with and without the scroll bar, each header column
// stands exactly over its column in the rows.
TEST(MainWindowTest, RowColumnsLineUpWithTheHeaderColumns) {
    const std::vector<std::pair<const char*, const char*>> packageColumns = {
        {"NameColumn", "ItemPackageNameLabel"},
        {"SizeColumn", "ItemPackageSizeLabel"},
        {"TimeColumn", "ItemPackageUploadeTimeLabel"},
        {"MD5Column", "ItemPackageMD5Label"},
        {"IDColumn", "ItemPackageIDLabel"},
        {"StateColumn", "ItemPackageStateLabel"},
        {"ActionColumn", "ItemPackageDeleteBtn"},
    };
    const std::vector<std::pair<const char*, const char*>> versionColumns = {
        {"ReleasePageNameColumn", "VersionListItemNameLabel"},
        {"ReleasePagePackageColumn", "VersionListItemPackageIDLabel"},
        {"ReleasePageDescriptionColumn", "VersionListItemDescriptionLabel"},
        {"ReleasePageTimeColumn", "VersionListItemTimeLabel"},
    };
    // Each list is tried with a few rows and with 40, so alignment is checked both without and
    // with the scroll bar taking width from the rows.
    const ColumnCase cases[] = {
        {"AppFileManager", "AppPackageList", 3, false, packageColumns},
        {"AppFileManager", "AppPackageList", 40, true, packageColumns},
        {"VersionList", "VersionReleaseList", 2, false, versionColumns},
        {"VersionList", "VersionReleaseList", 40, true, versionColumns},
    };
    orlo::testing::TemporaryDirectory configDirectory;
    core::UserConfig config((configDirectory.Path() / "OrloDeveloperUserConfig.json").string());
    auto client = testing::MakeServiceClient(testing::ClosedLoopbackUrl());
    for (const ColumnCase& entry : cases) {
        SCOPED_TRACE(std::string(entry.list) + " with " + std::to_string(entry.rows) + " rows");
        // A fresh window per case, so rows added in one case never carry into the next.
        CMainWindow window(*client, config);
        ASSERT_TRUE(window.Create(nullptr, QString::fromUtf16(kMainWindowClassName),
                                  window::WS_OVERLAPPEDWINDOW | window::WS_VISIBLE,
                                  window::WS_EX_WINDOWEDGE));
        QCoreApplication::removePostedEvents(&window);  // no login here
        // Clicking the page option shows the list, so its widgets get real geometry to measure.
        window.FindControl<QPushButton>(QString::fromLatin1(entry.page))->click();
        auto* list = window.FindControl<CPackageListUI>(QString::fromLatin1(entry.list));
        ASSERT_NE(list, nullptr);
        for (int id = 1; id <= entry.rows; ++id) {
            // Package rows take an aggregate of the row's fields; version rows take a service
            // record, all sharing packageId 5001 and one time.
            if (entry.list == std::string("AppPackageList")) {
                ASSERT_TRUE(list->AddPackageRow({id, "starsea", 512, "26-12-12 19:22:59",
                                                 "35518D5900256D41A51F787A656A2A96", "", "构建成功",
                                                 "success"}));
            } else {
                service::VersionInformation version;
                version.versionId = id;
                version.versionName = "1.0." + std::to_string(id);
                version.packageId = 5001;
                version.description = "热修复";
                version.versionTime = 1500000000;
                ASSERT_TRUE(list->AddVersionRow(version));
            }
        }
        // Waits until the scroll bar state matches the case and the first row has a width, meaning
        // layout has run at least once.
        ASSERT_TRUE(WaitUntil([&] {
            return list->verticalScrollBar()->isVisible() == entry.scrolls &&
                   list->GetItemAt(0)->width() > 0;
        }));
        // One more pass lets any layout posted after that resize settle before edges are read.
        QCoreApplication::processEvents();
        for (const auto& [headerName, partName] : entry.columns) {
            const auto* header = window.FindControl(QString::fromLatin1(headerName));
            const auto* part =
                list->GetItemAt(0)->findChild<QWidget*>(QString::fromLatin1(partName));
            ASSERT_NE(header, nullptr) << headerName;
            ASSERT_NE(part, nullptr) << partName;
            // Left and right edges are compared together; for example a header spanning 10 to 110
            // over a row part spanning 10 to 94 fails on the right edge.
            EXPECT_EQ(Edges(window, *header), Edges(window, *part)) << headerName;
        }
    }
}

}  // namespace
}  // namespace orlo::ui

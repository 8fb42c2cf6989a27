#include "ui/AddVersionWindow.h"

#include <string_view>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "MainWindowStandIn.h"
#include "WindowTestSupport.h"
#include "core/TextConversion.h"
#include "ui/WindowMessages.h"
#include "window/WindowStyle.h"

namespace orlo::ui {
namespace {

using testing::WaitUntil;

// Three packages with ids 31 to 33. The second has a non-ASCII name, so the combo text and tooltip
// are checked with wide characters.
service::PackageList Packages() {
    service::PackageList packages;
    for (const auto& [id, name] : std::vector<std::pair<std::int32_t, std::string>>{
             {31, "harbor-1.0"}, {32, "harbor-1.1 热修复"}, {33, "harbor-1.2"}}) {
        auto package = std::make_shared<service::PackageInformation>();
        package->packageId = id;
        package->packageName = name;
        package->packageState = 100;
        packages.push_back(package);
    }
    return packages;
}

class AddVersionWindowTest : public ::testing::Test {
protected:
    AddVersionWindowTest() : mainWindow_(orlo::testing::OpenMainWindowStandIn()) {}

    std::unique_ptr<CAddVersionWindow> Open(std::int32_t branch,
                                            service::PackageList packages = Packages()) {
        // The dialog is heap-owned and handed to the test. It must outlive the check comparing
        // lParam with the address of its Request().
        auto window = std::make_unique<CAddVersionWindow>(branch, std::move(packages), "1.0.4");
        EXPECT_TRUE(window->Create(mainWindow_.get(), QStringLiteral("AddPackageWindow"),
                                   0x96000000, window::WS_EX_TOOLWINDOW));
        return window;
    }

    static void Click(CAddVersionWindow& window, const char* name) {
        QTest::mouseClick(window.FindControl<QAbstractButton>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    }

    // The requests that reached the main window, with whether the dialog was still open then.
    struct Received {
        // A copy of the payload, so it can still be inspected after the dialog is destroyed.
        VersionRequest request;
        // The message's lParam, which tests compare with the address of the dialog's Request().
        std::intptr_t address;
        // True when the message arrived before the dialog closed, that is, while the address in
        // lParam still pointed into a live dialog.
        bool dialogOpen;
    };

    std::vector<Received> RunUntilClosed(CAddVersionWindow& window) {
        std::vector<Received> received;
        // The handler captures the local vector by reference. It is reset to nullptr before
        // returning, so it never writes to a vector that is gone.
        mainWindow_->onMessage = [&](const window::WindowMessage& message) {
            if (message.id != WM_VERSION_REQUESTED)
                return;
            // The pointer form of any_cast gives null for a payload of another type instead of
            // throwing. A wrong type is then reported through EXPECT_NE without crashing.
            const auto* request = std::any_cast<VersionRequest>(&message.payload);
            EXPECT_NE(request, nullptr);
            if (request)
                received.push_back({*request, message.lParam, window.IsOpen()});
        };
        EXPECT_TRUE(WaitUntil([&] { return !window.IsOpen(); }));
        // Gives messages posted around the close a chance to arrive before the handler is removed.
        QCoreApplication::processEvents();
        mainWindow_->onMessage = nullptr;
        return received;
    }

    std::unique_ptr<orlo::testing::ProbeWindow> mainWindow_;
};

// Branches 0, 1 and 2 pick their own title, checkbox and sent value. An unknown branch such as 7
// is treated as Release and sent as 0.
TEST_F(AddVersionWindowTest, TheBranchDecidesTitleOptionAndTheBranchSent) {
    const struct {
        std::int32_t branch;
        const char16_t* title;
        const char* option;
        std::int32_t sent;
    } branches[] = {
        {0, u"新增Release版本", "ReleaseChekbox", 0},
        {1, u"新增Developer版本", "DeveloperChekbox", 1},
        {2, u"新增QA版本", "QAChekbox", 2},
        {7, u"新增Release版本", "ReleaseChekbox", 0},
    };
    for (const auto& b : branches) {
        auto window = Open(b.branch);
        EXPECT_EQ(window->FindControl<QLabel>(QStringLiteral("WindowTitleLabel"))->text(),
                  QString::fromUtf16(b.title));
        EXPECT_EQ(window->FindControl<QLabel>(QStringLiteral("VersionNumberLabel"))->text(),
                  QStringLiteral("1.0.4"));
        // Only the dialog's own branch can be chosen, so no tick can suggest another one.
        for (const char* option : {"ReleaseChekbox", "DeveloperChekbox", "QAChekbox"}) {
            const bool own = std::string_view(option) == b.option;
            const auto* box = window->FindControl<QAbstractButton>(QString::fromLatin1(option));
            EXPECT_EQ(box->isChecked(), own) << b.branch << option;
            EXPECT_EQ(box->isEnabled(), own) << b.branch << option;
        }
        // Clicks a box that is not the dialog's own (QA for branch 0, Release otherwise). Since
        // that box is disabled, the click changes nothing.
        QTest::mouseClick(window->FindControl<QAbstractButton>(
                              QString::fromLatin1(b.branch == 0 ? "QAChekbox" : "ReleaseChekbox")),
                          Qt::LeftButton);
        EXPECT_TRUE(
            window->FindControl<QAbstractButton>(QString::fromLatin1(b.option))->isChecked());
        Click(*window, "OkButton");
        const auto received = RunUntilClosed(*window);
        ASSERT_EQ(received.size(), 1u) << b.branch;
        EXPECT_EQ(received[0].request.branch, b.sent);
        EXPECT_EQ(received[0].request.reserved, 0);
        EXPECT_TRUE(received[0].dialogOpen);
        EXPECT_EQ(received[0].address, reinterpret_cast<std::intptr_t>(&window->Request()));
    }
}

// Each combo item keeps the package id as text in its data and the full name as its tooltip.
// Picking item 1 sends id 32.
TEST_F(AddVersionWindowTest, TheChosenPackageAndTheDescriptionAreSent) {
    auto window = Open(1);
    auto* combo = window->FindControl<QComboBox>(QStringLiteral("GameCombox"));
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("harbor-1.1 热修复"));
    EXPECT_EQ(combo->itemData(1).toString(), QStringLiteral("32"));
    EXPECT_EQ(combo->itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("harbor-1.1 热修复"));
    combo->setCurrentIndex(1);
    window->FindControl<QPlainTextEdit>(QStringLiteral("DescriptionEdit"))
        ->setPlainText(QStringLiteral("修复存档\n 第二行 "));
    Click(*window, "OkButton");
    const auto received = RunUntilClosed(*window);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].request.packageId, 32);
    // The description arrives in ANSI form. Converted back, it matches what was typed, with its
    // newline and its leading and trailing spaces kept.
    EXPECT_EQ(core::AnsiToWide(received[0].request.description), u"修复存档\n 第二行 ");
}

// With nothing changed, the first package (31) is sent with an empty description.
TEST_F(AddVersionWindowTest, AnEmptyDescriptionIsSentEmptyWithTheFirstPackage) {
    auto window = Open(2);
    Click(*window, "OkButton");
    const auto received = RunUntilClosed(*window);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].request.packageId, 31);
    EXPECT_EQ(received[0].request.description, "");
}

TEST_F(AddVersionWindowTest, CancelAndCloseRequestNothing) {
    for (const char* button : {"CancelButton", "CloseButton"}) {
        auto window = Open(0);
        Click(*window, button);
        EXPECT_TRUE(RunUntilClosed(*window).empty()) << button;
    }
}

// With no packages the combo stays empty and OK is disabled, so no request can be sent.
TEST_F(AddVersionWindowTest, WithoutPackagesThereIsNothingToConfirm) {
    auto window = Open(0, {});
    EXPECT_EQ(window->FindControl<QComboBox>(QStringLiteral("GameCombox"))->count(), 0);
    EXPECT_FALSE(window->FindControl<QPushButton>(QStringLiteral("OkButton"))->isEnabled());
}

}  // namespace
}  // namespace orlo::ui

/*
 * Exercises the window base class through ProbeWindow, a test subclass that records its InitWindow
 * and final calls, notifications, messages and the class names asked of CreateControl. The fixture
 * points the skin root at a temporary directory. Tests that need a skin call SetUpSkin first,
 * while CreateFailsWithoutItsSkin relies on its absence. ShowModal blocks until Close, a system
 * close or the owner's destruction ends its loop. Modal tests therefore queue zero-delay timers
 * before calling it, and those timers run inside the loop.
 */
#include "window/WindowImplBase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "ProbeWindow.h"
#include "WindowTestSupport.h"
#include "window/WindowRegistry.h"
#include "window/WorkArea.h"

namespace orlo::window {
namespace {

using testing::ProbeWindow;
using testing::WaitUntil;

class WindowImplBaseTest : public ::testing::Test {
protected:
    // skin_ is declared before skinRoot_, so the directory exists before the root points at it,
    // and the root is restored before the directory goes.
    WindowImplBaseTest() : skinRoot_(QString::fromStdString(skin_.Path().string())) {}
    // The skin is written on request rather than in the constructor, so one test can check that
    // creation fails without it.
    void SetUpSkin() { testing::WriteProbeSkin(skin_.Path()); }

    orlo::testing::TemporaryDirectory skin_;
    testing::ScopedSkinRoot skinRoot_;
};

TEST_F(WindowImplBaseTest, CreateBuildsTheSkinWiresControlsAndCallsInitWindowOnce) {
    SetUpSkin();
    ProbeWindow window;
    ASSERT_TRUE(window.Create(nullptr, QStringLiteral("Probe title"), WS_POPUP));
    EXPECT_EQ(window.initCalls, 1);
    EXPECT_TRUE(window.IsOpen());
    // WS_POPUP without WS_VISIBLE leaves the window created but hidden.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Probe title"));
    EXPECT_EQ(window.size(), QSize(320, 200));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    ASSERT_NE(window.FindControl<QPushButton>(QStringLiteral("OkButton")), nullptr);
    EXPECT_EQ(window.FindControl<QPushButton>(QStringLiteral("NoSuchControl")), nullptr);
    // A second Create fails even with other arguments, since a window is created once.
    EXPECT_FALSE(window.Create(nullptr, QString(), 0)) << "a window is created once";
}

TEST_F(WindowImplBaseTest, CreateFailsWithoutItsSkin) {
    ProbeWindow window;
    EXPECT_FALSE(window.Create(nullptr, QString(), WS_VISIBLE));
    EXPECT_FALSE(window.IsOpen());
    // ShowModal on a window that was never created returns -1 at once.
    EXPECT_EQ(window.ShowModal(), -1);
}

TEST_F(WindowImplBaseTest, VisibleStyleShowsTheWindowAtOnce) {
    SetUpSkin();
    ProbeWindow window;
    ASSERT_TRUE(window.Create(nullptr, QString(), WS_POPUP | WS_VISIBLE));
    EXPECT_TRUE(window.isVisible());
    window.ShowWindow(false, false);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(WindowImplBaseTest, CustomTagsAreBuiltByCreateControl) {
    SetUpSkin();
    ProbeWindow window;
    ASSERT_TRUE(window.Create(nullptr, QString(), 0));
    // The skin's Gadget tag reaches CreateControl by its class name; ProbeWindow marks what it
    // builds with the madeBy property.
    EXPECT_TRUE(window.customClassesAsked.contains(QStringLiteral("Gadget")));
    auto* gadget = window.FindControl(QStringLiteral("Gadget"));
    ASSERT_NE(gadget, nullptr);
    EXPECT_EQ(gadget->property("madeBy").toString(), QStringLiteral("ProbeWindow"));
}

TEST_F(WindowImplBaseTest, ControlsNotifyTheirWindowWithTypeAndSender) {
    SetUpSkin();
    ProbeWindow window;
    ASSERT_TRUE(window.Create(nullptr, QString(), WS_VISIBLE));
    auto* ok = window.FindControl<QPushButton>(QStringLiteral("OkButton"));
    auto* option = window.FindControl<QCheckBox>(QStringLiteral("OptionBox"));
    auto* edit = window.FindControl<QLineEdit>(QStringLiteral("NameEdit"));

    QTest::mouseClick(ok, Qt::LeftButton);
    // A checkbox click reports selectchanged before click, as the expected order below shows.
    option->click();
    edit->setText(QStringLiteral("x"));

    std::vector<std::pair<QString, QString>> seen;
    for (const auto& notification : window.notifications) {
        seen.emplace_back(notification.type, notification.sender->objectName());
    }
    const std::vector<std::pair<QString, QString>> expected = {
        {QStringLiteral("click"), QStringLiteral("OkButton")},
        {QStringLiteral("selectchanged"), QStringLiteral("OptionBox")},
        {QStringLiteral("click"), QStringLiteral("OptionBox")},
        {QStringLiteral("textchanged"), QStringLiteral("NameEdit")},
    };
    EXPECT_EQ(seen, expected);

    // Wiring a second time must not duplicate connections, so one click still gives exactly one
    // notification.
    window.ConnectNotifications(&window);  // wiring again adds nothing
    window.notifications.clear();
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(window.notifications.size(), 1u);
}

TEST_F(WindowImplBaseTest, ShowModalReturnsTheCodeGivenToClose) {
    SetUpSkin();
    // A fresh window is made for each code, since a window can be created only once.
    for (const int code : {0, 1, 2, 42}) {
        ProbeWindow window;
        ASSERT_TRUE(window.Create(nullptr, QString(), 0));
        // Queued before ShowModal, so Close runs inside the modal loop and its code becomes
        // ShowModal's result.
        QTimer::singleShot(0, &window, [&window, code] { window.Close(code); });
        EXPECT_EQ(window.ShowModal(), code);
        EXPECT_FALSE(window.IsOpen());
        EXPECT_FALSE(window.isVisible());
        // Closing ends with exactly one final call per window.
        EXPECT_EQ(window.finalCalls, 1);
    }
}

TEST_F(WindowImplBaseTest, WindowSystemCloseEndsTheModalLoopWithZero) {
    SetUpSkin();
    ProbeWindow window;
    ASSERT_TRUE(window.Create(nullptr, QString(), 0));
    // A close from Qt itself, not through Close, carries no code, so the loop ends with 0.
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    EXPECT_EQ(window.ShowModal(), 0);
    EXPECT_FALSE(window.IsOpen());
}

TEST_F(WindowImplBaseTest, OnCloseCanKeepTheWindowOpen) {
    SetUpSkin();
    ProbeWindow window;
    ASSERT_TRUE(window.Create(nullptr, QString(), 0));
    // While keepOpenOnClose is set, ProbeWindow refuses the close, so Close(5) leaves the loop
    // running. The 20 ms timer then checks the window is still open and closes it for good with 6.
    window.keepOpenOnClose = true;
    QTimer::singleShot(0, &window, [&window] {
        window.Close(5);
        QTimer::singleShot(20, &window, [&window] {
            EXPECT_TRUE(window.IsOpen());
            window.keepOpenOnClose = false;
            window.Close(6);
        });
    });
    EXPECT_EQ(window.ShowModal(), 6);
}

TEST_F(WindowImplBaseTest, NestedModalLoopsKeepDispatchingOtherWindowsMessages) {
    SetUpSkin();
    ProbeWindow outer(QStringLiteral("OuterWindow"));
    ProbeWindow bystander(QStringLiteral("Bystander"));
    ASSERT_TRUE(outer.Create(nullptr, QString(), 0));
    ASSERT_TRUE(bystander.Create(nullptr, QString(), 0));

    int innerResult = -100;
    QTimer::singleShot(0, &outer, [&] {
        ProbeWindow inner(QStringLiteral("InnerWindow"));
        ASSERT_TRUE(inner.Create(&outer, QString(), 0));
        // This runs inside the inner loop. Posts to the outer window and to an unrelated window
        // must still be dispatched there, which the next zero timer checks before closing the
        // inner window.
        QTimer::singleShot(0, &inner, [&] {
            // While the inner loop runs, posts to the outer and another window arrive.
            PostWindowMessage(outer.Handle(), WM_USER + 1, 11);
            PostWindowMessage(bystander.Handle(), WM_USER + 2, 22);
            QTimer::singleShot(0, &inner, [&] {
                EXPECT_EQ(outer.UserMessages().size(), 1u);
                EXPECT_EQ(bystander.UserMessages().size(), 1u);
                inner.Close(7);
            });
        });
        // The inner ShowModal returns inside the outer loop; only then is the outer window closed
        // with 3.
        innerResult = inner.ShowModal();
        outer.Close(3);
    });
    EXPECT_EQ(outer.ShowModal(), 3);
    EXPECT_EQ(innerResult, 7);
    // Each post arrived exactly once, not again when the loops unwound.
    ASSERT_EQ(outer.UserMessages().size(), 1u);
    EXPECT_EQ(outer.UserMessages()[0].wParam, 11u);
    ASSERT_EQ(bystander.UserMessages().size(), 1u);
    EXPECT_EQ(bystander.UserMessages()[0].wParam, 22u);
}

TEST_F(WindowImplBaseTest, OwnedModalWindowBlocksItsOwner) {
    SetUpSkin();
    ProbeWindow owner(QStringLiteral("Owner"));
    ASSERT_TRUE(owner.Create(nullptr, QString(), WS_VISIBLE));
    ProbeWindow dialog(QStringLiteral("Dialog"));
    ASSERT_TRUE(dialog.Create(&owner, QString(), WS_POPUP));
    EXPECT_EQ(dialog.Owner(), &owner);
    // An owned window is parented to its owner and shown window-modal while its loop runs.
    EXPECT_EQ(dialog.parentWidget(), &owner);
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
        EXPECT_TRUE(dialog.isVisible());
        dialog.Close(1);
    });
    EXPECT_EQ(dialog.ShowModal(), 1);
}

// A window destroyed while a window it owns waits in its modal loop (a box on the stack of one
// of its handlers): the owned window closes, its loop ends, and it is not destroyed with it.
TEST_F(WindowImplBaseTest, DestroyingAnOwnerClosesItsOwnedWindowsWithoutDestroyingThem) {
    SetUpSkin();
    // On the heap, so a timer can delete it while the dialog's modal loop runs.
    auto* owner = new ProbeWindow(QStringLiteral("Owner"));
    ASSERT_TRUE(owner->Create(nullptr, QString(), WS_VISIBLE));
    ProbeWindow dialog(QStringLiteral("Dialog"));
    ASSERT_TRUE(dialog.Create(owner, QString(), WS_POPUP));
    QTimer::singleShot(0, [owner] { delete owner; });
    // A Qt parent deletes its children, so the dialog is unparented before the owner goes.
    // Otherwise this stack object would be destroyed by the owner as well.
    EXPECT_EQ(dialog.ShowModal(), 0);
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    EXPECT_EQ(dialog.finalCalls, 1);
}

TEST_F(WindowImplBaseTest, WindowTimersDeliverTheirIdsUntilKilled) {
    SetUpSkin();
    ProbeWindow window;
    ASSERT_TRUE(window.Create(nullptr, QString(), 0));
    // Timer id 1001 ticks every 5 ms as WM_TIMER messages.
    window.SetTimer(1001, 5);
    // Counts the WM_TIMER messages whose wParam is the given timer id.
    auto ticksOf = [&window](std::uintptr_t id) {
        return std::ranges::count_if(window.messages, [id](const auto& received) {
            return received.message.id == WM_TIMER && received.message.wParam == id;
        });
    };
    ASSERT_TRUE(WaitUntil([&] { return ticksOf(1001) >= 3; }));
    window.KillTimer(1001);
    const auto ticks = ticksOf(1001);
    // 50 ms is about ten periods, long enough for a tick to show if KillTimer had not stopped the
    // timer.
    QTest::qWait(50);
    EXPECT_EQ(ticksOf(1001), ticks);
}

TEST_F(WindowImplBaseTest, CenterWindowCentresOnTheWorkAreaWithoutVisibleOwner) {
    SetUpSkin();
    ProbeWindow window;
    ASSERT_TRUE(window.Create(nullptr, QString(), 0));
    window.CenterWindow();
    // With no visible owner, the window is centred on the nearest work area and clamped to that
    // same area.
    const QRect area = WorkAreaNearest(&window);
    EXPECT_EQ(window.pos(), CentredInside(window.size(), area, area));
}

}  // namespace
}  // namespace orlo::window

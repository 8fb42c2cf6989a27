/*
 * Tests the registry that maps window handles to open windows: lookup by class name, posting and
 * sending from worker threads, and what becomes of messages once a window closes or is destroyed.
 * Each fixture writes the probe skin into a temporary directory and points the skin root at it
 * before any window is created. Posted messages are handled on the UI thread only while its event
 * loop runs, which WaitUntil and processEvents provide here.
 */
#include "window/WindowRegistry.h"

#include <atomic>
#include <thread>

#include <QApplication>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "ProbeWindow.h"
#include "WindowTestSupport.h"

namespace orlo::window {
namespace {

using testing::ProbeWindow;
using testing::WaitUntil;

class WindowRegistryTest : public ::testing::Test {
protected:
    WindowRegistryTest() : skinRoot_(QString::fromStdString(skin_.Path().string())) {
        testing::WriteProbeSkin(skin_.Path());
    }

    orlo::testing::TemporaryDirectory skin_;
    testing::ScopedSkinRoot skinRoot_;
};

TEST_F(WindowRegistryTest, FindsOpenWindowsByClassNameIgnoringCase) {
    EXPECT_EQ(FindWindowByClassName(QStringLiteral("RegistryProbe")), kNoWindow);
    ProbeWindow first(QStringLiteral("RegistryProbe"));
    ProbeWindow second(QStringLiteral("RegistryProbe"));
    ASSERT_TRUE(first.Create(nullptr, QString(), 0));
    ASSERT_TRUE(second.Create(nullptr, QString(), 0));
    // Of two windows of the same class, the first created is found, and the class name is matched
    // without regard to case.
    EXPECT_EQ(FindWindowByClassName(QStringLiteral("registryprobe")), first.Handle());
    EXPECT_EQ(WindowFromHandle(first.Handle()), &first);

    WindowHandle fromWorker = kNoWindow;
    // The lookup also answers from a thread other than the UI thread.
    std::thread([&] {
        fromWorker = FindWindowByClassName(QStringLiteral("RegistryProbe"));
    }).join();
    EXPECT_EQ(fromWorker, first.Handle());

    const WindowHandle closed = first.Handle();
    first.Close(0);
    // Waits until the closed window's handle no longer counts as open before checking lookups.
    ASSERT_TRUE(WaitUntil([&] { return !IsOpenWindow(closed); }));
    EXPECT_EQ(FindWindowByClassName(QStringLiteral("RegistryProbe")), second.Handle());
    EXPECT_EQ(WindowFromHandle(closed), nullptr);
}

TEST_F(WindowRegistryTest, PostsFromAWorkerArriveOnTheUiThreadInOrder) {
    ProbeWindow window;
    ASSERT_TRUE(window.Create(nullptr, QString(), 0));
    constexpr int kCount = 500;
    std::thread worker([handle = window.Handle()] {
        for (int i = 0; i < kCount; ++i) {
            // wParam i and lParam -i let both fields and the order of all 500 posts be checked.
            PostWindowMessage(handle, WM_USER + 7, static_cast<std::uintptr_t>(i), -i);
        }
    });
    worker.join();
    ASSERT_TRUE(WaitUntil([&] { return window.UserMessages().size() == kCount; }));
    for (int i = 0; i < kCount; ++i) {
        const auto& received = window.messages[static_cast<std::size_t>(i)];
        EXPECT_EQ(received.message.wParam, static_cast<std::uintptr_t>(i));
        EXPECT_EQ(received.message.lParam, -i);
        // Every post is handled on the application thread, not the worker that made it.
        EXPECT_EQ(received.thread, qApp->thread());
    }
}

TEST_F(WindowRegistryTest, PayloadTravelsWithThePost) {
    ProbeWindow window;
    ASSERT_TRUE(window.Create(nullptr, QString(), 0));
    std::thread([handle = window.Handle()] {
        // The payload is carried with the post and read back as the same std::u16string.
        PostWindowMessage(handle, WM_USER + 1, 0, 0, std::u16string(u"无法连接"));
    }).join();
    ASSERT_TRUE(WaitUntil([&] { return window.UserMessages().size() == 1; }));
    EXPECT_EQ(std::any_cast<std::u16string>(window.UserMessages()[0].payload), u"无法连接");
}

TEST_F(WindowRegistryTest, PostsToAClosedWindowAreDropped) {
    ProbeWindow window;
    ASSERT_TRUE(window.Create(nullptr, QString(), 0));
    const WindowHandle handle = window.Handle();

    // Queued before the window closed, handled after: dropped.
    EXPECT_TRUE(PostWindowMessage(handle, WM_USER + 1));
    // Dispatching WM_CLOSE directly closes the window before the queued post is handled.
    window.DispatchMessage({WM_CLOSE, 0, 0, {}});
    EXPECT_FALSE(IsOpenWindow(handle));
    // Posted after: refused at once.
    EXPECT_FALSE(PostWindowMessage(handle, WM_USER + 2));
    QApplication::processEvents();
    EXPECT_TRUE(window.UserMessages().empty());
    // Posting to kNoWindow is refused as well.
    EXPECT_FALSE(PostWindowMessage(kNoWindow, WM_USER));
}

TEST_F(WindowRegistryTest, PostsToADestroyedWindowAreDropped) {
    WindowHandle handle = kNoWindow;
    {
        ProbeWindow window;
        ASSERT_TRUE(window.Create(nullptr, QString(), 0));
        handle = window.Handle();
        EXPECT_TRUE(PostWindowMessage(handle, WM_USER + 1));
    }
    EXPECT_FALSE(PostWindowMessage(handle, WM_USER + 1));
    // The queued event was destroyed with its receiver, so processing events here delivers nothing
    // to the gone window.
    QApplication::processEvents();  // the queued event went with its receiver
}

TEST_F(WindowRegistryTest, SendFromAWorkerWaitsForTheUiThreadsAnswer) {
    ProbeWindow window;
    ASSERT_TRUE(window.Create(nullptr, QString(), 0));
    std::atomic<std::intptr_t> answer = -1;
    std::atomic<bool> done = false;
    std::thread worker([&, handle = window.Handle()] {
        // Blocks until the UI thread answers. ProbeWindow answers WM_USER + 3 with twice its
        // wParam, so 21 gives 42.
        answer = SendWindowMessage(handle, WM_USER + 3, 21);
        done = true;
    });
    // The UI thread must run its event loop for the send to be handled; joining the worker first
    // would wait forever.
    ASSERT_TRUE(WaitUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(answer.load(), 42);
    ASSERT_EQ(window.UserMessages().size(), 1u);
    EXPECT_EQ(window.messages[0].thread, qApp->thread());

    // On the UI thread the send is handled directly, so 5 gives 10 without any event processing.
    EXPECT_EQ(SendWindowMessage(window.Handle(), WM_USER + 3, 5), 10) << "direct on the UI thread";
}

TEST_F(WindowRegistryTest, SendToAWindowThatClosesFirstReturnsZero) {
    std::intptr_t answer = -1;
    {
        ProbeWindow window;
        ASSERT_TRUE(window.Create(nullptr, QString(), 0));
        std::atomic<bool> sent = false;
        std::thread worker([&, handle = window.Handle()] {
            sent = true;
            answer = SendWindowMessage(handle, WM_USER + 3, 21);
        });
        // Spins without processing events, so the send stays unanswered when the window closes.
        while (!sent.load())
            std::this_thread::yield();  // no event processing meanwhile
        QThread::msleep(20);            // the worker is most likely waiting now
        // The window closes while the worker waits; its pending send must then return 0.
        window.DispatchMessage({WM_CLOSE, 0, 0, {}});
        QApplication::processEvents();
        worker.join();
    }
    EXPECT_EQ(answer, 0);
    // Sending to kNoWindow returns 0 as well.
    EXPECT_EQ(SendWindowMessage(kNoWindow, WM_USER), 0);
}

}  // namespace
}  // namespace orlo::window

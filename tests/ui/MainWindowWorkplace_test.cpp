// The main window after sign-in, against a stand-in of its own per test (tests change the
// catalogue): the current game, switching games, the package list and its refresh, deletion,
// registration after an upload, and versions.
#include <filesystem>
#include <fstream>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "MsgboxAnswerer.h"
#include "PageSink.h"
#include "ProbeWindow.h"
#include "UiTestSupport.h"
#include "WindowTestSupport.h"
#include "core/UserConfig.h"
#include "ui/AddVersionWindow.h"
#include "ui/ListContainerElementUI.h"
#include "ui/MainWindow.h"
#include "ui/PackageListUI.h"
#include "ui/WindowClassNames.h"
#include "ui/WindowMessages.h"
#include "window/ControlData.h"
#include "window/ProcessExit.h"
#include "window/SkinImage.h"
#include "window/WindowStyle.h"

namespace orlo::ui {
namespace {

using testing::WaitUntil;

// Runs `act` on the next window of `className` that opens (a modal one included) and then
// stops looking. UI thread only.
template <typename Window>
class OnNextWindow final {
public:
    // Polls every 5 ms instead of waiting after the click that opens the window, because a modal
    // window runs its own event loop and the call that opened it does not return until it closes.
    // This timer still fires inside that nested loop, so `act_` reaches the dialog while the
    // opening click is still in progress. TheChangeGameButtonOpensTheGameChoice relies on this
    // when it expects `Done()` right after the click returns.
    OnNextWindow(const char16_t* className, std::function<void(Window&)> act)
        : className_(QString::fromUtf16(className)), act_(std::move(act)) {
        // The lambda captures `this`, so the object must stay where it was built. `timer_` is a
        // member, so the timer and its connection end with the object and no timeout can reach a
        // dead instance.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* window = testing::FindOpenWindow<Window>(className_);
            // The window may not exist yet or may not be shown yet; either way the next tick tries
            // again. `done_` keeps a timeout that is already queued from acting a second time.
            if (window == nullptr || !window->isVisible() || done_)
                return;
            // `done_` is set and the timer stopped before `act_` runs, because `act_` may spin an
            // event loop of its own (clicking OK closes a modal dialog). If it does, no tick can
            // start the act again from inside.
            done_ = true;
            timer_.stop();
            act_(*window);
        });
        // The 5 ms interval bounds how long a dialog stays open unanswered, so waits on `Done()`
        // end soon after the window appears.
        timer_.start(5);
    }
    // Turns true as soon as the act starts, not when it finishes.
    bool Done() const { return done_; }

private:
    // Converted once from the UTF-16 class name so each tick compares a ready `QString`.
    QString className_;
    // Runs at most once, on the UI thread, with the first visible match.
    std::function<void(Window&)> act_;
    QTimer timer_;
    bool done_ = false;
};

// The longest time the UI thread went without running a timer, since construction. Time the
// thread spent ready but waiting for a processor (other processes of a busy machine) is not
// its own doing and is left out; time in a handler, blocked or busy, counts.
class UiGapMeter final {
public:
    // The clock and the run-queue baseline are taken together so the first tick measures from
    // construction. `lastNs_` starts at 0 to match the fresh clock. With a 10 ms timer, an idle
    // thread shows gaps near 10 ms, while a handler that blocks shows one long gap.
    UiGapMeter() {
        clock_.start();
        lastWaitNs_ = RunQueueWaitNs();
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(10);
    }
    // The extra `Tick()` counts a stall that is still going on when this is called. Integer
    // division truncates, so a worst gap of 100.9 ms reports as 100 and still passes an
    // `EXPECT_LE(…, 100)`.
    qint64 LongestGapMs() {
        Tick();
        return longestNs_ / 1'000'000;
    }

private:
    // Nanoseconds this thread has spent runnable but not running; 0 where the kernel says not.
    static qint64 RunQueueWaitNs() {
        // In Linux `schedstat`, the first figure is the time spent on a processor and the second
        // is the time spent waiting on the run queue, both in nanoseconds.
        std::ifstream stats("/proc/thread-self/schedstat");
        qint64 running = 0;
        qint64 waiting = 0;
        // If the file is missing or either read fails, the stream tests false and 0 is returned.
        // Every reading is then 0, their differences are 0, and gaps are measured in full.
        return stats >> running >> waiting ? waiting : 0;
    }
    void Tick() {
        const qint64 now = clock_.nsecsElapsed();
        const qint64 wait = RunQueueWaitNs();
        // Wall time between ticks minus the growth in run-queue wait. For example, ticks 250 ms
        // apart while the wait grew by 180 ms give a gap of 70 ms charged to this thread.
        longestNs_ = std::max(longestNs_, (now - lastNs_) - (wait - lastWaitNs_));
        // Both baselines advance together, so the next gap starts from this tick.
        lastNs_ = now;
        lastWaitNs_ = wait;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    qint64 lastWaitNs_ = 0;
    // Only ever grows; it holds the worst gap seen since construction.
    qint64 longestNs_ = 0;
};

// Each test gets its own server process and temporary directory. Tests register and delete
// packages and versions, so a shared server would leak their changes into later tests.
class MainWindowWorkplaceTest : public ::testing::Test {
protected:
    // The member initialisers depend on declaration order. `files_` is declared before `config_`
    // and `iconFolder_`, which use its path, and `server_` before `client_`, which uses its URL.
    MainWindowWorkplaceTest()
        : server_({"--build-step-seconds", "600"}),
          config_((files_.Path() / "OrloDeveloperUserConfig.json").string()),
          client_(testing::MakeServiceClient(server_.PlatformUrl())),
          iconFolder_((files_.Path() / "GameIcon").string() + "/") {}

    // The sign-in goes through `client_` before the window exists, because the window is handed a
    // client that already has a session.
    void SetUp() override {
        ASSERT_TRUE(testing::SignInDemo(*client_));
        // The upload callback only records its arguments. `uploadPackages_` holds its own
        // `PendingPackage` objects, so later `Update` calls on the window's package do not change
        // what a test checks.
        window_ = std::make_unique<CMainWindow>(
            *client_, config_, iconFolder_, [this](QWidget* owner, SharedPendingPackage& package) {
                uploadOwners_.push_back(owner);
                uploadPackages_.push_back(package.Get());
            });
        // Registered under the main window class name with ordinary top-level styles, as the
        // application's main window.
        ASSERT_TRUE(window_->Create(nullptr, QString::fromUtf16(kMainWindowClassName),
                                    window::WS_OVERLAPPEDWINDOW, window::WS_EX_WINDOWEDGE));
        // No login here: the session is already there.
        QCoreApplication::removePostedEvents(window_.get());
        // `WM_SIGNED_IN` must come first: it starts loading the lists, and the show request that
        // follows is held until they arrive.
        Send(WM_SIGNED_IN);
        Send(WM_SHOWWINDOW, 1);
        // The lists come from a worker; the window shows once it has them.
        ASSERT_TRUE(WaitUntil([&] { return window_->isVisible() && !window_->IsBusy(); }));
    }

    // Waits until the window has no request under way.
    static ::testing::AssertionResult Settled(const CMainWindow& window) {
        // Returns an `AssertionResult` so that a failed `ASSERT_TRUE(Settled(…))` prints why it
        // failed.
        if (WaitUntil([&] { return !window.IsBusy(); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the main window is still busy";
    }

    // `wParam` carries the argument of the message, such as the game id for `WM_GAME_CHOSEN`, and
    // is 0 otherwise. The busy test checks `IsBusy()` right after a `Send`, so the handler has run
    // by the time this returns.
    void Send(MessageId id, std::uintptr_t wParam = 0) {
        window::SendWindowMessage(window_->Handle(), id, wParam);
    }

    // `Control` defaults to `QWidget`, for checks such as visibility or enabled state that need no
    // narrower type.
    template <typename Control = QWidget>
    Control* Find(const char* name) {
        return window_->FindControl<Control>(QString::fromLatin1(name));
    }

    CPackageListUI* PackageList() { return Find<CPackageListUI>("AppPackageList"); }

    // The ids come out in list order. Tests compare this list with `ServicePackageIds`, so order
    // matters as well as membership.
    static QStringList RowIds(const CPackageListUI* list) {
        QStringList ids;
        for (int i = 0; i < list->GetCount(); ++i)
            ids << list->GetItemUserData(i);
        return ids;
    }

    // Asks the service directly, bypassing the window, so what it returns shows what the server
    // really holds. It uses `EXPECT_EQ` because gtest's `ASSERT_*` macros can only be used in
    // functions that return `void`.
    QStringList ServicePackageIds(std::int32_t gameId) {
        service::PackageList packages;
        EXPECT_EQ(client_->GetPackageList(gameId, client_->Session().userId, packages),
                  service::ResponseResult::Succeeded);
        QStringList ids;
        for (const auto& package : packages)
            ids << QString::number(package->packageId);
        return ids;
    }

    // The control of the row with user data `id`, scrolled into view; null when there is none.
    static QWidget* Row(CPackageListUI* list, const QString& id) {
        // `EnsureVisible` has to come before `GetItemAt`, because the list builds controls only
        // for rows in view; a row far down would otherwise have no control.
        const int index = list->IndexOf(id);
        list->EnsureVisible(index);
        return list->GetItemAt(index);
    }

    static void ClickIn(QWidget* row, const char* button) {
        // In a helper, a failed `ASSERT` only returns from the helper, not from the test, so the
        // caller carries on after the failure is recorded.
        ASSERT_NE(row, nullptr);
        row->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }

    // Returns an empty string for a missing row, so a state comparison then fails instead of
    // dereferencing null.
    QString StateOf(const QString& id) {
        QWidget* row = Row(PackageList(), id);
        return row ? row->findChild<QLabel*>(QStringLiteral("ItemPackageStateLabel"))->text()
                   : QString();
    }

    // Creates a version of `packageId` on the branch of `option` through the dialog; returns
    // the dialog's title.
    QString CreateVersion(const char* option, std::int32_t packageId, const QString& text) {
        // The version page has to be shown first (the `VersionList` option), then the branch
        // option clicked, because the dialog creates the version on the branch selected at that
        // moment.
        QTest::mouseClick(Find<QAbstractButton>("VersionList"), Qt::LeftButton);
        QTest::mouseClick(Find<QAbstractButton>(option), Qt::LeftButton);
        QString title;
        // Armed before `AddVersionBtn` is clicked, because the dialog is modal and the click does
        // not return until it has closed. The lambda writes to `title` by reference; that local
        // outlives `dialog`.
        OnNextWindow<CAddVersionWindow> dialog(
            kAddVersionWindowClassName, [&](CAddVersionWindow& window) {
                title = window.FindControl<QLabel>(QStringLiteral("WindowTitleLabel"))->text();
                auto* combo = window.FindControl<QComboBox>(QStringLiteral("GameCombox"));
                // `findData` returns -1 for an id the combo does not list, and
                // `setCurrentIndex(-1)` then leaves nothing selected.
                combo->setCurrentIndex(combo->findData(QString::number(packageId)));
                window.FindControl<QPlainTextEdit>(QStringLiteral("DescriptionEdit"))
                    ->setPlainText(text);
                window.FindControl<QPushButton>(QStringLiteral("OkButton"))->click();
            });
        QTest::mouseClick(Find<QPushButton>("AddVersionBtn"), Qt::LeftButton);
        // `EXPECT` rather than `ASSERT`, so a dialog that never appeared still lets the function
        // return, with an empty title.
        EXPECT_TRUE(WaitUntil([&] { return dialog.Done(); }));
        EXPECT_TRUE(Settled(*window_));
        return title;
    }

    // Members are destroyed in reverse order, so `window_`, declared last, goes before the client
    // and the server it uses.
    orlo::testing::TemporaryDirectory files_;
    orlo::testing::DevServerProcess server_;
    core::UserConfig config_;
    std::unique_ptr<service::ServiceClient> client_;
    std::string iconFolder_;
    // Filled only by the upload callback set in `SetUp`, one entry per `WM_PACKAGE_CHOSEN`
    // handled.
    std::vector<QWidget*> uploadOwners_;
    std::vector<upload::PendingPackage> uploadPackages_;
    std::unique_ptr<CMainWindow> window_;
};

// Game 1001 and its package states come from the dev server's catalogue; 1001 is expected to be
// the first game and so current after sign-in.
TEST_F(MainWindowWorkplaceTest, AfterSignInTheFirstGameIsCurrentWithItsPackages) {
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(Find<QLabel>("GlobalCurrentGameNameLabel")->text(), QStringLiteral("星海远征"));
    EXPECT_EQ(Find<QLabel>("GlobalCurrentGameAppID")->text(), QStringLiteral("1001"));
    EXPECT_EQ(Find<QLabel>("SignedInLabel")->text(), QStringLiteral("已登录：demo"));
    EXPECT_EQ(window_->CurrentGameId(), 1001);
    // The pending package is tied to the current game from the start, so an upload begun straight
    // after sign-in goes to 1001.
    EXPECT_EQ(window_->PendingPackage().Get().gameId, 1001);
    EXPECT_EQ(window_->PendingPackage().Get().gameName, "星海远征");
    // Equality with the service's list checks both which rows are shown and their order.
    EXPECT_EQ(RowIds(PackageList()), ServicePackageIds(1001));
    EXPECT_EQ(StateOf(QStringLiteral("5001")), QStringLiteral("构建全部完成"));
    EXPECT_EQ(StateOf(QStringLiteral("5004")), QStringLiteral("同步失败"));
    // The icon waits until a game is chosen.
    EXPECT_EQ(window::GetBackgroundImage(Find<QLabel>("GlobalCurrentGameIconLabel")),
              QStringLiteral("file='MainWindow\\res\\game.png'"));
}

// Icons are written to `iconFolder_` as `<game id>.png`. This test reads that file's path back
// from the label's background image.
TEST_F(MainWindowWorkplaceTest, AGameSwitchLoadsItsPackagesAndFetchesAndKeepsItsIcon) {
    auto* icon = Find<QLabel>("GlobalCurrentGameIconLabel");
    const std::string iconFile = iconFolder_ + "1002.png";
    Send(WM_GAME_CHOSEN, 1002);
    ASSERT_TRUE(WaitUntil([&] { return RowIds(PackageList()) == ServicePackageIds(1002); }));
    EXPECT_EQ(Find<QLabel>("GlobalCurrentGameNameLabel")->text(), QStringLiteral("Pixel Harbor"));
    EXPECT_EQ(Find<QLabel>("GlobalCurrentGameAppID")->text(), QStringLiteral("1002"));
    ASSERT_TRUE(WaitUntil(
        [&] { return window::GetBackgroundImage(icon) == QString::fromStdString(iconFile); }));
    // The file must be on disk and decoded: a non-null pixmap shows the image loaded, not just
    // that its path was set.
    EXPECT_TRUE(std::filesystem::is_regular_file(iconFile));
    EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_EQ(window_->PendingPackage().Get().gameName, "Pixel Harbor");

    // A game without packages, then the same game again: its icon file is reused.
    Send(WM_GAME_CHOSEN, 1004);
    ASSERT_TRUE(WaitUntil([&] { return PackageList()->GetCount() == 0; }));
    // The write time taken before switching back; if it is unchanged afterwards, the icon was not
    // downloaded again.
    const auto written = std::filesystem::last_write_time(iconFile);
    Send(WM_GAME_CHOSEN, 1002);
    // 1002 is expected to have three packages in the seeded catalogue.
    ASSERT_TRUE(WaitUntil([&] { return PackageList()->GetCount() == 3; }));
    ASSERT_TRUE(WaitUntil(
        [&] { return window::GetBackgroundImage(icon) == QString::fromStdString(iconFile); }));
    EXPECT_EQ(std::filesystem::last_write_time(iconFile), written);
}

// An id the catalogue lacks still appears in the App ID label, while the name stays empty and the
// icon stays the fallback.
TEST_F(MainWindowWorkplaceTest, AnUnknownGameShowsNoNameNoPackagesAndTheFallbackIcon) {
    Send(WM_GAME_CHOSEN, 9999);
    ASSERT_TRUE(Settled(*window_));
    EXPECT_EQ(Find<QLabel>("GlobalCurrentGameNameLabel")->text(), QString());
    EXPECT_EQ(Find<QLabel>("GlobalCurrentGameAppID")->text(), QStringLiteral("9999"));
    EXPECT_EQ(PackageList()->GetCount(), 0);
    EXPECT_EQ(window::GetBackgroundImage(Find<QLabel>("GlobalCurrentGameIconLabel")),
              QStringLiteral("file='MainWindow\\res\\game.png'"));
    // Nothing to number a version for.
    orlo::testing::MsgboxAnswerer answerer;
    // Adding a version first asks the service for a version number, which fails for an unknown
    // game, so one box reports it.
    QTest::mouseClick(Find<QPushButton>("AddVersionBtn"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !answerer.SeenBoxes().empty(); }));
    EXPECT_EQ(answerer.Messages(), QStringList{QStringLiteral("请求版本号失败！")});
}

// Every state is first set to "stale", so a refresh shows up as changed labels.
TEST_F(MainWindowWorkplaceTest, ThePeriodicRefreshUpdatesStateLabelsOnly) {
    for (int i = 0; i < PackageList()->GetCount(); ++i)
        PackageList()->SetPackageState(i, QStringLiteral("stale"), QString());
    // A package registered elsewhere does not appear: the refresh adds no rows.
    const std::string md5 = server_.StorePackageFile(1001, "from elsewhere");
    // Registering through `client_` directly adds a package the window has not been told of; if
    // the refresh added rows, `rowsBefore` would no longer match.
    ASSERT_EQ(
        client_->RegisterPackage(1001, "from-elsewhere", md5, 0, "", client_->Session().userId),
        service::ResponseResult::Succeeded);
    const QStringList rowsBefore = RowIds(PackageList());

    // While an upload window exists the tick does nothing.
    {
        // A probe window with the upload window's class name is enough for the main window to find
        // one. Its scope ends the block, so the later tick finds none.
        orlo::testing::ProbeWindow upload(QString::fromUtf16(kUploadPackageWindowClassName),
                                          QStringLiteral("CommonMsgbox\\ComomnMsgbox.xml"));
        ASSERT_TRUE(upload.Create(nullptr, QStringLiteral("UpLoadGameWindow"), 0));
        Send(WM_TIMER, CMainWindow::kRefreshTimerId);
        // An always-false predicate turns `WaitUntil` into a 300 ms wait that keeps handling
        // events; its result is ignored on purpose.
        WaitUntil([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_EQ(StateOf(QStringLiteral("5001")), QStringLiteral("stale"));
    }

    // With the upload window gone, the same timer id now refreshes, and the states come back from
    // the service.
    Send(WM_TIMER, CMainWindow::kRefreshTimerId);
    ASSERT_TRUE(WaitUntil([&] { return StateOf(QStringLiteral("5001")) != "stale"; }));
    EXPECT_EQ(StateOf(QStringLiteral("5001")), QStringLiteral("构建全部完成"));
    EXPECT_EQ(StateOf(QStringLiteral("5003")), QStringLiteral("构建成功"));
    EXPECT_EQ(StateOf(QStringLiteral("5004")), QStringLiteral("同步失败"));
    EXPECT_EQ(RowIds(PackageList()), rowsBefore);
    // Other timers are the paint manager's business.
    Send(WM_TIMER, 10);
    EXPECT_EQ(RowIds(PackageList()), rowsBefore);
}

TEST_F(MainWindowWorkplaceTest, DeletingAPackageAsksFirstAndRemovesItsRowAtOnce) {
    const QString id = QStringLiteral("5004");
    {
        // The box is answered with the named button; `cancleButton` is the button's name in the
        // skin as written. One box is the question itself, with its message and small message kept
        // apart.
        orlo::testing::MsgboxAnswerer answerer({QStringLiteral("cancleButton")});
        ClickIn(Row(PackageList(), id), "ItemPackageDeleteBtn");
        ASSERT_EQ(answerer.SeenBoxes().size(), 1u);
        EXPECT_EQ(answerer.SeenBoxes()[0].message, QStringLiteral("确定删除此程序包？"));
        EXPECT_EQ(answerer.SeenBoxes()[0].smallMessage, QStringLiteral(" 删除后不可逆"));
    }
    {
        // Closing the box with its close button has to count as declining too.
        orlo::testing::MsgboxAnswerer answerer({QStringLiteral("closeButton")});
        ClickIn(Row(PackageList(), id), "ItemPackageDeleteBtn");
    }
    // After both declines the row is still shown and the service still has the package.
    EXPECT_NE(Row(PackageList(), id), nullptr);
    EXPECT_TRUE(ServicePackageIds(1001).contains(id));

    // With no button given, the box is confirmed.
    orlo::testing::MsgboxAnswerer answerer;
    ClickIn(Row(PackageList(), id), "ItemPackageDeleteBtn");
    // Checked before `Settled`: the row is removed as soon as the answer is given, before the
    // service replies.
    EXPECT_EQ(Row(PackageList(), id), nullptr);
    ASSERT_TRUE(Settled(*window_));
    EXPECT_FALSE(ServicePackageIds(1001).contains(id));
    EXPECT_EQ(Row(PackageList(), id), nullptr);
    // A successful deletion adds no box after the question.
    EXPECT_EQ(answerer.SeenBoxes().size(), 1u);  // the question only
}

// The list builds controls only for the rows in view and hands them on as it scrolls: the row
// the user sees and clicks, far down, halfway or back at the top, is the package deleted.
TEST_F(MainWindowWorkplaceTest, ADeletionAfterScrollingDeletesThePackageOfTheRowClicked) {
    // One stored file serves all 40 registrations, since each only needs a valid digest.
    const std::string md5 = server_.StorePackageFile(1001, "one of many");
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(client_->RegisterPackage(1001, "many-" + std::to_string(i), md5, 0, "",
                                           client_->Session().userId),
                  service::ResponseResult::Succeeded);
    }
    // Choosing the current game again reloads its list, picking up the 40 packages registered
    // behind the window's back.
    Send(WM_GAME_CHOSEN, 1001);
    ASSERT_TRUE(
        WaitUntil([&] { return PackageList()->GetCount() == ServicePackageIds(1001).size(); }));
    ASSERT_TRUE(Settled(*window_));
    QApplication::processEvents();  // the rows' area grows once the filling is over
    QScrollBar* bar = PackageList()->verticalScrollBar();
    // More than ten rows of scroll range makes the 100 %, 50 % and 0 % positions show different
    // rows, so recycled controls are really exercised.
    ASSERT_GT(bar->maximum(), 10 * kListRowHeight);
    QWidget* viewport = PackageList()->viewport();
    // With a maximum of 2000, for example, the bar is set to 2000, 1000 and 0 in turn.
    for (const int percent : {100, 50, 0}) {
        bar->setValue(bar->maximum() * percent / 100);
        QApplication::processEvents();
        // The row under the middle of the view, as the user finds it.
        QWidget* row = viewport->childAt(viewport->width() / 2, viewport->height() / 2);
        // `childAt` returns the deepest widget under the point, such as a label or button, so it
        // climbs parents until it reaches the row container.
        while (row != nullptr && dynamic_cast<CListContainerElementUI*>(row) == nullptr)
            row = row->parentWidget();
        ASSERT_NE(row, nullptr) << percent;
        const QString id = row->findChild<QLabel*>(QStringLiteral("ItemPackageIDLabel"))->text();
        const auto* button = row->findChild<QPushButton*>(QStringLiteral("ItemPackageDeleteBtn"));
        // Both the button's and the row's user data must equal the id on screen; a control handed
        // on from another row but not updated would fail here.
        EXPECT_EQ(window::GetUserData(button), id) << percent;
        EXPECT_EQ(window::GetUserData(row), id) << percent;
        QStringList expected = RowIds(PackageList());
        // `removeOne` fails if the id shown is not in the list at all. It removes just that id, so
        // `expected` is the list after this deletion.
        ASSERT_TRUE(expected.removeOne(id)) << percent;

        orlo::testing::MsgboxAnswerer answerer;
        ClickIn(row, "ItemPackageDeleteBtn");
        ASSERT_TRUE(Settled(*window_));
        EXPECT_EQ(RowIds(PackageList()), expected) << percent;
        EXPECT_EQ(ServicePackageIds(1001), expected) << percent;
    }
}

TEST_F(MainWindowWorkplaceTest, APackageThatAVersionHoldsIsNotDeleted) {
    // A version created here: the window knows and refuses before asking the service.
    {
        orlo::testing::MsgboxAnswerer answerer;
        // Creates a QA version on package 5001 with no box shown, so the window knows locally that
        // 5001 is held.
        CreateVersion("QAVersionOption", 5001, QStringLiteral("QA of the release"));
        EXPECT_TRUE(answerer.Messages().isEmpty());
    }
    {
        orlo::testing::MsgboxAnswerer answerer;
        ClickIn(Row(PackageList(), QStringLiteral("5001")), "ItemPackageDeleteBtn");
        // Two boxes: the confirmation question, then the refusal. The row is never removed,
        // because the window refuses on its own knowledge.
        ASSERT_EQ(answerer.SeenBoxes().size(), 2u);
        EXPECT_EQ(answerer.SeenBoxes()[1].message, QStringLiteral("已发布的版本引用了该包"));
        EXPECT_EQ(answerer.SeenBoxes()[1].okText, QStringLiteral("关闭"));
        EXPECT_NE(Row(PackageList(), QStringLiteral("5001")), nullptr);
    }
    // A version from before this run: the service refuses, and the row comes back.
    orlo::testing::MsgboxAnswerer answerer;
    // 5002 is held by a version that exists on the server but that this window has not created, so
    // only the service can refuse.
    ClickIn(Row(PackageList(), QStringLiteral("5002")), "ItemPackageDeleteBtn");
    // The row goes at once, as for any confirmed deletion, and comes back once the refusal
    // arrives.
    EXPECT_EQ(Row(PackageList(), QStringLiteral("5002")), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Row(PackageList(), QStringLiteral("5002")) != nullptr; }));
    // `Messages()` joins a box's message and small message with "|". The question's small message
    // " 删除后不可逆" keeps its leading space, which gives "确定删除此程序包？| 删除后不可逆".
    EXPECT_EQ(answerer.Messages(), (QStringList{QStringLiteral("确定删除此程序包？| 删除后不可逆"),
                                                QStringLiteral("已发布的版本引用了该包")}));
    EXPECT_TRUE(ServicePackageIds(1001).contains(QStringLiteral("5002")));
}

TEST_F(MainWindowWorkplaceTest, VersionsAreCreatedOnTheSelectedBranchAndCanBeDeleted) {
    // Each branch has its option button, its own list and the title its dialog shows.
    const struct {
        const char* option;
        const char* list;
        const char16_t* title;
    } branches[] = {
        {"ReleaseVersionOption", "VersionReleaseList", u"新增Release版本"},
        {"DeveloperVersionOption", "VersionDeveloperList", u"新增Developer版本"},
        {"QAVersionOption", "VersionQAList", u"新增QA版本"},
    };
    {
        orlo::testing::MsgboxAnswerer answerer;
        for (const auto& branch : branches) {
            EXPECT_EQ(CreateVersion(branch.option, 5002, QStringLiteral("说明")),
                      QString::fromUtf16(branch.title));
            auto* list = Find<CPackageListUI>(branch.list);
            // Exactly one row per branch: each creation lands only in its own branch's list.
            ASSERT_EQ(list->GetCount(), 1) << branch.list;
            // The tab layout switches to the page holding the branch's list, which is the list's
            // parent.
            EXPECT_EQ(Find<QStackedWidget>("ReleaseDeveloperQATablayout")->currentWidget(),
                      list->parentWidget());
            QWidget* row = list->GetItemAt(0);
            EXPECT_EQ(
                row->findChild<QLabel*>(QStringLiteral("VersionListItemPackageIDLabel"))->text(),
                QStringLiteral("5002"));
            EXPECT_EQ(
                row->findChild<QLabel*>(QStringLiteral("VersionListItemDescriptionLabel"))->text(),
                QStringLiteral("说明"));
        }
        EXPECT_TRUE(answerer.Messages().isEmpty());
    }

    // Declined, then confirmed: the row goes at once.
    auto* qaList = Find<CPackageListUI>("VersionQAList");
    {
        orlo::testing::MsgboxAnswerer decline({QStringLiteral("cancleButton")});
        // The version row's delete button asks first; declining leaves the row.
        ClickIn(qaList->GetItemAt(0), "VersionListItemPackageDeBtn");
        EXPECT_EQ(decline.Messages(),
                  QStringList{QStringLiteral("确定删除此版本？| 删除后不可逆")});
    }
    EXPECT_EQ(qaList->GetCount(), 1);
    {
        orlo::testing::MsgboxAnswerer confirm;
        ClickIn(qaList->GetItemAt(0), "VersionListItemPackageDeBtn");
    }
    // After confirming, the QA row is gone at once and the Release version from the loop is
    // untouched.
    EXPECT_EQ(qaList->GetCount(), 0);
    EXPECT_EQ(Find<CPackageListUI>("VersionReleaseList")->GetCount(), 1);
}

TEST_F(MainWindowWorkplaceTest, AVersionTheServiceRefusesIsReportedWithItsReason) {
    orlo::testing::MsgboxAnswerer answerer;
    // An empty description still reaches the service, which refuses for the package's build state.
    CreateVersion("ReleaseVersionOption", 5003, QString());  // built, not fully done
    ASSERT_TRUE(WaitUntil([&] { return !answerer.SeenBoxes().empty(); }));
    // The box carries the service's reason as the small message.
    EXPECT_EQ(answerer.Messages(), QStringList{QStringLiteral("创建失败|程序包尚未构建完成")});
    EXPECT_EQ(Find<CPackageListUI>("VersionReleaseList")->GetCount(), 0);
}

TEST_F(MainWindowWorkplaceTest, AChosenPackageOpensTheUploadWindowAndADoneUploadIsRegistered) {
    // The upload itself is not part of this test: its file is put in place beforehand.
    const std::string digest = server_.StorePackageFile(1001, std::string(2 << 20, 's'));
    // Changes go through `Update`, which hands the shared pending package to the lambda to modify.
    window_->PendingPackage().Update([&digest](upload::PendingPackage& package) {
        package.packageName = "starsea-1.4";
        package.filePath = "/tmp/starsea-1.4.zip";
        package.digest = digest;
        package.sizeMiB = 2;
    });
    Send(WM_PACKAGE_CHOSEN);
    // Checked straight after `Send`: the upload callback runs while `WM_PACKAGE_CHOSEN` is
    // handled, with the main window as owner.
    ASSERT_EQ(uploadOwners_.size(), 1u);
    EXPECT_EQ(uploadOwners_[0], window_.get());
    EXPECT_EQ(uploadPackages_[0].gameId, 1001);
    EXPECT_EQ(uploadPackages_[0].filePath, "/tmp/starsea-1.4.zip");

    const QStringList before = RowIds(PackageList());
    // `WM_UPLOAD_DONE` registers the pending package with the service and then reloads the list.
    Send(WM_UPLOAD_DONE);
    ASSERT_TRUE(Settled(*window_));
    const QStringList after = RowIds(PackageList());
    ASSERT_EQ(after.size(), before.size() + 1);
    QWidget* row = nullptr;
    // The new row is whichever id is in `after` but not in `before`; the size check above ensures
    // there is exactly one.
    for (const QString& id : after) {
        if (!before.contains(id))
            row = Row(PackageList(), id);
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("ItemPackageNameLabel"))->text(),
              QStringLiteral("starsea-1.4"));
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("ItemPackageSizeLabel"))->text(),
              QStringLiteral("2MB"));
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("ItemPackageStateLabel"))->text(),
              QStringLiteral("准备构建"));

    // A registration the service refuses is reported; the list is refreshed anyway.
    window_->PendingPackage().Update([](upload::PendingPackage& package) { package.digest = "?"; });
    orlo::testing::MsgboxAnswerer answerer;
    Send(WM_UPLOAD_DONE);
    ASSERT_TRUE(Settled(*window_));
    ASSERT_TRUE(WaitUntil([&] { return !answerer.SeenBoxes().empty(); }));
    EXPECT_EQ(answerer.Messages(), QStringList{QStringLiteral("创建失败|MD5 无效")});
    // The refused registration leaves the list as it was after the reload.
    EXPECT_EQ(RowIds(PackageList()), after);
}

TEST_F(MainWindowWorkplaceTest, TheOptionsSwitchTheirPages) {
    auto* outer = Find<QStackedWidget>("VersionManagerAndDeveloperTablayout");
    auto* inner = Find<QStackedWidget>("VersionManagerTablayout");
    auto* branches = Find<QStackedWidget>("ReleaseDeveloperQATablayout");
    // Entries run in order and each depends on the earlier ones: `VersionList` shows the version
    // page before the branch options are clicked, and the last entries switch back.
    const struct {
        const char* option;
        QStackedWidget* tabs;
        int page;
    } options[] = {
        {"VersionList", inner, 1},
        {"QAVersionOption", branches, 2},
        {"DeveloperVersionOption", branches, 1},
        {"ReleaseVersionOption", branches, 0},
        {"AppFileManager", inner, 0},
        {"DeveloperManager", outer, 1},
        {"VersionManager", outer, 0},
    };
    // Each click must leave its own stacked widget on the listed page index.
    for (const auto& o : options) {
        QTest::mouseClick(Find<QAbstractButton>(o.option), Qt::LeftButton);
        EXPECT_EQ(o.tabs->currentIndex(), o.page) << o.option;
    }
}

TEST_F(MainWindowWorkplaceTest, TheChangeGameButtonOpensTheGameChoice) {
    // Armed before the click, because the game choice is modal; the act picks combo index 2 and
    // confirms.
    OnNextWindow<window::WindowImplBase> choice(
        kSelectGameWindowClassName, [](window::WindowImplBase& window) {
            window.FindControl<QComboBox>(QStringLiteral("GameCombox"))->setCurrentIndex(2);
            window.FindControl<QPushButton>(QStringLiteral("OkButton"))->click();
        });
    QTest::mouseClick(Find<QPushButton>("ChangeGameButton"), Qt::LeftButton);
    // True straight after the click, because the modal dialog was answered inside the click.
    EXPECT_TRUE(choice.Done());
    // Index 2 is expected to be game 1003 in the seeded catalogue's order.
    ASSERT_TRUE(WaitUntil([&] { return RowIds(PackageList()) == ServicePackageIds(1003); }));
    EXPECT_EQ(Find<QLabel>("GlobalCurrentGameNameLabel")->text(), QStringLiteral("Lantern Tales"));
}

TEST_F(MainWindowWorkplaceTest, AGameSwitchChangesHeaderIconAndRowsTogetherWhileShowingBusy) {
    // A one-second delay on the package list keeps the switch in progress long enough to watch it.
    server_.SetPlatformFaults(R"({"delay": {"seconds": 1, "match": "/BoxExtension/Packages"}})");
    const QStringList before = RowIds(PackageList());
    auto* icon = Find<QLabel>("GlobalCurrentGameIconLabel");
    const QString iconBefore = window::GetBackgroundImage(icon);
    Send(WM_GAME_CHOSEN, 1002);
    // Busy straight after `Send`: the indicator, its text and the disabled buttons all come from
    // the message handler itself.
    EXPECT_TRUE(window_->IsBusy());
    EXPECT_FALSE(Find("BusyIndicator")->isHidden());
    EXPECT_EQ(Find<QLabel>("BusyLabel")->text(), QStringLiteral("正在切换游戏…"));
    for (const char* button : {"ChangeGameButton", "AddPackageBtn", "AddVersionBtn"})
        EXPECT_FALSE(Find(button)->isEnabled()) << button;

    // Until the new game's rows are there, everything shown is the old game's.
    int mixedStates = 0;
    // Sampled on each pass of the wait. A pass where rows and header disagree counts as mixed. The
    // wait ends once the rows are no longer the old game's.
    ASSERT_TRUE(WaitUntil([&] {
        const bool oldRows = RowIds(PackageList()) == before;
        const bool oldHeader = Find<QLabel>("GlobalCurrentGameAppID")->text() == "1001" &&
                               window::GetBackgroundImage(icon) == iconBefore &&
                               window_->CurrentGameId() == 1001;
        if (oldRows != oldHeader)
            ++mixedStates;
        return !oldRows;
    }));
    // Zero mixed passes means the header, icon, current id and rows all changed in the same event.
    EXPECT_EQ(mixedStates, 0);
    EXPECT_EQ(RowIds(PackageList()), ServicePackageIds(1002));
    EXPECT_EQ(Find<QLabel>("GlobalCurrentGameNameLabel")->text(), QStringLiteral("Pixel Harbor"));
    EXPECT_TRUE(window::GetBackgroundImage(icon).endsWith(QStringLiteral("1002.png")));
    EXPECT_FALSE(window_->IsBusy());
    EXPECT_TRUE(Find("BusyIndicator")->isHidden());
    for (const char* button : {"ChangeGameButton", "AddPackageBtn", "AddVersionBtn"})
        EXPECT_TRUE(Find(button)->isEnabled()) << button;
}

// The rows are rebuilt while the deletion question waits in its nested loop (here a game switch
// completes): the answer must not reach the destroyed row, nor delete anything of either game.
TEST_F(MainWindowWorkplaceTest, ADeletionAnsweredAfterTheRowsWereRebuiltDeletesNothing) {
    // The callback runs when the question box is up, before it is answered. It completes a game
    // switch inside the box's nested loop.
    orlo::testing::MsgboxAnswerer answerer({}, [&](const auto&) {
        Send(WM_GAME_CHOSEN, 1002);
        EXPECT_TRUE(WaitUntil([&] { return RowIds(PackageList()) == ServicePackageIds(1002); }));
        // The old rows are really gone, not merely hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    // Any row deleted here would be wrong: 5004 belongs to the old game and its row no longer
    // exists when the answer arrives.
    ClickIn(Row(PackageList(), QStringLiteral("5004")), "ItemPackageDeleteBtn");
    ASSERT_TRUE(Settled(*window_));
    // Only the question is shown; nothing is deleted, so there is no refusal box.
    EXPECT_EQ(answerer.SeenBoxes().size(), 1u);
    EXPECT_TRUE(ServicePackageIds(1001).contains(QStringLiteral("5004")));
    EXPECT_EQ(RowIds(PackageList()), ServicePackageIds(1002));
}

// A refused deletion brings its row back before the box says why, in words that fit the answer.
TEST_F(MainWindowWorkplaceTest, ARefusedDeletionRestoresTheRowAndSaysWhy) {
    // `prepare` sets up each case's refusal; `rowBack` says whether the row should be back by the
    // time the second box appears.
    const struct {
        const char* package;
        std::function<void()> prepare;
        const char16_t* text;
        bool rowBack;
    } cases[] = {
        {"5002", [] {}, u"已发布的版本引用了该包", true},
        {"5004",
         [this] {
             // Deleted behind the window's back, so the window still shows the row, and the
             // service answers that the package does not exist; its row does not come back.
             ASSERT_EQ(client_->DeletePackage(1001, 5004, client_->Session().userId),
                       service::ResponseResult::Succeeded);
         },
         u"删除失败|程序包不存在", false},
        {"5003",
         [this] {
             // With a count of 1, only the next matching request fails, so later cases and the
             // list refresh are unaffected.
             server_.SetPlatformFaults(
                 R"({"status": {"code": 503, "count": 1, "match": "/BoxExtension/packaged"}})");
         },
         u"删除失败|无法连接服务器，请检查网络后重试。", true},
    };
    for (const auto& c : cases) {
        c.prepare();
        const QString id = QString::fromLatin1(c.package);
        bool rowWhenTold = false;
        // Runs for each box. It skips the question and records, when the refusal appears, whether
        // the row has already been restored.
        orlo::testing::MsgboxAnswerer answerer({}, [&](const auto& box) {
            if (box.message != QStringLiteral("确定删除此程序包？"))
                rowWhenTold = Row(PackageList(), id) != nullptr;
        });
        ClickIn(Row(PackageList(), id), "ItemPackageDeleteBtn");
        ASSERT_TRUE(Settled(*window_)) << c.package;
        // Two boxes per case: the question and the refusal.
        ASSERT_TRUE(WaitUntil([&] { return answerer.SeenBoxes().size() == 2; })) << c.package;
        EXPECT_EQ(answerer.Messages().back(), QString::fromUtf16(c.text));
        EXPECT_EQ(answerer.SeenBoxes().back().okText, QStringLiteral("关闭"));
        EXPECT_EQ(rowWhenTold, c.rowBack) << c.package;
        // After each case the list matches the server, including the 5004 row that stays gone.
        EXPECT_EQ(RowIds(PackageList()), ServicePackageIds(1001)) << c.package;
    }
}

// With the stand-in answering late, each of these waits on a worker: the UI thread never stalls
// and a click made meanwhile is not lost.
TEST_F(MainWindowWorkplaceTest, TheWindowKeepsAnsweringWhileTheServiceIsSlow) {
    // Armed once for the whole test. Only the first operation opens the add-version dialog, which
    // is closed at once.
    OnNextWindow<window::WindowImplBase> addVersion(
        kAddVersionWindowClassName, [](window::WindowImplBase& dialog) { dialog.Close(1); });
    const struct {
        const char* operation;
        const char* slowPath;
        std::function<void()> start;
        std::function<bool()> done;
    } operations[] = {
        {"version number", "/BoxExtension/AppVersionName",
         [this] { QTest::mouseClick(Find<QPushButton>("AddVersionBtn"), Qt::LeftButton); },
         [&] { return addVersion.Done() && !window_->IsBusy(); }},
        {"version creation and refresh", "/BoxExtension/AppVersion",
         [this] {
             // Sends the request the add-version dialog would send, so the dialog is not needed
             // for this operation.
             window::SendWindowMessage(window_->Handle(), WM_VERSION_REQUESTED, 0, 0,
                                       VersionRequest{0, 5001, kQaBranch, "slow"});
         },
         [this] { return !window_->IsBusy(); }},
        {"registration and refresh", "/BoxExtension/Package",
         [this] {
             window_->PendingPackage().Update([](upload::PendingPackage& package) {
                 package.packageName = "slow-package";
                 package.digest = "0123456789ABCDEF0123456789ABCDEF";
                 package.sizeMiB = 3;
             });
             Send(WM_UPLOAD_DONE);
         },
         [this] { return !window_->IsBusy(); }},
        {"refresh after a refused deletion", "/BoxExtension/Packages",
         [this] { ClickIn(Row(PackageList(), QStringLiteral("5002")), "ItemPackageDeleteBtn"); },
         [this] { return !window_->IsBusy() && Row(PackageList(), "5002") != nullptr; }},
    };
    orlo::testing::MsgboxAnswerer answerer;
    for (const auto& operation : operations) {
        // Builds the fault from the path. For example, "/BoxExtension/AppVersion" gives `{"delay":
        // {"seconds": 1.5, "match": "/BoxExtension/AppVersion"}}`.
        server_.SetPlatformFaults(std::string(R"({"delay": {"seconds": 1.5, "match": ")") +
                                  operation.slowPath + R"("}})");
        // Picks whichever option is not checked, so the click must change the state and
        // `isChecked` proves it was handled.
        auto* options = Find<QAbstractButton>(
            window_->FindControl<QAbstractButton>(QStringLiteral("VersionList"))->isChecked()
                ? "AppFileManager"
                : "VersionList");
        // Built just before `start()`, so only the time from the operation on is measured.
        UiGapMeter meter;
        operation.start();
        // A click while the service has not answered yet.
        WaitUntil([] { return false; }, std::chrono::milliseconds(300));
        // The click lands while the slow request is still outstanding.
        QTest::mouseClick(options, Qt::LeftButton);
        EXPECT_TRUE(options->isChecked()) << operation.operation;
        ASSERT_TRUE(WaitUntil(operation.done, std::chrono::seconds(15))) << operation.operation;
        // A gap over 100 ms means the UI thread stalled, which would be the case if the request
        // ran on it rather than on a worker.
        EXPECT_LE(meter.LongestGapMs(), 100) << operation.operation;
        // Cleared before the next operation, so each is slowed only on its own path.
        server_.ClearPlatformFaults();
    }
}

// Does not use the fixture, because the delay has to be in place before `WM_SIGNED_IN`, which
// `SetUp` sends itself.
TEST(MainWindowSignInTest, TheListsAfterSignInLoadOnAWorkerWhileTheWindowAnswers) {
    orlo::testing::DevServerProcess server;
    orlo::testing::TemporaryDirectory files;
    core::UserConfig config((files.Path() / "OrloDeveloperUserConfig.json").string());
    auto client = testing::MakeServiceClient(server.PlatformUrl());
    ASSERT_TRUE(testing::SignInDemo(*client));
    CMainWindow window(*client, config, (files.Path() / "GameIcon").string() + "/");
    ASSERT_TRUE(window.Create(nullptr, QString::fromUtf16(kMainWindowClassName),
                              window::WS_OVERLAPPEDWINDOW, window::WS_EX_WINDOWEDGE));
    // As in `SetUp`, events posted during `Create` are dropped so that only the messages sent
    // below drive the window.
    QCoreApplication::removePostedEvents(&window);
    // The game-name list is delayed, keeping the worker busy while the window must keep answering.
    server.SetPlatformFaults(R"({"delay": {"seconds": 1.5, "match": "/Game/GameIdNames"}})");

    // Started before the messages, so the whole load counts towards the gap.
    UiGapMeter meter;
    window::SendWindowMessage(window.Handle(), WM_SIGNED_IN);
    window::SendWindowMessage(window.Handle(), WM_SHOWWINDOW, 1);
    // Not shown without its lists.
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.IsBusy());
    ASSERT_TRUE(WaitUntil([&] { return window.isVisible(); }));
    EXPECT_LE(meter.LongestGapMs(), 100);
    // Once visible, the package list is already filled; it is not filled later.
    EXPECT_GT(window.FindControl<CPackageListUI>(QStringLiteral("AppPackageList"))->GetCount(), 0);
    EXPECT_FALSE(window.IsBusy());
}

TEST_F(MainWindowWorkplaceTest, VersionListsShowTheVersionsOfTheGameShownOnly) {
    {
        orlo::testing::MsgboxAnswerer answerer;
        // A Release version for 1001, so the list has one row before the switch.
        CreateVersion("ReleaseVersionOption", 5001, QStringLiteral("1001 的版本"));
    }
    auto* release = Find<CPackageListUI>("VersionReleaseList");
    ASSERT_EQ(release->GetCount(), 1);
    EXPECT_TRUE(release->findChild<QLabel*>(QStringLiteral("ListEmptyText"))->isHidden());

    Send(WM_GAME_CHOSEN, 1002);
    ASSERT_TRUE(WaitUntil([&] { return RowIds(PackageList()) == ServicePackageIds(1002); }));
    // The release list is emptied when the game changes, not merely filtered.
    EXPECT_EQ(release->GetCount(), 0);
    // An empty branch says so.
    auto* empty = release->findChild<QLabel*>(QStringLiteral("ListEmptyText"));
    EXPECT_FALSE(empty->isHidden());
    EXPECT_FALSE(empty->text().isEmpty());

    Send(WM_GAME_CHOSEN, 1001);
    ASSERT_TRUE(WaitUntil([&] { return RowIds(PackageList()) == ServicePackageIds(1001); }));
    // Switching back shows 1001's version again, with its description.
    ASSERT_EQ(release->GetCount(), 1);
    EXPECT_EQ(release->GetItemAt(0)
                  ->findChild<QLabel*>(QStringLiteral("VersionListItemDescriptionLabel"))
                  ->text(),
              QStringLiteral("1001 的版本"));
}

// A client that gives up on an answer after a second, so a late answer counts as lost.
class MainWindowLostAnswerTest : public MainWindowWorkplaceTest {
protected:
    MainWindowLostAnswerTest() {
        // The client is replaced in the constructor body, after the base constructor and before
        // gtest calls `SetUp`, so `SetUp` signs in with this one.
        service::TransferLimits limits;
        limits.transferTimeout = std::chrono::milliseconds(1000);
        client_ = testing::MakeServiceClient(server_.PlatformUrl(), limits);
    }
};

// A creation whose answer was lost is confirmed by the version number moving on, but the
// version's id stays unknown: deleting its row must not send the service an id of 0.
TEST_F(MainWindowLostAnswerTest, AVersionOfUnknownIdIsNotDeleted) {
    // The answer is held for three seconds, well past the one-second transfer timeout, so the
    // client gives up while the server still creates the version.
    server_.SetPlatformFaults(R"({"late": {"seconds": 3, "path": "/BoxExtension/AppVersion"}})");
    {
        orlo::testing::MsgboxAnswerer answerer;
        // No box: the lost answer is not reported as a failure.
        CreateVersion("QAVersionOption", 5001, QStringLiteral("lost answer"));
        ASSERT_TRUE(Settled(*window_));
        EXPECT_TRUE(answerer.Messages().isEmpty()) << answerer.Messages().join(u'\n').toStdString();
    }
    auto* list = Find<CPackageListUI>("VersionQAList");
    // The row is shown even though the version's id is not known.
    ASSERT_EQ(list->GetCount(), 1);
    orlo::testing::MsgboxAnswerer answerer;
    ClickIn(list->GetItemAt(0), "VersionListItemPackageDeBtn");
    EXPECT_TRUE(Settled(*window_));
    // A single box: the window refuses before asking for confirmation.
    ASSERT_EQ(answerer.Messages().size(), 1) << answerer.Messages().join(u'\n').toStdString();
    EXPECT_TRUE(answerer.Messages().front().startsWith(QStringLiteral("无法删除此版本")));
    // The row stays.
    EXPECT_EQ(list->GetCount(), 1);
}

TEST_F(MainWindowWorkplaceTest, TheReleaseButtonPointsToTheWebPagesInsteadOfPretending) {
    {
        orlo::testing::MsgboxAnswerer answerer;
        CreateVersion("DeveloperVersionOption", 5001, QStringLiteral("dev"));
    }
    orlo::testing::PageSink pages;
    // Only http URLs go to `pages` through its `Open` slot, in place of the desktop's browser. The
    // handler is unset at the end so it does not outlive `pages`.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &pages, "Open");
    auto* list = Find<CPackageListUI>("VersionDeveloperList");
    {
        // Declining the offer to open the platform opens nothing.
        orlo::testing::MsgboxAnswerer decline({QStringLiteral("cancleButton")});
        ClickIn(list->GetItemAt(0), "VersionListItemReleaseBtn");
        EXPECT_EQ(
            decline.Messages(),
            QStringList{QStringLiteral("发布版本请在开发者平台网页上操作|是否打开开发者平台？")});
    }
    EXPECT_EQ(pages.opened, 0);
    {
        orlo::testing::MsgboxAnswerer accept;
        ClickIn(list->GetItemAt(0), "VersionListItemReleaseBtn");
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    EXPECT_EQ(pages.opened, 1);
    // Neither answer changes the version list.
    EXPECT_EQ(list->GetCount(), 1);
}

// An icon file that is no image shows the fallback, never the previous game's icon, and is
// fetched again the next time.
TEST_F(MainWindowWorkplaceTest, AnIconThatCannotBeDecodedShowsTheFallbackAndIsFetchedAgain) {
    auto* icon = Find<QLabel>("GlobalCurrentGameIconLabel");
    Send(WM_GAME_CHOSEN, 1002);
    ASSERT_TRUE(WaitUntil([&] { return window::GetBackgroundImage(icon).endsWith("1002.png"); }));
    ASSERT_TRUE(Settled(*window_));

    // A file with the next game's icon name, holding bytes that are no image.
    const std::string broken = iconFolder_ + "1003.png";
    std::ofstream(broken) << "not a picture";
    // The game-info request fails once, so the first switch cannot fetch a proper icon.
    server_.SetPlatformFaults(R"({"status": {"code": 503, "count": 1, "match": "/Box/GameInfo"}})");
    Send(WM_GAME_CHOSEN, 1003);
    ASSERT_TRUE(Settled(*window_));
    // The fallback is shown, not the 1002 icon that was on the label just before.
    EXPECT_EQ(window::GetBackgroundImage(icon), QStringLiteral("file='MainWindow\\res\\game.png'"));
    EXPECT_FALSE(icon->pixmap().isNull());
    // The broken file is deleted, so the next choice of 1003 fetches it again.
    EXPECT_FALSE(std::filesystem::exists(broken));

    // The fault has been used up, so this switch fetches the icon and writes it to the same path.
    Send(WM_GAME_CHOSEN, 1003);
    ASSERT_TRUE(Settled(*window_));
    EXPECT_EQ(window::GetBackgroundImage(icon), QString::fromStdString(broken));
    EXPECT_FALSE(icon->pixmap().isNull());
}

TEST(MainWindowGameListTest, AFailedGameListIsReportedAndEndsTheProcess) {
    orlo::testing::TemporaryDirectory files;
    core::UserConfig config((files.Path() / "OrloDeveloperUserConfig.json").string());
    // A loopback URL that is closed makes the game-list request fail.
    auto client = testing::MakeServiceClient(testing::ClosedLoopbackUrl());
    CMainWindow window(*client, config, (files.Path() / "GameIcon").string() + "/");
    ASSERT_TRUE(window.Create(nullptr, QString::fromUtf16(kMainWindowClassName),
                              window::WS_OVERLAPPEDWINDOW, window::WS_EX_WINDOWEDGE));
    QCoreApplication::removePostedEvents(&window);

    int exits = 0;
    // The override counts process exits instead of ending the test run.
    window::ScopedProcessExitOverride exitOverride([&exits] { ++exits; });
    orlo::testing::MsgboxAnswerer answerer;
    window::SendWindowMessage(window.Handle(), WM_SIGNED_IN);
    // Exactly one exit, after the box was shown and answered.
    ASSERT_TRUE(WaitUntil([&] { return exits == 1; }));
    EXPECT_EQ(answerer.Messages(), QStringList{QStringLiteral("请求游戏列表失败，请稍候再试。")});
}

}  // namespace
}  // namespace orlo::ui

// The seeded monkey: the real windows, offscreen, against a stand-in that answers late and now
// and then refuses. Random clicks, double clicks, wheel turns and keys reach every window the
// user can reach (login, main window, message boxes, dialogs, the upload window with small
// files), and windows are closed at random moments. Afterwards the program must still answer
// and show what the stand-in's catalogue holds.
//
//   ORLO_MONKEY_SECONDS  how long to run (60)
//   ORLO_MONKEY_SEED     the seed, or "random" (a fixed seed by default)
// Run under the address and undefined-behaviour sanitizers by scripts/monkey.sh.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "PageSink.h"
#include "UiMonkey.h"
#include "UiTestSupport.h"
#include "WindowTestSupport.h"
#include "core/UserConfig.h"
#include "service/ServiceClient.h"
#include "ui/AddPackageWindow.h"
#include "ui/CommonMsgbox.h"
#include "ui/MainWindow.h"
#include "ui/PackageListUI.h"
#include "ui/WindowClassNames.h"
#include "window/ControlData.h"
#include "window/LiveWindows.h"
#include "window/ProcessExit.h"
#include "window/WindowStyle.h"

namespace orlo::ui {
namespace {

using Clock = std::chrono::steady_clock;
using orlo::testing::UiMonkey;

constexpr std::uint64_t kDefaultSeed = 20240614;

std::uint64_t SeedFromEnvironment() {
    const QByteArray text = qgetenv("ORLO_MONKEY_SEED");
    if (text == "random")
        return std::random_device{}() * 0x100000001ull ^ std::random_device{}();
    bool ok = false;
    const std::uint64_t seed = text.toULongLong(&ok);
    return ok ? seed : kDefaultSeed;
}

std::chrono::seconds DurationFromEnvironment() {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("ORLO_MONKEY_SECONDS", &ok);
    return std::chrono::seconds(ok && seconds > 0 ? seconds : 60);
}

template <typename Window = window::WindowImplBase>
Window* OpenWindow(const char16_t* className) {
    return orlo::testing::FindOpenWindow<Window>(QString::fromUtf16(className));
}

// Storage faults switched on and off at random moments from a thread of their own (the admin
// requests would otherwise wait on the UI thread): refusals, cut connections and stalls, one of
// which is long enough for the upload window to say that the connection is lost.
class StorageFaultWeather final {
public:
    StorageFaultWeather(const orlo::testing::DevServerProcess& server, std::uint64_t seed)
        : thread_([this, &server, seed] { Run(server, seed); }) {}
    ~StorageFaultWeather() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    void Run(const orlo::testing::DevServerProcess& server, std::uint64_t seed) {
        std::mt19937_64 random(seed);
        const char* faults[] = {
            R"({"status": {"code": 503, "count": 2}})",
            R"({"status": {"code": 500, "count": 1, "match": "PUT "}})",
            R"({"reset": {"afterBytes": 65536, "count": 1}})",
            R"({"stall": {"seconds": 2, "afterBytes": 0, "count": 1}})",
            R"({"stall": {"seconds": 12, "afterBytes": 32768, "count": 1}})",
        };
        std::uniform_int_distribution<int> pick(0, std::size(faults) - 1);
        std::uniform_int_distribution<int> pauseMs(1000, 6000);
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::milliseconds(pauseMs(random)),
                               [this] { return stop_; })) {
            try {
                server.SetStorageFaults(faults[pick(random)]);
            } catch (const std::exception&) {
                // The stand-in is busy; the next turn tries again.
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

class MonkeyRun final {
public:
    MonkeyRun(std::uint64_t seed, std::chrono::seconds duration)
        : seed_(seed),
          duration_(duration),
          server_({"--build-step-seconds", "2"}),
          // Workers of an upload may outlive a session's windows: the client lives as long as
          // the process, like the program's own.
          client_(orlo::testing::MakeServiceClient(server_.PlatformUrl()).release()),
          monkey_(seed, MakeHooks()),
          exitOverride_([this] { sessionEnded_ = true; }) {
        server_.ExportServiceAddresses();
        server_.SetPlatformFaults(
            R"({"random": {"maxDelaySeconds": 3, "statusRate": 0.08, "seed": )" +
            std::to_string(seed % 1000000) + "}}");
        for (const auto& [name, kib] :
             {std::pair{"small.zip", 300}, {"medium.zip", 1300}, {"large.zip", 2600}}) {
            const auto path = files_.Path() / name;
            std::ofstream out(path, std::ios::binary);
            std::mt19937 bytes(kib);
            for (int i = 0; i < kib * 256; ++i) {
                const auto word = bytes();
                out.write(reinterpret_cast<const char*>(&word), sizeof word);
            }
            zipFiles_ << QString::fromStdString(path.string());
        }
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &pages_, "Open");
    }

    ~MonkeyRun() { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

    // Runs the sessions until the time is up, then settles and checks. Returns once every
    // window of the last session has closed.
    void Run() {
        weather_ = std::make_unique<StorageFaultWeather>(server_, seed_ ^ 0x5eed);
        deadline_ = Clock::now() + duration_;
        startedAt_ = Clock::now();
        QTimer director;
        QObject::connect(&director, &QTimer::timeout, [this] { Direct(); });
        director.start(50);
        monkey_.Start(std::chrono::milliseconds(4));
        while (phase_ != Phase::Done) {
            StartSession();
            // The login window's modal loop runs the whole session inside the first of these
            // calls; once it has closed, the session is over.
            while (!(sessionEnded_ && OpenWindow(kLoginWindowClassName) == nullptr))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            EndSession();
        }
        director.stop();
        monkeyTime_ = stoppedAt_ - startedAt_;
    }

    const UiMonkey& Monkey() const { return monkey_; }
    std::chrono::duration<double> MonkeyTime() const { return monkeyTime_; }
    int Sessions() const { return sessions_; }
    const QStringList& Failures() const { return failures_; }
    const QStringList& Checks() const { return checks_; }

private:
    enum class Phase { Running, Settling, Done };

    UiMonkey::Hooks MakeHooks() {
        UiMonkey::Hooks hooks;
        hooks.mayClose = [](const QWidget& window) {
            // These two end the process when the desktop closes them; see EndSessionByClose.
            return window.objectName() != QString::fromUtf16(kMainWindowClassName) &&
                   window.objectName() != QString::fromUtf16(kLoginWindowClassName);
        };
        hooks.mayTarget = [](const QWidget& control) {
            // Their close buttons end the process; pressed rarely, by PressACloseButton.
            return control.objectName() != QStringLiteral("CloseButton") ||
                   (control.window()->objectName() != QString::fromUtf16(kMainWindowClassName) &&
                    control.window()->objectName() != QString::fromUtf16(kLoginWindowClassName));
        };
        hooks.helpful = [this](std::mt19937_64& random) { return Helpful(random); };
        return hooks;
    }

    // Steps a user takes on purpose, among the random ones: signing in, naming a package,
    // hesitating over a question, and, rarely, ending the program.
    using Step = UiMonkey::Hooks::Step;

    Step Helpful(std::mt19937_64& random) {
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        // A question is read before it is answered, for a random while; results that arrive
        // meanwhile are handled under it.
        if (auto* box = OpenWindow<CCommonMsgbox>(kMsgboxClassName); box && box->isVisible()) {
            if (box->Handle() != thinkingAbout_) {
                thinkingAbout_ = box->Handle();
                const auto* cancel = box->FindControl(QStringLiteral("cancleButton"));
                std::uniform_int_distribution<int> ms(0, cancel && cancel->isVisible() ? 1200 : 0);
                thinkUntil_ = Clock::now() + std::chrono::milliseconds(ms(random));
            }
            if (Clock::now() < thinkUntil_)
                return Step::Waited;
        }
        if (auto* login = OpenWindow(kLoginWindowClassName); login && login->isVisible()) {
            auto* user = login->FindControl<QLineEdit>(QStringLiteral("UserName"));
            auto* password = login->FindControl<QLineEdit>(QStringLiteral("UserPassword"));
            // Signing in: mostly the user waits for the animation to end.
            if (user && !user->isVisible() && chance(random) < 0.9)
                return Step::Waited;
            if (user && user->isVisible() && chance(random) < 0.3) {
                user->setText(QString::fromLatin1(orlo::testing::kDemoUser));
                if (password->text().size() < 8 || chance(random) < 0.5)
                    password->setText(QString::fromLatin1(orlo::testing::kDemoPassword));
                login->FindControl<QPushButton>(QStringLiteral("SignIn"))->click();
                return Step::Acted;
            }
        }
        if (auto* add = OpenWindow<CAddPackageWindow>(kAddPackageWindowClassName);
            add && add->isVisible() && chance(random) < 0.1) {
            auto* name = add->FindControl<QLineEdit>(QStringLiteral("PackageNameEdit"));
            if (name->text().size() < 3 || name->text().size() > 64) {
                name->setText(QStringLiteral("monkey-%1").arg(++packagesNamed_));
                return Step::Acted;
            }
        }
        if (chance(random) < 0.0001 && PressACloseButton())
            return Step::Acted;
        return Step::None;
    }

    // The main or the login window's close button: the program ends, a new one starts.
    bool PressACloseButton() {
        for (const char16_t* name : {kMainWindowClassName, kLoginWindowClassName}) {
            auto* window = OpenWindow(name);
            if (window && window->isVisible() &&
                orlo::testing::ReachableWindows().contains(window)) {
                window->FindControl<QPushButton>(QStringLiteral("CloseButton"))->click();
                return true;
            }
        }
        return false;
    }

    void StartSession() {
        ++sessions_;
        sessionEnded_ = false;
        config_ = std::make_unique<core::UserConfig>(
            (files_.Path() / "OrloDeveloperUserConfig.json").string());
        main_ = std::make_unique<CMainWindow>(*client_, *config_,
                                              (files_.Path() / "GameIcon").string() + "/");
        if (!main_->Create(nullptr, QString::fromUtf16(kMainWindowClassName),
                           window::WS_OVERLAPPEDWINDOW, window::WS_EX_WINDOWEDGE)) {
            failures_ << QStringLiteral("the main window could not be built");
            phase_ = Phase::Done;
            return;
        }
        main_->AddPackageWindow()->SetFileChooser(
            [this](QWidget*, const QString&) -> std::optional<QString> {
                std::uniform_int_distribution<int> pick(0, zipFiles_.size());
                const int index = pick(monkey_.Random());
                if (index == zipFiles_.size())
                    return std::nullopt;  // cancelled
                return zipFiles_[index];
            });
    }

    void EndSession() {
        main_.reset();  // joins the window's workers
        config_.reset();
    }

    // Every 50 ms, in whatever loop runs: keeps time, ends sessions, settles at the end.
    void Direct() {
        if (phase_ == Phase::Running && Clock::now() >= deadline_) {
            monkey_.Stop();
            stoppedAt_ = Clock::now();
            phase_ = Phase::Settling;
            weather_.reset();
            server_.ClearPlatformFaults();
            server_.ClearStorageFaults();
            settleDeadline_ = Clock::now() + std::chrono::seconds(120);
        }
        if (sessionEnded_) {
            CloseEverything();
            return;
        }
        if (phase_ == Phase::Settling)
            Settle();
    }

    // Ends a session from the inside: every window closes, which ends every modal loop; the
    // login window's close reaches the process exit, which is only noted.
    void CloseEverything() {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = dynamic_cast<window::WindowImplBase*>(widget);
            if (window && window->IsOpen() && window != main_.get())
                window->Close(1);
        }
    }

    void Settle() {
        if (Clock::now() > settleDeadline_) {
            failures_ << QStringLiteral("the windows did not settle within two minutes");
            FinishRun();
            return;
        }
        // Questions are declined, dialogs and uploads closed.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        for (const char16_t* name : {kMsgboxClassName, kAddVersionWindowClassName,
                                     kSelectGameWindowClassName, kUploadPackageWindowClassName}) {
            if (auto* window = OpenWindow(name)) {
                window->close();
                return;
            }
        }
        if (auto* add = OpenWindow(kAddPackageWindowClassName); add && add->isVisible()) {
            add->close();
            return;
        }
        if (main_ == nullptr || !main_->isVisible()) {
            // Not signed in (or still loading): sign in once more, without faults now.
            auto* login = OpenWindow(kLoginWindowClassName);
            auto* user =
                login ? login->FindControl<QLineEdit>(QStringLiteral("UserName")) : nullptr;
            if (user && user->isVisible()) {
                user->setText(QString::fromLatin1(orlo::testing::kDemoUser));
                login->FindControl<QLineEdit>(QStringLiteral("UserPassword"))
                    ->setText(QString::fromLatin1(orlo::testing::kDemoPassword));
                login->FindControl<QPushButton>(QStringLiteral("SignIn"))->click();
            }
            return;
        }
        if (main_->IsBusy())
            return;
        CheckAgainstCatalogue();
        FinishRun();
    }

    // What the main window shows is what the stand-in holds.
    void CheckAgainstCatalogue() {
        const std::int32_t gameId = main_->CurrentGameId();
        service::PackageList packages;
        if (client_->GetPackageList(gameId, client_->Session().userId, packages) !=
            service::ResponseResult::Succeeded) {
            failures_ << QStringLiteral("the stand-in did not list game %1").arg(gameId);
            return;
        }
        QStringList catalogue;
        for (const auto& package : packages)
            catalogue << QString::number(package->packageId);
        const auto* list = main_->FindControl<CPackageListUI>(QStringLiteral("AppPackageList"));
        QStringList shown;
        for (int i = 0; i < list->GetCount(); ++i)
            shown << list->GetItemUserData(i);
        checks_ << QStringLiteral("game %1: %2 packages shown").arg(gameId).arg(shown.size());
        if (shown != catalogue) {
            failures_ << QStringLiteral("game %1 shows packages [%2], the catalogue holds [%3]")
                             .arg(gameId)
                             .arg(shown.join(u','), catalogue.join(u','));
        }
        const auto* idLabel = main_->FindControl<QLabel>(QStringLiteral("GlobalCurrentGameAppID"));
        if (idLabel->text() != QString::number(gameId))
            failures_ << QStringLiteral("the header shows game %1 while game %2 is current")
                             .arg(idLabel->text())
                             .arg(gameId);
        // Versions listed belong to packages of the game shown.
        for (const char* name : {"VersionReleaseList", "VersionDeveloperList", "VersionQAList"}) {
            const auto* versions = main_->FindControl<CPackageListUI>(QString::fromLatin1(name));
            for (int i = 0; i < versions->GetCount(); ++i) {
                const QString packageId =
                    versions->GetItemText(i, u"VersionListItemPackageIDLabel");
                if (!catalogue.contains(packageId)) {
                    failures_ << QStringLiteral("%1 lists a version of package %2, not of game %3")
                                     .arg(QString::fromLatin1(name), packageId)
                                     .arg(gameId);
                }
            }
        }
        // And the program still answers: a timer posted now fires.
        bool fired = false;
        QTimer::singleShot(0, [&fired] { fired = true; });
        if (!orlo::testing::WaitUntil([&] { return fired; }, std::chrono::seconds(2)))
            failures_ << QStringLiteral("the event loop no longer answers");
    }

    void FinishRun() {
        phase_ = Phase::Done;
        // Closing the login window ends its modal loop and with it the session.
        sessionEnded_ = true;
    }

    const std::uint64_t seed_;
    const std::chrono::seconds duration_;
    orlo::testing::TemporaryDirectory files_;
    orlo::testing::DevServerProcess server_;
    service::ServiceClient* client_;
    UiMonkey monkey_;
    window::ScopedProcessExitOverride exitOverride_;
    orlo::testing::PageSink pages_;
    QStringList zipFiles_;
    std::unique_ptr<StorageFaultWeather> weather_;

    Phase phase_ = Phase::Running;
    Clock::time_point startedAt_;
    Clock::time_point stoppedAt_;
    Clock::time_point deadline_;
    Clock::time_point settleDeadline_;
    std::chrono::duration<double> monkeyTime_{};
    std::unique_ptr<core::UserConfig> config_;
    std::unique_ptr<CMainWindow> main_;
    bool sessionEnded_ = false;
    int sessions_ = 0;
    int packagesNamed_ = 0;
    window::WindowHandle thinkingAbout_ = window::kNoWindow;
    Clock::time_point thinkUntil_;
    QStringList failures_;
    QStringList checks_;
};

TEST(UiMonkeyTest, RandomUseBreaksNothingAndTheWindowsShowTheCatalogue) {
    const std::uint64_t seed = SeedFromEnvironment();
    const auto duration = DurationFromEnvironment();
    // First, so that a run that dies still tells how to repeat it.
    std::fprintf(stderr, "ui monkey: seed %llu, %lld s\n", static_cast<unsigned long long>(seed),
                 static_cast<long long>(duration.count()));
    std::fflush(stderr);

    MonkeyRun run(seed, duration);
    run.Run();

    const auto& counts = run.Monkey().Counts();
    std::printf(
        "ui monkey: %llu events in %.1f s (%.0f per second): %llu clicks, %llu double "
        "clicks, %llu wheel turns, %llu keys, %llu closes; %llu deliberate steps, %llu "
        "waits; %d sessions\n",
        static_cast<unsigned long long>(counts.Events()), run.MonkeyTime().count(),
        counts.Events() / std::max(run.MonkeyTime().count(), 0.001),
        static_cast<unsigned long long>(counts.clicks),
        static_cast<unsigned long long>(counts.doubleClicks),
        static_cast<unsigned long long>(counts.wheels),
        static_cast<unsigned long long>(counts.keys),
        static_cast<unsigned long long>(counts.closes),
        static_cast<unsigned long long>(counts.deliberateSteps),
        static_cast<unsigned long long>(counts.waits), run.Sessions());
    std::printf("ui monkey: windows reached:");
    for (const auto& [window, events] : run.Monkey().WindowsReached())
        std::printf(" %s (%llu)", qPrintable(window), static_cast<unsigned long long>(events));
    std::printf("\n");
    for (const QString& check : run.Checks())
        std::printf("ui monkey: %s\n", qPrintable(check));
    EXPECT_TRUE(run.Failures().isEmpty())
        << "seed " << seed << ": " << run.Failures().join(QStringLiteral("; ")).toStdString();
}

}  // namespace
}  // namespace orlo::ui

// Renders the upload window to build/screenshots/<name>@<scale>x.png, like every other window:
// while the file is checked, and halfway through a transfer that is held to a slow rate.
#include <atomic>
#include <filesystem>
#include <fstream>

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "DevServerProcess.h"
#include "UiTestSupport.h"
#include "WindowTestSupport.h"
#include "oss/http/TransferCallbacks.h"
#include "ui/SharedPendingPackage.h"
#include "ui/UploadPackageWindow.h"
#include "ui/UploadWindowObserver.h"
#include "ui/WindowMessages.h"

namespace orlo::ui {
namespace {

using orlo::testing::WaitUntil;

// Renders the window as it stands, without handling pending events first.
void SaveScreenshot(QWidget& window, const QString& name) {
    // grab renders the widget as it stands, without processing pending events, so the first shot
    // shows the window before any upload report.
    const QPixmap shot = window.grab();
    // The device pixel ratio, rounded, names the file: 2.0 gives "@2x".
    const int scale = qRound(shot.devicePixelRatio());
    // Creates the directory and its parents when missing; ORLO_SCREENSHOT_DIR is pasted in as a
    // string literal.
    QDir().mkpath(QStringLiteral(ORLO_SCREENSHOT_DIR));
    const QString path = QStringLiteral(ORLO_SCREENSHOT_DIR "/%1@%2x.png").arg(name).arg(scale);
    // In a void helper, ASSERT returns only from the helper; the test goes on.
    ASSERT_TRUE(shot.save(path)) << path.toStdString();
}

// The package record the main window would hand over for `file`.
void DescribeNightly(SharedPendingPackage& package, const std::filesystem::path& file) {
    package.Update([&](upload::PendingPackage& record) {
        record.gameId = 1001;
        record.gameName = "星海远征";
        record.packageName = "星海远征 正式服 2.4.0";
        // The path the upload job reads.
        record.filePath = file.string();
    });
}

// 160 KiB/s: the 3372 KiB file takes about 21 s, so the progress shot falls mid-transfer.
class SlowSending final : public CloudStorage::OSS::SpeedLimiter {
public:
    std::int32_t RateKiBPerSecond() const override { return 160; }
};

class OutcomeCounter final : public upload::UploadJobObserver {
public:
    void OnProgress(const upload::UploadProgressReport&) override {}
    void OnSucceeded(const upload::UploadSuccess&) override { ++outcomes; }
    void OnFailed(const upload::UploadFailure&) override { ++outcomes; }
    // Atomic because the worker increments it while the test thread reads it.
    std::atomic<int> outcomes{0};
};

TEST(UploadWindowScreenshotTest, CheckingAndUploading) {
    auto& server = orlo::testing::SharedDevServer();
    server.ExportServiceAddresses();
    auto client = orlo::testing::MakeServiceClient(server.PlatformUrl());
    ASSERT_TRUE(orlo::testing::SignInDemo(*client));

    orlo::testing::TemporaryDirectory directory;
    const auto file = directory.Path() / "starsea-nightly.zip";
    {
        std::ofstream out(file, std::ios::binary);
        // 3 * 1024 + 300 blocks of 1 KiB, each filled with one letter cycling from a to z, 3372
        // KiB in all.
        for (int block = 0; block < 3 * 1024 + 300; ++block)
            out << std::string(1024, static_cast<char>('a' + block % 26));
    }
    SharedPendingPackage package;
    DescribeNightly(package, file);
    auto counter = std::make_shared<OutcomeCounter>();
    UploadWindowOptions options;
    options.companion = counter;
    options.jobSettings.clientSettings.sendRateLimiter = std::make_shared<SlowSending>();

    // No parent: the window is opened on its own.
    auto window = CUploadPackageWindow::Open(nullptr, package, *client, options);
    ASSERT_TRUE(window);
    // Nothing of the upload has been handled yet: the digest notice shows.
    SaveScreenshot(*window, QStringLiteral("upload-checking"));

    // Waits for a measured speed and a percentage past zero, so both labels show real figures.
    ASSERT_TRUE(WaitUntil([&] {
        return window->FindControl<QLabel>(QStringLiteral("SpeedLabel"))->text().endsWith("/s") &&
               window->FindControl<QLabel>(QStringLiteral("PercentLabel"))->text() != "0.0%";
    }));
    SaveScreenshot(*window, QStringLiteral("upload-progress"));

    window->FindControl<QPushButton>(QStringLiteral("CloseButton"))->click();
    // The close cancels the run; its outcome is awaited before client and directory go out of
    // scope.
    EXPECT_TRUE(WaitUntil([&] { return counter->outcomes == 1; }));
}

// Nothing sent for more than ten seconds: the notice stands in place of the speed. The upload
// waits for its credentials meanwhile; what its job would report is told to the window here.
TEST(UploadWindowScreenshotTest, ConnectionLost) {
    auto& server = orlo::testing::SharedDevServer();
    server.ExportServiceAddresses();
    auto client = orlo::testing::MakeServiceClient(server.PlatformUrl());
    ASSERT_TRUE(orlo::testing::SignInDemo(*client));
    // The credential request is delayed 3 s once, which keeps the real job quiet while reports are
    // sent by hand.
    server.SetPlatformFaults(
        R"({"delay": {"seconds": 3, "count": 1, "match": "/CloudOss/GameSts"}})");

    orlo::testing::TemporaryDirectory directory;
    const auto file = directory.Path() / "starsea-nightly.zip";
    std::ofstream(file, std::ios::binary) << std::string(300 * 1024, 'x');
    SharedPendingPackage package;
    DescribeNightly(package, file);
    auto counter = std::make_shared<OutcomeCounter>();
    UploadWindowOptions options;
    options.companion = counter;
    auto window = CUploadPackageWindow::Open(nullptr, package, *client, options);
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitUntil([&] {
        return window->FindControl<QLabel>(QStringLiteral("PercentLabel"))->text() == "0.0%";
    }));

    const auto now = std::chrono::steady_clock::now();
    // 250 MiB, so sizeMiB = kTotal >> 20 = 250.
    constexpr std::int64_t kTotal = 250LL * 1024 * 1024;
    UploadNote prepared;
    prepared.uploadId = window->UploadId();
    // Prepared 100 s and started 95 s back from the base time.
    prepared.at = now - std::chrono::seconds(100);
    auto& record = prepared.detail.emplace<upload::PendingPackage>(package.Get());
    record.sizeMiB = kTotal >> 20;
    window::SendWindowMessage(window->Handle(), WM_UPLOAD_PREPARED, 0, 0, prepared);
    UploadNote started;
    started.uploadId = window->UploadId();
    started.at = now - std::chrono::seconds(95);
    started.detail.emplace<std::string>("1001/app/1001_nightly.zip");
    window::SendWindowMessage(window->Handle(), WM_UPLOAD_STARTED, 0, 0, started);
    for (const int perMille : {40, 80, 112}) {
        UploadNote note;
        note.uploadId = window->UploadId();
        // 40, 80 and 112 per mille dated 90, 85 and 81 s back (95 minus perMille / 8); the last
        // bytes moved 81 s ago, far past ten seconds.
        note.at = now - std::chrono::seconds(95 - perMille / 8);
        auto& report = note.detail.emplace<upload::UploadProgressReport>();
        report.percentMille = perMille;
        report.totalBytes = kTotal;
        report.transferredBytes = kTotal * perMille / 1000;
        window::SendWindowMessage(window->Handle(), WM_UPLOAD_PROGRESS, perMille,
                                  static_cast<std::intptr_t>(report.transferredBytes >> 20), note);
    }
    // The rate timer is fired by hand, so the notice appears at once.
    window::SendWindowMessage(window->Handle(), WM_TIMER, CUploadPackageWindow::kRateTimerId);
    ASSERT_EQ(window->FindControl<QLabel>(QStringLiteral("SpeedLabel"))->text(),
              QStringLiteral("网络连接已断开，正在重试…"));
    SaveScreenshot(*window, QStringLiteral("upload-connection-lost"));

    window->FindControl<QPushButton>(QStringLiteral("CloseButton"))->click();
    // Waits for the cancelled run's outcome before the client goes out of scope.
    EXPECT_TRUE(WaitUntil([&] { return counter->outcomes == 1; }));
}

}  // namespace
}  // namespace orlo::ui

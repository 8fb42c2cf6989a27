#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>

#include "ui/TaskbarProgress.h"
#include "ui/TransferRate.h"
#include "upload/job/PendingPackage.h"
#include "upload/job/UploadJobObserver.h"
#include "upload/job/UploadJobSettings.h"
#include "window/WindowImplBase.h"

class QLabel;
class QProgressBar;

namespace orlo::service {
class ServiceClient;
}
namespace orlo::upload {
class PackageUpload;
}

namespace orlo::ui {

class SharedPendingPackage;
class UploadWindowObserver;

struct UploadWindowOptions {
    // How the upload runs; the product's defaults unless a test needs others.
    upload::UploadJobSettings jobSettings;
    // Hears every report of the upload after the window's own observer (a log, a test).
    std::shared_ptr<upload::UploadJobObserver> companion;
};

// The modal progress window of one package upload. It shows the game and package names, a notice
// while the file's digest is computed, then percent, megabytes, a progress bar, speed and time
// left (the percent also goes to the task bar), runs the upload on worker threads, offers to
// resume after an interruption, and cancels on its close button. On success it tells the main
// window (which registers the package) before the success box.
//
// One window per upload; it deletes itself when it has closed. Its upload may outlive it: the
// workers keep what they use, and reports that come too late reach no window, or are ignored by
// the next upload window. UI thread only.
class CUploadPackageWindow final : public window::WindowImplBase {
public:
    // Refreshes speed and time left between progress reports.
    static constexpr unsigned kRateTimerId = 1;
    static constexpr int kRatePeriodMs = 1000;

    // Opens the window over `owner` for the package the main window keeps, and starts the
    // upload. `package` and `client` must outlive the window; `client` also every upload worker
    // (the process's client does). Null when the skin cannot be built.
    static QPointer<CUploadPackageWindow> Open(QWidget* owner, SharedPendingPackage& package,
                                               service::ServiceClient& client,
                                               UploadWindowOptions options = {});
    // Opens the window centred on `owner` and returns once it has closed.
    static void RunModal(QWidget* owner, SharedPendingPackage& package,
                         service::ServiceClient& client, UploadWindowOptions options = {});

    // The id its upload's messages carry (UploadNote::uploadId).
    std::uint64_t UploadId() const;

protected:
    QString GetWindowClassName() const override;
    QString GetSkinFile() const override;
    void InitWindow() override;
    void Notify(const window::Notification& notification) override;
    std::intptr_t HandleCustomMessage(const window::WindowMessage& message, bool& handled) override;
    void OnFinalMessage() override;

private:
    CUploadPackageWindow(SharedPendingPackage& package, service::ServiceClient& client,
                         UploadWindowOptions options);

    bool IsFromThisUpload(const window::WindowMessage& message) const;
    void OnPrepared(const upload::PendingPackage& prepared);
    void OnJobStarted(std::chrono::steady_clock::time_point at);
    void OnProgress(const window::WindowMessage& message);
    void OnSucceeded();
    void OnFailed(const window::WindowMessage& message);
    void Retry();
    void FinishWithMessage(const std::u16string& text);
    void CancelUpload();
    void ShowPercent(int perMille);
    void ShowTransferred(std::int32_t transferredMiB);
    void ShowRate();

    SharedPendingPackage& pendingPackage_;
    service::ServiceClient& serviceClient_;
    const UploadWindowOptions options_;

    // The window's copy of the package: names shown, and the size once it is known.
    upload::PendingPackage package_;
    std::string developerToken_;
    std::shared_ptr<UploadWindowObserver> observer_;
    std::shared_ptr<upload::PackageUpload> upload_;
    // Set once the outcome is handled or the user cancelled: later reports are stale.
    bool settled_ = false;
    TransferRate rate_;
    std::optional<TaskbarProgress> taskbar_;

    QLabel* appNameLabel_ = nullptr;
    QLabel* packageNameLabel_ = nullptr;
    QLabel* checkMd5Label_ = nullptr;
    QLabel* percentLabel_ = nullptr;
    QLabel* transferredLabel_ = nullptr;
    QLabel* speedLabel_ = nullptr;
    QLabel* timeLeftLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
};

}  // namespace orlo::ui

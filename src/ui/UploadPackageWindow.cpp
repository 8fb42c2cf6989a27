/*
 * Runs one package upload behind a skinned popup window. Open creates the window. InitWindow finds
 * its controls, copies the shared package record, builds the observer and PackageUpload, and
 * starts the worker. Worker reports arrive as window messages, which HandleCustomMessage filters
 * by upload id and settled_ and routes to the per-stage handlers. A one-second timer and each
 * progress report refresh speed and time left from rate_, while percent goes to the label, the bar
 * and the task bar title. On close, OnFinalMessage cancels the upload, restores the title and
 * schedules the window's deletion.
 */
#include "ui/UploadPackageWindow.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include <QLabel>
#include <QProgressBar>
#include <QStyle>

#include "core/TextConversion.h"
#include "service/ServiceClient.h"
#include "ui/AnsiText.h"
#include "ui/CommonMsgbox.h"
#include "ui/SharedPendingPackage.h"
#include "ui/UploadFailureText.h"
#include "ui/UploadWindowObserver.h"
#include "ui/UploadWorker.h"
#include "ui/WindowClassNames.h"
#include "ui/WindowMessages.h"
#include "upload/job/FailureIndex.h"
#include "upload/job/PackageUpload.h"
#include "window/WindowRegistry.h"

namespace orlo::ui {
namespace {

constexpr char16_t kWindowTitle[] = u"UpLoadGameWindow";
constexpr window::WindowStyle kWindowStyle =
    window::WS_POPUP | window::WS_VISIBLE | window::WS_CLIPSIBLINGS | window::WS_CLIPCHILDREN;

constexpr char16_t kSucceededText[] = u"上传成功, 构建完成后会发送一份邮件到您的邮箱";
constexpr char16_t kInterruptedText[] = u"上传中断，请重新上传。";
constexpr char16_t kAccessDeniedText[] = u"没有上传权限";
constexpr char16_t kCancelledText[] = u"已取消";
constexpr char16_t kErrorCodeText[] = u"错误码: ";
constexpr char16_t kUnknownKeyText[] = u"上传凭证无效，请重新登录后再试。";
// In place of the speed once nothing has been sent for a while.
constexpr char16_t kConnectionLostText[] = u"网络连接已断开，正在重试…";
// This is longer than TransferRate::kStillAfter, so time left usually turns to "--" before the
// speed text is replaced.
constexpr auto kConnectionLostAfter = std::chrono::seconds(10);
// A dynamic property on the speed label. ShowRate sets it to "warning" or empty and re-polishes
// the label when it changes.
constexpr char kToneProperty[] = "tone";

// "52.3%": per-mille as an unsigned value, in single precision, over ten.
QString PercentText(std::uintptr_t perMille) {
    // 523 gives 52.3f, shown as "52.3%".
    const float percent = static_cast<float>(static_cast<unsigned>(perMille)) / 10.0f;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(percent));
    return FromAnsi(text);
}

// "12MB/250MB": both counts as 32-bit values.
QString TransferredText(std::int32_t transferredMiB, std::int64_t totalMiB) {
    char text[48];
    // 12 and 250 give "12MB/250MB".
    std::snprintf(text, sizeof text, "%dMB/%dMB", transferredMiB,
                  static_cast<std::int32_t>(static_cast<std::uint32_t>(totalMiB)));
    return FromAnsi(text);
}

const UploadNote* NoteOf(const window::WindowMessage& message) {
    // The pointer form of any_cast yields null when the payload is empty or holds another type,
    // and callers take null as "no note".
    return std::any_cast<UploadNote>(&message.payload);
}

bool IsUploadMessage(window::MessageId id) {
    // Messages outside this set leave HandleCustomMessage with handled set to false.
    return id == WM_UPLOAD_PREPARING_AGAIN || id == WM_UPLOAD_PREPARED || id == WM_UPLOAD_STARTED ||
           id == WM_UPLOAD_PROGRESS || id == WM_UPLOAD_DONE || id == WM_UPLOAD_FAILED;
}

}  // namespace

QPointer<CUploadPackageWindow> CUploadPackageWindow::Open(QWidget* owner,
                                                          SharedPendingPackage& package,
                                                          service::ServiceClient& client,
                                                          UploadWindowOptions options) {
    // The unique_ptr deletes the window if Create fails. release then hands ownership to the
    // window itself.
    std::unique_ptr<CUploadPackageWindow> window(
        new CUploadPackageWindow(package, client, std::move(options)));
    if (!window->Create(owner, QString::fromUtf16(kWindowTitle), kWindowStyle,
                        window::WS_EX_TOOLWINDOW)) {
        return nullptr;
    }
    // From here the window owns itself: it schedules its deletion when it closes.
    return window.release();
}

void CUploadPackageWindow::RunModal(QWidget* owner, SharedPendingPackage& package,
                                    service::ServiceClient& client, UploadWindowOptions options) {
    // The QPointer turns null if the window is deleted, so the checks below never touch a freed
    // window.
    const QPointer<CUploadPackageWindow> window = Open(owner, package, client, std::move(options));
    if (!window)
        return;
    window->CenterWindow();
    window->ShowModal();
}

CUploadPackageWindow::CUploadPackageWindow(SharedPendingPackage& package,
                                           service::ServiceClient& client,
                                           UploadWindowOptions options)
    : pendingPackage_(package), serviceClient_(client), options_(std::move(options)) {}

QString CUploadPackageWindow::GetWindowClassName() const {
    return QString::fromUtf16(kUploadPackageWindowClassName);
}

QString CUploadPackageWindow::GetSkinFile() const {
    return QStringLiteral("UploadPackageWindow//UploadPackageWindow.xml");
}

void CUploadPackageWindow::InitWindow() {
    appNameLabel_ = FindControl<QLabel>(QStringLiteral("AppNameLabel"));
    packageNameLabel_ = FindControl<QLabel>(QStringLiteral("PackageNameLabel"));
    checkMd5Label_ = FindControl<QLabel>(QStringLiteral("CheckMD5Label"));
    percentLabel_ = FindControl<QLabel>(QStringLiteral("PercentLabel"));
    transferredLabel_ = FindControl<QLabel>(QStringLiteral("TransferedLabel"));
    speedLabel_ = FindControl<QLabel>(QStringLiteral("SpeedLabel"));
    timeLeftLabel_ = FindControl<QLabel>(QStringLiteral("TimeLeftLabel"));
    progressBar_ = FindControl<QProgressBar>(QStringLiteral("UploadProgressBar"));

    // A snapshot of the shared record. Digest and size are filled in later by OnPrepared.
    package_ = pendingPackage_.Get();
    // The skin must define every control name above, because the pointers are used here and later
    // without checks.
    appNameLabel_->setText(FromAnsi(package_.gameName));
    packageNameLabel_->setText(FromAnsi(package_.packageName));
    // The percent is shown on the top-most owner of this window.
    taskbar_.emplace(this);

    // The session's user id is what the worker receives as the developer token.
    developerToken_ = serviceClient_.Session().userId;
    // The observer is created before the upload because PackageUpload takes it, and UploadId reads
    // the id from it.
    observer_ = std::make_shared<UploadWindowObserver>(options_.companion);
    upload_ = std::make_shared<upload::PackageUpload>(package_, observer_, options_.jobSettings);
    // The worker starts last, once the controls and upload_ that its reports are handled against
    // exist.
    StartUploadWorker(upload_, serviceClient_, developerToken_);
}

void CUploadPackageWindow::Notify(const window::Notification& notification) {
    // The upload is cancelled before Close, so settled_ is already set when any late report
    // arrives. The base Notify still sees the click.
    if (notification.type == u"click" &&
        notification.sender->objectName().compare(u"CloseButton", Qt::CaseInsensitive) == 0) {
        CancelUpload();
        Close(1);
    }
    WindowImplBase::Notify(notification);
}

std::intptr_t CUploadPackageWindow::HandleCustomMessage(const window::WindowMessage& message,
                                                        bool& handled) {
    // Handled stays true for every message this window consumes, stale upload reports included.
    // Only non-upload messages reset it.
    handled = true;
    if (message.id == WM_SHOWWINDOW) {
        if (message.wParam == 1)
            ShowWindow(true, true);
        return 0;
    }
    // Other timer ids fall through to the upload check and are left unhandled.
    if (message.id == WM_TIMER && message.wParam == kRateTimerId) {
        ShowRate();
        return 0;
    }
    if (!IsUploadMessage(message.id)) {
        handled = false;
        return 0;
    }
    // A stale report is consumed but ignored.
    if (!IsFromThisUpload(message))
        return 0;
    const UploadNote* note = NoteOf(message);
    switch (message.id) {
        case WM_UPLOAD_PREPARED:
            if (note) {
                if (const auto* prepared = std::get_if<upload::PendingPackage>(&note->detail))
                    OnPrepared(*prepared);
            }
            break;
        case WM_UPLOAD_PREPARING_AGAIN:
            checkMd5Label_->setVisible(true);
            break;
        case WM_UPLOAD_STARTED:
            // Without a note, silence is counted from the time of handling.
            OnJobStarted(note ? note->at : TransferRate::Clock::now());
            break;
        case WM_UPLOAD_PROGRESS:
            OnProgress(message);
            break;
        case WM_UPLOAD_DONE:
            OnSucceeded();
            break;
        case WM_UPLOAD_FAILED:
            OnFailed(message);
            break;
        default:
            break;
    }
    return 0;
}

void CUploadPackageWindow::OnFinalMessage() {
    // However the window closes, its upload ends with it; a worker still inside the upload
    // returns on its own and keeps what it uses until then.
    CancelUpload();
    // The title is restored now, while the owner still exists.
    taskbar_.reset();
    // Deletion is deferred to the event loop, so this object stays valid until the current call
    // unwinds.
    deleteLater();
}

std::uint64_t CUploadPackageWindow::UploadId() const {
    // This is 0 until InitWindow has created the observer.
    return observer_ ? observer_->UploadId() : 0;
}

bool CUploadPackageWindow::IsFromThisUpload(const window::WindowMessage& message) const {
    // Once settled, every upload message is dropped, whatever its id.
    if (settled_)
        return false;
    // A message without a note is taken as it stands.
    const UploadNote* note = NoteOf(message);
    return !note || note->uploadId == observer_->UploadId();
}

void CUploadPackageWindow::OnPrepared(const upload::PendingPackage& prepared) {
    // Both copies are updated: ShowTransferred reads package_.sizeMiB, and the main window reads
    // the shared record.
    package_.digest = prepared.digest;
    package_.sizeMiB = prepared.sizeMiB;
    pendingPackage_.Update([&](upload::PendingPackage& record) {
        record.digest = prepared.digest;
        record.sizeMiB = prepared.sizeMiB;
    });
    ShowPercent(0);
    ShowTransferred(0);
}

void CUploadPackageWindow::OnJobStarted(std::chrono::steady_clock::time_point at) {
    checkMd5Label_->setVisible(false);
    // Each attempt measures its own speed; bytes a resumed upload already had are not speed.
    rate_.Reset();
    rate_.Start(at);
    // Each attempt restarts the same timer id, so only one rate timer runs.
    SetTimer(kRateTimerId, kRatePeriodMs);
    ShowRate();
}

void CUploadPackageWindow::OnProgress(const window::WindowMessage& message) {
    // wParam carries per mille and lParam carries the transferred MiB.
    ShowPercent(static_cast<int>(message.wParam));
    ShowTransferred(static_cast<std::int32_t>(message.lParam));
    if (const UploadNote* note = NoteOf(message)) {
        if (const auto* report = std::get_if<upload::UploadProgressReport>(&note->detail)) {
            // The note's time is used rather than now, so queueing delay does not bend the rate.
            rate_.Add(note->at, report->transferredBytes, report->totalBytes);
            ShowRate();
        }
    }
}

void CUploadPackageWindow::OnSucceeded() {
    // settled_ is set first, so reports arriving during the box's nested loop are ignored.
    settled_ = true;
    KillTimer(kRateTimerId);
    // The registration reads digest and size from the main window's record.
    const upload::PendingPackage uploaded = upload_->Package();
    pendingPackage_.Update([&](upload::PendingPackage& record) {
        record.digest = uploaded.digest;
        record.sizeMiB = uploaded.sizeMiB;
    });
    // Before the box: its modal loop lets the main window register while the box is open.
    const window::WindowHandle mainWindow =
        window::FindWindowByClassName(QString::fromUtf16(kMainWindowClassName));
    if (mainWindow != window::kNoWindow)
        window::PostWindowMessage(mainWindow, WM_UPLOAD_DONE);
    // The box waits in a nested loop, in which this window may be closed and destroyed.
    const QPointer<CUploadPackageWindow> self(this);
    ShowCorrectMsgbox(kSucceededText, u"", this);
    if (self)
        Close(1);
}

void CUploadPackageWindow::OnFailed(const window::WindowMessage& message) {
    KillTimer(kRateTimerId);
    // The failure index comes in wParam. TimedOut shows its decimal value as the error code.
    const std::uintptr_t failureIndex = message.wParam;
    const UploadNote* note = NoteOf(message);
    const auto* failure = note ? std::get_if<upload::UploadFailure>(&note->detail) : nullptr;
    const std::optional<UploadFailureText> specific =
        failure ? SpecificUploadFailureText(*failure) : std::nullopt;
    switch (static_cast<upload::FailureIndex>(failureIndex)) {
        case upload::FailureIndex::Interrupted: {
            // A failure that a retry cannot mend gets a final box and no question.
            if (specific && !specific->retryHelps) {
                FinishWithMessage(specific->text);
                break;
            }
            const QPointer<CUploadPackageWindow> self(this);
            const MsgboxResult answer =
                ShowWarningMsgbox(specific ? specific->text : kInterruptedText, this);
            if (!self)
                return;  // closed (and gone) while the box was open
            // A retry reuses upload_ and leaves settled_ false, so the new attempt's reports are
            // accepted.
            if (answer == MsgboxResult::Ok) {
                Retry();
            } else {
                settled_ = true;
                Close(1);
            }
            break;
        }
        case upload::FailureIndex::AccessDenied:
            FinishWithMessage(kAccessDeniedText);
            break;
        case upload::FailureIndex::Cancelled:
            FinishWithMessage(kCancelledText);
            break;
        case upload::FailureIndex::TimedOut:
            FinishWithMessage(kErrorCodeText + core::Utf8ToWide(std::to_string(failureIndex)));
            break;
        case upload::FailureIndex::UnknownKey:
            FinishWithMessage(kUnknownKeyText);
            break;
        // The timer is already stopped here and settled_ stays false, so later reports are still
        // handled.
        default:
            // Nothing to say; the window stays open until the user closes it.
            break;
    }
}

void CUploadPackageWindow::Retry() {
    // The transferred label keeps its last value. After the reset the speed and time left show
    // "--" until OnJobStarted restarts the timer.
    ShowPercent(0);
    rate_.Reset();
    ShowRate();
    StartRetryWorker(upload_, serviceClient_, developerToken_);
}

void CUploadPackageWindow::FinishWithMessage(const std::u16string& text) {
    // settled_ is set before the box, because its nested loop may deliver more reports.
    settled_ = true;
    const QPointer<CUploadPackageWindow> self(this);
    ShowWarningMsgbox(text, this);
    if (self)
        Close(1);
}

void CUploadPackageWindow::CancelUpload() {
    // upload_ is null if InitWindow never ran, so Cancel is skipped then.
    settled_ = true;
    KillTimer(kRateTimerId);
    if (upload_)
        upload_->Cancel();
}

void CUploadPackageWindow::ShowPercent(int perMille) {
    percentLabel_->setText(PercentText(static_cast<std::uintptr_t>(perMille)));
    progressBar_->setValue(perMille);
    if (taskbar_)
        taskbar_->SetPerMille(perMille);
}

void CUploadPackageWindow::ShowTransferred(std::int32_t transferredMiB) {
    transferredLabel_->setText(TransferredText(transferredMiB, package_.sizeMiB));
}

void CUploadPackageWindow::ShowRate() {
    const auto now = TransferRate::Clock::now();
    // The job retries on its own; say so instead of a speed that only decays.
    const bool lost = rate_.SinceLastMove(now) >= kConnectionLostAfter;
    speedLabel_->setText(lost ? QString::fromUtf16(kConnectionLostText)
                              : QString::fromStdU16String(FormatSpeed(rate_.BytesPerSecond(now))));
    const QString tone = lost ? QStringLiteral("warning") : QString();
    // The label is re-polished only when the tone changes, because unpolish and polish make the
    // style read the property again.
    if (speedLabel_->property(kToneProperty).toString() != tone) {
        speedLabel_->setProperty(kToneProperty, tone);
        speedLabel_->style()->unpolish(speedLabel_);
        speedLabel_->style()->polish(speedLabel_);
    }
    timeLeftLabel_->setText(QString::fromStdU16String(FormatTimeLeft(rate_.TimeLeft(now))));
}

}  // namespace orlo::ui

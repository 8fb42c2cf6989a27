/*
 * Turns each report of an upload job into a message posted to whatever upload-package window
 * exists at that moment, tagged with a process-unique upload id and the time of the report, then
 * hands the same report to the optional companion. Post looks the window up again on every call. A
 * report made while no such window exists is therefore dropped for the window, though the
 * companion still hears it. Finished parts reach only the companion and are never posted.
 */
#include "ui/UploadWindowObserver.h"

#include <atomic>
#include <utility>

#include <QString>

#include "ui/WindowClassNames.h"
#include "ui/WindowMessages.h"
#include "window/WindowRegistry.h"

namespace orlo::ui {
namespace {

// The counter starts at 0 and is pre-incremented, so the first id is 1 and 0 never names an
// upload; being atomic, it gives distinct ids to observers made on different threads.
std::uint64_t NextUploadId() {
    static std::atomic<std::uint64_t> lastId{0};
    return ++lastId;
}

}  // namespace

UploadWindowObserver::UploadWindowObserver(std::shared_ptr<upload::UploadJobObserver> companion)
    : uploadId_(NextUploadId()), companion_(std::move(companion)) {}

void UploadWindowObserver::Post(window::MessageId id, std::uintptr_t wParam, std::intptr_t lParam,
                                UploadNote::Detail detail) const {
    const window::WindowHandle window =
        window::FindWindowByClassName(QString::fromUtf16(kUploadPackageWindowClassName));
    // The companion call after Post runs either way, so a missing window never silences the
    // companion.
    if (window == window::kNoWindow)
        return;
    window::PostWindowMessage(
        window, id, wParam, lParam,
        UploadNote{uploadId_, std::chrono::steady_clock::now(), std::move(detail)});
}

void UploadWindowObserver::OnPreparingAgain() {
    Post(WM_UPLOAD_PREPARING_AGAIN, 0, 0, {});
    if (companion_)
        companion_->OnPreparingAgain();
}

void UploadWindowObserver::OnPrepared(const upload::PendingPackage& package,
                                      std::chrono::steady_clock::duration digestTime) {
    Post(WM_UPLOAD_PREPARED, 0, 0, package);
    if (companion_)
        companion_->OnPrepared(package, digestTime);
}

void UploadWindowObserver::OnJobStarted(const std::string& objectKey) {
    Post(WM_UPLOAD_STARTED, 0, 0, objectKey);
    if (companion_)
        companion_->OnJobStarted(objectKey);
}

void UploadWindowObserver::OnProgress(const upload::UploadProgressReport& report) {
    // The window's lParam keeps the low 32 bits of the MiB count.
    const auto transferredMiB =
        static_cast<std::intptr_t>(static_cast<std::uint32_t>(report.transferredMiB));
    // wParam is the per-mille, e.g. 457 for 45.7%; with the truncation above, a count of
    // 4,294,967,306 MiB arrives in lParam as 10.
    Post(WM_UPLOAD_PROGRESS, static_cast<std::uintptr_t>(report.percentMille), transferredMiB,
         report);
    if (companion_)
        companion_->OnProgress(report);
}

void UploadWindowObserver::OnPartFinished(const CloudStorage::OSS::PartRecord& part,
                                          bool succeeded) {
    if (companion_)
        companion_->OnPartFinished(part, succeeded);
}

void UploadWindowObserver::OnSucceeded(const upload::UploadSuccess& success) {
    Post(WM_UPLOAD_DONE, 0, 0, success);
    if (companion_)
        companion_->OnSucceeded(success);
}

void UploadWindowObserver::OnFailed(const upload::UploadFailure& failure) {
    // The failure index is also inside the note, but the window can read it from wParam without
    // unpacking the variant.
    Post(WM_UPLOAD_FAILED, static_cast<std::uintptr_t>(failure.index), 0, failure);
    if (companion_)
        companion_->OnFailed(failure);
}

}  // namespace orlo::ui

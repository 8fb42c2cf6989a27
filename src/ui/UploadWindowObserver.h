#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "upload/job/UploadJobObserver.h"
#include "window/WindowMessage.h"

namespace orlo::ui {

// What an upload's message to its window carries besides wParam and lParam. A worker of a
// cancelled upload may still report after its window has closed and another upload window has
// opened; the id lets a window heed only its own upload.
struct UploadNote {
    using Detail = std::variant<upload::PendingPackage,        // WM_UPLOAD_PREPARED
                                std::string,                   // WM_UPLOAD_STARTED: object key
                                upload::UploadProgressReport,  // WM_UPLOAD_PROGRESS
                                upload::UploadSuccess,         // WM_UPLOAD_DONE
                                upload::UploadFailure>;        // WM_UPLOAD_FAILED

    std::uint64_t uploadId = 0;
    // When the job said it: the window may handle the message later.
    std::chrono::steady_clock::time_point at;
    Detail detail;
};

// The upload job's voice towards the upload window: every report becomes a message posted to the
// window of class "UploadPackageWindow" found at that moment (none found: the report is lost, as
// when the window has closed). Progress goes as WM_UPLOAD_PROGRESS (wParam per-mille, lParam the
// low 32 bits of the transferred MiB), the outcome as WM_UPLOAD_DONE or WM_UPLOAD_FAILED (wParam
// the failure index); preparation and the start of a job as WM_UPLOAD_PREPARED and
// WM_UPLOAD_STARTED, and a digest taken again as WM_UPLOAD_PREPARING_AGAIN. Each carries an
// UploadNote.
//
// A companion, when given, hears every report right after it has been posted (a log, a test).
// Thread-safe as the job requires: calls come from the job's threads, one at a time.
class UploadWindowObserver final : public upload::UploadJobObserver {
public:
    explicit UploadWindowObserver(std::shared_ptr<upload::UploadJobObserver> companion = nullptr);

    // Unique within the process.
    std::uint64_t UploadId() const { return uploadId_; }

    void OnPreparingAgain() override;
    void OnPrepared(const upload::PendingPackage& package,
                    std::chrono::steady_clock::duration digestTime) override;
    void OnJobStarted(const std::string& objectKey) override;
    void OnProgress(const upload::UploadProgressReport& report) override;
    void OnPartFinished(const CloudStorage::OSS::PartRecord& part, bool succeeded) override;
    void OnSucceeded(const upload::UploadSuccess& success) override;
    void OnFailed(const upload::UploadFailure& failure) override;

private:
    void Post(window::MessageId id, std::uintptr_t wParam, std::intptr_t lParam,
              UploadNote::Detail detail) const;

    const std::uint64_t uploadId_;
    const std::shared_ptr<upload::UploadJobObserver> companion_;
};

}  // namespace orlo::ui

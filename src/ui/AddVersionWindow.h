#pragma once

#include <cstdint>
#include <string>

#include "service/PackageInformation.h"
#include "ui/VersionRequest.h"
#include "window/WindowImplBase.h"

class QComboBox;
class QPlainTextEdit;

namespace orlo::ui {

// The modal dialog that creates a version on one branch from one of the game's packages. OK
// posts WM_VERSION_REQUESTED to the main window, with the request as the message's payload
// (lParam keeps the request's address, valid until the dialog has closed), and closes.
// UI thread only.
class CAddVersionWindow final : public window::WindowImplBase {
public:
    // `versionName` is the number the service proposed, in the file-API code page.
    CAddVersionWindow(std::int32_t branch, service::PackageList packages, std::string versionName);

    const VersionRequest& Request() const { return request_; }

protected:
    QString GetWindowClassName() const override;
    QString GetSkinFile() const override;
    void InitWindow() override;
    void Notify(const window::Notification& notification) override;

private:
    void Confirm();

    std::int32_t branch_;
    service::PackageList packages_;
    std::string versionName_;
    std::u16string title_;
    VersionRequest request_;
    QComboBox* packageCombo_ = nullptr;
    QPlainTextEdit* descriptionEdit_ = nullptr;
};

}  // namespace orlo::ui

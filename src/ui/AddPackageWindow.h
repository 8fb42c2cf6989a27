#pragma once

#include <functional>
#include <optional>
#include <string>

#include "window/WindowImplBase.h"

class QDragEnterEvent;
class QDropEvent;
class QLineEdit;

namespace orlo::ui {

class SharedPendingPackage;

// The dialog that collects a new package's name and zip file. Created hidden once with the main
// window and shown on demand (modeless); OK writes the name and path into the pending package,
// posts WM_PACKAGE_CHOSEN to the main window and hides the dialog, keeping its texts. The file
// comes from the file chooser or is dropped on the dialog; both go through the same checks.
// UI thread only.
class CAddPackageWindow final : public window::WindowImplBase {
public:
    // Asks the user for a zip file, starting in `startFolder`; nothing when cancelled.
    using FileChooser =
        std::function<std::optional<QString>(QWidget* owner, const QString& startFolder)>;

    // `pendingPackage` must outlive the dialog. Without a chooser the system's file dialog is
    // used.
    explicit CAddPackageWindow(SharedPendingPackage& pendingPackage, FileChooser chooser = {});

    // Replaces the chooser (a test picks files without the system's dialog).
    void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

    // The folder the chooser opens in: that of the last accepted file, else the home folder.
    QString StartFolder() const;

protected:
    QString GetWindowClassName() const override;
    QString GetSkinFile() const override;
    void InitWindow() override;
    void Notify(const window::Notification& notification) override;
    std::intptr_t OnClose(const window::WindowMessage& message, bool& handled) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ChooseFile();
    // Applies the path rules; on success the path becomes the dialog's file.
    bool TakeFile(const QString& path);
    void Confirm();

    SharedPendingPackage& pendingPackage_;
    FileChooser chooser_;
    std::string lastChosenPath_;  // file-API code page
    QLineEdit* packageNameEdit_ = nullptr;
    QLineEdit* packagePathEdit_ = nullptr;
};

}  // namespace orlo::ui

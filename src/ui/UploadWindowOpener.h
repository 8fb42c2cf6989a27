#pragma once

#include <functional>

class QWidget;

namespace orlo::ui {

class SharedPendingPackage;

// Opens the upload window for the pending package: owned by `owner` (the main window), centred
// and modal; returns when the window has closed. The upload reads the game and the chosen file
// from `package` and stores there the digest and size it computes, which the main window's
// registration reads on WM_UPLOAD_DONE. UI thread only.
using UploadWindowOpener = std::function<void(QWidget* owner, SharedPendingPackage& package)>;

}  // namespace orlo::ui

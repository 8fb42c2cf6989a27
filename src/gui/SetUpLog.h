#pragma once

#include <QObject>

#include "core/AppFolders.h"

namespace orlo::gui {

inline constexpr char kGuiLogFileName[] = "orlo-devtool.log";

// Starts the GUI's diagnostics log "orlo-devtool.log" in the log folder of `folders`, at the level
// of $ORLO_LOG_LEVEL (off: no log), with the storage client's lines routed into it. Its first
// line names the version and the folders in use; then each top-level window that is shown gets a
// line, and another once its first frame is on the screen, so a bug report tells which windows
// the user saw and how long each took to appear. Returns false when there is no log.
// Needs the QApplication; call once at start-up.
bool SetUpLog(const core::AppFolders& folders);

// Writes "window shown: <class name>" for each top-level window shown, and "window on screen:
// <class name>" when its first frame after that has been painted.
class WindowShownLog final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace orlo::gui

#pragma once

#include <QString>

#include "core/AppFolders.h"

namespace orlo::gui {

// The GUI's folders by the rules of core/AppFolders.h, with the XDG base folders of an installed
// program found through QStandardPaths (the state folder through the core rules where Qt does not
// know it). Needs the QApplication.
core::AppFolders GuiAppFolders();
// The same for an executable in `executableDirectory`.
core::AppFolders GuiAppFoldersFor(const QString& executableDirectory);

}  // namespace orlo::gui

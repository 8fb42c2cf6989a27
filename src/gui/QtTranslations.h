#pragma once

#include <QString>

namespace orlo::gui {

// Loads Qt's own Chinese texts ("qtbase_zh_CN": the file chooser, standard buttons, edit menus)
// into the application, from Qt's translation folder or else a "translations" folder beside the
// executable. False when no file was found; the texts then stay English. Call once, after the
// application object exists.
bool InstallQtTranslations(const QString& locale = QStringLiteral("zh_CN"));

}  // namespace orlo::gui

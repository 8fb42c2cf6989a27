#pragma once

#include <optional>

#include <QString>

class QWidget;

// Desktop services the windows use. UI thread only.
namespace orlo::window {

// Opens `url` in the user's default browser; false when no handler took it.
bool OpenWebPage(const QString& url);

// The file the user picked in the system's open-file dialog, or nothing when cancelled.
// `nameFilter` as Qt writes it, for example "ZIP (*.zip)".
std::optional<QString> ChooseFileToOpen(QWidget* owner, const QString& title,
                                        const QString& nameFilter);

}  // namespace orlo::window

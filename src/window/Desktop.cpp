/*
 * Thin wrappers over Qt's desktop services and open-file dialog; an empty dialog result becomes an
 * empty optional.
 */
#include "window/Desktop.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace orlo::window {

bool OpenWebPage(const QString& url) {
    return QDesktopServices::openUrl(QUrl(url));
}

std::optional<QString> ChooseFileToOpen(QWidget* owner, const QString& title,
                                        const QString& nameFilter) {
    // The empty directory argument leaves the starting folder to the dialog.
    const QString chosen = QFileDialog::getOpenFileName(owner, title, {}, nameFilter);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

}  // namespace orlo::window

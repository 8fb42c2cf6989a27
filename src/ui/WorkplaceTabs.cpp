/*
 * Maps a checked option's object name to one page of one of three stacked widgets and switches to
 * it. The widgets are looked up once by name.
 */
#include "ui/WorkplaceTabs.h"

#include <QAbstractButton>
#include <QStackedWidget>

#include "window/WindowImplBase.h"

namespace orlo::ui {
namespace {

// One row of the option table: the option's object name, the stacked widget it controls and the
// page that option shows.
struct TabOption {
    const char16_t* option;
    QStackedWidget* tabs;
    int page;
};

}  // namespace

WorkplaceTabs::WorkplaceTabs(const window::WindowImplBase& window)
    : versionManagerAndDeveloper_(window.FindControl<QStackedWidget>(
          QStringLiteral("VersionManagerAndDeveloperTablayout"))),
      versionManager_(
          window.FindControl<QStackedWidget>(QStringLiteral("VersionManagerTablayout"))),
      branches_(window.FindControl<QStackedWidget>(QStringLiteral("ReleaseDeveloperQATablayout"))) {
}

void WorkplaceTabs::Follow(const QAbstractButton& option) {
    // Exclusive options report both the one that lost and the one that gained the selection.
    if (!option.isChecked())
        return;
    const TabOption options[] = {
        {u"VersionManager", versionManagerAndDeveloper_, 0},
        {u"DeveloperManager", versionManagerAndDeveloper_, 1},
        {u"AppFileManager", versionManager_, 0},
        {u"VersionList", versionManager_, 1},
        {u"ReleaseVersionOption", branches_, 0},
        {u"DeveloperVersionOption", branches_, 1},
        {u"QAVersionOption", branches_, 2},
    };
    for (const TabOption& entry : options) {
        // Names match regardless of case, so an option named "versionlist" also shows page 1 of
        // the version-manager layout.
        if (option.objectName().compare(QStringView(entry.option), Qt::CaseInsensitive) != 0)
            continue;
        // The page is set only when it differs, so selecting the option already shown changes
        // nothing.
        if (entry.tabs != nullptr && entry.tabs->currentIndex() != entry.page)
            entry.tabs->setCurrentIndex(entry.page);
        return;
    }
}

}  // namespace orlo::ui

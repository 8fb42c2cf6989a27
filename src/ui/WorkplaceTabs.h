#pragma once

class QAbstractButton;
class QStackedWidget;

namespace orlo::window {
class WindowImplBase;
}

namespace orlo::ui {

// The main window's tab layouts and the options that switch their pages: "VersionManager" and
// "DeveloperManager", "AppFileManager" and "VersionList", and the three branch options. UI
// thread only.
class WorkplaceTabs final {
public:
    // Finds the tab layouts in the window's skin; the window must outlive this object.
    explicit WorkplaceTabs(const window::WindowImplBase& window);

    // Shows the page of a selected option; other buttons and missing layouts change nothing.
    void Follow(const QAbstractButton& option);

private:
    QStackedWidget* versionManagerAndDeveloper_;
    QStackedWidget* versionManager_;
    QStackedWidget* branches_;
};

}  // namespace orlo::ui

#include "gui/StartApplication.h"

#include <QApplication>
#include <QStyleFactory>

#include "core/AppFolders.h"
#include "core/UserConfig.h"
#include "gui/GuiAppFolders.h"
#include "gui/QtTranslations.h"
#include "gui/SetUpLog.h"
#include "gui/SetUpSkin.h"
#include "service/ServiceClient.h"
#include "ui/MainWindow.h"
#include "ui/WindowClassNames.h"
#include "window/WindowStyle.h"

namespace orlo::gui {

int StartApplication(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orlo Developer Tool"));
    // Windows hide and show across the run; the program ends from its UI, never because no
    // window happens to be visible.
    QApplication::setQuitOnLastWindowClosed(false);
    // The skin styles every control; a plain base style keeps it the same on every desktop.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Before anything reads a folder: the configuration, the icon cache, the log and the skin.
    const core::AppFolders folders = GuiAppFolders();
    core::SetAppFolders(folders);
    SetUpLog(folders);
    SetUpSkin();
    // The program speaks Chinese; so must the file chooser and Qt's standard buttons.
    InstallQtTranslations();

    // Created without WS_VISIBLE: the main window stays hidden until sign-in succeeds, and a
    // window shown only to be hidden again would flash on the screen.
    ui::CMainWindow mainWindow(service::GetServiceClient(), core::GetUserConfig());
    if (!mainWindow.Create(nullptr, QString::fromUtf16(ui::kMainWindowClassName),
                           window::WS_OVERLAPPEDWINDOW, window::WS_EX_WINDOWEDGE)) {
        return 0;
    }
    mainWindow.CenterWindow();
    mainWindow.ShowWindow(false, true);
    QApplication::exec();
    return 0;
}

}  // namespace orlo::gui

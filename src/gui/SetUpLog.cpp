/*
 * Starts the GUI's diagnostics log and watches window events for it. SetUpLog reads the level from
 * the environment and gives up when it is off or the log cannot start. Otherwise it routes the
 * storage client's lines into the log, writes one start-up line naming the version and folders,
 * and installs a WindowShownLog on the application object, where it sees every object's events.
 * WindowShownLog marks each shown window's QWindow with a property, so only the first expose after
 * a show is reported.
 */
#include "gui/SetUpLog.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "core/BuildConfig.h"
#include "core/DiagnosticLog.h"
#include "oss/utils/DiagnosticLogSink.h"

namespace orlo::gui {
namespace {

constexpr char kTag[] = "Gui";
// Set on a window's handle once its first frame after being shown is logged.
constexpr char kOnScreenProperty[] = "orloOnScreenLogged";

}  // namespace

bool WindowShownLog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        core::LogEvent(core::LogLevel::Info, kTag, "window shown: %s",
                       qUtf8Printable(watched->objectName()));
        // Cleared on every show, so each showing of a window gets its own "on screen" line after
        // its next expose.
        if (QWindow* handle = static_cast<QWidget*>(watched)->windowHandle())
            handle->setProperty(kOnScreenProperty, false);
    } else if (event->type() == QEvent::Expose && watched->isWindowType()) {
        auto* handle = static_cast<QWindow*>(watched);
        if (handle->isExposed() && !handle->property(kOnScreenProperty).toBool()) {
            handle->setProperty(kOnScreenProperty, true);
            // Once the expose is handled, the window's first frame has been painted and sent to
            // the screen: what the user waits for after a window is shown.
            QMetaObject::invokeMethod(
                handle,
                [handle] {
                    QString name = handle->title();
                    // The handle's title is only the fallback: the top-level widget that owns this
                    // handle, if any, gives its object name instead, matching the "window shown"
                    // line.
                    for (const QWidget* window : QApplication::topLevelWidgets()) {
                        if (window->windowHandle() == handle)
                            name = window->objectName();
                    }
                    core::LogEvent(core::LogLevel::Info, kTag, "window on screen: %s",
                                   qUtf8Printable(name));
                },
                Qt::QueuedConnection);
        }
    }
    // Never consumes the event; the filter only observes.
    return false;
}

bool SetUpLog(const core::AppFolders& folders) {
    core::DiagnosticLogSettings settings;
    settings.level = core::LogLevelFromEnvironment();
    if (settings.level == core::LogLevel::Off)
        return false;
    settings.filePath = core::EnsureAppFolder(folders.logs) + kGuiLogFileName;
    if (!core::StartDiagnosticLog(settings))
        return false;
    CloudStorage::OSS::RouteLogToDiagnostics();
    core::LogEvent(core::LogLevel::Info, kTag,
                   "orlo-devtool %s (%s), log level %s; configuration %s, game icons %s, cache %s, "
                   "skin %s",
                   build::kVersion, folders.installed ? "installed" : "build tree",
                   core::LogLevelLabel(settings.level), folders.userData.c_str(),
                   folders.gameIcons.c_str(), folders.cache.c_str(), folders.skin.c_str());
    QApplication::instance()->installEventFilter(new WindowShownLog(QApplication::instance()));
    return true;
}

}  // namespace orlo::gui

/*
 * Works out the program's folders for the Qt front end. A program that does not run installed
 * keeps every folder beside the executable. An installed one uses Qt's writable config, cache and
 * state locations, and takes the skin from the share folder beside its prefix. Every path ends
 * with a separator and is in the local 8-bit encoding.
 */
#include "gui/GuiAppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QtGlobal>

#include "platform/HomeDirectory.h"

namespace orlo::gui {
namespace {

// "<base>/orlo-devtool/<rest>" with a trailing separator, or `fallback` when Qt knows no base.
std::string UnderBase(const QString& base, const char* rest, const std::string& fallback) {
    // An empty location means Qt could not find one, so the folder beside the executable stands
    // in.
    if (base.isEmpty())
        return fallback;
    const QString folder = QDir::cleanPath(base + '/' + QString::fromLatin1(core::kAppFolderName) +
                                           '/' + QString::fromLatin1(rest)) +
                           '/';
    return folder.toLocal8Bit().toStdString();
}

// Qt from 6.7 names the state location; older Qt reads the XDG state base from the environment and
// home folder.
QString StateBase() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    return QStandardPaths::writableLocation(QStandardPaths::GenericStateLocation);
#else
    return QString::fromLocal8Bit(core::XdgBaseDirectory(
        core::XdgBase::State, &core::ProcessEnvironment, platform::HomeDirectory()));
#endif
}

}  // namespace

core::AppFolders GuiAppFolders() {
    return GuiAppFoldersFor(QCoreApplication::applicationDirPath());
}

core::AppFolders GuiAppFoldersFor(const QString& executableFolder) {
    const std::string executableDirectory =
        (QDir::cleanPath(executableFolder) + '/').toLocal8Bit().toStdString();
    const core::AppFolders beside = core::FoldersBesideExecutable(executableDirectory);
    if (!core::RunsInstalled(executableDirectory))
        return beside;
    // For example, an executable in /usr/bin gives /usr/share/orlo-devtool/skin/, because
    // cleanPath resolves the "..".
    const QString skin = QDir::cleanPath(executableFolder + "/../share/" +
                                         QString::fromLatin1(core::kAppFolderName) + "/skin") +
                         '/';
    // Game icons and cache share the cache base, with icons in its GameIcon subfolder.
    return {
        .userData =
            UnderBase(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), "",
                      beside.userData),
        .gameIcons =
            UnderBase(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                      "GameIcon", beside.gameIcons),
        .cache = UnderBase(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                           "", beside.cache),
        .logs = UnderBase(StateBase(), "", beside.logs),
        .skin = skin.toLocal8Bit().toStdString(),
        .installed = true,
    };
}

}  // namespace orlo::gui

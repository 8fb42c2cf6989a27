/*
 * Resolves skin file names to paths under one root, which is chosen on first use. The root is the
 * embedded resource when its index file is non-empty, else the program's skin folder. It is held
 * in a function-local static and copied into Qt's "skin" search-path prefix whenever it is set.
 */
#include "window/SkinLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/AppFolders.h"

namespace orlo::window {
namespace {

constexpr char kSkinSearchPrefix[] = "skin";

QString& CurrentRoot() {
    static QString root;
    return root;
}

// The program's skin folder (beside the executable, or shared data of an installed program).
QString SkinFolder() {
    QString folder = QString::fromLocal8Bit(core::GetAppFolders().skin);
    // Strips trailing separators but keeps a lone one, so "/opt/skin//" becomes "/opt/skin" while
    // "/" stays "/".
    while (folder.size() > 1 && (folder.endsWith('/') || folder.endsWith('\\')))
        folder.chop(1);
    return folder;
}

}  // namespace

bool HasEmbeddedSkin() {
    const QFileInfo index(QString::fromLatin1(kEmbeddedSkinRoot) + '/' + kSkinIndexFile);
    return index.exists() && index.size() > 0;
}

QString DefaultSkinRoot() {
    if (HasEmbeddedSkin())
        return QString::fromLatin1(kEmbeddedSkinRoot);
    return SkinFolder();
}

void SetSkinRoot(const QString& directory) {
    CurrentRoot() = directory;
    QDir::setSearchPaths(kSkinSearchPrefix, {directory});
}

QString SkinRoot() {
    // An empty root means none has been chosen, so the first call settles on the default; setting
    // an empty directory later has the same effect on the next call.
    if (CurrentRoot().isEmpty())
        SetSkinRoot(DefaultSkinRoot());
    return CurrentRoot();
}

QString NormalizeSkinFileName(QStringView fileName) {
    static const QRegularExpression separators(QStringLiteral("[\\\\/]+"));
    QString normalized = fileName.toString();
    normalized.replace(separators, QStringLiteral("/"));
    // Runs of either separator have already become one '/', and leading ones are dropped so the
    // name joins under the root: "\Common\a.png" and "//Common/a.png" both give "Common/a.png".
    while (normalized.startsWith('/'))
        normalized.remove(0, 1);
    return normalized;
}

QString SkinFilePath(QStringView fileName) {
    return SkinRoot() + '/' + NormalizeSkinFileName(fileName);
}

}  // namespace orlo::window

#include "window/SkinLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/ExecutablePath.h"

namespace orlo::window {
namespace {

constexpr char kSkinSearchPrefix[] = "skin";

QString& CurrentRoot() {
    static QString root;
    return root;
}

QString ExecutableDirectory() {
    return QFileInfo(QString::fromLocal8Bit(platform::ExecutablePath())).absolutePath();
}

}  // namespace

bool HasEmbeddedSkin() {
    const QFileInfo index(QString::fromLatin1(kEmbeddedSkinRoot) + '/' + kSkinIndexFile);
    return index.exists() && index.size() > 0;
}

QString DefaultSkinRoot() {
    if (HasEmbeddedSkin())
        return QString::fromLatin1(kEmbeddedSkinRoot);
    return ExecutableDirectory() + QStringLiteral("/skin");
}

void SetSkinRoot(const QString& directory) {
    CurrentRoot() = directory;
    QDir::setSearchPaths(kSkinSearchPrefix, {directory});
}

QString SkinRoot() {
    if (CurrentRoot().isEmpty())
        SetSkinRoot(DefaultSkinRoot());
    return CurrentRoot();
}

QString NormalizeSkinFileName(QStringView fileName) {
    static const QRegularExpression separators(QStringLiteral("[\\\\/]+"));
    QString normalized = fileName.toString();
    normalized.replace(separators, QStringLiteral("/"));
    while (normalized.startsWith('/'))
        normalized.remove(0, 1);
    return normalized;
}

QString SkinFilePath(QStringView fileName) {
    return SkinRoot() + '/' + NormalizeSkinFileName(fileName);
}

}  // namespace orlo::window

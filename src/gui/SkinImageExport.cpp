// orlo-skin-export SOURCE OUTPUT: copies the skin tree from SOURCE to OUTPUT and renders every
// SVG there to PNG twice, "name.png" at its own size and "name@2x.png" at double size, for the
// places where the windows want raster images.
#include <cstdio>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// Writes `to` only when its contents differ from `from`, so an unchanged target is not rewritten
// and keeps its modification time. Returns false when the source cannot be read or the write is
// short.
bool CopyIfChanged(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = source.readAll();
    QFile existing(to);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return true;
    existing.close();
    QFile target(to);
    return target.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           target.write(content) == content.size();
}

bool RenderSvg(const QString& svgPath, const QString& pngStem) {
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid())
        return false;
    for (const int scale : {1, 2}) {
        QImage image(renderer.defaultSize() * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        const QString suffix = scale == 1 ? QStringLiteral(".png") : QStringLiteral("@2x.png");
        if (!image.save(pngStem + suffix))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: orlo-skin-export SOURCE OUTPUT\n");
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QDir output(QString::fromLocal8Bit(argv[2]));
    int failures = 0;
    // Walks every file in every subfolder of SOURCE, mirroring each relative path into OUTPUT and
    // creating its parent folder first.
    QDirIterator files(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = source.relativeFilePath(path);
        const QString target = output.filePath(relative);
        QDir().mkpath(QFileInfo(target).path());
        bool done = CopyIfChanged(path, target);
        if (done && relative.endsWith(QStringLiteral(".svg"))) {
            done = RenderSvg(path, target.chopped(4));
        }
        // A failure is reported and counted, but the walk goes on; any failure makes the exit code
        // 1.
        if (!done) {
            std::fprintf(stderr, "orlo-skin-export: cannot export %s\n", qPrintable(relative));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

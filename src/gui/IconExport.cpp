// orlo-icon-export SVG OUTPUT NAME SIZE...: renders the program's icon for the hicolor theme,
// OUTPUT/<size>x<size>/apps/NAME.png for each size, so the raster sizes are drawn from the one
// SVG source.
#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    // Needs SVG, OUTPUT, NAME and at least one size, so fewer than five arguments ends with code
    // 2.
    if (argc < 5) {
        std::fprintf(stderr, "usage: orlo-icon-export SVG OUTPUT NAME SIZE...\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "orlo-icon-export: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir output(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int index = 4; index < argc; ++index) {
        // atoi gives 0 for text that is not a number, so "abc" falls into the bad-size case below,
        // along with anything above 4096; "48" makes the folder "48x48/apps".
        const int size = std::atoi(argv[index]);
        if (size <= 0 || size > 4096) {
            std::fprintf(stderr, "orlo-icon-export: bad size %s\n", argv[index]);
            return 2;
        }
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        // Cleared to transparent first, so the parts the SVG leaves undrawn stay see-through;
        // render stretches the drawing over the whole square.
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        // Stops at the first failure with code 1; icons already written for earlier sizes stay.
        if (!output.mkpath(folder) || !image.save(output.filePath(folder + '/' + name + ".png"))) {
            std::fprintf(stderr, "orlo-icon-export: cannot write the %s icon\n", argv[index]);
            return 1;
        }
    }
    return 0;
}

// Draws a picture ahead of time for the program's resources:
//   tt_prerender <picture.svg> <device-pixel ratio> <out.pixels>
// with the program's own drawing (ui/kit/PictureRender.h) at the SVG's own size,
// on the offscreen platform, so that the build needs no display. Only opaque
// pictures are kept this way (the splash's flag and cards are).

#include <QGuiApplication>
#include <QSaveFile>
#include <QSvgRenderer>
#include <cstdio>

#include "ui/kit/PictureRender.h"

namespace {

int Fail(const QString& text) {
    std::fprintf(stderr, "tt_prerender: %s\n", qPrintable(text));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: tt_prerender <picture.svg> <device-pixel ratio> <out.pixels>\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString svg = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[3]);
    bool number = false;
    const qreal ratio = QString::fromLocal8Bit(argv[2]).toDouble(&number);
    if (!number || ratio <= 0) return Fail(QStringLiteral("%1 is no device-pixel ratio").arg(argv[2]));

    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return Fail(QStringLiteral("%1 is no SVG picture").arg(svg));
    const QSize size = renderer.defaultSize();
    if (!size.isValid() || size.isEmpty()) return Fail(QStringLiteral("%1 gives no size of its own").arg(svg));
    const QImage image = tt::ui::RenderSvg(renderer, size, ratio);
    if (image.hasAlphaChannel()) return Fail(QStringLiteral("%1 has see-through pixels").arg(svg));

    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(tt::ui::PrerenderedBytes(image)) < 0 || !file.commit())
        return Fail(QStringLiteral("%1: %2").arg(out, file.errorString()));
    return 0;
}

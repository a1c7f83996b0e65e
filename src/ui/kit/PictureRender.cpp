/*
 * Turns SVG artwork into pixels and keeps pre-rendered pictures as bare pixels in the resources.
 * RenderSvg draws onto a transparent premultiplied image and drops the alpha channel when no pixel
 * is see-through. PrerenderedBytes writes an 8-byte header with the sides, then the RGB32 rows.
 * ReadPrerendered reads that layout back and checks the header against the length. The image it
 * returns points into the resource's bytes rather than copying them.
 */
#include "ui/kit/PictureRender.h"

#include <QPainter>
#include <QRectF>
#include <QResource>
#include <QSvgRenderer>
#include <QtEndian>
#include <cmath>

namespace tt::ui {
namespace {

// Two little-endian 32-bit numbers, the width and then the height.
constexpr qsizetype kHeaderBytes = 8;
// Keeping each side at or below 16384 makes width * height * 4 at most 2^30, so the length check
// cannot overflow.
constexpr quint32 kMaxSide = 1u << 14;

// Reads each pixel as a 32-bit QRgb and stops at the first one whose alpha is not 255; the caller
// passes a 32-bit image.
bool FullyOpaque(const QImage& image) {
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if (qAlpha(line[x]) != 255) return false;
    }
    return true;
}

}  // namespace

QImage RenderSvg(QSvgRenderer& renderer, QSize size, qreal devicePixelRatio) {
    // Each side is rounded up, so a 101x50 picture at a ratio of 1.5 gives 152x75 pixels.
    QImage image(QSize(static_cast<int>(std::ceil(size.width() * devicePixelRatio)),
                       static_cast<int>(std::ceil(size.height() * devicePixelRatio))),
                 QImage::Format_ARGB32_Premultiplied);
    // Areas the SVG leaves undrawn stay at alpha 0, so FullyOpaque rejects any picture that does
    // not cover the whole image.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    painter.end();
    // Premultiplied with alpha 255 is RGB32 bit for bit.
    if (FullyOpaque(image)) image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

QString PrerenderedPath(const QString& lowerName, qreal devicePixelRatio) {
    return QStringLiteral(":/prerendered/%1@%2x.pixels").arg(lowerName).arg(devicePixelRatio);
}

QByteArray PrerenderedBytes(const QImage& opaque) {
    const QImage image = opaque.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes(kHeaderBytes, Qt::Uninitialized);
    qToLittleEndian<quint32>(static_cast<quint32>(image.width()), bytes.data());
    qToLittleEndian<quint32>(static_cast<quint32>(image.height()), bytes.data() + 4);
    // Only width*4 bytes of each row are appended, so the file holds no row padding and
    // ReadPrerendered can use width*4 as the stride.
    const qsizetype line = qsizetype(image.width()) * 4;
    bytes.reserve(kHeaderBytes + line * image.height());
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), line);
    return bytes;
}

QImage ReadPrerendered(const QString& path) {
    const QResource resource(path);
    if (!resource.isValid()) return {};
    QByteArray bytes = resource.uncompressedData();
    if (bytes.size() < kHeaderBytes) return {};
    const quint32 width = qFromLittleEndian<quint32>(bytes.constData());
    const quint32 height = qFromLittleEndian<quint32>(bytes.constData() + 4);
    // The length must be exactly the header plus width*height*4 bytes, so a file that is too short
    // or too long yields a null image.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        bytes.size() != kHeaderBytes + qsizetype(width) * height * 4)
        return {};
    // The image keeps the bytes and lets them go with its last copy.
    auto* kept = new QByteArray(std::move(bytes));
    return QImage(
        reinterpret_cast<const uchar*>(kept->constData()) + kHeaderBytes, static_cast<int>(width),
        static_cast<int>(height), static_cast<qsizetype>(width) * 4, QImage::Format_RGB32,
        [](void* data) { delete static_cast<QByteArray*>(data); }, kept);
}

}  // namespace tt::ui

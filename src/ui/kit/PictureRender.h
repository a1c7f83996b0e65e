#pragma once
// Drawing an SVG picture into an image: the program's one way of turning its
// artwork into pixels. The build's pre-renderer (tools/prerender) draws the
// splash's pictures with it too, and keeps them among the resources as their
// bare pixels, so a picture drawn ahead of time has the very pixels the
// program would draw from the SVG and is read back without decoding (a PNG of
// the flag takes some 3 ms to decode, a twelfth of a bare window's start).
// Qt GUI and Qt SVG only.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QSvgRenderer;

namespace tt::ui {

// The SVG drawn at `size` (logical pixels) times the device-pixel ratio, each
// side rounded up, on a see-through image (premultiplied ARGB). A picture with
// no see-through pixel comes without its alpha channel (RGB32): the same
// pixels, copied rather than blended each time it is drawn.
QImage RenderSvg(QSvgRenderer& renderer, QSize size, qreal devicePixelRatio);

// Where a picture drawn ahead of time for a device-pixel ratio is kept among
// the resources: ":/prerendered/flag@1x.pixels", ":/prerendered/ttr1@2x.pixels".
// The lower-case name is the SVG's file name without ".svg".
QString PrerenderedPath(const QString& lowerName, qreal devicePixelRatio);

// An opaque (RGB32) picture as it is kept: its width and height as 32-bit
// little-endian numbers, then its pixels row by row as the machine holds
// them. The resource compiler compresses the file.
QByteArray PrerenderedBytes(const QImage& opaque);

// The picture kept at the resource `path`, without a copy of its pixels; a
// null image when there is none or its length does not match its size.
QImage ReadPrerendered(const QString& path);

}  // namespace tt::ui

#include "ui/kit/Resources.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QScreen>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

#include "ui/kit/PictureRender.h"

namespace tt::ui {
namespace {

const QString kArtFolder = QStringLiteral(":/art");

// Lower-case name -> resource path of every compiled-in SVG.
const QHash<QString, QString>& ArtIndex() {
    static const QHash<QString, QString> index = [] {
        QHash<QString, QString> found;
        QDirIterator it(kArtFolder, {QStringLiteral("*.svg"), QStringLiteral("*.SVG")}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            found.insert(QFileInfo(path).completeBaseName().toLower(), path);
        }
        return found;
    }();
    return index;
}

QString ArtPath(const QString& name) { return ArtIndex().value(name.trimmed().toLower()); }

struct Expected {
    const char* name;
    int width;
    int height;
};

// The sizes the forms are laid out for (pixels).
constexpr Expected kExpected[] = {
    {"flag", 441, 436},        {"ttr1", 190, 209},     {"ttr2", 190, 209},
    {"flag3", 433, 390},       {"flag1", 433, 390},    {"instructions", 121, 17},
    {"start", 121, 17},        {"start1", 121, 17},    {"proceed", 121, 17},  {"return", 121, 17},
    {"pic", 153, 92},          {"arrow1", 60, 17},     {"arrow2", 60, 17},    {"smiley", 17, 17},
    {"trophy", 54, 79},        {"restart", 60, 32},    {"success", 60, 32},   {"1a", 5, 3},
    {"1b", 3, 5},              {"1c", 5, 3},           {"1d", 3, 5},          {"2a", 5, 3},
    {"2b", 3, 5},              {"2c", 5, 3},           {"2d", 3, 5},          {"hand", 32, 32},
    {"question", 32, 32},      {"icon", 64, 64},
};

QPixmap ToPixmap(QImage image, qreal dpr) {
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

qreal ScreenRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

QCursor NamedCursor(const QString& name, Qt::CursorShape fallback, QPointF defaultHotSpot) {
    const QString path = ArtPath(name);
    if (path.isEmpty()) return QCursor(fallback);
    const QSize size = NaturalSize(name);
    QPointF hot = defaultHotSpot;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        static const QRegularExpression re(
            QStringLiteral("hot-?spot\\D{0,16}?(\\d+(?:\\.\\d+)?)[^\\d.]{1,6}?(\\d+(?:\\.\\d+)?)"),
            QRegularExpression::CaseInsensitiveOption);
        const auto match = re.match(QString::fromUtf8(file.readAll()));
        if (match.hasMatch()) {
            // Noted in the SVG's own units; scale them to its pixel size.
            QSvgRenderer renderer(path);
            const QRectF box = renderer.viewBoxF();
            const qreal sx = box.width() > 0 ? size.width() / box.width() : 1.0;
            const qreal sy = box.height() > 0 ? size.height() / box.height() : 1.0;
            hot = QPointF((match.captured(1).toDouble() - box.x()) * sx, (match.captured(2).toDouble() - box.y()) * sy);
        }
    }
    const int x = std::clamp(static_cast<int>(std::lround(hot.x())), 0, size.width() - 1);
    const int y = std::clamp(static_cast<int>(std::lround(hot.y())), 0, size.height() - 1);
    return QCursor(Picture(name, ScreenRatio()), x, y);
}

}  // namespace

bool HasPicture(const QString& name) { return !ArtPath(name).isEmpty(); }

QStringList KnownPictures() {
    QStringList names;
    for (const auto& e : kExpected) names << QString::fromLatin1(e.name).toUpper();
    return names;
}

QSize ExpectedSize(const QString& name) {
    const QString lower = name.trimmed().toLower();
    for (const auto& e : kExpected)
        if (lower == QLatin1String(e.name)) return QSize(e.width, e.height);
    return {};
}

namespace {

// The picture's own size from its SVG, else the size the forms expect.
QSize SizeOf(const QSvgRenderer& renderer, const QString& name) {
    const QSize size = renderer.defaultSize();
    if (size.isValid() && !size.isEmpty()) return size;
    const QSize expected = ExpectedSize(name);
    return expected.isValid() ? expected : QSize(32, 32);
}

// Sizes already read, by lower-case name: each SVG is parsed once for its size.
QHash<QString, QSize>& KnownSizes() {
    static QHash<QString, QSize> sizes;
    return sizes;
}

}  // namespace

QSize NaturalSize(const QString& name) {
    const QString lower = name.trimmed().toLower();
    if (auto it = KnownSizes().constFind(lower); it != KnownSizes().constEnd()) return *it;
    const QString path = ArtPath(name);
    if (path.isEmpty()) {
        const QSize expected = ExpectedSize(name);
        return expected.isValid() ? expected : QSize(32, 32);
    }
    const QSize size = SizeOf(QSvgRenderer(path), name);
    KnownSizes().insert(lower, size);
    return size;
}

QPixmap Picture(const QString& name, qreal devicePixelRatio) {
    if (name.trimmed().isEmpty()) return {};
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    static QHash<QString, QPixmap> cache;
    const QString lower = name.trimmed().toLower();
    const QString key = lower + QLatin1Char('@') + QString::number(dpr);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    const QString path = ArtPath(name);
    if (path.isEmpty()) return {};
    // The splash's pictures are drawn at build time for the usual ratios
    // (tools/prerender): reading one costs a small part of drawing its SVG,
    // and needs no fonts. At a whole ratio the picture's size comes with it,
    // without parsing the SVG.
    if (QImage ahead = ReadPrerendered(PrerenderedPath(lower, dpr)); !ahead.isNull()) {
        if (dpr == std::floor(dpr) && !KnownSizes().contains(lower)) KnownSizes().insert(lower, ahead.size() / dpr);
        QPixmap pixmap = ToPixmap(std::move(ahead), dpr);
        cache.insert(key, pixmap);
        return pixmap;
    }
    // One parse of the SVG gives both its size and its drawing.
    QSvgRenderer renderer(path);
    auto known = KnownSizes().constFind(lower);
    const QSize size = known != KnownSizes().constEnd() ? *known : SizeOf(renderer, name);
    KnownSizes().insert(lower, size);
    QPixmap pixmap = ToPixmap(RenderSvg(renderer, size, dpr), dpr);
    cache.insert(key, pixmap);
    return pixmap;
}

QCursor HandCursor() { return NamedCursor(QStringLiteral("HAND"), Qt::PointingHandCursor, QPointF(10, 1)); }

QCursor QuestionCursor() { return NamedCursor(QStringLiteral("QUESTION"), Qt::WhatsThisCursor, QPointF(1, 1)); }

QIcon ProgramIcon() {
    // Qt's SVG icon engine draws the icon at each size when it is first asked for.
    static const QIcon icon = HasPicture(QStringLiteral("ICON")) ? QIcon(ArtPath(QStringLiteral("ICON"))) : QIcon();
    return icon;
}

}  // namespace tt::ui

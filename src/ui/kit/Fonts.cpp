#include "ui/kit/Fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QStringList>
#include <array>
#include <cmath>
#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "ui/kit/Twips.h"

namespace tt::ui {
namespace {

const QString kMsSansSerifFile = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
const QString kSmallFontsFile = QStringLiteral("/usr/share/wine/fonts/small_fonts.ttf");
const QString kMsSansSerif = QStringLiteral("MS Sans Serif");

// The cell heights of the strikes in ms_sans_serif.ttf.
constexpr std::array<int, 3> kMsSansSerifStrikes = {13, 16, 20};

bool msSansSerifLoaded = false;
bool fontsLoaded = false;

struct KnownFont {
    const char* lowerName;
    const char* family;
    QFont::StyleHint hint;
    bool bitmapOnly;  // drawn from fixed-size strikes
};

constexpr std::array<KnownFont, 3> kKnownFonts = {{
    {"ms sans serif", "MS Sans Serif", QFont::SansSerif, true},
    {"small fonts", "Small Fonts", QFont::SansSerif, true},
    {"times new roman", "Times New Roman", QFont::Serif, false},
}};

// Bitmap strikes are made for one pixel to a pixel; on a scaled screen Qt
// draws them wrongly, and a scalable face is crisper anyway.
bool BitmapFontsUsable() { return !qGuiApp || qGuiApp->devicePixelRatio() <= 1.0; }

bool LooksSerif(const QString& lower) {
    return !lower.contains(QLatin1String("sans")) &&
           (lower.contains(QLatin1String("serif")) || lower.contains(QLatin1String("roman")) ||
            lower.contains(QLatin1String("times")));
}

QString FirstAvailable(std::initializer_list<const char*> families, const char* last) {
    for (const char* family : families)
        if (QFontDatabase::hasFamily(QString::fromLatin1(family))) return QString::fromLatin1(family);
    return QString::fromLatin1(last);
}

QString SansFallback() { return FirstAvailable({"Liberation Sans", "DejaVu Sans"}, "Sans Serif"); }
QString SerifFallback() { return FirstAvailable({"Liberation Serif", "DejaVu Serif"}, "Serif"); }

QFont::StyleHint HintFor(const QString& name) {
    const QString lower = name.trimmed().toLower();
    for (const auto& known : kKnownFonts)
        if (lower == QLatin1String(known.lowerName)) return known.hint;
    return LooksSerif(lower) ? QFont::Serif : QFont::SansSerif;
}

// The strike cell that suits a size (the cell of a strike is about 1.2 times
// the em size the points ask for), or 0 when no strike is within a pixel and a
// half of it (14 points wants 22 pixels; the largest strike is 20).
int StrikeCell(double points) {
    const double wanted = PointsToPixels(points) * 1.2;
    int best = kMsSansSerifStrikes.front();
    for (int cell : kMsSansSerifStrikes)
        if (std::abs(cell - wanted) < std::abs(best - wanted)) best = cell;
    return std::abs(best - wanted) <= 1.5 ? best : 0;
}

// The bitmap strike of "MS Sans Serif" that suits the size; none for a size
// the strikes lack, which then comes from the scalable sans face.
const QRawFont* StrikeFor(const TextFont& textFont) {
    LoadProgramFonts();
    if (!msSansSerifLoaded || ResolveFamily(textFont.name) != kMsSansSerif) return nullptr;
    const int best = StrikeCell(textFont.points);
    if (best == 0) return nullptr;
    static std::map<int, QRawFont> strikes;
    auto it = strikes.find(best);
    if (it == strikes.end()) it = strikes.emplace(best, QRawFont(kMsSansSerifFile, best)).first;
    return it->second.isValid() ? &it->second : nullptr;
}

// Glyphs of `text` in the strike, or nothing when a character is missing
// (the text is then drawn with the fallback family).
std::optional<QGlyphRun> StrikeRun(const QRawFont& strike, const QString& text) {
    const QList<quint32> glyphs = strike.glyphIndexesForString(text);
    for (quint32 glyph : glyphs)
        if (glyph == 0) return std::nullopt;
    const QList<QPointF> advances = strike.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(advances.size());
    qreal x = 0;
    for (const QPointF& advance : advances) {
        positions.append(QPointF(x, 0));
        x += advance.x();
    }
    QGlyphRun run;
    run.setRawFont(strike);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    return run;
}

qreal RunWidth(const QRawFont& strike, const QString& text) {
    qreal width = 0;
    for (const QPointF& advance : strike.advancesForGlyphIndexes(strike.glyphIndexesForString(text)))
        width += advance.x();
    return width;
}

// On a scaled screen the strikes give way to the scalable sans face, whose
// letters at the same pixel size run wider than the strike's: text would then
// fill the room the forms leave between a label and its box. The face comes at
// the largest size at which a sample line is no wider than in the strike.
int SizeMatchingStrike(const QString& family, double points) {
    int pixels = std::max(1, static_cast<int>(std::lround(PointsToPixels(points))));
    const int cell = StrikeCell(points);
    if (!msSansSerifLoaded || cell == 0) return pixels;
    static std::map<std::pair<QString, int>, int> sizes;
    const auto key = std::make_pair(family, pixels);
    if (auto it = sizes.find(key); it != sizes.end()) return it->second;
    const QRawFont strike(kMsSansSerifFile, cell);
    if (strike.isValid()) {
        const QString sample = QStringLiteral("Papu's Pyramid, Sew.Speedway: Player 1 0123456789");
        const qreal room = RunWidth(strike, sample);
        QFont font(family);
        while (pixels > 1) {
            font.setPixelSize(pixels);
            if (QFontMetricsF(font).horizontalAdvance(sample) <= room) break;
            --pixels;
        }
    }
    sizes.emplace(key, pixels);
    return pixels;
}

}  // namespace

void LoadProgramFonts() {
    if (fontsLoaded) return;
    fontsLoaded = true;
    const int ms = QFontDatabase::addApplicationFont(kMsSansSerifFile);
    msSansSerifLoaded = ms >= 0 && QFontDatabase::applicationFontFamilies(ms).contains(kMsSansSerif);
    QFontDatabase::addApplicationFont(kSmallFontsFile);
}

QString ResolveFamily(const QString& name) {
    LoadProgramFonts();
    const QString lower = name.trimmed().toLower();
    for (const auto& known : kKnownFonts) {
        if (lower != QLatin1String(known.lowerName)) continue;
        const QString family = QString::fromLatin1(known.family);
        if (known.bitmapOnly && !BitmapFontsUsable()) return SansFallback();
        // "Times New Roman" is found by fontconfig's substitution, not by name.
        if (!known.bitmapOnly || QFontDatabase::hasFamily(family)) return family;
        return SansFallback();
    }
    for (const QString& family : QFontDatabase::families())
        if (family.toLower() == lower) return family;
    return LooksSerif(lower) ? SerifFallback() : SansFallback();
}

QFont ToQFont(const TextFont& textFont) {
    QString family = ResolveFamily(textFont.name);
    if (family == kMsSansSerif && StrikeCell(textFont.points) == 0) family = SansFallback();
    QFont font(family);
    font.setStyleHint(HintFor(textFont.name));
    const bool strikeGivenWay = !BitmapFontsUsable() && textFont.name.trimmed().toLower() == QLatin1String("ms sans serif");
    font.setPixelSize(strikeGivenWay ? SizeMatchingStrike(family, textFont.points)
                                     : std::max(1, static_cast<int>(std::lround(PointsToPixels(textFont.points)))));
    font.setUnderline(textFont.underline);
    font.setBold(textFont.bold);
    return font;
}

void DrawText(QPainter& painter, const TextFont& textFont, const QPointF& topLeft, const QString& text) {
    if (const QRawFont* strike = StrikeFor(textFont)) {
        if (auto run = StrikeRun(*strike, text)) {
            const qreal baseline = topLeft.y() + strike->ascent();
            painter.drawGlyphRun(QPointF(topLeft.x(), baseline), *run);
            // The strikes carry no usable underline position: one pixel row
            // under the baseline, as wide as the text.
            if (textFont.underline)
                painter.fillRect(QRectF(topLeft.x(), std::round(baseline) + 1, RunWidth(*strike, text), 1),
                                 painter.pen().color());
            return;
        }
    }
    const QFont font = ToQFont(textFont);
    painter.setFont(font);
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + QFontMetrics(font).ascent()), text);
}

int LineHeight(const TextFont& textFont) {
    if (const QRawFont* strike = StrikeFor(textFont))
        return static_cast<int>(std::lround(strike->ascent() + strike->descent()));
    return QFontMetrics(ToQFont(textFont)).height();
}

int TextWidth(const TextFont& textFont, const QString& text) {
    if (const QRawFont* strike = StrikeFor(textFont)) {
        if (StrikeRun(*strike, text)) return static_cast<int>(std::ceil(RunWidth(*strike, text)));
    }
    return QFontMetrics(ToQFont(textFont)).horizontalAdvance(text);
}

}  // namespace tt::ui

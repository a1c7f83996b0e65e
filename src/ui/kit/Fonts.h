#pragma once
// Fonts by the names the forms use, matched ignoring letter case.
//
//  "MS Sans Serif" and "Small Fonts" come from Debian's fonts-wine TrueType
//  files, loaded by LoadProgramFonts(). Their glyphs are bitmap strikes, and Qt's
//  font database only knows the first strike of a file, so printed text in
//  "MS Sans Serif" is drawn straight from the strike that suits the size
//  (13, 16 or 20 pixel cells for 8, 10 and 12-14 points).
//  On a scaled (high-DPI) screen both give way to a scalable sans face.
//  "Times New Roman" resolves through fontconfig to Liberation Serif.
//  Any other or missing name falls back to the nearest sans or serif family.
//
// Point sizes turn into pixels at 96 dpi whatever the screen (see Twips.h).

#include <QFont>
#include <QString>

class QPainter;
class QPointF;

namespace tt::ui {

// A font as the screens name it: the family name they ask for (resolved
// by ToQFont), the size in points, underline and bold.
struct TextFont {
    QString name = QStringLiteral("MS Sans Serif");
    double points = 8.25;
    bool underline = false;
    bool bold = false;

    friend bool operator==(const TextFont&, const TextFont&) = default;
};

// Registers the fonts-wine files with Qt; harmless when called again or when
// the files are missing (the fallback families are then used). Every function
// here calls it first, so the program pays for the font database only once a
// screen needs a font, not before its splash is up.
void LoadProgramFonts();

// A QFont for widgets and measuring: the family the name resolves to, the
// pixel size of the points at 96 dpi, underline and weight.
QFont ToQFont(const TextFont& textFont);

// The family `name` resolves to ("ms sans serif" -> "MS Sans Serif").
QString ResolveFamily(const QString& name);

// Printing: draws `text` with its top-left corner at `topLeft` (pixels), and
// the line height / advance width the same drawing uses.
void DrawText(QPainter& painter, const TextFont& textFont, const QPointF& topLeft, const QString& text);
int LineHeight(const TextFont& textFont);
int TextWidth(const TextFont& textFont, const QString& text);

}  // namespace tt::ui

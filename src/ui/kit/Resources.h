#pragma once
// The program's named pictures, cursors and icon, looked up by name ignoring
// letter case. Each picture is an SVG compiled into the program
// (resources/art/<lowercase name>.svg) and rendered at its own pixel size times
// the device-pixel ratio, so it stays crisp at any scale. The splash's
// pictures also come drawn by the build from their SVGs for ratios 1 and 2
// (ui/PictureRender.h); those are used at those ratios, and once one is read
// it gives the picture's size without parsing the SVG. A name with no SVG
// paints nothing; every picture the screens name has its SVG (the resource
// tests check KnownPictures()).

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tt::ui {

// Whether an SVG of that name is compiled in.
bool HasPicture(const QString& name);

// Size in logical pixels: the SVG's own size, else the size the screens expect.
QSize NaturalSize(const QString& name);

// The picture rendered for a device-pixel ratio (the pixmap carries that
// ratio, so it paints at NaturalSize). An empty or unknown name gives a null
// pixmap.
QPixmap Picture(const QString& name, qreal devicePixelRatio = 1.0);

// Every picture the screens name, in upper case.
QStringList KnownPictures();

// The size the screens lay their controls out for; {} for an unknown name.
QSize ExpectedSize(const QString& name);

// The cursor resource "HAND", with the hot spot its SVG notes (a
// "hotspot x,y" remark in the file); Qt's pointing hand when it is missing.
QCursor HandCursor();
// The arrow with a question mark ("QUESTION" if drawn, else Qt's own).
QCursor QuestionCursor();

// The program icon ("ICON"), rendered at the usual icon sizes.
QIcon ProgramIcon();

}  // namespace tt::ui

#pragma once
// A saved picture of a Rivalry tab: a header of its own (who, the difficulty,
// the period), then the tab's charts at full width and its tables drawn as
// text as long as their rows, with no empty table area. Written as PNG, or as
// a PDF page whose text (titles, axes, legends, tables) is real text.

#include <QList>
#include <QString>
#include <QStringList>

class QChartView;
class QFont;
class QPainter;
class QTableWidget;

namespace tt::ui {

// One part of the picture: a chart or a table.
struct PicturePart {
    QChartView* chart = nullptr;
    QTableWidget* table = nullptr;
};

// Writes the header lines (the first as the title) and the parts one under
// another, `width` pixels wide: ".pdf" as a page, else as a PNG picture.
// False when the file could not be written.
bool SavePicture(const QString& path, const QStringList& header, const QList<PicturePart>& parts, int width);

// The same picture painted with `painter` from its top left (a page of the
// season report): its text in the parts' own font, in pixels of the picture.
// Returns the height it took; a null painter paints nothing and only measures.
// A chart is at least `chartShare` of the width tall.
QFont PictureFont(const QList<PicturePart>& parts);
double PaintPicture(QPainter* painter, const QStringList& header, const QList<PicturePart>& parts, double width, const QFont& font,
                    double chartShare = 0.45);

}  // namespace tt::ui

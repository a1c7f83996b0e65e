#pragma once
// A saved picture of a Rivalry tab: a header of its own (who, the difficulty,
// the period), then the tab's charts at full width and its tables drawn as
// text as long as their rows, with no empty table area. Written as PNG, or as
// a PDF page whose text (titles, axes, legends, tables) is real text.

#include <QList>
#include <QString>
#include <QStringList>

class QChartView;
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

}  // namespace tt::ui

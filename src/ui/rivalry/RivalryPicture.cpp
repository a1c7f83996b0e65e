#include "ui/rivalry/RivalryPicture.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QGraphicsLayout>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTableWidget>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <algorithm>
#include <numeric>
#include <cmath>

namespace tt::ui {

namespace {

constexpr double kMargin = 16;
constexpr double kGap = 12;

// A chart takes the picture's width and at least `least` of it in height (more,
// to 60 %, when it is taller on the screen), so that a chart that shares its tab keeps
// room for its plot under the title and above the legend.
double ChartHeight(const QChartView* view, double width, double least) {
    return std::clamp(static_cast<double>(view->height()), width * least, width * std::max(least, 0.6));
}

double RowHeight(const QFont& font) { return QFontMetricsF(font).height() + 8; }

double TableHeight(const QTableWidget* t, const QFont& font) { return RowHeight(font) * (t->rowCount() + 1); }

// The width of each column of the table in `font`: its widest text.
QList<double> ColumnWidths(const QTableWidget* t, const QFont& font) {
    QFont boldFont = font;
    boldFont.setBold(true);
    const QFontMetricsF plain(font), bold(boldFont);
    QList<double> widths;
    for (int c = 0; c < t->columnCount(); ++c) {
        double w = 24;
        if (const QTableWidgetItem* h = t->horizontalHeaderItem(c))
            w = std::max(w, bold.horizontalAdvance(h->text()) + (h->icon().isNull() ? 16 : 30));
        for (int r = 0; r < t->rowCount(); ++r)
            if (const QTableWidgetItem* item = t->item(r, c))
                w = std::max(w, plain.horizontalAdvance(item->text()) + (item->icon().isNull() ? 16 : 30));
        widths << w;
    }
    return widths;
}

// The table's header and rows as text, with the colour beside a name; in a
// smaller font when it is wider than the picture.
void PaintTable(QPainter& p, const QTableWidget* t, QPointF at, double width, QFont font) {
    QList<double> widths = ColumnWidths(t, font);
    double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    if (total > width) {
        font.setPixelSize(std::max(6, static_cast<int>(font.pixelSize() * width / total)));
        widths = ColumnWidths(t, font);
        total = std::accumulate(widths.begin(), widths.end(), 0.0);
    }
    const double rowHeight = RowHeight(font);
    auto cell = [&](const QTableWidgetItem* item, QRectF box, bool header) {
        if (!item) return;
        QFont f = font;
        f.setBold(header);
        p.setFont(f);
        QRectF text = box.adjusted(6, 0, -6, 0);
        if (!item->icon().isNull()) {
            item->icon().paint(&p, QRect(static_cast<int>(text.left()), static_cast<int>(box.center().y() - 5), 10, 10));
            text.setLeft(text.left() + 14);
        }
        const Qt::Alignment align = header ? Qt::AlignLeft : Qt::Alignment(item->textAlignment()) & Qt::AlignHorizontal_Mask;
        p.drawText(text, static_cast<int>(align | Qt::AlignVCenter), item->text());
    };
    double x = at.x();
    p.setPen(QColor(200, 200, 200));
    p.drawLine(QPointF(at.x(), at.y() + rowHeight), QPointF(at.x() + total, at.y() + rowHeight));
    for (int c = 0; c < t->columnCount(); ++c) {
        p.setPen(Qt::black);
        cell(t->horizontalHeaderItem(c), QRectF(x, at.y(), widths[c], rowHeight), true);
        for (int r = 0; r < t->rowCount(); ++r)
            cell(t->item(r, c), QRectF(x, at.y() + rowHeight * (r + 1), widths[c], rowHeight), false);
        x += widths[c];
    }
}

}  // namespace

double PaintPicture(QPainter* p, const QStringList& header, const QList<PicturePart>& parts, double width, const QFont& font,
                    double chartShare) {
    double y = kMargin;
    for (int i = 0; i < header.size(); ++i) {
        QFont f = font;
        if (i == 0) {
            f.setBold(true);
            f.setPixelSize(f.pixelSize() * 3 / 2);
        }
        const double h = QFontMetricsF(f).height() + 4;
        if (p) {
            p->setFont(f);
            p->setPen(Qt::black);
            p->drawText(QRectF(kMargin, y, width - 2 * kMargin, h), Qt::AlignLeft | Qt::AlignVCenter, header[i]);
        }
        y += h;
    }
    y += kGap;
    for (const PicturePart& part : parts) {
        if (part.chart) {
            const double h = ChartHeight(part.chart, width - 2 * kMargin, chartShare);
            if (p) {
                // Laid out again at the picture's size, so that nothing is stretched.
                QChart* chart = part.chart->chart();
                const QSizeF shown = chart->size();
                chart->resize(width - 2 * kMargin, h);
                if (chart->layout()) chart->layout()->activate();
                part.chart->scene()->render(p, QRectF(kMargin, y, width - 2 * kMargin, h),
                                            QRectF(chart->pos(), QSizeF(width - 2 * kMargin, h)));
                chart->resize(shown);
                if (chart->layout()) chart->layout()->activate();
            }
            y += h + kGap;
        } else if (part.table) {
            if (p) PaintTable(*p, part.table, QPointF(kMargin, y), width - 2 * kMargin, font);
            y += TableHeight(part.table, font) + kGap;
        }
    }
    return y + kMargin - kGap;
}

QFont PictureFont(const QList<PicturePart>& parts) {
    QFont font = parts.isEmpty() ? QFont() : (parts.front().chart ? parts.front().chart->font() : parts.front().table->font());
    if (font.pixelSize() <= 0) font.setPixelSize(static_cast<int>(std::lround(font.pointSizeF() * 96 / 72)));
    return font;
}

bool SavePicture(const QString& path, const QStringList& header, const QList<PicturePart>& parts, int width) {
    // Charts are drawn at the size their views have, so that fonts keep their proportion.
    // Text in pixels of the picture, which a PDF page scales like the charts
    // (a size in points would follow the page's own resolution instead).
    const QFont font = PictureFont(parts);
    const double height = PaintPicture(nullptr, header, parts, width, font);
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        QPdfWriter writer(path);
        writer.setTitle(header.value(0));
        writer.setCreator(QCoreApplication::applicationName());
        writer.setPageOrientation(height > width ? QPageLayout::Portrait : QPageLayout::Landscape);
        QPainter painter;
        if (!painter.begin(&writer)) return false;
        const QRect area = painter.viewport();
        const double scale = std::min(area.width() / static_cast<double>(width), area.height() / height);
        painter.scale(scale, scale);
        PaintPicture(&painter, header, parts, width, font);
        return painter.end();
    }
    constexpr int kPixelRatio = 2;  // sharp when printed or shown on a fine screen
    QImage image(width * kPixelRatio, static_cast<int>(std::ceil(height)) * kPixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kPixelRatio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintPicture(&painter, header, parts, width, font);
    painter.end();
    return image.save(path, "PNG");
}

}  // namespace tt::ui

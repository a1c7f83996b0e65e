#pragma once
// A chart of the Rivalry screen as the mouse, the keyboard and a screen
// reader meet it. Its items (Rounds, Tourneys, tracks...) can be walked with
// a marker: pointing at one moves the marker there and shows its values in a
// tooltip that stays while the pointer rests; Left and Right (Up and Down)
// move it one item, Page Up and Page Down a tenth of them, Home and End to
// the ends. The marker is a line across the plot with a ring on each value.
// A screen reader reads the chart as one object: its name is the chart's
// title, its description what it shows and for which period, its value the
// item under the marker, announced as the marker moves.

#include <QList>
#include <QPointF>
#include <QString>
#include <QtCharts/QChartView>
#include <functional>

namespace tt::ui {

class RivalryChart : public QChartView {
    Q_OBJECT
public:
    RivalryChart(const QString& objectName, QWidget* parent);

    // What the marker walks: `count` items, the i-th at(i) along the axis of
    // items (x, or y for a chart on its side) in the chart's values, read as
    // text(i), with rings at marks(i). The marker starts off.
    struct Items {
        std::size_t count = 0;
        Qt::Orientation along = Qt::Horizontal;
        std::function<double(std::size_t)> at;
        std::function<QString(std::size_t)> text;
        std::function<QList<QPointF>(std::size_t)> marks;
    };
    void SetItems(Items items);
    // What the chart shows ("Each Round's totals"), for the description.
    void SetShows(const QString& shows);
    // The period the chart shows, for the description.
    void SetPeriod(const QString& period);
    QString Description() const;

    // The item under the marker, -1 when it is off.
    int Marker() const { return marker_; }
    int ItemCount() const { return static_cast<int>(items_.count); }
    // Moves the marker to item `index` (clamped), says so (MarkerMoved) and tells a screen reader.
    void MoveMarker(int index);
    // Moves the marker without a word: a chart that follows another's.
    void FollowMarker(int index);
    QString MarkerText() const;
    // Where the marker's line is drawn, in the view's pixels (-1 when off).
    double MarkerPixel() const;
    // The item nearest to a point of the view (-1 when it is outside the plot).
    int ItemAt(const QPoint& viewPoint) const;

Q_SIGNALS:
    void MarkerMoved(int index, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    // A tooltip asked for at `viewPoint`: the item there, or the chart's hint.
    void ShowTip(const QPoint& viewPoint, const QPoint& global);
    QPointF ToView(const QPointF& value) const;  // in the scene
    Items items_;
    int marker_ = -1;
    QString shows_, period_;
};

}  // namespace tt::ui

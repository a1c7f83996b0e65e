/*
 * Keeps a marker on one of a list of items given through SetItems, draws it over the chart, and
 * moves it by keys, pointer and screen reader. Item values are mapped through the first series'
 * axes into chart, scene and view coordinates, so the marker shows only once the chart has a
 * series. Each move through MoveMarker emits MarkerMoved and an accessibility value-change event.
 * ChartAccessible reads the same marker back as a value counted from 1. Its factory is installed
 * once, by the first chart constructed.
 */
#include "ui/rivalry/RivalryChart.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QChart>
#include <algorithm>
#include <mutex>

#include "rivalry/ChartFigures.h"

namespace tt::ui {

namespace {

// The chart as a screen reader reads it: one object (not the view and its
// drawing area apart), named by the chart's title, valued by the item under
// the marker.
class ChartAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ChartAccessible(RivalryChart* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}

    RivalryChart* Chart() const { return static_cast<RivalryChart*>(widget()); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name: {
                // The chart's title when it has one, else the accessible name, which the
                // constructor sets to the object name.
                const QString title = Chart()->chart() ? Chart()->chart()->title() : QString();
                return title.isEmpty() ? Chart()->accessibleName() : title;
            }
            case QAccessible::Description: return Chart()->Description();
            case QAccessible::Value: return Chart()->MarkerText();
            case QAccessible::Help: return Chart()->toolTip();
            default: return QAccessibleWidget::text(t);
        }
    }
    // Its drawing area and scroll bars are no objects of their own.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    // Exposing the value interface lets a screen reader read and set the marker as a number.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    // The value: the item under the marker, counted from 1 (0: none).
    QVariant currentValue() const override { return Chart()->Marker() + 1; }
    // A value of 0 asks for index -1, which FollowMarker clamps to the first item; an empty chart
    // ignores it.
    void setCurrentValue(const QVariant& value) override { Chart()->MoveMarker(value.toInt() - 1); }
    // With n items the range is 0 to n, where 0 means no marker.
    QVariant maximumValue() const override { return Chart()->ItemCount(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

// Builds the chart's interface only for objects whose class name is exactly RivalryChart's;
// returning nullptr leaves any other object to Qt's other handling.
QAccessibleInterface* ChartFactory(const QString& key, QObject* object) {
    if (key == QLatin1String(RivalryChart::staticMetaObject.className()) && object && object->isWidgetType())
        return new ChartAccessible(static_cast<RivalryChart*>(object));
    return nullptr;
}

// Every mapping uses the first series' axes; null without a chart or series, which callers take as
// nothing to map.
QAbstractSeries* FirstSeries(const QChart* chart) {
    return chart && !chart->series().isEmpty() ? chart->series().front() : nullptr;
}

}  // namespace

RivalryChart::RivalryChart(const QString& objectName, QWidget* parent) : QChartView(new QChart, parent) {
    // call_once keeps one factory installed however many charts are made.
    static std::once_flag factory;
    std::call_once(factory, [] { QAccessible::installFactory(ChartFactory); });
    setObjectName(objectName);
    setAccessibleName(objectName);
    setMinimumSize(420, 260);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

// An old index may lie past the new list, so the marker is cleared and the viewport repainted to
// drop it.
void RivalryChart::SetItems(Items items) {
    items_ = std::move(items);
    marker_ = -1;
    viewport()->update();
}

void RivalryChart::SetShows(const QString& shows) { shows_ = shows; }

void RivalryChart::SetPeriod(const QString& period) { period_ = period; }

// Shows "Wins" and period "this season" give "Wins: this season", followed by the key help only
// when there are items.
QString RivalryChart::Description() const {
    QString d = shows_;
    if (!period_.isEmpty()) d += (d.isEmpty() ? QString() : QStringLiteral(": ")) + period_;
    if (items_.count > 0)
        d += QStringLiteral(". The arrow keys move along it, Home and End go to the ends; pointing at it shows the values there.");
    return d;
}

// Empty without a marker or when the items give no text function.
QString RivalryChart::MarkerText() const {
    return marker_ >= 0 && items_.text ? items_.text(static_cast<std::size_t>(marker_)) : QString();
}

// Moves and repaints without telling anyone; clamping stops steps at the ends, so index 12 with 10
// items gives 9.
void RivalryChart::FollowMarker(int index) {
    if (items_.count == 0) return;
    marker_ = std::clamp(index, 0, static_cast<int>(items_.count) - 1);
    viewport()->update();
}

// Emits and notifies even when clamping leaves the marker where it was; the accessible value is
// the index plus 1, as ChartAccessible reports it.
void RivalryChart::MoveMarker(int index) {
    if (items_.count == 0) return;
    FollowMarker(index);
    const QString text = MarkerText();
    Q_EMIT MarkerMoved(marker_, text);
    QAccessibleValueChangeEvent changed(this, marker_ + 1);
    QAccessible::updateAccessibility(&changed);
}

// Despite the name, the result is in scene coordinates; the caller maps it on to the view where
// needed.
QPointF RivalryChart::ToView(const QPointF& value) const {
    QAbstractSeries* series = FirstSeries(chart());
    if (!series) return {};
    return chart()->mapToScene(chart()->mapToPosition(value, series));
}

// The item's value is placed on the item axis, the other coordinate 0, and only the view
// coordinate along that axis is returned; -1 without marker or series.
double RivalryChart::MarkerPixel() const {
    if (marker_ < 0 || !FirstSeries(chart())) return -1;
    const double at = items_.at(static_cast<std::size_t>(marker_));
    const QPointF scene = ToView(items_.along == Qt::Horizontal ? QPointF(at, 0) : QPointF(0, at));
    const QPoint view = mapFromScene(scene);
    return items_.along == Qt::Horizontal ? view.x() : view.y();
}

// Points outside the plot area give -1; inside, the value along the item axis goes to
// rivalry::NearestItem with the items' positions.
int RivalryChart::ItemAt(const QPoint& viewPoint) const {
    QAbstractSeries* series = FirstSeries(chart());
    if (items_.count == 0 || !series) return -1;
    const QPointF inChart = chart()->mapFromScene(mapToScene(viewPoint));
    if (!chart()->plotArea().contains(inChart)) return -1;
    const QPointF value = chart()->mapToValue(inChart, series);
    const double x = items_.along == Qt::Horizontal ? value.x() : value.y();
    return static_cast<int>(rivalry::NearestItem(items_.count, items_.at, x));
}

// A page is a tenth of the items, at least 1: 35 items step by 3. Without a marker, backward keys
// start at the last item and forward keys at the first; with no items every key goes to
// QChartView.
void RivalryChart::keyPressEvent(QKeyEvent* event) {
    const int last = static_cast<int>(items_.count) - 1;
    const int page = std::max(1, static_cast<int>(items_.count) / 10);
    if (last >= 0) switch (event->key()) {
            case Qt::Key_Left:
            case Qt::Key_Up: MoveMarker(marker_ < 0 ? last : marker_ - 1); return;
            case Qt::Key_Right:
            case Qt::Key_Down: MoveMarker(marker_ < 0 ? 0 : marker_ + 1); return;
            case Qt::Key_PageUp: MoveMarker(marker_ < 0 ? last : marker_ - page); return;
            case Qt::Key_PageDown: MoveMarker(marker_ < 0 ? 0 : marker_ + page); return;
            case Qt::Key_Home: MoveMarker(0); return;
            case Qt::Key_End: MoveMarker(last); return;
            default: break;
        }
    QChartView::keyPressEvent(event);
}

// Re-marking only on a change keeps MarkerMoved from repeating while the pointer rests on one
// item.
void RivalryChart::mouseMoveEvent(QMouseEvent* event) {
    QChartView::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    if (const int item = ItemAt(at); item >= 0) {
        if (item != marker_) MoveMarker(item);
        QToolTip::showText(event->globalPosition().toPoint(), MarkerText(), viewport());
    }
}

void RivalryChart::ShowTip(const QPoint& viewPoint, const QPoint& global) {
    const int item = ItemAt(viewPoint);
    if (item >= 0 && item != marker_) MoveMarker(item);
    // The values of the item the pointer rests on stay; elsewhere, the hint.
    QToolTip::showText(global, item >= 0 ? MarkerText() : toolTip(), viewport());
}

// Tooltip events reach the viewport here with viewport coordinates; returning true keeps Qt's own
// tooltip from showing.
bool RivalryChart::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        ShowTip(help->pos(), help->globalPos());
        return true;
    }
    return QChartView::viewportEvent(event);
}

// The view's own tooltip position is mapped into the viewport first, so ShowTip always gets
// viewport coordinates.
bool RivalryChart::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        ShowTip(viewport()->mapFrom(this, help->pos()), help->globalPos());
        return true;
    }
    return QChartView::event(event);
}

// The painter here works in scene coordinates, which is why the plot area and ToView results need
// no mapping to the view. The dashed line crosses the whole plot across the item axis; each mark
// is a white ring under a dark one, so it shows on any series colour.
void RivalryChart::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    if (marker_ < 0 || !FirstSeries(chart())) return;
    const QRectF plot = chart()->mapToScene(chart()->plotArea()).boundingRect();
    const double at = items_.at(static_cast<std::size_t>(marker_));
    const QPointF p = ToView(items_.along == Qt::Horizontal ? QPointF(at, 0) : QPointF(0, at));
    // Saving and restoring keeps the pen, brush and antialiasing from reaching later drawing.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPen line(QColor(20, 20, 20, 200), 1.5, Qt::DashLine);
    painter->setPen(line);
    if (items_.along == Qt::Horizontal)
        painter->drawLine(QPointF(p.x(), plot.top()), QPointF(p.x(), plot.bottom()));
    else
        painter->drawLine(QPointF(plot.left(), p.y()), QPointF(plot.right(), p.y()));
    if (items_.marks) {
        painter->setBrush(Qt::NoBrush);
        for (const QPointF& mark : items_.marks(static_cast<std::size_t>(marker_))) {
            const QPointF centre = ToView(mark);
            painter->setPen(QPen(Qt::white, 4));
            painter->drawEllipse(centre, 7, 7);
            painter->setPen(QPen(QColor(20, 20, 20), 2));
            painter->drawEllipse(centre, 7, 7);
        }
    }
    painter->restore();
}

}  // namespace tt::ui

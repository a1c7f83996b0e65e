#include "ui/kit/ScreenFit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>

namespace tt::ui {

namespace {

// Left for the title bar and the frame, which a window does not know before
// it is shown.
constexpr QSize kFrameAllowance(24, 48);

// Shrinks below what it holds only when it must: it asks for room enough to
// show its content whole, and makes do with less.
class ScrollingArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        if (!widget()) return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return widget()->minimumSizeHint().expandedTo(widget()->minimumSize()) + QSize(frame, frame);
    }

protected:
    // What it holds asked for other room: so does the area, of the window.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::event(e);
    }
};

}  // namespace

namespace {

// The window's size hint where the screen gives it `room`: a part too wide
// for the room scrolls sideways, and its scroll bar takes room from below
// (and the same the other way round).
QSize HintWithin(const QWidget& window, QSize room) {
    QSize hint = window.sizeHint();
    const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &window);
    if (hint.width() > room.width()) hint.rheight() += bar;
    if (hint.height() > room.height()) hint.rwidth() += bar;
    return hint;
}

}  // namespace

void FitToScreen(QWidget& window, QSize preferred) {
    const QScreen* screen = window.screen();
    if (!screen) {
        window.resize(preferred);
        return;
    }
    const QSize room = (screen->availableGeometry().size() - kFrameAllowance).expandedTo(QSize(1, 1));
    window.resize(preferred.expandedTo(HintWithin(window, room)).boundedTo(room).expandedTo(window.minimumSizeHint().boundedTo(room)));
}

void GrowToFit(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) return;
    // The window's wish, up to date. A part that asks for other room tells
    // the part it is in by a posted event, one level of the window per pass
    // of the event loop (a table in a splitter in tabs in a scroll area is
    // four), so the window would hear of it only later: every part's wish is
    // taken in now instead.
    for (QWidget* part : window.findChildren<QWidget*>()) part->updateGeometry();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QSize room = (screen->availableGeometry().size() - kFrameAllowance).expandedTo(QSize(1, 1));
    const QSize wanted = window.size().expandedTo(HintWithin(window, room).boundedTo(room));
    if (wanted != window.size()) window.resize(wanted);
}

QScrollArea* Scrolling(QWidget* content, QWidget* parent) {
    auto* area = new ScrollingArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    // The area takes the focus only through what it holds.
    area->setFocusPolicy(Qt::NoFocus);
    return area;
}

}  // namespace tt::ui

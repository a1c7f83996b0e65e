#include "ui/kit/ScreenFit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "ui/kit/Confirm.h"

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

// The room a window may take on the screen it opens on: the screen's
// available area less the window frame. Empty when it has no screen.
QSize Room(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) return {};
    return (screen->availableGeometry().size() - kFrameAllowance).expandedTo(QSize(1, 1));
}

// Moves a shown window whose frame reaches past the screen's available area
// back into it (a window grown where it stood, or fitted after its place
// was chosen for its former size).
void KeepOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    // Not yet shown, the frame is the window itself: leave it room.
    if (frame == window.geometry()) frame.adjust(0, 0, kFrameAllowance.width(), kFrameAllowance.height());
    const int x = std::clamp(frame.x(), room.left(), std::max(room.left(), room.right() + 1 - frame.width()));
    const int y = std::clamp(frame.y(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height()));
    if (x != frame.x() || y != frame.y()) window.move(window.pos() + QPoint(x - frame.x(), y - frame.y()));
}

// Qt's own file dialog makes its parts, and takes the size it likes, only
// as it is shown: it is fitted then, before it reaches the screen.
class FitWhenShown : public QObject {
public:
    explicit FitWhenShown(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show) {
            FitToScreen(window_, window_.size());
            KeepOnScreen(window_);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& window_;
};

}  // namespace

void FitToScreen(QWidget& window, QSize preferred) {
    const QSize room = Room(window);
    if (room.isEmpty()) {
        window.resize(preferred);
        return;
    }
    window.resize(preferred.expandedTo(HintWithin(window, room)).boundedTo(room).expandedTo(window.minimumSizeHint().boundedTo(room)));
}

void GrowToFit(QWidget& window) {
    const QSize room = Room(window);
    if (room.isEmpty()) return;
    // The window's wish, up to date. A part that asks for other room tells
    // the part it is in by a posted event, one level of the window per pass
    // of the event loop (a table in a splitter in tabs in a scroll area is
    // four), so the window would hear of it only later: every part's wish is
    // taken in now instead.
    for (QWidget* part : window.findChildren<QWidget*>()) part->updateGeometry();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QSize wanted = window.size().expandedTo(HintWithin(window, room).boundedTo(room));
    if (wanted == window.size()) return;
    window.resize(wanted);
    if (window.isVisible()) KeepOnScreen(window);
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

QString ChooseFile(QFileDialog& dialog) {
    dialog.setObjectName(QStringLiteral("FileDialog"));
    dialog.setLabelText(QFileDialog::Reject, CancelText(dialog.labelText(QFileDialog::Accept)));
    new FitWhenShown(dialog);  // the dialog owns it
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

WrappingRow::WrappingRow(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

WrappingRow::~WrappingRow() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrappingRow::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* WrappingRow::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int WrappingRow::Gap() const {
    const int set = spacing();
    return set >= 0 ? set : 6;
}

int WrappingRow::heightForWidth(int width) const { return Arrange(QRect(0, 0, width, 0), false); }

QSize WrappingRow::minimumSize() const {
    QSize least;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) least = least.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return least + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize WrappingRow::sizeHint() const {
    int width = 0, height = 0, parts = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        width += item->sizeHint().width() + (parts++ > 0 ? Gap() : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void WrappingRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int WrappingRow::Arrange(const QRect& rect, bool place) const {
    const QRect inside = rect.marginsRemoved(contentsMargins());
    int x = inside.x(), y = inside.y(), lineHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize size = item->sizeHint().boundedTo(QSize(inside.width(), item->sizeHint().height()))
                               .expandedTo(item->minimumSize());
        // A part that would pass the right edge starts the next line, unless it is the line's first.
        if (x > inside.x() && x + size.width() > inside.right() + 1) {
            x = inside.x();
            y += lineHeight + Gap();
            lineHeight = 0;
        }
        if (place) item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + Gap();
        lineHeight = std::max(lineHeight, size.height());
    }
    const QMargins m = contentsMargins();
    return y + lineHeight - rect.y() + m.bottom();
}

}  // namespace tt::ui

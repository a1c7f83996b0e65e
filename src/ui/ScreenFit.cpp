#include "ui/ScreenFit.h"

#include <QScreen>
#include <QScrollArea>
#include <QWidget>

namespace tt::ui {

namespace {

// Left for the title bar and the frame, which a window does not know before
// it is shown.
constexpr QSize kFrameAllowance(24, 48);

}  // namespace

void FitToScreen(QWidget& window, QSize preferred) {
    const QScreen* screen = window.screen();
    if (!screen) {
        window.resize(preferred);
        return;
    }
    const QSize room = (screen->availableGeometry().size() - kFrameAllowance).expandedTo(QSize(1, 1));
    window.resize(preferred.boundedTo(room).expandedTo(window.minimumSizeHint().boundedTo(room)));
}

QScrollArea* Scrolling(QWidget* content, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    // The area takes the focus only through what it holds.
    area->setFocusPolicy(Qt::NoFocus);
    return area;
}

}  // namespace tt::ui

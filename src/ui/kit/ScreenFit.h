#pragma once
// The windows added beside the program's three fixed screens (the History
// screen, the Rivalry screen) open within the screen's available area at any
// scale factor: the size they would like where there is room, else the room.
// A part whose layout cannot shrink that far goes into a scroll area, so that
// the window's buttons stay on the screen.

#include <QSize>

class QScrollArea;
class QWidget;

namespace tt::ui {

// Gives `window` (a top-level window not yet shown) the size `preferred`, in
// logical pixels, or more where its layout asks for more, bounded by the
// available area of the screen it opens on less room for the window frame.
// Call it once the window's layout is set.
void FitToScreen(QWidget& window, QSize preferred);

// Makes a window larger where what it now holds asks for more room and the
// screen has it, so that nothing scrolls that need not; never smaller.
void GrowToFit(QWidget& window);

// `content` in a frameless scroll area that stretches it over its whole
// width and height while there is room, and scrolls it when there is not.
// It asks the window for room to show the content whole.
QScrollArea* Scrolling(QWidget* content, QWidget* parent);

}  // namespace tt::ui

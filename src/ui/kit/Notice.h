#pragma once
// A short notice at the foot of a window that fades by itself: what an undo or
// a redo did, without a box to click away. A new notice replaces the one on
// show. A screen reader finds it as a status line with the notice as its name.

#include <QString>
#include <functional>

class QLabel;
class QWidget;

namespace tt::ui {

class Clock;

// How long a notice stays before it fades, in milliseconds.
inline constexpr int kNoticeMs = 6000;

// Shows `text` in `window`; gives the label (named "Notice") for tests. A
// window with a notice line of its own (NoticeLine) shows it there; any other
// over its foot.
QLabel* ShowNotice(QWidget* window, const QString& text);
// The same, and a click on the notice runs `clicked` (and puts it away).
QLabel* ShowNotice(QWidget* window, const QString& text, std::function<void()> clicked);

// A line in a window's layout for its notices, hidden while there is none,
// so that a notice covers none of the window's controls.
QLabel* NoticeLine(QWidget* window);

// The clock a notice made from now on waits on before it fades: Qt's, or
// (for tests) the one given, which must outlive those notices. nullptr puts
// Qt's back.
void SetNoticeClock(Clock* clock);

}  // namespace tt::ui

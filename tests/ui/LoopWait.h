#pragma once
// Waits in the event loop for what a test waits for, with no deadline of its
// own: the loop sleeps until the next event comes (the window system's, a
// worker's answer, a timer's), runs it, and looks again. However slow or
// loaded the machine, a wait ends once what it waits for is so, and only
// then; one that never ends is failed by the test runner's time limit.

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>
#include <QWindow>

namespace tt::ui::testing {

// Runs the events that come until `done()` holds (at once if it holds now).
// What `done` looks at must change by an event this thread is sent; a worker
// thread's answer posted to this thread is one.
template <class Done>
void RunEventsUntil(Done done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Waits for the window of `widget` to be as `state` says, running the
// deletions of windows let go on the way. False when the window was never
// shown (it has no window on the screen to wait for).
template <class State>
[[nodiscard]] bool WaitForWindow(QWidget* widget, State state) {
    if (!widget->window()->windowHandle()) return false;
    const auto reached = [&] {
        QWindow* window = widget->window()->windowHandle();
        return window && state(*window);
    };
    while (!reached()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Until the window is on the screen.
[[nodiscard]] inline bool WaitExposed(QWidget* widget) {
    return WaitForWindow(widget, [](const QWindow& w) { return w.isExposed(); });
}

// Until the window is on the screen and takes the keyboard.
[[nodiscard]] inline bool WaitActive(QWidget* widget) {
    return WaitForWindow(widget, [](const QWindow& w) { return w.isActive(); });
}

}  // namespace tt::ui::testing

#pragma once
// Drives the windows a test opens without watching the clock: while a
// WindowWatch lives, every window shown, made active or hidden (a dialog, a
// message box, a screen) has `look` called once that is over, from the event loop that then
// runs (a modal window's own); so does every Poke(). A look finds what is up
// through QApplication::activeModalWidget() and acts on it (a look may find
// nothing to do: it is called for every window). However slow the machine, a
// look comes after the window it is for came up or went, never before. A look
// that needs the keyboard's focus where the window puts it waits for the window
// to be active (isActiveWindow()): another look comes when it is.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace tt::ui::testing {

class WindowWatch : public QObject {
public:
    explicit WindowWatch(std::function<void()> look) : look_(std::move(look)) { qApp->installEventFilter(this); }
    ~WindowWatch() override { qApp->removeEventFilter(this); }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // A look, once the event loop runs again.
    void Poke() {
        QMetaObject::invokeMethod(this, [this] { look_(); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        const bool changed = type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowActivate;
        if (changed && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            Poke();
        return false;
    }

private:
    std::function<void()> look_;
};

// Runs `open`, which opens modal windows one after another, and gives each
// to `answer` once as it comes up; `answer` closes it, or leads on to the
// next. Gives the titles of the windows seen, in turn.
inline QStringList AnswerEachModal(const std::function<void()>& open, const std::function<void(QWidget*)>& answer) {
    QStringList seen;
    QPointer<QWidget> last;  // null once it is gone: the next may take its address
    WindowWatch watch([&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == last) return;
        last = modal;
        seen << modal->windowTitle();
        answer(modal);
    });
    open();
    return seen;
}

}  // namespace tt::ui::testing

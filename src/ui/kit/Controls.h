#pragma once
// The controls the forms are built from, placed in twips from the inner
// top-left corner of their form (see Form.h):
//
//   PictureBox  a named picture at its natural size; emits Clicked() on a
//               click. Hidden or disabled, it takes no clicks (Qt's own rule).
//               MakeButton() makes it a button of the same look for the
//               keyboard too: Tab reaches it, Enter or Space presses it, and a
//               dotted frame shows the focus. Its accessible name is the text
//               its picture shows ("Instructions", "Next record set", ...);
//               a screen reader sees a button as a push button it can press,
//               any other picture box as a picture.
//   Line        a one-pixel line between two points.
//   Timer       Interval (ms) and Enabled, ticking as the forms expect on the
//               clock it is given (Clock.h): enabling a running timer changes
//               nothing; a changed interval counts from the change; a tick may
//               change or stop its own timer; a timer whose handler is still
//               running (say, inside a message box) is not delivered again
//               until it returns.
//
// Combo boxes, buttons and labels are Qt's own widgets; PlaceTwips and
// MakeCombo give them their design places and looks.

#include <QColor>
#include <QComboBox>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "ui/kit/Clock.h"
#include "ui/kit/Twips.h"

namespace tt::ui {

// What a named picture says, for screen readers: "Instructions" for
// "INSTRUCTIONS", "Next record set" for "ARROW2"; empty for an unknown name.
QString PictureText(const QString& name);

// Puts a widget at left/top (and, when given, width/height) in twips.
void PlaceTwips(QWidget* widget, int left, int top, int width = -1, int height = -1);

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* surface, int left = 0, int top = 0);

    // Shows the named picture and takes its size; "" clears the picture and
    // keeps the size.
    void SetPicture(const QString& name);
    const QString& PictureName() const { return picture_; }

    // Place in twips; Left()/Top() give back exactly what was set.
    void Move(int left, int top);
    int Left() const { return left_; }
    int Top() const { return top_; }

    // Visible and enabled together (the screens mostly switch both).
    void ShowEnabled(bool on);

    // A button for the keyboard as well as the mouse.
    void MakeButton();
    bool IsButton() const { return button_; }

Q_SIGNALS:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString picture_;
    QPixmap pixmap_;  // picture_ at pixmapRatio_, kept for each repaint
    QString pixmapName_;
    qreal pixmapRatio_ = 0;
    bool button_ = false;
    int left_ = 0;
    int top_ = 0;
    bool pressed_ = false;
};

class Line : public QWidget {
    Q_OBJECT
public:
    Line(QWidget* surface, int x1, int y1, int x2, int y2, QColor color);

    int X1() const { return x1_; }
    int Y1() const { return y1_; }
    int X2() const { return x2_; }
    int Y2() const { return y2_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int x1_, y1_, x2_, y2_;
    QColor color_;
};

class TimerGroup;

class Timer : public QObject {
    Q_OBJECT
public:
    Timer(QObject* owner, Clock& clock, int intervalMs, bool enabled);
    ~Timer() override;

    Clock& RunsOn() const { return clock_; }

    // While its interval is the group's, the timer ticks on the group's clock
    // rather than its own (nullptr: always its own).
    void SetGroup(TimerGroup* group);

    int Interval() const { return interval_; }
    void SetInterval(int ms);  // 0 ticks never
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    void Start() { SetEnabled(true); }
    void Stop() { SetEnabled(false); }

    // True while the Tick handler runs.
    bool InTick() const { return inTick_; }
    // Milliseconds to the next tick; -1 when stopped.
    int RemainingMs() const;

Q_SIGNALS:
    void Tick();

private:
    friend class TimerGroup;
    void Restart();
    void OnTimeout();

    Clock& clock_;
    std::unique_ptr<Clock::Alarm> alarm_;
    TimerGroup* group_ = nullptr;
    int interval_;
    bool enabled_;
    bool inTick_ = false;
};

// One clock for timers of the same short interval: each of its ticks ticks
// every member running at that interval, in the order they were put in the
// group, so several fast timers cost one wake-up (and one repaint of what
// they move) a period instead of one each. Its members run on its clock.
class TimerGroup : public QObject {
    Q_OBJECT
public:
    TimerGroup(QObject* owner, Clock& clock, int intervalMs);
    ~TimerGroup() override;

    int Interval() const { return interval_; }
    int RemainingMs() const { return alarm_->RemainingMs(); }

private:
    friend class Timer;
    bool OnClock(const Timer* timer) const { return timer->enabled_ && timer->interval_ == interval_; }
    void Add(Timer* timer);
    void Remove(Timer* timer);
    void Update();  // the clock runs while a member is on it
    void OnTimeout();

    std::unique_ptr<Clock::Alarm> alarm_;
    int interval_;
    std::vector<Timer*> members_;
};

// An editable combo box as the forms use it: the edit text is free text,
// choosing an item puts it into the edit text, Enter adds nothing to the
// list, and nothing is completed while typing.
QComboBox* MakeCombo(QWidget* surface, int left, int top, int width, int height, QColor back, QColor fore,
                     const QString& text);

// Adds an item at the end of a list box's list. The edit text stays as it was,
// and the box raises no signal on the way (a name box's headings and the
// screen's model see no passing change).
void AddItem(QComboBox* combo, const QString& item);

// Names a combo box for screen readers, and its edit line with it, which a
// screen reader reads as a control of its own.
void SetAccessibleName(QComboBox* combo, const QString& name);

// Visible and enabled together, or neither.
void ShowEnabled(QWidget* widget, bool on);

}  // namespace tt::ui

/*
 * Implements the form controls. PictureBox caches its pixmap for each picture and pixel ratio, and
 * turns a left click into Clicked(), as it does Enter, Return or Space once it is made a button;
 * its first construction installs an accessibility factory. Timer runs on its own alarm unless its
 * TimerGroup carries it: while the group's OnClock accepts a member, that member's alarm is
 * stopped and the group's one alarm, running while any member is accepted, ticks it. The combo
 * helpers build editable boxes and add items without signals.
 */
#include "ui/kit/Controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QSignalBlocker>
#include <algorithm>

#include "ui/kit/Resources.h"

namespace tt::ui {

// The size is applied only when both width and height are given (neither negative); otherwise it
// stays as it is.
void PlaceTwips(QWidget* widget, int left, int top, int width, int height) {
    widget->move(Px(left), Px(top));
    if (width >= 0 && height >= 0) widget->setFixedSize(Px(width), Px(height));
}

// ---- PictureBox

QString PictureText(const QString& name) {
    static const QHash<QString, QString> texts = {
        {QStringLiteral("instructions"), QStringLiteral("Instructions")},
        {QStringLiteral("start"), QStringLiteral("Return to start page")},
        {QStringLiteral("start1"), QStringLiteral("Return to start page")},
        {QStringLiteral("proceed"), QStringLiteral("Proceed to page 2 of 2")},
        {QStringLiteral("return"), QStringLiteral("Return to page 1 of 2")},
        {QStringLiteral("arrow1"), QStringLiteral("Previous record set")},
        {QStringLiteral("arrow2"), QStringLiteral("Next record set")},
        {QStringLiteral("restart"), QStringLiteral("Restart Tourney")},
        {QStringLiteral("success"), QStringLiteral("Tourney restarted")},
        {QStringLiteral("smiley"), QStringLiteral("Leader")},
        {QStringLiteral("trophy"), QStringLiteral("Trophy for the No.1 ranked player")},
        {QStringLiteral("pic"), QStringLiteral("Sample score sheet")},
        {QStringLiteral("ttr1"), QStringLiteral("Presentation card")},
        {QStringLiteral("ttr2"), QStringLiteral("Tolvek Tourney title card")},
    };
    const QString lower = name.trimmed().toLower();
    // Any two-character name beginning with 1 or 2 is taken as a car and named by its first
    // character alone: "2C" gives "Car 2".
    if (lower.size() == 2 && (lower[0] == QLatin1Char('1') || lower[0] == QLatin1Char('2')))
        return QStringLiteral("Car %1").arg(lower[0]);  // "1A".."2D", the race's cars
    return texts.value(lower);
}

namespace {

// How a screen reader sees a picture box: a push button that can be pressed
// once it is made a button, else a picture. Asked anew each time, so a box
// made a button after it was first seen is read as one.
class PictureBoxAccessible : public QAccessibleWidget {
public:
    explicit PictureBoxAccessible(PictureBox* box) : QAccessibleWidget(box) {}

    QAccessible::Role role() const override { return Box()->IsButton() ? QAccessible::Button : QAccessible::Graphic; }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (Box()->IsButton()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        PictureBox* box = Box();
        if (action == pressAction() && box->IsButton()) {
            // A press from a screen reader is dropped while the box is hidden or disabled, just as
            // the mouse's is.
            if (box->isVisible() && box->isEnabled()) Q_EMIT box->Clicked();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction() && Box()->IsButton()) return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    PictureBox* Box() const { return static_cast<PictureBox*>(widget()); }
};

QAccessibleInterface* PictureBoxInterface(const QString& className, QObject* object) {
    // The factory is asked about every accessible object; it answers only for an object whose
    // class is exactly PictureBox, and nullptr leaves the rest to Qt.
    if (className == QLatin1String(PictureBox::staticMetaObject.className()) && object && object->isWidgetType())
        return new PictureBoxAccessible(static_cast<PictureBox*>(object));
    return nullptr;
}

}  // namespace

PictureBox::PictureBox(QWidget* surface, int left, int top) : QWidget(surface) {
    // A function-local static installs the factory once, when the first PictureBox is built; the
    // comma expression only gives the static a value.
    static const bool readable = (QAccessible::installFactory(&PictureBoxInterface), true);
    (void)readable;
    setAttribute(Qt::WA_TranslucentBackground);
    Move(left, top);
}

void PictureBox::SetPicture(const QString& name) {
    picture_ = name;
    if (!name.isEmpty()) {
        setFixedSize(NaturalSize(name));
        setAccessibleName(PictureText(name));
    }
    update();
}

void PictureBox::MakeButton() {
    button_ = true;
    setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::Move(int left, int top) {
    left_ = left;
    top_ = top;
    move(Px(left), Px(top));
}

void PictureBox::ShowEnabled(bool on) {
    setVisible(on);
    setEnabled(on);
}

void PictureBox::paintEvent(QPaintEvent*) {
    if (picture_.isEmpty()) return;
    const qreal ratio = devicePixelRatioF();
    // The pixmap is reloaded only when the picture or the device pixel ratio has changed, for
    // instance when the window moves to a 2x screen.
    if (pixmapName_ != picture_ || pixmapRatio_ != ratio) {
        pixmap_ = Picture(picture_, ratio);
        pixmapName_ = picture_;
        pixmapRatio_ = ratio;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap_);
    if (button_ && hasFocus()) {
        // The focus: a dotted frame just inside the picture, light on dark and dark on light.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // With a one-pixel pen, drawRect covers one pixel more than the rectangle's width and
        // height, so the -2 puts the right and bottom sides one pixel in from the edge, like the
        // left and top.
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void PictureBox::keyPressEvent(QKeyEvent* event) {
    // Keys on the keypad carry KeypadModifier, so it is masked off before the test for no
    // modifiers; Ctrl+Space and the like pass on to QWidget.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool press = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                       event->key() == Qt::Key_Space;
    // Auto-repeat is ignored, so holding the key down presses only once.
    if (button_ && press && modifiers == Qt::NoModifier && !event->isAutoRepeat()) {
        Q_EMIT Clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PictureBox::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void PictureBox::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs both the left press and its release on this box: released outside the rect
    // after dragging off, it emits nothing.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) Q_EMIT Clicked();
}

// ---- Line

Line::Line(QWidget* surface, int x1, int y1, int x2, int y2, QColor color)
    : QWidget(surface), x1_(x1), y1_(y1), x2_(x2), y2_(y2), color_(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int left = Px(std::min(x1, x2));
    const int top = Px(std::min(y1, y2));
    // The widget covers the line's bounding box in pixels, both ends included, hence +1: ends at
    // 10 and 40 pixels give a width of 31, and a horizontal line is 1 high.
    setGeometry(left, top, Px(std::max(x1, x2)) - left + 1, Px(std::max(y1, y2)) - top + 1);
}

void Line::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(color_, 1));
    const QPoint origin = pos();
    painter.drawLine(QPoint(Px(x1_), Px(y1_)) - origin, QPoint(Px(x2_), Px(y2_)) - origin);
}

// ---- Timer

Timer::Timer(QObject* owner, Clock& clock, int intervalMs, bool enabled)
    : QObject(owner), clock_(clock), alarm_(clock.NewAlarm([this] { OnTimeout(); })), interval_(intervalMs),
      enabled_(enabled) {
    Restart();
}

Timer::~Timer() {
    // Leaving the group keeps its member list free of a dangling pointer and lets it stop its
    // alarm when no member is left on it.
    if (group_) group_->Remove(this);
}

void Timer::SetGroup(TimerGroup* group) {
    if (group == group_) return;
    if (group_) group_->Remove(this);
    group_ = group;
    if (group_) group_->Add(this);
    // Restarting after the move stops the timer's own alarm if it is now on the group's clock, or
    // starts it afresh if it is not.
    Restart();
}

int Timer::RemainingMs() const {
    if (group_ && group_->OnClock(this)) return group_->RemainingMs();
    return alarm_->RemainingMs();
}

void Timer::SetInterval(int ms) {
    interval_ = ms;
    Restart();
}

void Timer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Restart();
}

void Timer::Restart() {
    // The group updates first, starting its alarm if this timer is now on it or stopping it if no
    // member is. The timer's own alarm then runs only when the timer is enabled, its interval is
    // positive and the group is not carrying it: at 50 ms in a 50 ms group it stays stopped; at
    // 200 ms it starts.
    if (group_) group_->Update();
    if (enabled_ && interval_ > 0 && !(group_ && group_->OnClock(this)))
        alarm_->Start(interval_);
    else
        alarm_->Stop();
}

void Timer::OnTimeout() {
    if (inTick_) return;  // its handler is still running further up
    // The Tick handler may delete the timer; the QPointer tells whether this is still alive before
    // inTick_ is cleared.
    QPointer<Timer> self(this);
    inTick_ = true;
    Q_EMIT Tick();
    if (self) inTick_ = false;
}

// ---- TimerGroup

TimerGroup::TimerGroup(QObject* owner, Clock& clock, int intervalMs)
    : QObject(owner), alarm_(clock.NewAlarm([this] { OnTimeout(); })), interval_(intervalMs) {}

TimerGroup::~TimerGroup() {
    // A copy, because each SetGroup(nullptr) calls Remove, which erases from members_ while the
    // loop runs.
    const std::vector<Timer*> members = members_;
    for (Timer* timer : members) timer->SetGroup(nullptr);  // back on their own clocks
}

void TimerGroup::Add(Timer* timer) { members_.push_back(timer); }

void TimerGroup::Remove(Timer* timer) {
    std::erase(members_, timer);
    Update();
}

void TimerGroup::Update() {
    const bool wanted = std::any_of(members_.begin(), members_.end(), [this](const Timer* t) { return OnClock(t); });
    // The alarm is started only when it is not already running, so a timer that joins a running
    // group ticks at the group's next ring and leaves the others' period alone.
    if (wanted && !alarm_->Active())
        alarm_->Start(interval_);
    else if (!wanted)
        alarm_->Stop();
}

void TimerGroup::OnTimeout() {
    // A tick may stop, restart or delete the members after it.
    std::vector<QPointer<Timer>> members(members_.begin(), members_.end());
    for (const QPointer<Timer>& timer : members)
        if (timer && timer->group_ == this && OnClock(timer)) timer->OnTimeout();
}

// ---- combo boxes

QComboBox* MakeCombo(QWidget* surface, int left, int top, int width, int height, QColor back, QColor fore,
                     const QString& text) {
    auto* combo = new QComboBox(surface);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    combo->setMaxVisibleItems(12);
    QPalette palette = combo->palette();
    for (auto role : {QPalette::Base, QPalette::Button, QPalette::Window}) palette.setColor(role, back);
    for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) palette.setColor(role, fore);
    combo->setPalette(palette);
    combo->lineEdit()->setPalette(palette);
    PlaceTwips(combo, left, top, width, height);
    combo->setEditText(text);
    return combo;
}

void AddItem(QComboBox* combo, const QString& item) {
    const QSignalBlocker quiet(combo);
    const QString text = combo->currentText();
    combo->addItem(item);
    // Adding to an empty list makes the new item current and replaces the edit text; clearing the
    // index and putting the saved text back undoes that.
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

void SetAccessibleName(QComboBox* combo, const QString& name) {
    combo->setAccessibleName(name);
    if (QLineEdit* edit = combo->lineEdit()) edit->setAccessibleName(name);
}

void ShowEnabled(QWidget* widget, bool on) {
    widget->setVisible(on);
    widget->setEnabled(on);
}

}  // namespace tt::ui

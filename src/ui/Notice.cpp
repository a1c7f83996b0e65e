/*
 * Shows short messages in a tooltip-coloured label that stays for kNoticeMs and then fades out
 * over kFadeMs before hiding. ShowNotice keeps one floating notice per window: it reuses an
 * existing direct child named "Notice", whichever kind it is, and otherwise makes one. The
 * floating kind watches its window's resizes through an event filter and re-places itself across
 * the window's foot each time. NoticeLine instead makes a notice that sits in the caller's layout
 * and keeps its room while hidden.
 */
#include "ui/Notice.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>

namespace tt::ui {

namespace {

constexpr int kMargin = 8;
constexpr int kFadeMs = 600;

// A notice over the foot of its window, kept there whatever size the window
// takes; or, `inLayout`, a line of the window's layout.
class Notice : public QLabel {
public:
    Notice(QWidget* window, bool inLayout) : QLabel(window), inLayout_(inLayout) {
        setObjectName(QStringLiteral("Notice"));
        setWordWrap(true);
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setFocusPolicy(Qt::NoFocus);
        // Clicks pass through to whatever lies under the notice, so it never blocks the window it
        // covers.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
        p.setColor(QPalette::WindowText, p.color(QPalette::ToolTipText));
        setPalette(p);
        setFrameShape(QFrame::Box);
        setMargin(6);
        effect_ = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect_);
        fade_ = new QPropertyAnimation(effect_, "opacity", this);
        fade_->setDuration(kFadeMs);
        fade_->setStartValue(1.0);
        fade_->setEndValue(0.0);
        // The single-shot stay_ timer starts the fade, and the fade's end hides the label, so a
        // notice goes away without any further call.
        connect(fade_, &QPropertyAnimation::finished, this, &QWidget::hide);
        stay_.setSingleShot(true);
        connect(&stay_, &QTimer::timeout, fade_, [this] { fade_->start(); });
        if (inLayout_) {
            // Its room kept when it fades, so that nothing below it moves.
            QSizePolicy keep = sizePolicy();
            keep.setRetainSizeWhenHidden(true);
            setSizePolicy(keep);
            // Reserves room for two wrapped lines plus the margin and frame on both sides, so a
            // two-line message fits without the layout growing.
            setMinimumHeight(2 * fontMetrics().lineSpacing() + 2 * margin() + 2 * frameWidth());
        } else {
            window->installEventFilter(this);
        }
    }

    void Say(const QString& text) {
        // Stopping the fade and resetting the opacity lets a message that arrives mid-fade show at
        // full strength; restarting stay_ gives it the whole stay again.
        fade_->stop();
        effect_->setOpacity(1.0);
        setText(text);
        setAccessibleName(text);
        if (!inLayout_) Place();
        show();
        raise();
        stay_.start(kNoticeMs);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) Place();
        return QLabel::eventFilter(watched, event);
    }

private:
    void Place() {
        const QWidget* w = parentWidget();
        // At least 100 pixels wide, even in a very narrow window. heightForWidth works because
        // word wrap is on, and its height is used to sit the label kMargin above the window's
        // bottom edge.
        const int width = std::max(100, w->width() - 2 * kMargin);
        const int height = heightForWidth(width);
        setGeometry(kMargin, w->height() - height - kMargin, width, height);
    }

    bool inLayout_ = false;
    QGraphicsOpacityEffect* effect_ = nullptr;
    QPropertyAnimation* fade_ = nullptr;
    QTimer stay_;
};

}  // namespace

QLabel* ShowNotice(QWidget* window, const QString& text) {
    auto* notice = window->findChild<Notice*>(QStringLiteral("Notice"), Qt::FindDirectChildrenOnly);
    if (!notice) notice = new Notice(window, false);
    notice->Say(text);
    return notice;
}

QLabel* NoticeLine(QWidget* window) { return new Notice(window, true); }

}  // namespace tt::ui

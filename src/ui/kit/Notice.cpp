#include "ui/kit/Notice.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>
#include <algorithm>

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
        connect(fade_, &QPropertyAnimation::finished, this, &QWidget::hide);
        stay_.setSingleShot(true);
        connect(&stay_, &QTimer::timeout, fade_, [this] { fade_->start(); });
        if (inLayout_) {
            // Its room kept when it fades, so that nothing below it moves.
            QSizePolicy keep = sizePolicy();
            keep.setRetainSizeWhenHidden(true);
            setSizePolicy(keep);
            setMinimumHeight(2 * fontMetrics().lineSpacing() + 2 * margin() + 2 * frameWidth());
        } else {
            window->installEventFilter(this);
        }
    }

    void Say(const QString& text) {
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
    // As wide as its longest line needs, centred at the foot of the window,
    // and above the controls there (a window's buttons sit at its foot), so
    // that it hides none of them; over a list or a picture, which stay
    // readable around it.
    void Place() {
        const QWidget* w = parentWidget();
        const int room = std::max(100, w->width() - 2 * kMargin);
        int longest = 0;
        for (const QString& line : text().split(QLatin1Char('\n')))
            longest = std::max(longest, fontMetrics().horizontalAdvance(line));
        const int pad = 2 * (margin() + frameWidth() + fontMetrics().averageCharWidth() * 2);
        const int width = std::min(room, longest + pad);
        const int height = heightForWidth(width);
        const int left = (w->width() - width) / 2;
        int bottom = w->height() - kMargin;
        for (bool moved = true; moved && bottom - height > 0;) {
            moved = false;
            const QRect band(left, bottom - height, width, height);
            for (const QWidget* c : w->findChildren<QWidget*>()) {
                if (c == this || !c->isVisible() || !(c->focusPolicy() & Qt::TabFocus) ||
                    qobject_cast<const QAbstractScrollArea*>(c) || c->window() != w)
                    continue;
                const QRect at(c->mapTo(w, QPoint(0, 0)), c->size());
                if (at.intersects(band)) {
                    bottom = at.top() - kMargin;
                    moved = true;
                    break;
                }
            }
        }
        setGeometry(left, std::max(0, bottom - height), width, height);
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

#include "ui/kit/Notice.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QMenuBar>
#include <QPropertyAnimation>
#include <algorithm>
#include <memory>
#include <optional>

#include "ui/kit/Clock.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Form.h"
#include "ui/kit/Twips.h"

namespace tt::ui {

namespace {

constexpr int kMargin = 8;
constexpr int kFadeMs = 600;

Clock* givenClock = nullptr;  // SetNoticeClock's

Clock& NoticeClock() {
    static QtClock qt;
    return givenClock ? *givenClock : qt;
}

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
        stay_ = NoticeClock().NewAlarm([this] {
            stay_->Stop();
            fade_->start();
        });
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

    void Say(const QString& text, std::function<void()> clicked = {}) {
        clicked_ = std::move(clicked);
        // Only a notice that does something on a click takes the mouse.
        setAttribute(Qt::WA_TransparentForMouseEvents, !clicked_);
        if (clicked_)
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
        fade_->stop();
        effect_->setOpacity(1.0);
        setText(text);
        setAccessibleName(text);
        if (!inLayout_) Place();
        show();
        raise();
        stay_->Start(kNoticeMs);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        if (!clicked_) return;
        auto clicked = std::move(clicked_);
        clicked_ = nullptr;
        stay_->Stop();
        hide();
        clicked();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) Place();
        return QLabel::eventFilter(watched, event);
    }

private:
    // As wide as its longest line needs, centred at the foot of the window,
    // and above the controls there (a window's buttons sit at its foot), so
    // that it hides none of them; over a list or a picture, which stay
    // readable around it. On a page of printed text it hides none of the
    // text either where the page has a clear place: higher up, to one side,
    // or in more, shorter lines.
    void Place() {
        const QWidget* w = parentWidget();
        const int room = std::max(100, w->width() - 2 * kMargin);
        int longest = 0;
        for (const QString& line : text().split(QLatin1Char('\n')))
            longest = std::max(longest, fontMetrics().horizontalAdvance(line));
        const int pad = 2 * (margin() + frameWidth() + fontMetrics().averageCharWidth() * 2);
        const int widest = std::min(room, longest + pad);
        const QList<QRect> controls = Controls();
        const QList<QRect> printed = PrintedText();
        if (!printed.isEmpty()) {
            for (const int width : {widest, std::min(widest, room * 3 / 4), std::min(widest, room / 2)}) {
                std::optional<QRect> best;
                for (const int left : {(w->width() - width) / 2, w->width() - kMargin - width, kMargin}) {
                    const auto place = LowestClear(QSize(width, heightForWidth(width)), left, controls + printed);
                    if (place && (!best || place->bottom() > best->bottom())) best = place;
                }
                if (best) {
                    setGeometry(*best);
                    return;
                }
            }
        }
        const QSize size(widest, heightForWidth(widest));
        const int left = (w->width() - widest) / 2;
        setGeometry(LowestClear(size, left, controls).value_or(QRect(QPoint(left, 0), size)));
    }

    // The lowest place of `size` at `left` in the window that meets none of `clear`.
    std::optional<QRect> LowestClear(QSize size, int left, const QList<QRect>& clear) const {
        for (int bottom = parentWidget()->height() - kMargin; bottom - size.height() >= 0;) {
            const QRect band(QPoint(left, bottom - size.height()), size);
            const auto hit = std::find_if(clear.begin(), clear.end(), [&](const QRect& r) { return r.intersects(band); });
            if (hit == clear.end()) return band;
            bottom = hit->top() - kMargin;
        }
        return std::nullopt;
    }

    // Where the window's controls are (what the keyboard reaches, and its menu bar).
    QList<QRect> Controls() const {
        const QWidget* w = parentWidget();
        QList<QRect> at;
        for (const QWidget* c : w->findChildren<QWidget*>()) {
            const bool control = (c->focusPolicy() & Qt::TabFocus) || qobject_cast<const QMenuBar*>(c);
            if (c == this || !c->isVisible() || !control || qobject_cast<const QAbstractScrollArea*>(c) || c->window() != w) continue;
            at.append(QRect(c->mapTo(w, QPoint(0, 0)), c->size()));
        }
        return at;
    }

    // Where the text printed on the window is, when it is a form.
    QList<QRect> PrintedText() const {
        QList<QRect> at;
        const auto* form = qobject_cast<const Form*>(parentWidget());
        if (!form || !form->Surface()) return at;
        const QPoint origin = form->Surface()->mapTo(form, QPoint(0, 0));
        for (const PrintedRun& run : form->Printed())
            if (!run.text.trimmed().isEmpty())
                at.append(QRect(origin + QPoint(Px(run.x), Px(run.y)), QSize(TextWidth(run.font, run.text), LineHeight(run.font))));
        return at;
    }

    bool inLayout_ = false;
    std::function<void()> clicked_;
    QGraphicsOpacityEffect* effect_ = nullptr;
    QPropertyAnimation* fade_ = nullptr;
    std::unique_ptr<Clock::Alarm> stay_;
};

}  // namespace

QLabel* ShowNotice(QWidget* window, const QString& text) { return ShowNotice(window, text, nullptr); }

QLabel* ShowNotice(QWidget* window, const QString& text, std::function<void()> clicked) {
    auto* notice = window->findChild<Notice*>(QStringLiteral("Notice"), Qt::FindDirectChildrenOnly);
    if (!notice) notice = new Notice(window, false);
    notice->Say(text, std::move(clicked));
    return notice;
}

QLabel* NoticeLine(QWidget* window) { return new Notice(window, true); }

void SetNoticeClock(Clock* clock) { givenClock = clock; }

}  // namespace tt::ui

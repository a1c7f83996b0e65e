#include "ui/rivalry/RivalryPeriod.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <utility>

#include "ui/kit/ScreenFit.h"

namespace tt::ui {

namespace {

// The period chosen, kept for the rest of the run: the module, and so this,
// stays loaded once it has been opened.
struct KeptPeriod {
    int choice = 0;  // as the period list orders them
    int rounds = 100;
    QDate from, to;  // none yet: 1 January to today
};
KeptPeriod& Kept() {
    static KeptPeriod kept;
    return kept;
}

enum Choice { kAll, kThisYear, kLast12Months, kLastRounds, kDates };

rivalry::Date ToDate(const QDate& d) {
    return std::chrono::year(d.year()) / std::chrono::month(static_cast<unsigned>(d.month())) /
           std::chrono::day(static_cast<unsigned>(d.day()));
}

QDateEdit* NewDateEdit(QWidget* parent, const QString& name) {
    auto* edit = new QDateEdit(parent);
    edit->setAccessibleName(name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

QLabel* Label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// A label and its box, kept together on one line.
QWidget* Pair(QWidget* label, QWidget* box, QWidget* parent) {
    auto* pair = new QWidget(parent);
    auto* line = new QHBoxLayout(pair);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(label);
    line->addWidget(box);
    return pair;
}

}  // namespace

rivalry::Date Today() { return ToDate(QDate::currentDate()); }

PeriodControls::PeriodControls(QWidget* parent) : QWidget(parent) {
    period = new QComboBox(this);
    period->setAccessibleName(QStringLiteral("Period"));
    period->addItems({QStringLiteral("All Rounds"), QStringLiteral("This year"), QStringLiteral("The last 12 months"),
                      QStringLiteral("The last N Rounds"), QStringLiteral("From one date to another")});
    lastRounds = new QSpinBox(this);
    lastRounds->setAccessibleName(QStringLiteral("How many of the last Rounds"));
    lastRounds->setRange(1, 1000000);
    fromDate = NewDateEdit(this, QStringLiteral("First day"));
    toDate = NewDateEdit(this, QStringLiteral("Last day"));
    auto* periodLabel = Label(QStringLiteral("Per&iod:"), period, this);
    auto* lastRoundsLabel = Label(QStringLiteral("Ro&unds:"), lastRounds, this);
    auto* fromLabel = Label(QStringLiteral("&From:"), fromDate, this);
    auto* toLabel = Label(QStringLiteral("T&o:"), toDate, this);

    const KeptPeriod& kept = Kept();
    period->setCurrentIndex(kept.choice);
    lastRounds->setValue(kept.rounds);
    fromDate->setDate(kept.from.isValid() ? kept.from : QDate(QDate::currentDate().year(), 1, 1));
    toDate->setDate(kept.to.isValid() ? kept.to : QDate::currentDate());

    // Each box beside its label; the pairs go on in a second line where the
    // window is too narrow for them, rather than widening it past the screen.
    auto* row = new WrappingRow(this);
    for (auto [label, box] : {std::pair{periodLabel, static_cast<QWidget*>(period)}, {lastRoundsLabel, lastRounds},
                              {fromLabel, fromDate}, {toLabel, toDate}})
        row->addWidget(Pair(label, box, this));
    ShowChosenControls();

    connect(period, &QComboBox::currentIndexChanged, this, [this] {
        ShowChosenControls();
        Q_EMIT Changed();
    });
    connect(lastRounds, &QSpinBox::valueChanged, this, &PeriodControls::Changed);
    for (QDateEdit* d : {fromDate, toDate}) connect(d, &QDateEdit::dateChanged, this, &PeriodControls::Changed);
    // What is chosen is kept as soon as it is chosen, whether or not it is used.
    connect(this, &PeriodControls::Changed, this, [this] { (void)Chosen(); });
    // Once the window has shown the new period, it takes the room the
    // controls and what it shows now ask for, where the screen has it.
    connect(this, &PeriodControls::Changed, this, [this] {
        if (window()->isVisible()) GrowToFit(*window());
    }, Qt::QueuedConnection);
}

void PeriodControls::ShowChosenControls() {
    lastRounds->parentWidget()->setVisible(period->currentIndex() == kLastRounds);
    for (QWidget* w : {fromDate, toDate}) w->parentWidget()->setVisible(period->currentIndex() == kDates);
}

std::optional<rivalry::Period> PeriodControls::Chosen() {
    std::optional<rivalry::Period> p;
    switch (period->currentIndex()) {
        case kThisYear: p = rivalry::Period{rivalry::PeriodKind::ThisYear, 0, {}, {}}; break;
        case kLast12Months: p = rivalry::Period{rivalry::PeriodKind::Last12Months, 0, {}, {}}; break;
        case kLastRounds: p = rivalry::LastRoundsPeriod(lastRounds->value()); break;
        case kDates: p = rivalry::DatesPeriod(ToDate(fromDate->date()), ToDate(toDate->date())); break;
        default: p = rivalry::Period{}; break;
    }
    if (p) Kept() = {period->currentIndex(), lastRounds->value(), fromDate->date(), toDate->date()};
    return p;
}

QString PeriodControls::Refusal() const {
    return QStringLiteral("The first day, %1, is after the last, %2")
        .arg(fromDate->date().toString(Qt::ISODate), toDate->date().toString(Qt::ISODate));
}

}  // namespace tt::ui

#pragma once
// The period controls of the Rivalry screen and of the season report: a list
// (all Rounds, this year, the last 12 months, the last N Rounds, from one date
// to another), with the number of Rounds or the two dates beside it when
// those are chosen, or below it where the window has no room for them beside. What was chosen last is where both start, for the rest of the run.

#include <QWidget>
#include <optional>

#include "rivalry/Period.h"

class QComboBox;
class QDateEdit;
class QSpinBox;

namespace tt::ui {

class PeriodControls : public QWidget {
    Q_OBJECT
public:
    explicit PeriodControls(QWidget* parent);

    // The period the controls give; nothing for dates whose first is after
    // their last. What they give is kept for the run (as soon as it is chosen).
    std::optional<rivalry::Period> Chosen();
    // Why Chosen gives nothing: "The first day, 2026-01-05, is after the last, 2026-01-03".
    QString Refusal() const;

    QComboBox* period = nullptr;
    QSpinBox* lastRounds = nullptr;
    QDateEdit* fromDate = nullptr;
    QDateEdit* toDate = nullptr;

Q_SIGNALS:
    void Changed();

private:
    // The number of Rounds, or the two dates, where they are chosen.
    void ShowChosenControls();
};

// Today as the period takes it.
rivalry::Date Today();

}  // namespace tt::ui

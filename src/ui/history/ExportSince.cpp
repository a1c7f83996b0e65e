/*
 * Builds the Export dialog's three choices and reads back which one was taken. Everything starts
 * checked, the since-last choice is enabled only when lastExport is non-empty, and the date is
 * editable only while its own choice is checked. The caller runs exec() and, once it is accepted,
 * calls Since(), which turns the choice into the string that export counts from.
 */
#include "ui/history/ExportSince.h"

#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "history/ExportModel.h"
#include "ui/kit/Confirm.h"
#include "ui/kit/ScreenFit.h"

namespace tt::ui {

ExportSinceDialog::ExportSinceDialog(QWidget* parent, const QString& fileName, const std::string& lastExport)
    : QDialog(parent), lastExport_(lastExport) {
    setObjectName(QStringLiteral("ExportSince"));
    setWindowTitle(QStringLiteral("Export Results"));

    auto* question = new QLabel(QStringLiteral("What is to be written to %1?").arg(fileName), this);
    // Plain text, so a file name containing markup characters is shown exactly as typed.
    question->setTextFormat(Qt::PlainText);
    question->setWordWrap(true);
    everything = new QRadioButton(QStringLiteral("&Everything"), this);
    everything->setObjectName(QStringLiteral("ExportEverything"));
    everything->setChecked(true);
    sinceLast = new QRadioButton(
        QStringLiteral("Only what changed since the &last export to this file\n(%1)")
            .arg(lastExport.empty() ? QStringLiteral("none yet") : QString::fromStdString(lastExport)),
        this);
    sinceLast->setObjectName(QStringLiteral("ExportSinceLast"));
    // With no earlier export to this name there is nothing to count from, so this choice cannot be
    // taken.
    sinceLast->setEnabled(!lastExport.empty());
    sinceDate = new QRadioButton(QStringLiteral("Only what changed &since:"), this);
    sinceDate->setObjectName(QStringLiteral("ExportSinceDate"));
    date = new QDateEdit(QDate::currentDate(), this);
    date->setObjectName(QStringLiteral("ExportDate"));
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);
    date->setAccessibleName(QStringLiteral("Changes made on or after this date"));
    date->setEnabled(false);
    // toggled fires on both check and uncheck, so picking another choice disables the date again.
    connect(sinceDate, &QRadioButton::toggled, date, &QDateEdit::setEnabled);

    const VerbButtons buttons = AddVerbButtons(this, QStringLiteral("E&xport"), QStringLiteral("Export"));
    exportButton = buttons.verb;
    cancel = buttons.cancel;
    connect(exportButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(sinceDate);
    dateRow->addWidget(date);
    dateRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(everything);
    layout->addWidget(sinceLast);
    layout->addLayout(dateRow);
    layout->addStretch(1);
    layout->addWidget(buttons.box);
    // Width is 60 widths of 'x' in the dialog's font, height its own size hint; FitToScreen then
    // bounds both to the screen.
    FitToScreen(*this, {fontMetrics().horizontalAdvance(QLatin1Char('x')) * 60, sizeHint().height()});
    everything->setFocus();
}

std::string ExportSinceDialog::Since() const {
    if (sinceLast->isChecked()) return lastExport_;
    if (sinceDate->isChecked()) {
        const QDate day = date->date();
        // The chosen day goes to SinceDay as year, month and day.
        return history::SinceDay(day.year(), day.month(), day.day());
    }
    // Everything checked gives the empty string, meaning nothing is left out.
    return {};
}

}  // namespace tt::ui

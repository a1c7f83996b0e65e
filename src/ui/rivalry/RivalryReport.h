#pragma once
// File > "Report...": the season report of a Player Set for a period, one PDF
// of many pages: a cover with the names, the period, the headline figures as
// large numbers (rivalry/Report.h), each player's form and the share of
// Rounds won, then each Rivalry tab's charts and tables on a page of its own, each page numbered and dated with when the report was made. The
// text is real text, as a PDF reader finds and copies it.

#include <QDialog>
#include <QString>
#include <vector>

#include "rivalry/Rivalry.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace tt::ui {

class PeriodControls;
class RivalryScreen;

// Writes the report of the Player Set and period `screen` shows to `path`.
// `made`: when, as the pages say it. False when the file could not be written.
bool WriteReport(const QString& path, const RivalryScreen& screen, const QString& made);

// The cover's lines beside its large figures (rivalry::CoverFigures): the
// names, the difficulty and the period; then who leads, the biggest win and
// the longest streak.
QStringList CoverLines(const RivalryScreen& screen);

// Asks which Player Set and period, then where to save the report.
class ReportDialog : public QDialog {
    Q_OBJECT
public:
    ReportDialog(QWidget* parent, std::vector<rivalry::SetRounds> playerSets);

    // Where Save Report offers to write: the documents folder, as "<Player Set> - Report.pdf".
    QString DefaultPath() const;
    // Writes the report of the Player Set and period chosen to `path`. False
    // when it could not be written, or the period is refused or holds no Round
    // of the Player Set; the notice says why, or where it went.
    bool SaveTo(const QString& path);

    QComboBox* sets = nullptr;
    PeriodControls* period = nullptr;
    QPushButton* save = nullptr;
    QLabel* notice = nullptr;

private:
    // Whether the period chosen is one and holds a Round of the Player Set; else the notice says why not.
    bool Reportable();
    std::vector<rivalry::SetRounds> sets_;
};

}  // namespace tt::ui

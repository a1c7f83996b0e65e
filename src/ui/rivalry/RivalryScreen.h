#pragma once
// File > "Rivalry...": a Player Set's rivalry drawn from its history (the
// totals over time, each Tourney, tracks, cups, records), head to head across
// difficulties and the people's ratings across pairs. Keyboard first: Tab
// moves between the Player Set list, the tabs and what a tab holds, Ctrl+Tab
// turns the tabs, Escape closes. The tab on show can be saved as PNG or PDF.
// Every tab shows the period chosen above them (rivalry/Period.h), which is
// kept for the rest of the run.
//
// The screen, with Qt Charts and the OpenGL libraries beneath it, is a module
// of its own that the program loads the first time the screen is opened
// (RivalryMenu.h): loading them at start-up held up the splash.

#include <QDialog>
#include <QList>
#include <optional>
#include <vector>

#include "rivalry/Period.h"
#include "rivalry/Rivalry.h"
#include "ui/rivalry/RivalryPeriod.h"
#include "ui/rivalry/RivalryPicture.h"
#include "ui/rivalry/RivalryTabs.h"

class QCheckBox;
class QStackedWidget;
class QChartView;
class QComboBox;
class QDateEdit;
class QSpinBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace tt::ui {

class RivalryScreen : public QDialog {
    Q_OBJECT
public:
    RivalryScreen(QWidget* parent, std::vector<rivalry::SetRounds> playerSets);

    void ShowPlayerSet(const QString& key);
    // The period every tab shows, and its name as the header gives it.
    const rivalry::Period& ShownPeriod() const { return period_; }
    QString PeriodText() const;
    // Saves the tab on show: a picture for ".png", a page for ".pdf", under a
    // header of the names, the difficulty and the period. False when it could
    // not be written; else the notice says where it went.
    bool SaveCurrent(const QString& path);
    // Where Save offers to write the tab on show: the pictures folder for
    // "png", the documents folder for "pdf", as "<Player Set> - <tab>.<suffix>".
    QString DefaultSavePath(const QString& suffix) const;
    QList<RivalryChart*> Charts() const;
    // A tab as a saved picture or a report's page shows it: the header lines
    // (who, the difficulty and the tab; the period) and its charts and tables.
    QStringList TabHeader(int tab) const;
    QList<PicturePart> TabParts(int tab) const;
    // The figures of the Player Set on show, in the period.
    const rivalry::SetRivalry& Shown() const;
    const rivalry::SetRounds* ShownSet() const;

    QComboBox* sets = nullptr;
    // The period: all Rounds, this year, the last 12 months, the last N Rounds
    // (N in lastRounds) or the dates fromDate..toDate.
    PeriodControls* periodControls = nullptr;
    QComboBox* period = nullptr;
    QSpinBox* lastRounds = nullptr;
    QDateEdit* fromDate = nullptr;
    QDateEdit* toDate = nullptr;
    QLabel* periodShown = nullptr;  // which period the tabs show, and its Rounds
    QTabWidget* tabs = nullptr;
    QLabel* status = nullptr;
    QLabel* form = nullptr;  // each player's last ten results and current run
    QStackedWidget* pages = nullptr;  // the tabs, or the sentence that there is nothing to draw
    QLabel* empty = nullptr;
    RivalryChart* roundsChart = nullptr;
    RivalryChart* sharesChart = nullptr;
    RivalryChart* tourneysChart = nullptr;
    RivalryChart* tracksChart = nullptr;
    RivalryChart* cupsChart = nullptr;
    RivalryChart* ratingsChart = nullptr;
    // The figures of the charts that have no table beside them, shown in
    // their place by `showTables` (and printed under them on a saved page).
    QTableWidget* roundsTable = nullptr;
    QTableWidget* tourneysTable = nullptr;
    QTableWidget* cupsTable = nullptr;
    QPushButton* showTables = nullptr;
    QTableWidget* tracksTable = nullptr;
    QTableWidget* recordsTable = nullptr;
    QTableWidget* headToHeadTable = nullptr;
    QTableWidget* ratingsTable = nullptr;
    QPushButton* savePng = nullptr;
    QPushButton* savePdf = nullptr;
    QCheckBox* rawLines = nullptr;
    QLabel* notice = nullptr;  // where the last picture was saved
    // The Round under the marker on the Rounds charts (RivalryChart.h): its
    // number, date and totals.
    QLabel* roundValue = nullptr;
    const PersonColours& Colours() const { return colours_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The tabs for the Player Set on show, each from its builder (RivalryTabs.h).
    void Fill();
    // Takes the period the controls give; a range whose first day is after
    // its last is refused, with a word why, and the period stays as it was.
    void TakePeriod();
    void Save(const QString& suffix);
    QString TabTitle() const;

    std::vector<rivalry::SetRounds> sets_;
    rivalry::Date today_;
    rivalry::Period period_;
    rivalry::ChosenRounds chosen_;  // each set's Rounds in the period
    // Each set's figures in the period, worked out when first asked for.
    std::vector<std::optional<rivalry::SetRivalry>> analysed_;
    const rivalry::SetRivalry& Analysed(std::size_t set);
    PersonColours colours_;
    const rivalry::SetRivalry* shown_ = nullptr;  // the figures of the Player Set on show, in analysed_
    QString p1_, p2_;
    QList<QStackedWidget*> chartOrTable_;  // each chart page and its table
};

}  // namespace tt::ui

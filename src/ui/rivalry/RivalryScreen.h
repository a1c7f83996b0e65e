#pragma once
// File > "Rivalry...": a Player Set's rivalry drawn from its history (the
// totals over time, each Tourney, tracks, cups, records), head to head across
// difficulties and the people's ratings across pairs. Keyboard first: Tab
// moves between the Player Set list, the tabs and what a tab holds, Ctrl+Tab
// turns the tabs, Escape closes. The tab on show can be saved as PNG or PDF.
// Every tab shows the period chosen above them (rivalry/Period.h), which is
// kept for the rest of the run.
//
// The figures (rivalry/FigureStore.h) are worked out once for each Player
// Set and period and kept. Opened from the menu the screen works them out on
// a thread of its own: the window shows at once, saying "Working out the
// figures...", and is filled when they are ready; a later choice of Player Set
// or period supersedes what was asked before, and closing the window while
// they are worked out waits only for the part under way.
//
// The screen, with Qt Charts and the OpenGL libraries beneath it, is a module
// of its own that the program loads the first time the screen is opened
// (RivalryMenu.h): loading them at start-up held up the splash.

#include <QDialog>
#include <QList>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "rivalry/FigureStore.h"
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
class QTimer;
class QTableWidget;

namespace tt::ui {

class RivalryScreen : public QDialog {
    Q_OBJECT
public:
    // Where the figures are worked out: Here, before the call that asks for
    // them (the constructor, a choice of period or Player Set) returns; Apart,
    // on the screen's own thread while the window answers.
    enum class Working { Here, Apart };
    RivalryScreen(QWidget* parent, std::vector<rivalry::SetRounds> playerSets, Working where = Working::Here);
    ~RivalryScreen() override;

    // True while the figures asked for last are being worked out apart.
    bool WorkingOut() const { return asked_ != shownAsk_; }

    // Tests only: the thread that works the figures out apart calls `step` as
    // it begins (before any work, with the flag that tells it to stop, which
    // closing the screen sets and notifies) and once it has posted what it
    // found to the window's thread. An empty function puts the plain worker back.
    enum class WorkerStep { Begins, Answered };
    using WorkerStepFunction = std::function<void(WorkerStep step, const std::atomic<bool>& stop)>;
    static void SetWorkerStepForTesting(WorkerStepFunction step);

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
    QLabel* working = nullptr;  // "Working out the figures..." in place of the tabs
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

Q_SIGNALS:
    // The screen shows what was asked for last: the figures, or that there
    // are none for the Player Set and period.
    void Filled();
    // Tab `tab` has been drawn with the figures (the tab on show first).
    void TabDrawn(int tab);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The constructor's steps: the Player Set and the period above the tabs,
    // the tabs' charts and tables, the buttons and the sentences in the tabs'
    // place, their layout, and what each does.
    void MakeChoices();
    void MakeTabs();
    void MakeButtons();
    void LayOut();
    void Connect();
    // The tabs for the Player Set on show, each from its builder
    // (RivalryTabs.h), from the figures on show; while they are worked out,
    // the sentence that says so.
    void Fill();
    // What draws each tab from the figures `r` of `set`, the players `p1` and `p2`.
    void PlanTabs(const rivalry::SetRounds& set, const rivalry::SetRivalry& r, const QString& p1, const QString& p2);
    // Asks for the figures of the Player Set chosen in the period: from the
    // store, else worked out here or apart.
    void Ask();
    void WorkOutApart(rivalry::Figures wanted, int ask);
    void Found(rivalry::Figures found, int ask);
    // Draws a tab whose drawing is still to come, and says so.
    void DrawTab(int tab);
    // Draws the first tab still to come; false (and Filled) when none is left.
    bool DrawNextTab();
    // Takes the period the controls give; a range whose first day is after
    // its last is refused, with a word why, and the period stays as it was.
    void TakePeriod();
    void Save(const QString& suffix);
    QString TabTitle() const;

    std::vector<rivalry::SetRounds> sets_;
    rivalry::Date today_;
    rivalry::Period period_;
    rivalry::ChosenRounds chosen_;  // each set's Rounds in the period
    PersonColours colours_;
    Working where_;
    rivalry::FigureStore store_;
    rivalry::Figures shown_;  // complete, or nothing on show
    const void* ratingsDrawn_ = nullptr;  // the ratings the Ratings tab shows
    std::vector<std::function<void()>> drawTab_;  // by tab, what draws it; empty: drawn
    QTimer* tabsLeft_ = nullptr;  // draws the next tab still to come
    int asked_ = 0;           // the number of the last ask
    int shownAsk_ = 0;        // the ask whose figures are on show
    bool running_ = false;    // an ask is being worked out apart
    bool askAgain_ = false;   // and another waits for it to end
    std::atomic<bool> stop_{false};
    QThreadPool worker_;      // last: waited for before the rest goes
    QString p1_, p2_;
    QList<QStackedWidget*> chartOrTable_;  // each chart page and its table
    QLabel* setLabel_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace tt::ui

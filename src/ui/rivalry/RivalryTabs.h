#pragma once
// The Rivalry screen's tabs, one builder each (RivalryScreen.h composes them):
// a builder draws its tab's chart and fills its table from the figures of the
// Player Set on show, replacing what the tab showed before. Only the Ratings
// tab is drawn for every Player Set at once.

#include <QColor>
#include <QString>
#include <map>
#include <vector>

#include "rivalry/ChartFigures.h"
#include "rivalry/Form.h"
#include "rivalry/Rivalry.h"
#include "ui/rivalry/RivalryChart.h"

class QStackedWidget;
class QTableWidget;

namespace tt::ui {

// Each person's colour on every tab, chart, table and saved picture: their
// slot (rivalry::PersonSlots) among everyone the screen was given.
class PersonColours {
public:
    explicit PersonColours(const std::vector<std::string>& people = {});
    QColor Of(const QString& name) const;
    // The colour of nobody: drawn Rounds, level Tourneys.
    static QColor Nobody();

private:
    std::map<std::string, int> slots_;
};

// The notes above the tabs: Rounds won and drawn, and a history's baseline.
QString RivalryNotes(const rivalry::SetRounds& set, const rivalry::SetRivalry& r);

// A Round's values as hovering or the keyboard shows them: "Round 12,
// 2026-05-01 20:00:00: Bob 130, Ann 100".
QString RoundValue(const rivalry::RoundPoint& p, const QString& p1, const QString& p2);

// The run a player is on: "won the last Round", "lost the last 3 Rounds".
QString RunText(const rivalry::Form& form);

// Form: each player's last ten results as a strip of W, D, L (a win in their
// colour) and the run they are on, as rich text for the header.
QString FormStrip(const rivalry::SetRivalry& r, const QString& p1, const QString& p2, const PersonColours& colours);

// Rounds: each Round's two totals on one chart (a long series as its moving
// average over faint points, a very long one as the mean and spread of each
// block of Rounds, unless `rawLines`), the running share of Rounds won on the
// other. The two charts' markers walk the same items, read alike.
void DrawRoundsTab(RivalryChart* totals, RivalryChart* shares, QTableWidget* table, const rivalry::SetRivalry& r, const QString& p1,
                   const QString& p2, const PersonColours& colours, bool rawLines);
// Tourneys: a bar a Tourney in its winner's colour, as high as the lead in
// Rounds won; marks for Tourneys won on points and closed early.
void DrawTourneysTab(RivalryChart* view, QTableWidget* table, const rivalry::SetRivalry& r, const QString& p1, const QString& p2,
                     const PersonColours& colours);
// Tracks: races won on each track in the chart; races won and mean points in the table.
void DrawTracksTab(RivalryChart* view, QTableWidget* table, const rivalry::SetRivalry& r, const QString& p1,
                   const QString& p2, const PersonColours& colours);
// Cups: mean points per Round in each cup.
void DrawCupsTab(RivalryChart* view, QTableWidget* table, const rivalry::SetRivalry& r, const QString& p1, const QString& p2,
                 const PersonColours& colours);
// Records: each player's streaks, then the Rounds that hold a record.
void FillRecordsTab(QTableWidget* table, const rivalry::SetRivalry& r, const rivalry::SetRounds& set,
                    const PersonColours& colours);
// Head to head: the two names at every difficulty, and all together.
void FillHeadToHeadTab(QTableWidget* table, const rivalry::HeadToHead& h, const QString& p1, const QString& p2,
                       const PersonColours& colours);
// Ratings: everyone's rating and trend in the table, the best eight's trends in the chart.
void DrawRatingsTab(RivalryChart* view, QTableWidget* table, const std::vector<rivalry::PersonRating>& ratings,
                    const PersonColours& colours);
// A chart's figures (rivalry::FigureTable) as a table of named columns.
QTableWidget* NewFigureTable(QWidget* parent, const QString& name);
void FillFigureTable(QTableWidget* table, const rivalry::FigureTable& figures);
// The tab's chart page and its figures' table, one on show at a time.
QStackedWidget* ChartOrTable(QWidget* chartPage, QTableWidget* table, QWidget* parent);
// Shows the table (or the chart page) of each such pair.
void ShowTables(const QList<QStackedWidget*>& pairs, bool tables);
// What an Elo rating is, for the Ratings tab's tooltips.
QString EloExplanation();

}  // namespace tt::ui

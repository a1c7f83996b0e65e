#pragma once
// The Rivalry screen's tabs, one builder each (RivalryScreen.h composes them):
// a builder draws its tab's chart and fills its table from the figures of the
// Player Set on show, replacing what the tab showed before. Only the Ratings
// tab is drawn for every Player Set at once.

#include <QString>
#include <vector>

#include "rivalry/Rivalry.h"

class QChartView;
class QTableWidget;

namespace tt::ui {

// The notes above the tabs: Rounds won and drawn, and a history's baseline.
QString RivalryNotes(const rivalry::SetRounds& set, const rivalry::SetRivalry& r);

// Rounds: each Round's two totals and the running share of Rounds won.
void DrawRoundsTab(QChartView* view, const rivalry::SetRivalry& r, const QString& p1, const QString& p2);
// Tourneys: each Tourney's lead in Rounds won; played to ten, closed early or in progress.
void DrawTourneysTab(QChartView* view, const rivalry::SetRivalry& r, const QString& p1, const QString& p2);
// Tracks: races won on each track in the chart; races won and mean points in the table.
void DrawTracksTab(QChartView* view, QTableWidget* table, const rivalry::SetRivalry& r, const QString& p1,
                   const QString& p2);
// Cups: mean points per Round in each cup.
void DrawCupsTab(QChartView* view, const rivalry::SetRivalry& r, const QString& p1, const QString& p2);
// Records: each player's streaks, then the Rounds that hold a record.
void FillRecordsTab(QTableWidget* table, const rivalry::SetRivalry& r, const rivalry::SetRounds& set);
// Head to head: the two names at every difficulty, and all together.
void FillHeadToHeadTab(QTableWidget* table, const rivalry::HeadToHead& h, const QString& p1, const QString& p2);
// Ratings: everyone's rating in the table, the best eight's trends in the chart.
void DrawRatingsTab(QChartView* view, QTableWidget* table, const std::vector<rivalry::PersonRating>& ratings);

}  // namespace tt::ui

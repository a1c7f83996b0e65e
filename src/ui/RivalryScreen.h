#pragma once
// File > "Rivalry...": a Player Set's rivalry drawn from its history (the
// totals over time, each Tourney, tracks, cups, records), head to head across
// difficulties and the people's ratings across pairs. Keyboard first: Tab
// moves between the Player Set list, the tabs and what a tab holds, Ctrl+Tab
// turns the tabs, Escape closes. The tab on show can be saved as PNG or PDF.

#include <QDialog>
#include <QList>
#include <vector>

#include "rivalry/Rivalry.h"
#include "store/DataFolder.h"

class QAction;
class QChartView;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace tt::ui {

// Inserts "Rivalry..." before `before`.
void AddRivalryItem(QWidget* window, QMenu* file, QAction* before, const store::DataFolder& data);

// Every Player Set with a history in the folder, with its Rounds.
std::vector<rivalry::SetRounds> ReadRivalrySets(const store::DataFolder& data);

class RivalryScreen : public QDialog {
    Q_OBJECT
public:
    RivalryScreen(QWidget* parent, std::vector<rivalry::SetRounds> playerSets);

    void ShowPlayerSet(const QString& key);
    // Saves the tab on show: a picture for ".png", a page for ".pdf". False when
    // it could not be written.
    bool SaveCurrent(const QString& path);
    QList<QChartView*> Charts() const;

    QComboBox* sets = nullptr;
    QTabWidget* tabs = nullptr;
    QLabel* status = nullptr;
    QChartView* roundsChart = nullptr;
    QChartView* tourneysChart = nullptr;
    QChartView* tracksChart = nullptr;
    QChartView* cupsChart = nullptr;
    QChartView* ratingsChart = nullptr;
    QTableWidget* tracksTable = nullptr;
    QTableWidget* recordsTable = nullptr;
    QTableWidget* headToHeadTable = nullptr;
    QTableWidget* ratingsTable = nullptr;
    QPushButton* savePng = nullptr;
    QPushButton* savePdf = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill();
    void FillRatings();
    void Save(const QString& suffix);

    std::vector<rivalry::SetRounds> sets_;
    std::vector<rivalry::PersonRating> ratings_;
};

}  // namespace tt::ui

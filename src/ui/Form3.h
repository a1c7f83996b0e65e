#pragma once
// Form3, the main window: the home page with the race, the welcome pages and
// the statistics screen share its surface. Its controls are public members
// named as the program names them, so the plugged-in parts (MainWindowParts.h) and
// the tests drive the same widgets.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <memory>
#include <string>

#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/MainWindowParts.h"
#include "viewer/StatisticsViewer.h"

namespace tt::ui {

class ScreenManager;

class Form3 : public Form {
    Q_OBJECT
public:
    explicit Form3(ScreenManager& screens);
    ~Form3() override;

    void Load() override;
    void Activate() override;

    // Menu.
    QMenu* mnuFile = nullptr;
    QAction* mnuFileUpDate = nullptr;
    QAction* mnuFileStatistics = nullptr;
    QAction* mnuFileMusic = nullptr;  // checkable: the background music on or off
    QAction* mnuFileExit = nullptr;

    // Statistics screen.
    QComboBox* Combo1 = nullptr;  // Record Set
    QComboBox* Combo2 = nullptr;  // Player Set
    QPushButton* Command2 = nullptr;  // "Go"
    PictureBox* Picture1 = nullptr;   // leader marks
    PictureBox* Picture2 = nullptr;
    PictureBox* Picture3 = nullptr;
    PictureBox* Picture4 = nullptr;
    PictureBox* Picture5 = nullptr;   // trophy
    PictureBox* Picture10 = nullptr;  // "RESTART" / "SUCCESS"
    PictureBox* Picture11 = nullptr;  // previous record set
    PictureBox* Picture12 = nullptr;  // next record set
    Line* Line1 = nullptr;
    Line* Line2 = nullptr;
    Line* Line3 = nullptr;
    Timer* Timer1 = nullptr;  // the draw

    // Welcome pages.
    PictureBox* Picture6 = nullptr;
    PictureBox* Picture7 = nullptr;
    Timer* Timer2 = nullptr;

    // Every screen.
    PictureBox* Picture9 = nullptr;
    Timer* Timer3 = nullptr;  // the music switch

    // Race.
    PictureBox* Picture101 = nullptr;
    PictureBox* Picture102 = nullptr;
    QLabel* Label101 = nullptr;
    QLabel* Label102 = nullptr;
    Timer* Timer4 = nullptr;
    Timer* Timer5 = nullptr;
    Timer* Timer6 = nullptr;
    Timer* Timer7 = nullptr;
    Timer* Timer8 = nullptr;
    Timer* Timer9 = nullptr;
    Timer* Timer10 = nullptr;

    PictureBox* LeaderMark(int index) const;  // 1..4: Picture1..Picture4

    // Steps, as the menu, the clicks and the ticks run them.
    void Picture9Click();
    void ReturnToHomePage();
    void MusicSwitch();
    void SwitchMusic(bool on);
    void ToEntryScreen();
    void Exit();
    void OpenStatistics();
    void Go();
    void PreviousRecordSet();
    void NextRecordSet();
    void DrawRecordSet();
    void Picture10Click();

    RaceAnimation& Race() { return *race_; }
    ScreenManager& Manager() { return screens_; }
    const viewer::StatisticsViewer& Statistics() const { return statistics_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void BuildControls();
    void BuildPageKeys();
    void ScheduleDraw();

    ScreenManager& screens_;
    AppState& state_;
    std::unique_ptr<RaceAnimation> race_;
    std::unique_ptr<WelcomePages> welcome_;
    viewer::StatisticsViewer statistics_;
    std::string storeProblem_;
};

}  // namespace tt::ui

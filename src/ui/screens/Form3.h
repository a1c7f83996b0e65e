#pragma once
// Form3, the main window: the home page with the race, the welcome pages and
// the statistics screen share its surface. Its controls are public members
// named as the program names them (docs/ARCHITECTURE.md has a glossary), so
// the tests drive the same widgets the user does. The race and the welcome
// pages, in their own files, are handed only their few widgets
// (MainWindowParts.h) and never see this class.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <memory>
#include <optional>
#include <string>

#include "entry/EntryModel.h"
#include "ui/history/HistoryActions.h"
#include "ui/kit/Controls.h"
#include "ui/kit/Form.h"
#include "ui/screens/AppState.h"
#include "ui/screens/MainWindowParts.h"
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
    PictureBox* Picture1 = nullptr;   // leader marks ("SMILEY"), placed by the page
    PictureBox* Picture2 = nullptr;
    PictureBox* Picture3 = nullptr;
    PictureBox* Picture4 = nullptr;
    PictureBox* Picture5 = nullptr;   // trophy, placed by "Go" over the Ranking page
    PictureBox* Picture10 = nullptr;  // "RESTART" on a decided Current page (the early close), then "SUCCESS"
    PictureBox* Picture11 = nullptr;  // previous record set
    PictureBox* Picture12 = nullptr;  // next record set
    Line* Line1 = nullptr;            // the rule under the lists
    Line* Line2 = nullptr;            // between the two players' columns
    Line* Line3 = nullptr;            // between the two players on the Ranking page
    Timer* Timer1 = nullptr;          // the draw, one shot; interval 2 for the draw after an early close

    // Welcome pages.
    PictureBox* Picture6 = nullptr;  // "PROCEED" / "RETURN": turns the page
    PictureBox* Picture7 = nullptr;  // the sample score sheet of page 2
    Timer* Timer2 = nullptr;         // the page step, one shot

    // Every screen.
    PictureBox* Picture9 = nullptr;  // "INSTRUCTIONS" on the home page, "START" (back home) elsewhere
    Timer* Timer3 = nullptr;         // the music switch

    // Race (moved only by the race, through RaceWidgets).
    PictureBox* Picture101 = nullptr;  // car 1
    PictureBox* Picture102 = nullptr;  // car 2
    QLabel* Label101 = nullptr;        // car 1's wins
    QLabel* Label102 = nullptr;        // car 2's wins
    Timer* Timer4 = nullptr;           // Timer4..Timer8: the step timers
    Timer* Timer5 = nullptr;
    Timer* Timer6 = nullptr;
    Timer* Timer7 = nullptr;
    Timer* Timer8 = nullptr;
    Timer* Timer9 = nullptr;   // never started
    Timer* Timer10 = nullptr;  // the controller between races

    PictureBox* LeaderMark(int index) const;  // 1..4: Picture1..Picture4

    // Steps, as the menu, the clicks and the ticks run them.
    void Picture9Click();
    void ReturnToHomePage();
    void MusicSwitch();
    void SwitchMusic(bool on);
    // To the entry screen; with a correction, to correct that Round there.
    void ToEntryScreen(std::optional<entry::Correction> correction = std::nullopt);
    // The History window, once this handler is done, with that Round selected.
    void ShowHistoryAt(entry::RoundPlace round);
    void Exit();
    void OpenStatistics();
    void Go();
    void PreviousRecordSet();
    void NextRecordSet();
    void DrawRecordSet();
    void Picture10Click();
    // After a change the window did not make itself (another machine's file
    // merged): the Player Set list as it now is, and a page on show drawn again.
    void AfterOutsideChange() { AfterHistoryChange(); }

    RaceAnimation& Race() { return *race_; }
    ScreenManager& Manager() { return screens_; }
    const viewer::StatisticsViewer& Statistics() const { return statistics_; }
    // 0 home page, 1 welcome page or arrowed page, 2 inside the Instructions
    // click, 3 statistics screen.
    int ViewState() const { return viewState_; }
    int Page() const { return page_; }  // the welcome page up: 0 none, 1, 2

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ListPlayerSets();
    RaceWidgets RaceParts() const;
    WelcomeWidgets WelcomeParts();
    void BuildMenu();
    void BuildControls();
    void BuildChoosers();
    void BuildPictures();
    void BuildTimers();
    void BuildKeyboard();
    void BuildPageKeys();
    void ScheduleDraw();
    void AfterHistoryChange();
    HistoryHooks Hooks();
    void AddKeepInStepItem();

    ScreenManager& screens_;
    AppState& state_;
    std::unique_ptr<RaceAnimation> race_;
    std::unique_ptr<WelcomePages> welcome_;
    viewer::StatisticsViewer statistics_;
    int viewState_ = 0;
    int page_ = 0;
    std::string storeProblem_;
    std::function<void()> nameUndo_;  // names File > Undo and Redo from then on
};

}  // namespace tt::ui

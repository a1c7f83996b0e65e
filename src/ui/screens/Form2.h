#pragma once
// Form2, the result entry screen: one Round is typed here from the players'
// paper score sheet and recorded by "UpDate".
//
// The top row holds the two name boxes and the difficulty box (comboa, Combob,
// Comboc), "UpDate" (Command1) and "Return" (Command2); "Continue" (Command3)
// takes Return's place after an UpDate. Below, one panel per cup: the track
// labels (Label1..Label16, by race), the entry boxes (Combo1..Combo32: box N
// belongs to group g = (N-1)/4, cup g/2, Player 1 when g is even, race
// (N-1)%4 of the cup) and the cup totals (Label21..Label28, group by group).
//
// Every change of a name, the difficulty or an entry box goes to the screen's
// entry::EntryModel, which checks it (only "0", "1", "3", "6" and "9" are
// taken; anything else becomes "?" and counts 0) and keeps the cup totals.
// UpDate asks the model what to do, carries out the recording or correction
// it asks for, and shows what the model decided.
//
// "Correct..." on the History screen opens it on a Round of the history: the
// names and the difficulty then stand fixed in the boxes' places, the focus
// starts in the first entry box, and Continue after the correction goes back
// to the History window with that Round selected.
//
// Keys: Tab runs through the top row, then the entry boxes as a score sheet is
// read (each cup's Player 1 column, then its Player 2 column, cup by cup), then
// the buttons; Enter in a box moves on like Tab, Enter on a button presses it,
// and Ctrl+Return presses UpDate from anywhere. A field UpDate turned red says
// why in its tooltip and accessible description.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <optional>

#include "domain/Game.h"
#include "entry/EntryModel.h"
#include "recording/Validation.h"
#include "ui/kit/Controls.h"
#include "ui/kit/Form.h"

namespace tt::ui {

class ScreenManager;
class Form2Backdrop;

class Form2 : public Form {
    Q_OBJECT
public:
    // `correction`: a Round of the history to correct (the History screen's
    // "Correct..."); UpDate then replaces it instead of recording a new Round.
    explicit Form2(ScreenManager& screens, std::optional<entry::Correction> correction = std::nullopt);
    ~Form2() override;

    void Load() override;
    void Activate() override;

    // Top row.
    QComboBox* comboa = nullptr;  // Player 1's name
    QComboBox* Combob = nullptr;  // Player 2's name
    QComboBox* Comboc = nullptr;  // Difficulty
    // In a correction, the Round's names and difficulty, shown in the three
    // boxes' places but not to be typed in; nullptr otherwise.
    QLineEdit* fixedPlayer1 = nullptr;
    QLineEdit* fixedPlayer2 = nullptr;
    QLineEdit* fixedDifficulty = nullptr;
    QPushButton* Command1 = nullptr;  // "UpDate"
    QPushButton* Command2 = nullptr;  // "Return"
    QPushButton* Command3 = nullptr;  // "Continue"
    Timer* Timer1 = nullptr;          // the music switch

    // Controls by number.
    QLineEdit* Combo(int box) const;              // 1..32
    QLabel* Label(int number) const;              // 1..16 track labels, 21..28 cup totals
    QLabel* ColumnHeading(int cup, Player player) const;  // Label<cup>a / Label<cup>b
    QLabel* CupHeading(int cup) const;            // Label<cup>c
    QLabel* TotalLabel(int cup) const;            // Label<cup>d

    // The screen's state.
    const entry::EntryModel& Model() const { return model_; }
    int RacePoints(int box) const { return model_.RacePoints(box); }
    int EntryValid() const { return model_.EntryValid() ? 1 : 0; }

    // Steps, as the clicks, the changes and the tick run them.
    void CheckEntry(int box);
    void UpDate();
    void Return();
    void Continue();
    void MusicSwitch();

    // The five panels, left, top, width, height in twips (Shape1..Shape5).
    struct Panel {
        int left, top, width, height;
        bool rounded;
    };
    static const std::array<Panel, 5>& Panels();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildTopRow();
    void BuildCups();
    void BuildCupRaces(QWidget* s, int cup, const QPalette& boxLook);
    void BuildCupTotals(QWidget* s, int cup, const QPalette& totalLook);
    void SetTabOrder();
    void SetHeadings(const std::array<QLabel*, kCups>& headings, const QString& name);
    void ShowTopRow(bool on);
    void PaintMarks(const recording::Validation& marks);
    void FocusOn(entry::FocusTarget target);
    // The three fields of the top row the person sees: the boxes, or the fixed names.
    std::array<QWidget*, 3> NameFields() const;
    void PrintMessage(const QStringList& parts);

    ScreenManager& screens_;
    Form2Backdrop* backdrop_ = nullptr;
    std::array<QLineEdit*, kEntries> boxes_{};
    std::array<QLabel*, kRaces> tracks_{};
    std::array<QLabel*, 8> totals_{};
    std::array<QLabel*, kCups> headingsA_{};
    std::array<QLabel*, kCups> headingsB_{};
    std::array<QLabel*, kCups> cupHeadings_{};
    std::array<QLabel*, kCups> totalLabels_{};

    entry::EntryModel model_;
};

}  // namespace tt::ui

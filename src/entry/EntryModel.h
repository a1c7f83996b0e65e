#pragma once
// The entry screen's state and decisions, without the widgets: the names and
// the difficulty as typed, the 32 box texts and their values, the cup totals,
// the Round being corrected if any, and what UpDate does.
//
// The screen forwards every change of its boxes and paints what comes back.
// UpDate answers with an action: Show (nothing to write: the marks and the
// message are ready), or Record / Correct, which the screen carries out with
// the history and hands back to Recorded / Corrected, which finish the
// message. The model never writes a file itself.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/Game.h"
#include "domain/Result.h"
#include "recording/Recording.h"
#include "recording/Validation.h"
#include "store/DataFolder.h"

namespace tt::entry {

// A Round of a Player Set's history to correct on the entry screen: its
// number from 1, and the Round as it was typed (its names and difficulty name
// the Player Set).
struct Correction {
    int number = 0;
    recording::RoundEntry round;
};

// A Round of a Player Set, by its number from 1.
struct RoundPlace {
    std::string key;
    int number = 0;

    bool operator==(const RoundPlace&) const = default;
};

// What a box rejected shows instead of its text; it counts 0.
inline constexpr std::string_view kRejected = "?";

// What a change of an entry box's text asks of the screen.
struct BoxCheck {
    int group = 0;              // 0..7: the group of four boxes (Label21 + group shows its total)
    int total = 0;              // the group's cup total
    bool showRejected = false;  // the text is no entry: show kRejected, selected
};

enum class UpDateAction {
    Show,     // nothing to write; Marks() and Message() say it all
    Record,   // record Round() as a new Round, then call Recorded
    Correct,  // replace Round Correcting()->number of CorrectionKey() by Round(), then call Corrected
};

// The field the focus goes back to after an UpDate that marked fields red.
enum class Field { Player1, Player2, Difficulty, Box };
struct FocusTarget {
    Field field = Field::Player1;
    int box = 0;  // 1..32 for Field::Box

    bool operator==(const FocusTarget&) const = default;
};

// Where Continue goes after an UpDate.
enum class ContinueTo {
    Entries,  // back to the entries, to mend what was marked or try again
    Main,     // the main window, a Round recorded
    History,  // the History window, with CorrectedRound() selected
};

class EntryModel {
public:
    explicit EntryModel(std::optional<Correction> correction = std::nullopt);

    // Input, as the screen forwards it. A correction keeps the Round's names
    // and difficulty: while correcting, these change nothing.
    void SetPlayer1(std::string name);
    void SetPlayer2(std::string name);
    void SetDifficulty(std::string difficulty);
    // A change of box 1..32: only "0", "1", "3", "6" and "9" are taken;
    // anything else counts 0 and is to be shown as kRejected.
    BoxCheck SetBox(int box, std::string text);

    const std::string& BoxText(int box) const { return boxes_[Index(box)]; }
    int RacePoints(int box) const { return racePoints_[Index(box)]; }
    const std::optional<Correction>& Correcting() const { return correction_; }
    // The names and difficulty are shown but cannot be typed: a correction.
    bool NamesFixed() const { return correction_.has_value(); }

    // UpDate: checks the entries (reading the name lists in `folder`) and
    // decides. `blocked` says why this copy may not write; empty when it may.
    UpDateAction UpDate(const store::DataFolder& folder, const std::string& blocked);
    // The Round as typed now.
    recording::RoundEntry Round() const;
    // The Player Set of the Round being corrected.
    std::string CorrectionKey() const;
    // The outcome of the action UpDate asked for.
    void Recorded(const Result<recording::RecordedRound>& recorded);
    void Corrected(const Status& corrected);

    // What the last UpDate left: the red marks, the message (each part begins
    // a line) and whether the Round was recorded.
    const recording::Validation& Marks() const { return marks_; }
    const std::vector<std::string>& Message() const { return message_; }
    bool EntryValid() const { return entryValid_; }
    // Where the focus starts: Player 1's name, or in a correction the first box.
    FocusTarget Start() const;
    // Back on the entries, the first field marked red in the order of the Tab
    // key that can be typed in; a box left empty or rejected before a box
    // whose entries are merely equal; Start() when nothing is marked.
    FocusTarget FirstMark() const;
    // After UpDate: where Continue goes, and the Round a correction replaced.
    ContinueTo Next() const;
    const std::optional<RoundPlace>& CorrectedRound() const { return corrected_; }

private:
    static std::size_t Index(int box) { return static_cast<std::size_t>(box - 1); }
    recording::EntryForm Form() const;
    void NotRecorded(std::string line);

    std::string player1_{kPlayer1Placeholder};
    std::string player2_{kPlayer2Placeholder};
    std::string difficulty_{kDifficultyPlaceholder};
    std::array<std::string, kEntries> boxes_{};
    std::array<int, kEntries> racePoints_{};
    std::optional<Correction> correction_;
    std::optional<RoundPlace> corrected_;

    recording::Validation marks_;
    std::vector<std::string> message_;
    bool entryValid_ = false;
};

}  // namespace tt::entry

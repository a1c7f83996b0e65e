/*
 * Holds the entry screen's typed names, its box texts and their points, checks them through
 * recording::Validate on UpDate, and collects the message lines the screen shows. SetBox stores
 * one box and returns its group's total. UpDate decides whether to show the marks, record the
 * Round or correct it, and the screen reports the write back through Recorded or Corrected. Next
 * and FirstMark then say where the screen goes. A Correction given at construction fixes the names
 * and difficulty until Corrected succeeds.
 */
#include "entry/EntryModel.h"

namespace tt::entry {

namespace {
constexpr int kBoxesPerGroup = 4;
const std::string kNotRecorded = "The Round was not recorded: ";
}  // namespace

// The Round being corrected supplies the names and difficulty, which the setters then leave alone.
EntryModel::EntryModel(std::optional<Correction> correction) : correction_(std::move(correction)) {
    if (correction_) {
        player1_ = correction_->round.player1;
        player2_ = correction_->round.player2;
        difficulty_ = correction_->round.difficulty;
    }
}

void EntryModel::SetPlayer1(std::string name) {
    if (!NamesFixed()) player1_ = std::move(name);
}

void EntryModel::SetPlayer2(std::string name) {
    if (!NamesFixed()) player2_ = std::move(name);
}

void EntryModel::SetDifficulty(std::string difficulty) {
    if (!NamesFixed()) difficulty_ = std::move(difficulty);
}

BoxCheck EntryModel::SetBox(int box, std::string text) {
    const std::optional<int> value = EntryValue(text);
    // A rejected text counts 0, so the group total stays a sum of valid entries only.
    racePoints_[Index(box)] = value.value_or(0);
    BoxCheck check;
    // Boxes go in groups of four: box 12 is group 2, and its total is the sum of boxes 9 to 12.
    check.group = (box - 1) / kBoxesPerGroup;
    for (int k = 0; k < kBoxesPerGroup; ++k)
        check.total += racePoints_[static_cast<std::size_t>(kBoxesPerGroup * check.group + k)];
    // "?" is checked again when it is shown, and left as it is.
    check.showRejected = !value && text != kRejected;
    boxes_[Index(box)] = std::move(text);
    return check;
}

recording::EntryForm EntryModel::Form() const {
    return {player1_, player2_, difficulty_, boxes_, racePoints_};
}

recording::RoundEntry EntryModel::Round() const { return {player1_, player2_, difficulty_, racePoints_}; }

std::string EntryModel::CorrectionKey() const {
    if (!correction_) return {};
    const recording::RoundEntry& was = correction_->round;
    return PlayerSetKey(was.player1, was.player2, was.difficulty);
}

void EntryModel::NotRecorded(std::string line) {
    message_.push_back(std::move(line));
    entryValid_ = false;
}

UpDateAction EntryModel::UpDate(const store::DataFolder& folder, const std::string& blocked) {
    message_.clear();
    // Clears what the previous UpDate left, so the lines of one run never mix with the next's.
    corrected_.reset();
    if (auto checked = recording::Validate(folder, Form())) {
        marks_ = *checked;
    } else {
        // The name lists could not be read: nothing is marked and nothing recorded.
        marks_ = {};
        marks_.entryValid = false;
        marks_.message = kNotRecorded + checked.error().message + ".";
    }
    entryValid_ = marks_.entryValid;
    if (!marks_.message.empty()) message_.push_back(marks_.message);
    // Invalid entries are reported before `blocked` is looked at, so the marks are shown even
    // where writing is barred.
    if (!entryValid_) return UpDateAction::Show;
    if (!blocked.empty()) {
        NotRecorded(kNotRecorded + blocked);
        return UpDateAction::Show;
    }
    return correction_ ? UpDateAction::Correct : UpDateAction::Record;
}

void EntryModel::Recorded(const Result<recording::RecordedRound>& recorded) {
    if (!recorded) {
        // Nothing half-done is left behind; Continue gives the entries back for another try.
        NotRecorded(recorded.error().message);
        return;
    }
    message_.push_back(recorded->line);
    // The Round is recorded; what went wrong after it stands beside the line.
    if (!recorded->warning.empty()) message_.push_back(recorded->warning);
}

void EntryModel::Corrected(const Status& corrected) {
    if (!corrected) {
        NotRecorded(corrected.message());
        return;
    }
    const int number = correction_ ? correction_->number : 0;
    message_.push_back("Round " + std::to_string(number) + " corrected: " + recording::ResultLine(Round()));
    // This is set before the reset, because CorrectionKey reads the correction that the next line
    // drops; after it, Next goes to History.
    corrected_ = RoundPlace{CorrectionKey(), number};
    correction_.reset();
}

FocusTarget EntryModel::Start() const { return NamesFixed() ? FocusTarget{Field::Box, 1} : FocusTarget{Field::Player1}; }

ContinueTo EntryModel::Next() const {
    if (!entryValid_) return ContinueTo::Entries;
    return corrected_ ? ContinueTo::History : ContinueTo::Main;
}

FocusTarget EntryModel::FirstMark() const {
    if (!NamesFixed()) {
        if (marks_.player1Red) return {Field::Player1};
        if (marks_.player2Red) return {Field::Player2};
        if (marks_.difficultyRed) return {Field::Difficulty};
    }
    std::optional<int> equalEntries;
    // Boxes are scanned in order. An empty or rejected box in a red race is returned at once,
    // while the first merely equal one is kept as a fallback.
    for (int box = 1; box <= kEntries; ++box) {
        if (!marks_.trackRed[static_cast<std::size_t>(RaceOfBox(box) - 1)]) continue;
        const std::string& text = BoxText(box);
        if (text.empty() || text == kRejected) return {Field::Box, box};
        if (!equalEntries) equalEntries = box;
    }
    if (equalEntries) return {Field::Box, *equalEntries};
    return Start();
}

}  // namespace tt::entry

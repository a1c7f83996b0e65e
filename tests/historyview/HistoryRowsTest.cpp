// The History screen's rows without the screen: which Round a row stands for,
// which rows the filter shows, which one is selected after each step, and
// when the selected row may be corrected or deleted.

#include <gtest/gtest.h>

#include "historyview/HistoryRows.h"
#include "recording/Recording.h"
#include "support/Rounds.h"

namespace tt::historyview {
namespace {

using testing_support::MakeRound;

// Three Rounds of Bob and Ann numbered 1 to 3, at 20:11, 20:12 and 20:13 on 2026-11-01. Player 1
// totals are 61, 62 and 63 against 50, and the tourney is left at its default.
std::vector<history::RoundRow> ThreeRounds() {
    std::vector<history::RoundRow> rows;
    for (int n = 1; n <= 3; ++n) {
        history::RoundRow row;
        row.number = n;
        row.when = "2026-11-01 20:1" + std::to_string(n) + ":00";
        row.entry = MakeRound("Bob", "Ann", "Easy", 60 + n, 50);
        rows.push_back(row);
    }
    return rows;
}

// Six Rounds over three Tourneys and two months: Ashley wins 1, 2, 4 and 12;
// Brooke wins 3; Round 5 is drawn.
std::vector<history::RoundRow> SixRounds() {
    struct Made {
        const char* when;
        int tourney, total1, total2;
    };
    // Rows are numbered 1 to 6 in this order. Round 3 (50 to 66) and Round 6 (80 to 64) are both
    // won by 16. Round 3 alone is played at 21:, and Round 6's date ends in "21 " rather than
    // "21:".
    const Made made[] = {{"2026-04-13 20:12:00", 1, 66, 61}, {"2026-04-14 20:13:00", 1, 61, 50},
                         {"2026-05-17 21:16:00", 2, 50, 66}, {"2026-05-19 20:18:00", 2, 77, 41},
                         {"2026-05-20 20:19:00", 3, 48, 48}, {"2026-06-21 20:20:00", 12, 80, 64}};
    std::vector<history::RoundRow> rows;
    for (const Made& m : made) {
        history::RoundRow row;
        row.number = static_cast<int>(rows.size()) + 1;
        row.when = m.when;
        row.tourney = m.tourney;
        row.entry = MakeRound("Ashley", "Brooke", "Easy", m.total1, m.total2);
        rows.push_back(row);
    }
    return rows;
}

// Row index r stands for rounds[r], so this holds only when the same vector was given to
// HistoryRows.
std::vector<int> ShownNumbers(const HistoryRows& rows, const std::vector<history::RoundRow>& rounds) {
    std::vector<int> numbers;
    for (int row = 0; row < rows.Count(); ++row)
        if (rows.Shown(row)) numbers.push_back(rounds[static_cast<std::size_t>(row)].number);
    return numbers;
}

TEST(HistoryRowsTest, TheFilterShowsRoundsByTourneyWinnerDateOrResult) {
    struct Case {
        const char* filter;
        std::vector<int> shown;
    };
    // The expectations show the filter rules. A bare number such as "2" or "4" selects a Tourney
    // and is not matched inside dates or margins. Other text matches dates, times, the winner,
    // "drawn" or the margin, with case ignored. In "Ashley, 77", both parts must hold: only Round
    // 4 is won by Ashley and has a 77.
    const std::vector<Case> cases = {
        {"", {1, 2, 3, 4, 5, 6}},
        {"   ", {1, 2, 3, 4, 5, 6}},
        {"2", {3, 4}},                 // Tourney 2, not Tourney 12 nor "by 2..." nor the dates' 2s
        {"Tourney 12", {6}},
        {" tourney1 ", {1, 2}},
        {"4", {}},                     // no Tourney 4, though 4 is in every date
        {"2026-05", {3, 4, 5}},
        {"05-19", {4}},
        {"21:", {3}},
        {"Ashley", {1, 2, 4, 6}},      // the Rounds Ashley won; the drawn one is nobody's
        {"ash", {1, 2, 4, 6}},
        {"BROOKE", {3}},
        {"drawn", {5}},
        {"by 16 points", {3, 6}},
        {"Ashley, 77", {4}},
        {"Cid", {}},
    };
    const auto rounds = SixRounds();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("filter \"") + c.filter + "\"");
        // The shown rows, ShownCount and the free function FilterShows must all agree for every
        // Round.
        const HistoryRows rows(rounds, true, c.filter);
        EXPECT_EQ(ShownNumbers(rows, rounds), c.shown);
        EXPECT_EQ(rows.ShownCount(), static_cast<int>(c.shown.size()));
        for (const auto& round : rounds) EXPECT_EQ(FilterShows(c.filter, round), std::count(c.shown.begin(), c.shown.end(), round.number) == 1) << round.number;
    }
}

// The selection after each step, as row numbers from 0 (-1: none), and what
// Correct and Delete would act on.
TEST(HistoryRowsTest, TheSelectionIsAlwaysAShownRowOrNone) {
    // Filter sets the text. Select picks a row index, and SelectRound picks a Round by its number.
    // InPlaceOf gives the next shown row at or after the index, or else the last shown row before
    // it. For example, under "Tourney 2" only rows 2 and 3 show, so InPlaceOf 4 selects 3.
    enum class Step { Filter, Select, InPlaceOf, Round };
    struct Case {
        const char* name;
        std::vector<std::pair<Step, std::string>> steps;  // a filter's text, or a row or Round number
        int selected;
        bool accepted = true;  // what the last Select or SelectRound answered
    };
    // Row 5 is selected at the start. Under "Tourney 2", a selection on row 4 moves to row 3, the
    // last shown. A rejected Select or SelectRound leaves the earlier selection in place.
    const std::vector<Case> cases = {
        {"OpensOnTheLastRound", {}, 5},
        {"TheUserChoosesARow", {{Step::Select, "2"}}, 2},
        {"ANewFilterKeepsAShownSelection", {{Step::Select, "3"}, {Step::Filter, "Ashley"}}, 3},
        {"ANewFilterMovesAHiddenSelectionToTheLastShown", {{Step::Select, "4"}, {Step::Filter, "Tourney 2"}}, 3},
        {"NothingShownNothingSelected", {{Step::Filter, "Cid"}}, -1},
        {"AClearedFilterKeepsTheSelection", {{Step::Filter, "2"}, {Step::Select, "2"}, {Step::Filter, ""}}, 2},
        {"AHiddenRowCannotBeSelected", {{Step::Filter, "Brooke"}, {Step::Select, "0"}}, 2, false},
        {"ARowOutsideCannotBeSelected", {{Step::Select, "6"}}, 5, false},
        {"NoneCanBeSelected", {{Step::Select, "-1"}}, -1},
        {"AfterADeletionTheNextRoundTakesItsPlace", {{Step::InPlaceOf, "2"}}, 2},
        {"AfterADeletionTheNextShownRound", {{Step::Filter, "Ashley"}, {Step::InPlaceOf, "2"}}, 3},
        {"AfterTheLastWasDeletedTheNewLast", {{Step::Filter, "Ashley"}, {Step::InPlaceOf, "6"}}, 5},
        {"AfterTheLastShownWasDeletedTheOneBefore", {{Step::Filter, "Tourney 2"}, {Step::InPlaceOf, "4"}}, 3},
        {"ARoundByItsNumber", {{Step::Round, "2"}}, 1},
        {"AHiddenRoundByItsNumber", {{Step::Filter, "Brooke"}, {Step::Round, "2"}}, 2, false},
        {"AnUnknownRoundNumber", {{Step::Round, "9"}}, 5, false},
    };
    const auto rounds = SixRounds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryRows rows(rounds, true);
        bool accepted = true;
        for (const auto& [step, arg] : c.steps) {
            switch (step) {
                case Step::Filter: rows.SetFilter(arg); break;
                case Step::Select: accepted = rows.Select(std::stoi(arg)); break;
                case Step::InPlaceOf: rows.SelectInPlaceOf(std::stoi(arg)); break;
                case Step::Round: accepted = rows.SelectRound(std::stoi(arg)); break;
            }
        }
        // SixRounds numbers row i as Round i + 1. So any selection must be a shown row, and both
        // Target and ToCorrect must name that Round.
        EXPECT_EQ(rows.Selected(), c.selected);
        EXPECT_EQ(accepted, c.accepted);
        if (c.selected < 0) {
            EXPECT_EQ(rows.Target(), nullptr);
            EXPECT_FALSE(rows.ToCorrect().has_value());
        } else {
            EXPECT_TRUE(rows.Shown(c.selected));
            ASSERT_NE(rows.Target(), nullptr);
            EXPECT_EQ(rows.Target()->number, c.selected + 1);
            ASSERT_TRUE(rows.ToCorrect().has_value());
            EXPECT_EQ(rows.ToCorrect()->number, c.selected + 1);
        }
    }
}

// When the file agrees with the history, rows can be changed but not rebuilt, and the view opens
// on the last row, 2.
TEST(HistoryRowsTest, ARowStandsForTheRoundOfItsPlaceWhileTheFileAgrees) {
    HistoryRows rows(ThreeRounds(), true);
    EXPECT_EQ(rows.Count(), 3);
    EXPECT_TRUE(rows.CanChange());
    EXPECT_FALSE(rows.CanRebuild());
    EXPECT_EQ(rows.Selected(), 2);
    for (int row = 0; row < 3; ++row) {
        ASSERT_TRUE(rows.Select(row));
        ASSERT_NE(rows.Target(), nullptr) << row;
        EXPECT_EQ(rows.Target()->number, row + 1);
    }
    ASSERT_TRUE(rows.Select(1));
    const std::optional<entry::Correction> second = rows.ToCorrect();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->number, 2);
    // ToCorrect carries the selected row's entry: row 1 is Round 2 with 62 to 50.
    EXPECT_EQ(second->round.racePoints, MakeRound("Bob", "Ann", "Easy", 62, 50).racePoints);
    // Indices outside 0 to Count()-1 are rejected.
    for (int row : {-2, 3}) EXPECT_FALSE(rows.Select(row)) << row;
}

TEST(HistoryRowsTest, NoRowMayBeChangedWhenTheFileDisagreesOrThereIsNoRound) {
    // When the file disagrees, rows can still be selected, but nothing can be corrected or
    // deleted; only a rebuild is offered.
    HistoryRows disagree(ThreeRounds(), false);
    EXPECT_EQ(disagree.Count(), 3) << "the Rounds are still listed";
    EXPECT_EQ(disagree.Selected(), 2);
    EXPECT_FALSE(disagree.CanChange());
    EXPECT_TRUE(disagree.CanRebuild());
    ASSERT_TRUE(disagree.Select(0));
    EXPECT_EQ(disagree.Target(), nullptr);
    EXPECT_FALSE(disagree.ToCorrect().has_value());

    // A default-built view and one built from no Rounds both have nothing selected and nothing to
    // change.
    for (const HistoryRows& none : {HistoryRows(), HistoryRows({}, true)}) {
        EXPECT_EQ(none.Count(), 0);
        EXPECT_EQ(none.Selected(), -1);
        EXPECT_FALSE(none.CanChange());
        EXPECT_EQ(none.Target(), nullptr);
    }
}

// A join, or its undo, numbers the Rounds anew; the Round selected before is
// found again by when it was played and its races.
TEST(HistoryRowsTest, TheRoundSelectedBeforeIsFoundAgainUnderItsNewNumber) {
    const std::vector<history::RoundRow> before = ThreeRounds();
    // The other Player Set's Round joins in before them: each is one later.
    std::vector<history::RoundRow> after = ThreeRounds();
    history::RoundRow joined;
    joined.when = "2026-10-30 19:00:00";
    joined.entry = MakeRound("Bob", "Ann", "Easy", 70, 40);
    after.insert(after.begin(), joined);
    // After the joined Round is put in front and the rows are renumbered, before[1] (20:12) is row
    // 2 and Round 3.
    for (std::size_t i = 0; i < after.size(); ++i) after[i].number = static_cast<int>(i) + 1;

    HistoryRows rows(after, true);
    rows.Select(0);
    ASSERT_TRUE(rows.SelectSameRound(before[1]));
    EXPECT_EQ(rows.Selected(), 2);
    EXPECT_EQ(rows.Target()->number, 3);

    struct Case {
        const char* what;
        history::RoundRow round;
        std::string filter;
    };
    // SelectSameRound must match both the time and the races. A different total, a different time,
    // or a Round hidden by the filter (only 20:12 shows) is rejected, and the old selection stays.
    history::RoundRow otherRaces = before[0];
    otherRaces.entry = MakeRound("Bob", "Ann", "Easy", 50, 61);
    history::RoundRow otherTime = before[0];
    otherTime.when = "2026-11-01 21:11:00";
    const std::vector<Case> cases = {
        {"the same time, other races", otherRaces, ""},
        {"the same races, another time", otherTime, ""},
        {"there, but the filter hides it", before[0], "20:12"},
    };
    for (const Case& c : cases) {
        HistoryRows r(after, true, c.filter);
        const int selected = r.Selected();
        ASSERT_NE(selected, -1) << c.what << ": a Round is shown and selected";
        EXPECT_FALSE(r.SelectSameRound(c.round)) << c.what;
        EXPECT_EQ(r.Selected(), selected) << c.what << ": the selection stays";
    }
}

TEST(HistoryRowsTest, TheStatusLineSaysWhatStandsOfTheFileAndItsHistory) {
    struct Case {
        const char* what;
        history::Agreement agreement;
        bool baseline, closedBeforeRounds, torn;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"agrees", history::Agreement::Agree, false, false, false, ""},
        {"no history", history::Agreement::NoHistory, false, false, false,
         "This Player Set has no history yet: it begins at its next change."},
        {"cut short", history::Agreement::Pending, false, false, false,
         "The last change was cut short; it is completed at the next change."},
        {"disagrees", history::Agreement::Disagree, false, false, false, "The file's line 7 differs."},
        {"from a file", history::Agreement::Agree, true, false, false,
         "The history starts from the file as it stood on 2026-03-01 10:00:00."},
        {"all at once", history::Agreement::Disagree, true, true, true,
         "The file's line 7 differs. The history starts from the file as it stood on 2026-03-01 10:00:00. "
         "Tourney closed early on 2026-03-02 22:00:00, before the first Round here. "
         "A last line cut short by a crash was ignored."},
    };
    // problem and baselineWhen are set in every case. The expected lines show that the problem is
    // used only for Disagree and the date only when replayed.baseline is set. The sentences follow
    // each other in a fixed order, joined by single spaces.
    for (const Case& c : cases) {
        history::HistoryState state;
        state.agreement = c.agreement;
        state.problem = "The file's line 7 differs.";
        state.history.baselineWhen = "2026-03-01 10:00:00";
        if (c.baseline) state.replayed.baseline.emplace();
        if (c.closedBeforeRounds) state.replayed.closedAfterBaseline = "2026-03-02 22:00:00";
        if (c.torn) state.tornLine = "round\t2026-03";
        EXPECT_EQ(StatusLine(state), c.line) << c.what;
    }
}

TEST(HistoryRowsTest, AfterAnUndoOrRedoTheRoundItConcernsIsShown) {
    using Select = AfterUndo::Select;
    // Builds a change note; from and to are only used for renames and joins.
    const auto Note = [](history::EventKind kind, int round, std::string from = {}, std::string to = {}) {
        history::ChangeNote note;
        note.kind = kind;
        note.round = round;
        note.from = std::move(from);
        note.to = std::move(to);
        return note;
    };
    struct Case {
        const char* what;
        history::ChangeNote change;
        const char* shown;
        bool redo;
        AfterUndo after;
    };
    // Corrections and deletions go to the key passed second, selecting the note's Round number,
    // whether undone or redone. Recorded Rounds and early closes go there too but select the last
    // Round. Renames and joins rebuild the shown key with the name the result leaves: an undo
    // moves "Rob" back to "Bob", a redo moves "Bob" to "Rob". A name not in the shown key leaves
    // the shown key unchanged.
    const std::vector<Case> cases = {
        {"a correction", Note(history::EventKind::Correct, 4), "Bob&Ann(Easy)", false,
         {"Cy&Di(Hard)", Select::Round, 4}},
        {"a deletion redone", Note(history::EventKind::Delete, 2), "Bob&Ann(Easy)", true,
         {"Cy&Di(Hard)", Select::Round, 2}},
        {"a Round recorded", Note(history::EventKind::Round, 0), "Bob&Ann(Easy)", false, {"Cy&Di(Hard)", Select::Last, 0}},
        {"an early close", Note(history::EventKind::Close, 0), "Bob&Ann(Easy)", true, {"Cy&Di(Hard)", Select::Last, 0}},
        {"a rename undone", Note(history::EventKind::Rename, 1, "Bob", "Rob"), "Rob&Ann(Easy)", false,
         {"Bob&Ann(Easy)", Select::SameRound, 0}},
        {"a rename redone", Note(history::EventKind::Rename, 1, "Bob", "Rob"), "Bob&Ann(Easy)", true,
         {"Rob&Ann(Easy)", Select::SameRound, 0}},
        {"a join undone, second name", Note(history::EventKind::Join, 2, "Ann", "Anne"), "Bob&Anne(Easy)", false,
         {"Bob&Ann(Easy)", Select::SameRound, 0}},
        {"a rename of a name not on show", Note(history::EventKind::Rename, 1, "Cy", "Sy"), "Bob&Ann(Easy)", false,
         {"Bob&Ann(Easy)", Select::SameRound, 0}},
    };
    for (const Case& c : cases) {
        const AfterUndo after = AfterUndoOrRedo(c.change, "Cy&Di(Hard)", c.shown, c.redo);
        EXPECT_EQ(after.key, c.after.key) << c.what;
        EXPECT_EQ(after.select, c.after.select) << c.what;
        EXPECT_EQ(after.number, c.after.number) << c.what;
    }
}

}  // namespace
}  // namespace tt::historyview

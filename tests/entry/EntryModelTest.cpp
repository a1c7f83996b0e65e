// The entry screen's state and decisions, without any window: the check of a
// box and its cup total, what UpDate decides (show, record or correct), the
// message it leaves, and where the focus goes back to.

#include <gtest/gtest.h>

#include "entry/EntryModel.h"
#include "support/ProgramFolder.h"
#include "support/Rounds.h"

namespace tt::entry {
namespace {

using testing_support::MakeRound;

// Types a whole Round into the model, as the screen forwards it.
void TypeRound(EntryModel& model, const recording::RoundEntry& round) {
    // Sets the names and difficulty first, then every box from 1 to kEntries as text, dropping
    // each box's check result.
    model.SetPlayer1(round.player1);
    model.SetPlayer2(round.player2);
    model.SetDifficulty(round.difficulty);
    for (int box = 1; box <= kEntries; ++box)
        (void)model.SetBox(box, std::to_string(round.racePoints[static_cast<std::size_t>(box - 1)]));
}

// ---- a box and its cup total

struct BoxCase {
    const char* text;
    int value;
    // Whether the box is reported as rejected; "?" counts 0 without being reported again.
    bool showRejected;
};

TEST(EntryModelBoxTest, OnlyTheFivePointsAreTakenAndTheCupTotalFollows) {
    for (const BoxCase& c : {BoxCase{"9", 9, false}, BoxCase{"0", 0, false}, BoxCase{"1", 1, false},
                             BoxCase{"3", 3, false}, BoxCase{"6", 6, false},
                             // "?" is what a rejected box shows: it counts 0 and stays.
                             BoxCase{"?", 0, false}, BoxCase{"", 0, true}, BoxCase{"09", 0, true},
                             BoxCase{" 9", 0, true}, BoxCase{"9 ", 0, true}, BoxCase{"2", 0, true},
                             BoxCase{"10", 0, true}, BoxCase{"-1", 0, true}, BoxCase{"x", 0, true}}) {
        SCOPED_TRACE(c.text);
        // Boxes 14 and 16 make 9 in group 3 (boxes 13 to 16), while box 12 lies in group 2. So the
        // expected total is 9 plus the new value of box 13.
        EntryModel model;
        (void)model.SetBox(14, "6");
        (void)model.SetBox(16, "3");
        (void)model.SetBox(12, "9");  // the group before: not counted
        (void)model.SetBox(13, "9");
        // Even a rejected text replaces the box's text as typed, and it then counts 0 in the
        // total.
        const BoxCheck check = model.SetBox(13, c.text);  // a box that held 9 before
        EXPECT_EQ(check.group, 3);
        EXPECT_EQ(check.total, 9 + c.value);
        EXPECT_EQ(check.showRejected, c.showRejected);
        EXPECT_EQ(model.RacePoints(13), c.value);
        EXPECT_EQ(model.BoxText(13), c.text);
    }
}

TEST(EntryModelBoxTest, EveryBoxBelongsToItsGroupOfFour) {
    EntryModel model;
    // The group is (box - 1) / 4, counted from 0: boxes 1–4 give 0 and boxes 13–16 give 3.
    for (int box = 1; box <= kEntries; ++box) EXPECT_EQ(model.SetBox(box, "9").group, (box - 1) / 4) << box;
    // On this second pass every box of each group already holds 9, so each total is 4 × 9 = 36.
    for (int box = 1; box <= kEntries; ++box) EXPECT_EQ(model.SetBox(box, "9").total, 36) << box;
}

// ---- UpDate

class EntryModelUpDateTest : public testing_support::ProgramFolderTest {
protected:
    const recording::RoundEntry round = MakeRound("Bob", "Ann", "Easy", 90, 64);
};

TEST_F(EntryModelUpDateTest, AFreshModelHoldsThePlaceholdersAndMarksThem) {
    EntryModel model;
    // Only the boxes are typed, so the names and difficulty stay as a fresh model holds them, and
    // all three are marked red.
    for (int box = 1; box <= kEntries; ++box) (void)model.SetBox(box, box <= 16 ? "1" : "0");
    // An empty `blocked` text means this copy may write.
    EXPECT_EQ(model.UpDate(folder, ""), UpDateAction::Show);
    EXPECT_TRUE(model.Marks().player1Red && model.Marks().player2Red && model.Marks().difficultyRed);
    EXPECT_FALSE(model.EntryValid());
    EXPECT_EQ(model.Message(), std::vector<std::string>{recording::kRedFieldsLine});
}

TEST_F(EntryModelUpDateTest, AnInvalidRoundIsShownAndNeitherRecordedNorCorrected) {
    for (bool correcting : {false, true}) {
        SCOPED_TRACE(correcting);
        EntryModel model(correcting ? std::optional<Correction>(Correction{2, round}) : std::nullopt);
        TypeRound(model, round);
        (void)model.SetBox(BoxOf(Player::Two, 3), std::to_string(round.racePoints[BoxOf(Player::One, 3) - 1]));
        EXPECT_EQ(model.UpDate(folder, ""), UpDateAction::Show);
        EXPECT_FALSE(model.EntryValid());
        EXPECT_EQ(model.Marks().trackRed[2].Why(),
                  std::to_string(round.racePoints[BoxOf(Player::One, 3) - 1]) + " twice in one race");
        EXPECT_EQ(model.Message(), std::vector<std::string>{recording::kRedFieldsLine});
        // A failed check leaves the correction in place, whether or not one was open.
        EXPECT_EQ(model.Correcting().has_value(), correcting);
    }
}

TEST_F(EntryModelUpDateTest, ACopyThatMayNotWriteShowsWhyAndAsksForNothing) {
    for (bool correcting : {false, true}) {
        SCOPED_TRACE(correcting);
        EntryModel model(correcting ? std::optional<Correction>(Correction{2, round}) : std::nullopt);
        TypeRound(model, round);
        // A non-empty `blocked` text wins over every field check: no field is marked, and the
        // message quotes the reason.
        EXPECT_EQ(model.UpDate(folder, "another copy is using this Data folder."), UpDateAction::Show);
        EXPECT_FALSE(model.EntryValid());
        EXPECT_FALSE(model.Marks().player1Red || model.Marks().player2Red || model.Marks().difficultyRed);
        EXPECT_EQ(model.Message(),
                  std::vector<std::string>{"The Round was not recorded: another copy is using this Data folder."});
    }
}

TEST_F(EntryModelUpDateTest, NameListsThatCannotBeReadMarkNothingAndRecordNothing) {
    // A list the program will not read: a link to a file elsewhere.
    testing_support::WriteBytes(tmp.path() / "elsewhere", "Cid\r\n0\r\n0\r\n");
    // Player2's name list is replaced by a link to a file outside the folder. UpDate must then
    // fail with a message of the shown shape, whatever its middle text.
    std::filesystem::create_symlink(tmp.path() / "elsewhere",
                                    folder.SetupFile(store::FileNameOf(store::SetupList::Player2Names)));
    EntryModel model;
    TypeRound(model, round);
    EXPECT_EQ(model.UpDate(folder, ""), UpDateAction::Show);
    EXPECT_FALSE(model.EntryValid());
    ASSERT_EQ(model.Message().size(), 1u);
    EXPECT_TRUE(model.Message()[0].starts_with("The Round was not recorded: ")) << model.Message()[0];
    EXPECT_TRUE(model.Message()[0].ends_with(".")) << model.Message()[0];
    EXPECT_FALSE(model.Marks().player1Red || model.Marks().player2Red || model.Marks().difficultyRed);
}

TEST_F(EntryModelUpDateTest, AValidNewRoundIsToBeRecordedAndTheOutcomeMakesTheMessage) {
    struct Case {
        const char* name;
        Result<recording::RecordedRound> outcome;
        std::vector<std::string> message;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"Recorded", recording::RecordedRound{"Bob won.", ""}, {"Bob won."}, true},
        {"RecordedWithAWarning", recording::RecordedRound{"Bob won.", "The lists were not updated."},
         {"Bob won.", "The lists were not updated."}, true},
        {"NotRecorded", Error{"The Round was not recorded: the disk is full."},
         {"The Round was not recorded: the disk is full."}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryModel model;
        TypeRound(model, round);
        // Record asks the caller to write the Round and pass the outcome back to Recorded. Until
        // then the message stays empty.
        ASSERT_EQ(model.UpDate(folder, ""), UpDateAction::Record);
        EXPECT_TRUE(model.EntryValid());
        EXPECT_TRUE(model.Message().empty());
        EXPECT_EQ(model.Round().racePoints, round.racePoints);
        EXPECT_EQ(model.Round().player1, "Bob");
        // A recorded Round's message is its result line, plus the warning when there is one. An
        // Error gives only its text, makes the entry invalid and sends the user back to the
        // entries.
        model.Recorded(c.outcome);
        EXPECT_EQ(model.Message(), c.message);
        EXPECT_EQ(model.EntryValid(), c.valid);
        EXPECT_EQ(model.Next(), c.valid ? ContinueTo::Main : ContinueTo::Entries);
    }
}

TEST_F(EntryModelUpDateTest, ACorrectionReplacesItsRoundOfTheSetItCameFrom) {
    const recording::RoundEntry right = MakeRound("Bob", "Ann", "Easy", 100, 20);
    EntryModel model(Correction{2, round});
    // The Round and its names come from the Correction at construction, before anything is typed.
    EXPECT_EQ(model.Round().player1, "Bob") << "the names come with the Round";
    TypeRound(model, right);
    model.SetPlayer1("Bobby");
    model.SetPlayer2("Cid");
    model.SetDifficulty("Hard");
    // While correcting, the name and difficulty setters leave the Round's own values in place.
    EXPECT_TRUE(model.NamesFixed());
    EXPECT_EQ(model.Round().player1, "Bob") << "a correction keeps the Round's names and difficulty";
    EXPECT_EQ(model.Round().player2, "Ann");
    EXPECT_EQ(model.Round().difficulty, "Easy");
    ASSERT_EQ(model.UpDate(folder, ""), UpDateAction::Correct);
    // The key is built from the Round's own names and difficulty, in PlayerSetKey's form.
    EXPECT_EQ(model.CorrectionKey(), "Bob&Ann(Easy)");
    EXPECT_EQ(model.Correcting()->number, 2);

    // A failed correction keeps the Correction unchanged, with its number and original points, so
    // the next UpDate can try again.
    model.Corrected(Error{"The history cannot be written."});
    EXPECT_EQ(model.Message(), std::vector<std::string>{"The history cannot be written."});
    EXPECT_FALSE(model.EntryValid());
    EXPECT_EQ(model.Next(), ContinueTo::Entries) << "back to the entries to try again";
    EXPECT_FALSE(model.CorrectedRound().has_value());
    ASSERT_TRUE(model.Correcting().has_value()) << "a failed correction can be tried again";
    EXPECT_EQ(model.Correcting()->number, 2);
    EXPECT_EQ(model.Correcting()->round.racePoints, round.racePoints);

    ASSERT_EQ(model.UpDate(folder, ""), UpDateAction::Correct);
    // Success ends the correction. The message is "Round N corrected: " followed by the typed
    // Round's result line, and CorrectedRound names the set and the number.
    model.Corrected(Status::Ok());
    const recording::RoundEntry typed = model.Round();
    EXPECT_EQ(model.Message(), std::vector<std::string>{"Round 2 corrected: " + recording::ResultLine(typed)});
    EXPECT_TRUE(model.EntryValid());
    EXPECT_FALSE(model.Correcting().has_value());
    EXPECT_EQ(model.Next(), ContinueTo::History);
    EXPECT_EQ(model.CorrectedRound(), (RoundPlace{"Bob&Ann(Easy)", 2}));
    // With no correction open, UpDate turns to Record and clears CorrectedRound.
    EXPECT_EQ(model.UpDate(folder, ""), UpDateAction::Record) << "once corrected, a next UpDate records";
    EXPECT_FALSE(model.CorrectedRound().has_value());
}

// ---- where the focus goes back to

struct FocusCase {
    const char* name;
    std::string player1, player2, difficulty;
    std::vector<std::pair<int, std::string>> boxes;  // retyped after the sheet
    FocusTarget target;
    FocusTarget inCorrection;  // the same, correcting a Round typed with these names
};

// A correction shows the names but takes no typing in them: the focus starts
// in the first box and goes back only to boxes.
TEST_F(EntryModelUpDateTest, TheFocusGoesBackToTheFirstMarkInTabOrder) {
    // Race 2 is boxes 2 and 6, race 8 boxes 12 and 16, race 14 boxes 26 and 30.
    const std::vector<FocusCase> cases = {
        {"Player1", "Player1", "", "easy", {{12, "?"}}, {Field::Player1}, {Field::Box, 12}},
        {"Player2", "Bob", "", "easy", {{12, "?"}}, {Field::Player2}, {Field::Box, 12}},
        {"Difficulty", "Bob", "Ann", "easy", {{12, "?"}}, {Field::Difficulty}, {Field::Box, 12}},
        {"RejectedBeforeEqual", "Bob", "Ann", "Easy", {{2, "6"}, {6, "6"}, {12, "?"}, {30, ""}}, {Field::Box, 12}, {Field::Box, 12}},
        {"EmptyBeforeEqual", "Bob", "Ann", "Easy", {{2, "6"}, {6, "6"}, {30, ""}}, {Field::Box, 30}, {Field::Box, 30}},
        {"EqualEntriesAlone", "Bob", "Ann", "Easy", {{26, "3"}, {30, "3"}, {2, "6"}, {6, "6"}}, {Field::Box, 2}, {Field::Box, 2}},
        {"NothingMarked", "Bob", "Ann", "Easy", {}, {Field::Player1}, {Field::Box, 1}},
    };
    // Every case runs twice. A correction is opened with the case's own names, so its names are
    // never marked as a place for focus.
    for (bool correcting : {false, true}) {
        for (const FocusCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (correcting ? " correcting" : ""));
            recording::RoundEntry typed = round;
            typed.player1 = c.player1;
            typed.player2 = c.player2;
            typed.difficulty = c.difficulty;
            EntryModel model(correcting ? std::optional<Correction>(Correction{1, typed}) : std::nullopt);
            // A new entry starts at Player1; a correction starts at box 1.
            EXPECT_EQ(model.Start(), correcting ? (FocusTarget{Field::Box, 1}) : (FocusTarget{Field::Player1}));
            TypeRound(model, typed);
            // These boxes are retyped after the whole Round, so they override its points.
            for (const auto& [box, text] : c.boxes) (void)model.SetBox(box, text);
            (void)model.UpDate(folder, "");
            // The focus goes first to a marked name or difficulty, except in a correction. Next
            // comes the lowest rejected or empty box, as box 12 before 30, and then the lowest box
            // of equal entries (box 2). With nothing marked, it returns to the Start place.
            EXPECT_EQ(model.FirstMark(), correcting ? c.inCorrection : c.target);
        }
    }
}

}  // namespace
}  // namespace tt::entry

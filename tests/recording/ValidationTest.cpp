/*
 * Checks Validate, which reads an EntryForm together with the name lists stored in the test's
 * program folder. It returns which fields turn red and why, the name state, and the single line
 * shown to the person. Every test starts from one valid form, changes a few names, the difficulty
 * or race boxes, and compares the result. The expected lines show that a line about the names
 * replaces the general red-fields line, and that entryValid holds exactly when that line is empty.
 * Tests that touch the Player1 and Player2 name lists add their entries first, because Validate
 * consults them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "recording/Validation.h"
#include "store/SetupLists.h"
#include "support/Rounds.h"
#include "support/ProgramFolder.h"
#include "support/TempFolder.h"

namespace tt::recording {
namespace {

using testing_support::FormOf;
using testing_support::MakeRound;
using testing_support::TempFolder;

// The lines the entry screen prints, as the person reads them.
constexpr const char* kRedFields = "Red Fields indicate invalid data entry. Please re-enter these fields.";
constexpr const char* kPlayer1IsPlayer2 = "Player1 already exists as a Player2 value. Please change names.";
constexpr const char* kPlayer2IsPlayer1 = "Player2 already exists as a Player1 value. Please change names.";
constexpr const char* kSameNames = "Player1 value is the same as Player2 value. Please alter names.";
constexpr const char* kUnsafeName =
    "A Player name may not be 0, . or .., hold / \\ & ( ) or control characters, or be too long.";

// Derives from the program-folder fixture for its folder member, from which every Validate call
// here reads the stored name lists.
class ValidationTest : public testing_support::ProgramFolderTest {
protected:
    // A form built from one complete Round with Bob as Player1, Ann as Player2 and difficulty
    // Easy; the first test confirms that it passes.
    static EntryForm ValidForm() { return FormOf(MakeRound("Bob", "Ann", "Easy", 80, 64)); }
    // Records a failure when Validate itself returns an error, then hands back a default
    // Validation so the caller's expectations fail instead of dereferencing a missing value.
    Validation Check(const EntryForm& form) {
        auto v = Validate(folder, form);
        EXPECT_TRUE(v.ok());
        return v.ok() ? *v : Validation{};
    }
    // Turns the per-race red marks into 1-based track numbers in ascending order, e.g. marks at
    // indexes 0 and 15 become {1, 16}, so expectations can be written as track numbers.
    static std::vector<int> RedTracks(const Validation& v) {
        std::vector<int> red;
        for (int i = 0; i < kRaces; ++i)
            if (v.trackRed[static_cast<std::size_t>(i)]) red.push_back(i + 1);
        return red;
    }
};

TEST_F(ValidationTest, AValidRoundPrintsNothing) {
    const Validation v = Check(ValidForm());
    EXPECT_TRUE(v.entryValid);
    EXPECT_EQ(v.nameState, NameState::Pass);
    EXPECT_FALSE(v.player1Red || v.player2Red || v.difficultyRed);
    EXPECT_TRUE(RedTracks(v).empty());
    EXPECT_EQ(v.message, "");
}

// Each case replaces only Player1, Player2 and the difficulty. Comparisons are case-sensitive:
// "easy" is red, while "Ann" against "ann" passes. Leftover placeholder texts and empty fields are
// red, and an unsafe name prints the name line rather than the red-fields line. A UTF-8 name with
// accents, spaces, hyphens and apostrophes passes, and "..." is not treated like "..".
TEST_F(ValidationTest, TopRowFields) {
    struct Case {
        const char* p1;
        const char* p2;
        const char* difficulty;
        bool p1Red, p2Red, diffRed;
        NameState state;
        const char* line;
    };
    const char* red = kRedFields;
    // Long enough that names plus this text would not fit a file name, yet the last case shows it
    // only turns the difficulty red.
    const std::string longDifficulty(250, 'd');
    for (auto c : {
             Case{"Player1", "Ann", "Easy", true, false, false, NameState::Pass, red},
             Case{"", "Ann", "Easy", true, false, false, NameState::Pass, red},
             Case{"Bob", "Player2", "Easy", false, true, false, NameState::Pass, red},
             Case{"Bob", "Ann", "easy", false, false, true, NameState::Pass, red},
             Case{"Bob", "Ann", "Difficulty", false, false, true, NameState::Pass, red},
             Case{"Bob", "Ann", "", false, false, true, NameState::Pass, red},
             Case{"Ann", "Ann", "Easy", true, true, false, NameState::SameNames, kSameNames},
             Case{"Ann", "ann", "Easy", false, false, false, NameState::Pass, ""},
             Case{"0", "Ann", "Easy", true, false, false, NameState::Pass, kUnsafeName},
             Case{"Bob", "..", "Easy", false, true, false, NameState::Pass, kUnsafeName},
             Case{"a/b", "Ann", "Hard", true, false, false, NameState::Pass, kUnsafeName},
             Case{"Bob", "A&B", "Hard", false, true, false, NameState::Pass, kUnsafeName},
             Case{"Bo(b", "Ann", "Hard", true, false, false, NameState::Pass, kUnsafeName},
             Case{"Bob", "Ann)", "Hard", false, true, false, NameState::Pass, kUnsafeName},
             Case{"Bo\\b", "Ann", "Hard", true, false, false, NameState::Pass, kUnsafeName},
             Case{"Bo\tb", "Ann", "Hard", true, false, false, NameState::Pass, kUnsafeName},
             Case{"Zoë Lee", "Ann-Marie O'Neil", "Medium", false, false, false, NameState::Pass, ""},
             Case{"Zo\xEB", "Ann", "Easy", true, false, false, NameState::Pass, kUnsafeName},  // not UTF-8
             Case{"...", "Ann", "Easy", false, false, false, NameState::Pass, ""},
             // Only a real difficulty forms a key: another text is red on its
             // own and the names stay as they are.
             Case{"Ann", "Bob", "Ha/rd", false, false, true, NameState::Pass,
                  kRedFields},
             Case{"Ann", "Bob", longDifficulty.c_str(), false, false, true, NameState::Pass,
                  kRedFields},
         }) {
        EntryForm form = ValidForm();
        form.player1 = c.p1;
        form.player2 = c.p2;
        form.difficulty = c.difficulty;
        const Validation v = Check(form);
        // The trace names the row so a failed expectation shows which case it came from.
        SCOPED_TRACE(std::string(c.p1) + " / " + c.p2 + " / " + c.difficulty);
        EXPECT_EQ(bool(v.player1Red), c.p1Red);
        EXPECT_EQ(bool(v.player2Red), c.p2Red);
        EXPECT_EQ(bool(v.difficultyRed), c.diffRed);
        EXPECT_EQ(v.nameState, c.state);
        // A form is valid exactly when no line is printed, so the expected message also gives the
        // expected validity.
        EXPECT_EQ(v.entryValid, std::string(c.line).empty());
        EXPECT_EQ(v.message, c.line);
    }
}

// The length check counts the bytes of both names plus the 9 bytes of "&(Medium)". For example,
// 126 + 122 + 9 = 257 is rejected with the name line, while 126 + 120 + 9 = 255 passes, so the
// limit sits at 255 bytes.
TEST_F(ValidationTest, ANameThatMakesTheKeyTooLongForAFileName) {
    EntryForm form = ValidForm();
    form.player1 = std::string(126, 'a');
    form.player2 = std::string(122, 'b');  // 126 + 122 + "&(Medium)" = 257 bytes
    form.difficulty = "Medium";
    Validation v = Check(form);
    EXPECT_FALSE(v.entryValid);
    EXPECT_EQ(v.message, kUnsafeName);
    form.player2 = std::string(120, 'b');  // 255 bytes still fit
    v = Check(form);
    EXPECT_TRUE(v.entryValid) << v.message;
}

// Boxes are indexed from 0 while the combo labels count from 1, and a box in error turns its
// race's track red. Empty and rejected boxes each mark their own track, and two 0s in one race
// mark it too. A 1 beside a 0 does not, so the red tracks are exactly 1, 2, 5 and 16.
TEST_F(ValidationTest, RaceEntriesMarkTheirTrack) {
    EntryForm form = ValidForm();
    form.boxes[0] = "";                  // Combo1: Player1, race 1
    form.boxes[5] = "?";                 // Combo6: Player2, race 2
    form.boxes[12] = "?";                // Combo13: Player2, race 5 (Crystal)
    // The rejected boxes' points are set to 0, the value the race helper in the reasons test also
    // stores for text that EntryValue does not read.
    form.racePoints[5] = form.racePoints[12] = 0;
    // Race 16: Combo28 (Player1) and Combo32 (Player2) both 0.
    form.racePoints[27] = form.racePoints[31] = 0;
    form.boxes[27] = form.boxes[31] = "0";
    // Race 9: a "1" for one player and a "0" for the other passes.
    form.racePoints[16] = 1;
    form.racePoints[20] = 0;
    form.boxes[16] = "1";
    form.boxes[20] = "0";
    const Validation v = Check(form);
    EXPECT_FALSE(v.entryValid);
    EXPECT_EQ(RedTracks(v), (std::vector<int>{1, 2, 5, 16}));
    EXPECT_EQ(v.message, kRedFields);
}

// Equal names print the same-names line instead of the red-fields line, yet the empty box at index
// 3 still marks track 4.
TEST_F(ValidationTest, SameNamesWinOverMissingEntriesWhoseLabelsStillTurnRed) {
    EntryForm form = ValidForm();
    form.player1 = form.player2 = "Ann";
    form.boxes[3] = "";
    const Validation v = Check(form);
    EXPECT_EQ(v.message, kSameNames);
    EXPECT_EQ(RedTracks(v), (std::vector<int>{4}));
}

// Bob is stored as a Player1 name and Ann as a Player2 name before any case runs. A name may keep
// its own role but not take the other one. Player1 is checked first, and the lower-case names show
// that the lists are matched exactly.
TEST_F(ValidationTest, TheRoleRuleAgainstTheNameLists) {
    ASSERT_TRUE(store::AddEntry(folder, store::SetupList::Player1Names, "Bob").ok());
    ASSERT_TRUE(store::AddEntry(folder, store::SetupList::Player2Names, "Ann").ok());
    struct Case {
        const char* p1;
        const char* p2;
        NameState state;
        bool p1Red, p2Red;
        const char* line;
    };
    for (auto c : {Case{"Bob", "Ann", NameState::Pass, false, false, ""},
                   Case{"Ann", "Cid", NameState::Player1IsAPlayer2, true, false, kPlayer1IsPlayer2},
                   Case{"Cid", "Bob", NameState::Player2IsAPlayer1, false, true, kPlayer2IsPlayer1},
                   // Player2 is not tested against Lista once Player1 failed.
                   Case{"Ann", "Bob", NameState::Player1IsAPlayer2, true, false, kPlayer1IsPlayer2},
                   Case{"bob", "ann", NameState::Pass, false, false, ""}}) {
        EntryForm form = ValidForm();
        form.player1 = c.p1;
        form.player2 = c.p2;
        const Validation v = Check(form);
        SCOPED_TRACE(std::string(c.p1) + " / " + c.p2);
        EXPECT_EQ(v.nameState, c.state);
        EXPECT_EQ(bool(v.player1Red), c.p1Red);
        EXPECT_EQ(bool(v.player2Red), c.p2Red);
        EXPECT_EQ(v.message, c.line);
    }
}

// Each red field says why it is red, from the check that marked it: a table of
// invalid Rounds, each a valid one with a few fields changed, and every red
// field's reasons (a field not listed must not be red).
TEST_F(ValidationTest, EveryRedFieldCarriesTheReasonsOfTheChecksThatMarkedIt) {
    // The same stored names as the role test, so the two role cases near the end of the table have
    // a list to clash with.
    ASSERT_TRUE(store::AddEntry(folder, store::SetupList::Player1Names, "Bob").ok());
    ASSERT_TRUE(store::AddEntry(folder, store::SetupList::Player2Names, "Ann").ok());
    using Edit = std::function<void(EntryForm&)>;
    // Builds an edit that writes one race's two boxes, Player1's then Player2's. It stores in
    // racePoints what EntryValue reads from each text, or 0 when it reads nothing, as for "?" or
    // an empty box.
    auto race = [](int number, const char* one, const char* two) -> Edit {
        return [=](EntryForm& f) {
            for (auto [player, text] : {std::pair{Player::One, one}, std::pair{Player::Two, two}}) {
                // BoxOf counts boxes from 1, so 1 is taken off for the array index.
                const auto i = static_cast<std::size_t>(BoxOf(player, number) - 1);
                f.boxes[i] = text;
                f.racePoints[i] = EntryValue(text).value_or(0);
            }
        };
    };
    // Builds an edit for the top row; the difficulty defaults to Easy so a case about names leaves
    // the difficulty valid.
    auto names = [](std::string p1, std::string p2, std::string difficulty = "Easy") -> Edit {
        return [=](EntryForm& f) {
            f.player1 = p1;
            f.player2 = p2;
            f.difficulty = difficulty;
        };
    };
    struct Case {
        const char* what;
        Edit edit;
        std::map<std::string, std::string> why;  // field ("Player 1", "Player 2", "Difficulty", "Track N") -> reasons
    };
    // Names of 200 a's and of 200 a's plus a b give a key far above 255 bytes. The extra b keeps
    // them different, so the same-name rule does not fire.
    const std::string tooLong(200, 'a');
    // Where a field has several reasons they are joined with "; " in the order the checks ran. For
    // example, two empty boxes give each player's empty reason and then the race's equal-entries
    // reason.
    const std::vector<Case> cases = {
        {"equal entries", race(3, "9", "9"), {{"Track 3", "9 twice in one race"}}},
        {"an empty box", race(1, "", "3"), {{"Track 1", "Player 1: empty (counts 0)"}}},
        {"a rejected box", race(16, "6", "?"), {{"Track 16", "Player 2: ? (only 0, 1, 3, 6 or 9)"}}},
        {"two empty boxes are equal too",
         race(7, "", ""),
         {{"Track 7", "Player 1: empty (counts 0); Player 2: empty (counts 0); 0 twice in one race"}}},
        {"a rejected box beside a 0", race(10, "?", "0"),
         {{"Track 10", "Player 1: ? (only 0, 1, 3, 6 or 9); 0 twice in one race"}}},
        {"placeholders", names("Player1", "Player2", "Difficulty"),
         {{"Player 1", "still reads Player1"}, {"Player 2", "still reads Player2"}, {"Difficulty", "still reads Difficulty"}}},
        {"no difficulty", names("Bob", "Ann", ""), {{"Difficulty", "empty"}}},
        {"a difficulty in lower case", names("Bob", "Ann", "easy"), {{"Difficulty", "not Easy, Medium or Hard"}}},
        {"one name twice", names("Cid", "Cid"),
         {{"Player 1", "the same name as Player 2"}, {"Player 2", "the same name as Player 1"}}},
        {"two empty names",
         names("", ""),
         {{"Player 1", "empty; the same name as Player 2"}, {"Player 2", "empty; the same name as Player 1"}}},
        {"an ampersand", names("Bob", "A&B"), {{"Player 2", "a name may not hold &"}}},
        {"a parenthesis", names("Bo(b", "Ann"), {{"Player 1", "a name may not hold ("}}},
        {"a slash", names("a/b", "Ann"), {{"Player 1", "a name may not hold /"}}},
        {"a tab", names("Bo\tb", "Ann"), {{"Player 1", "a name may not hold a control character"}}},
        {"a name that is 0", names("0", "Ann"), {{"Player 1", "a name may not be 0"}}},
        {"a name that is ..", names("Bob", ".."), {{"Player 2", "a name may not be .."}}},
        {"a key too long", names(tooLong, tooLong + "b"),
         {{"Player 1", "the names are too long together for a file name"},
          {"Player 2", "the names are too long together for a file name"}}},
        {"a byte-order mark first", names("\xEF\xBB\xBF" "Bob", "Ann"), {{"Player 1", "a name may not begin with a byte-order mark"}}},
        {"not UTF-8", names("Zo\xEB", "Ann"),
         {{"Player 1", "a name must be UTF-8 text"}}},
        {"a Player 2 as Player 1", names("Ann", "Cid"), {{"Player 1", "already recorded as a Player 2 name"}}},
        {"a Player 1 as Player 2", names("Cid", "Bob"), {{"Player 2", "already recorded as a Player 1 name"}}},
        {"names and entries at once",
         [&](EntryForm& f) {
             // Edits compose by running one after another on the same form, so names, difficulty
             // and race 12 all change before the single Validate call.
             names("Cid", "Cid", "Hardest")(f);
             race(12, "1", "1")(f);
         },
         {{"Player 1", "the same name as Player 2"},
          {"Player 2", "the same name as Player 1"},
          {"Difficulty", "not Easy, Medium or Hard"},
          {"Track 12", "1 twice in one race"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EntryForm form = ValidForm();
        c.edit(form);
        const Validation v = Check(form);
        EXPECT_FALSE(v.entryValid);
        std::map<std::string, std::string> why;
        // Each top-row RedMark tests true when set and carries its reasons in Why; only marked
        // fields enter the map.
        for (auto [field, mark] : {std::pair{"Player 1", &v.player1Red}, std::pair{"Player 2", &v.player2Red},
                                   std::pair{"Difficulty", &v.difficultyRed}})
            if (*mark) why[field] = mark->Why();
        // Track keys use 1-based numbers to match the table, while trackRed is indexed from 0.
        for (int track = 1; track <= kRaces; ++track)
            if (const RedMark& mark = v.trackRed[static_cast<std::size_t>(track - 1)])
                why["Track " + std::to_string(track)] = mark.Why();
        // Comparing whole maps fails both on a missing or different reason and on any red field
        // the case does not list.
        EXPECT_EQ(why, c.why);
    }
}

}  // namespace
}  // namespace tt::recording

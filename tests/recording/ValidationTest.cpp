#include <gtest/gtest.h>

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

class ValidationTest : public testing_support::ProgramFolderTest {
protected:
    static EntryForm ValidForm() { return FormOf(MakeRound("Bob", "Ann", "Easy", 80, 64)); }
    Validation Check(const EntryForm& form) {
        auto v = Validate(folder, form);
        EXPECT_TRUE(v.ok());
        return v.ok() ? *v : Validation{};
    }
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
        SCOPED_TRACE(std::string(c.p1) + " / " + c.p2 + " / " + c.difficulty);
        EXPECT_EQ(v.player1Red, c.p1Red);
        EXPECT_EQ(v.player2Red, c.p2Red);
        EXPECT_EQ(v.difficultyRed, c.diffRed);
        EXPECT_EQ(v.nameState, c.state);
        EXPECT_EQ(v.entryValid, std::string(c.line).empty());
        EXPECT_EQ(v.message, c.line);
    }
}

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

TEST_F(ValidationTest, RaceEntriesMarkTheirTrack) {
    EntryForm form = ValidForm();
    form.boxes[0] = "";                  // Combo1: Player1, race 1
    form.boxes[5] = "?";                 // Combo6: Player2, race 2
    form.boxes[12] = "?";                // Combo13: Player2, race 5 (Crystal)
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

TEST_F(ValidationTest, SameNamesWinOverMissingEntriesWhoseLabelsStillTurnRed) {
    EntryForm form = ValidForm();
    form.player1 = form.player2 = "Ann";
    form.boxes[3] = "";
    const Validation v = Check(form);
    EXPECT_EQ(v.message, kSameNames);
    EXPECT_EQ(RedTracks(v), (std::vector<int>{4}));
}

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
        EXPECT_EQ(v.player1Red, c.p1Red);
        EXPECT_EQ(v.player2Red, c.p2Red);
        EXPECT_EQ(v.message, c.line);
    }
}

}  // namespace
}  // namespace tt::recording

// The two rules every way in of a Round's names follows: that the names and
// difficulty make a Player Set, and that a Player1 name is never a Player2
// name (the entry screen, the CSV reading and the rename use them).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "recording/NameRules.h"

namespace tt::recording {
namespace {

TEST(PlayerSetRule, FindsEveryFaultOfTheNamesAndDifficulty) {
    const std::string longName(200, 'a');
    const std::string tooLong(256, 'b');
    struct Case {
        std::string p1, p2, difficulty;
        bool makes;
        bool p1Unfilled, p2Unfilled, p1Fault, p2Fault, same, difficultyRight, keyIsFileName;
    };
    const std::vector<Case> cases = {
        {"Bob", "Ann", "Easy", true, false, false, false, false, false, true, true},
        {"", "Ann", "Hard", false, true, false, false, false, false, true, true},
        {"Player1", "Player2", "Medium", false, true, true, false, false, false, true, true},
        {"Bob", "Bob", "Easy", false, false, false, false, false, true, true, true},
        {"Bob", "Ann", "easy", false, false, false, false, false, false, false, false},
        {"Bob", "Ann", "Difficulty", false, false, false, false, false, false, false, false},
        {"B&b", "Ann", "Easy", false, false, false, true, false, false, true, true},
        {"Bob", "..", "Easy", false, false, false, false, true, false, true, true},
        {"Bob", "A(n)", "Easy", false, false, false, false, true, false, true, true},
        // Each name fits a file name, but the Player Set's name does not.
        {longName, longName + "x", "Easy", false, false, false, false, false, false, true, false},
        {tooLong, "Ann", "Easy", false, false, false, true, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p1.substr(0, 12) + " / " + c.p2.substr(0, 12) + " / " + c.difficulty);
        const PlayerSetCheck check = CheckPlayerSet(c.p1, c.p2, c.difficulty);
        EXPECT_EQ(check.Makes(), c.makes);
        EXPECT_EQ(check.names[0].empty || check.names[0].placeholder, c.p1Unfilled);
        EXPECT_EQ(check.names[1].empty || check.names[1].placeholder, c.p2Unfilled);
        EXPECT_EQ(check.names[0].fault.has_value(), c.p1Fault);
        EXPECT_EQ(check.names[1].fault.has_value(), c.p2Fault);
        EXPECT_EQ(check.sameNames, c.same);
        EXPECT_EQ(check.difficulty, c.difficultyRight);
        if (c.difficultyRight) {
            EXPECT_EQ(check.keyIsFileName, c.keyIsFileName);
            EXPECT_EQ(check.keyLength, c.p1.size() + c.p2.size() + c.difficulty.size() + 3);
        }
    }
    // An empty name is told as empty, never as a faulty name.
    EXPECT_FALSE(CheckPlayerSet("", "Ann", "Easy").names[0].fault);
    EXPECT_TRUE(CheckPlayerSet(tooLong, "Ann", "Easy").names[0].tooLong);
    EXPECT_FALSE(CheckPlayerSet(longName, "Ann", "Easy").names[0].tooLong);
}

TEST(RoleRule, ANameKnownInTheOtherRoleClashesPlayer1First) {
    RoleNames known;
    known.Add(Player::One, "Bob");
    known.Add(Player::Two, "Ann");
    struct Case {
        std::string p1, p2;
        RoleClash clash;
    };
    const std::vector<Case> cases = {
        {"Bob", "Ann", RoleClash::None},               // each in its own role
        {"Cy", "Dee", RoleClash::None},                // both new
        {"Ann", "Dee", RoleClash::Player1IsAPlayer2},  // Ann plays as Player2
        {"Cy", "Bob", RoleClash::Player2IsAPlayer1},   // Bob plays as Player1
        {"Ann", "Bob", RoleClash::Player1IsAPlayer2},  // both: Player1's told
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p1 + " / " + c.p2);
        RoleNames names = known;
        EXPECT_EQ(names.Take(c.p1, c.p2), c.clash);
        // Names are known from a Round taken in, and only from one that passed.
        EXPECT_EQ(names.Known(Player::One, c.p1), c.clash == RoleClash::None || c.p1 == "Bob");
        EXPECT_EQ(names.Known(Player::Two, c.p2), c.clash == RoleClash::None || c.p2 == "Ann");
    }
    // A name taken in as Player1 clashes when it comes back as Player2.
    RoleNames names;
    EXPECT_EQ(names.Take("Eve", "Fay"), RoleClash::None);
    EXPECT_EQ(names.Take("Gil", "Eve"), RoleClash::Player2IsAPlayer1);
    EXPECT_EQ(names.Take("Fay", "Hal"), RoleClash::Player1IsAPlayer2);
}

TEST(RoleRule, AsksAboutPlayer2OnlyWhenPlayer1PassedAndPassesOnAFailedRead) {
    std::vector<std::pair<Player, std::string>> asked;
    const auto known = [&](bool p1Clashes, bool fail) {
        return [&asked, p1Clashes, fail](Player role, const std::string& name) -> Result<bool> {
            asked.emplace_back(role, name);
            if (fail) return Error{"the list cannot be read"};
            return role == Player::Two && p1Clashes;
        };
    };
    auto clash = CheckRoles("Bob", "Ann", known(true, false));
    ASSERT_TRUE(clash.ok());
    EXPECT_EQ(*clash, RoleClash::Player1IsAPlayer2);
    // Player1's name is looked for among the Player2 names, and that was enough.
    EXPECT_EQ(asked, (std::vector<std::pair<Player, std::string>>{{Player::Two, "Bob"}}));

    asked.clear();
    clash = CheckRoles("Bob", "Ann", known(false, false));
    ASSERT_TRUE(clash.ok());
    EXPECT_EQ(*clash, RoleClash::None);
    EXPECT_EQ(asked, (std::vector<std::pair<Player, std::string>>{{Player::Two, "Bob"}, {Player::One, "Ann"}}));

    asked.clear();
    clash = CheckRoles("Bob", "Ann", known(false, true));
    ASSERT_FALSE(clash.ok());
    EXPECT_EQ(clash.error().message, "the list cannot be read");

    // One name in one role: asked about the other role.
    asked.clear();
    auto other = InOtherRole(Player::Two, "Zoë", known(false, false));
    ASSERT_TRUE(other.ok());
    EXPECT_FALSE(*other);
    EXPECT_EQ(asked, (std::vector<std::pair<Player, std::string>>{{Player::One, "Zoë"}}));
}

}  // namespace
}  // namespace tt::recording

#pragma once
// The game's fixed tables and rules: cups and tracks in their order, the points
// scale, the difficulties, the two player roles, the Player Set key, and who
// wins a race, a Round and a Tourney. Constant tables and pure functions only.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tt {

inline constexpr int kCups = 4;
inline constexpr int kRacesPerCup = 4;
inline constexpr int kRaces = kCups * kRacesPerCup;  // 16 races in a Round
inline constexpr int kEntries = 2 * kRaces;           // 32 race entries, 16 per player
inline constexpr int kRoundsPerTourney = 10;
inline constexpr int kMaxRoundTotal = 16 * 9;         // 144

inline constexpr std::array<int, 5> kPointsScale = {9, 6, 3, 1, 0};
inline constexpr std::array<std::string_view, 3> kDifficulties = {"Easy", "Medium", "Hard"};

// Placeholders shown in the name and difficulty boxes; none of them is a value.
inline constexpr std::string_view kPlayer1Placeholder = "Player1";
inline constexpr std::string_view kPlayer2Placeholder = "Player2";
inline constexpr std::string_view kDifficultyPlaceholder = "Difficulty";

enum class Player { One, Two };
enum class Outcome { Player1, Player2, Drawn };

// Cups are numbered 1..4 (Wumpa, Crystal, Nitro, Tolvek), races 1..16.
std::string_view CupCaption(int cup);       // "Wumpa Cup"
std::string_view CupTotalCaption(int cup);  // "Wumpa Total"
std::string_view CupItem(int cup);          // "Wumpa"
constexpr int CupOfRace(int race) { return (race - 1) / kRacesPerCup + 1; }              // race 8 -> 2
constexpr int RaceInCup(int race) { return (race - 1) % kRacesPerCup + 1; }              // race 8 -> 4
constexpr int RaceNumber(int cup, int raceInCup) { return (cup - 1) * kRacesPerCup + raceInCup; }  // (2, 4) -> 8
std::string_view TrackCaption(int race);    // entry screen: "Sew.Speedway"
std::string_view TrackName(int race);       // record sets: "Sewer Speedway"

// A race entry is exactly "0", "1", "3", "6" or "9": no blanks, no leading zeros.
// (Inline, through a table of the digits: a long history's reading asks this
// of every entry.)
inline constexpr std::array<signed char, 10> kEntryOfDigit = [] {
    std::array<signed char, 10> values{};
    values.fill(-1);
    for (int points : kPointsScale) values[static_cast<std::size_t>(points)] = static_cast<signed char>(points);
    return values;
}();
constexpr std::optional<int> EntryValue(std::string_view text) {
    if (text.size() != 1 || text[0] < '0' || text[0] > '9') return std::nullopt;
    const int value = kEntryOfDigit[static_cast<std::size_t>(text[0] - '0')];
    if (value < 0) return std::nullopt;
    return value;
}
inline bool IsValidEntry(std::string_view text) { return EntryValue(text).has_value(); }

bool IsDifficulty(std::string_view text);  // exact letter case

// Player1 + "&" + Player2 + "(" + Difficulty + ")".
std::string PlayerSetKey(std::string_view player1, std::string_view player2, std::string_view difficulty);

// A key taken apart again: the names before and after the first "&", the
// difficulty inside the last "(...)" at its end. Nothing when it is not of
// that form. (Names never hold "&", "(" or ")".)
struct PlayerSetParts {
    std::string player1;
    std::string player2;
    std::string difficulty;
};
std::optional<PlayerSetParts> SplitPlayerSetKey(std::string_view key);

// The entry screen's 32 boxes, numbered 1..32 in four groups of eight, one
// group a cup: Player1's race r of cup c is box 8(c-1)+r, Player2's is four
// numbers higher. BoxOf, RaceOfBox and PlayerOfBox are that one mapping.
constexpr int BoxOf(Player player, int race) {
    const int base = 8 * (CupOfRace(race) - 1) + RaceInCup(race);
    return player == Player::One ? base : base + 4;
}
int RaceOfBox(int box);        // box 12 -> race 8
Player PlayerOfBox(int box);   // box 12 -> Player::Two

// The entries never tie in a valid Round.
constexpr Player RaceWinner(int entry1, int entry2) { return entry1 > entry2 ? Player::One : Player::Two; }
// Equal totals: drawn.
constexpr Outcome RoundWinner(int total1, int total2) {
    if (total1 > total2) return Outcome::Player1;
    if (total2 > total1) return Outcome::Player2;
    return Outcome::Drawn;
}

// One Round of the Tourney in progress as its record holds it: the higher
// total first.
struct TourneyRound {
    std::string_view leaderName;
    std::int64_t leaderPoints = 0;
    std::int64_t otherPoints = 0;
};

// The Tourney in progress: Rounds won and points of each player.
struct TourneyTally {
    std::int64_t wins1 = 0;
    std::int64_t wins2 = 0;
    std::int64_t points1 = 0;
    std::int64_t points2 = 0;
    friend bool operator==(const TourneyTally&, const TourneyTally&) = default;
};

// The tally of the given Rounds: a Round's points go to the player its record
// names as leader (Player1 when the leader's name is player1Name, else
// Player2), a Round won to the leader, a drawn Round to neither.
TourneyTally TallyTourney(std::span<const TourneyRound> rounds, std::string_view player1Name);

// ToWhole(sum / rounds * 10): a Tourney scaled to ten Rounds.
std::int64_t TourneyPoints(std::int64_t pointsSum, int roundsPlayed);

// A Tourney with `played` Rounds (below ten) is decided when one player's lead in
// Rounds won is greater than the Rounds still to play.
bool IsDecidedEarly(int wins1, int wins2, int played);

// Winner of a Tourney closed after its tenth Round: more Rounds won, then more
// points; equal in both, nobody.
Outcome TourneyWinnerAtTen(int wins1, int wins2, std::int64_t points1, std::int64_t points2);

// Winner of a Tourney closed early: the player ahead in Rounds won; level,
// nobody.
Outcome TourneyWinnerEarly(std::int64_t wins1, std::int64_t wins2);

}  // namespace tt

/*
 * Holds the game's fixed tables and the rules built on them. Cups and tracks are looked up by
 * 1-based number through two private tables, and difficulty text is checked against kDifficulties.
 * Player Set keys are built as "player1&player2(difficulty)" and split back at the same
 * separators. Box numbers map to a race and a player. Rounds of a Tourney are tallied into wins
 * and points, and the Tourney's winner is decided from those tallies, by wins alone or, at ten, by
 * wins and then points.
 */
#include "domain/Game.h"

#include "domain/Rounding.h"

namespace tt {

namespace {

struct CupRow {
    std::string_view caption, totalCaption, item;
};
constexpr std::array<CupRow, kCups> kCupTable = {{
    {"Wumpa Cup", "Wumpa Total", "Wumpa"},
    {"Crystal Cup", "Crystal Total", "Crystal"},
    {"Nitro Cup", "Nitro Total", "Nitro"},
    {"Tolvek Cup", "Tolvek Total", "Tolvek"},
}};

struct TrackRow {
    std::string_view caption, name;
};
constexpr std::array<TrackRow, kRaces> kTrackTable = {{
    {"Tolvek Cove", "Tolvek Cove"},
    {"Tiger Temple", "Tiger Temple"},
    {"Blizzard Bluff", "Blizzard Bluff"},
    {"Coco Park", "Coco Park"},
    {"Roo's Tubes", "Roo's Tubes"},
    {"Dingo Canyon", "Dingo Canyon"},
    {"Dragon Mines", "Dragon Mines"},
    {"Sew.Speedway", "Sewer Speedway"},
    {"Mystery Caves", "Mystery Caves"},
    {"Papu's Pyramid", "Papu's Pyramid"},
    {"Cortex Castle", "Cortex Castle"},
    {"Tiny Arena", "Tiny Arena"},
    {"Polar Pass", "Polar Pass"},
    {"N.Gin Labs", "N.Gin Labs"},
    {"Hot Air Skyway", "Hot Air Skyway"},
    {"Slide Coliseum", "Slide Coliseum"},
}};

// Cup and race numbers start at 1, so 0 or a number past the table makes .at throw
// std::out_of_range rather than read outside it.
const CupRow& Cup(int cup) { return kCupTable.at(static_cast<std::size_t>(cup - 1)); }
const TrackRow& Track(int race) { return kTrackTable.at(static_cast<std::size_t>(race - 1)); }

}  // namespace

std::string_view CupCaption(int cup) { return Cup(cup).caption; }
std::string_view CupTotalCaption(int cup) { return Cup(cup).totalCaption; }
std::string_view CupItem(int cup) { return Cup(cup).item; }
std::string_view TrackCaption(int race) { return Track(race).caption; }
std::string_view TrackName(int race) { return Track(race).name; }

bool IsDifficulty(std::string_view text) {
    for (auto d : kDifficulties)
        if (text == d) return true;
    return false;
}

// For Bob, Ann and Easy this gives "Bob&Ann(Easy)"; the three extra reserved characters are '&',
// '(' and ')'.
std::string PlayerSetKey(std::string_view player1, std::string_view player2, std::string_view difficulty) {
    std::string key;
    key.reserve(player1.size() + player2.size() + difficulty.size() + 3);
    key.append(player1).append("&").append(player2).append("(").append(difficulty).append(")");
    return key;
}

// Splits at the first '&' and the last '(', and the key must end in ')'. For "Bob&Ann(Easy)", amp
// is 3 and open is 7, giving "Bob", "Ann" and substr(8, 4) = "Easy".
std::optional<PlayerSetParts> SplitPlayerSetKey(std::string_view key) {
    const auto amp = key.find('&');
    const auto open = key.rfind('(');
    if (amp == std::string_view::npos || open == std::string_view::npos || open < amp || !key.ends_with(')'))
        return std::nullopt;
    return PlayerSetParts{std::string(key.substr(0, amp)), std::string(key.substr(amp + 1, open - amp - 1)),
                          std::string(key.substr(open + 1, key.size() - open - 2))};
}

// Each block of 8 boxes holds four races for player one, then the same four for player two. Box 5
// gives (4/8+1, 4%4+1) = RaceNumber(1, 1) for Player::Two, the same race as box 1.
int RaceOfBox(int box) { return RaceNumber((box - 1) / 8 + 1, (box - 1) % 4 + 1); }

Player PlayerOfBox(int box) { return (box - 1) % 8 < 4 ? Player::One : Player::Two; }


// A level Round adds no win to either side but still adds both sides' points. A leader whose name
// is not player1Name is counted as player 2.
TourneyTally TallyTourney(std::span<const TourneyRound> rounds, std::string_view player1Name) {
    TourneyTally tally;
    for (const TourneyRound& r : rounds) {
        const bool leaderIsPlayer1 = r.leaderName == player1Name;
        if (r.leaderPoints != r.otherPoints) ++(leaderIsPlayer1 ? tally.wins1 : tally.wins2);
        (leaderIsPlayer1 ? tally.points1 : tally.points2) += r.leaderPoints;
        (leaderIsPlayer1 ? tally.points2 : tally.points1) += r.otherPoints;
    }
    return tally;
}

// Ten times the mean points per Round, rounded by ToWhole; for example, 850 points over 12 Rounds
// is Ratio(8500, 12).
std::int64_t TourneyPoints(std::int64_t pointsSum, int roundsPlayed) {
    return ToWhole(Ratio(pointsSum * 10, roundsPlayed));
}

// The lead must exceed the Rounds left, not just equal them. With 3 Rounds left, a lead of 4
// decides, but a lead of 3 could still be pulled level on wins.
bool IsDecidedEarly(int wins1, int wins2, int played) {
    if (played >= kRoundsPerTourney) return false;
    const int lead = wins1 > wins2 ? wins1 - wins2 : wins2 - wins1;
    return lead > kRoundsPerTourney - played;
}

// Points only break a tie on wins; equal wins and equal points is a draw.
Outcome TourneyWinnerAtTen(int wins1, int wins2, std::int64_t points1, std::int64_t points2) {
    if (const Outcome byWins = TourneyWinnerEarly(wins1, wins2); byWins != Outcome::Drawn) return byWins;
    if (points1 != points2) return points1 > points2 ? Outcome::Player1 : Outcome::Player2;
    return Outcome::Drawn;
}

Outcome TourneyWinnerEarly(std::int64_t wins1, std::int64_t wins2) {
    if (wins1 != wins2) return wins1 > wins2 ? Outcome::Player1 : Outcome::Player2;
    return Outcome::Drawn;
}

}  // namespace tt

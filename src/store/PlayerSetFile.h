#pragma once
// A Player Set's whole history in one 136-line text file under Data/Players,
// named by its player-set key. This is the typed record of those lines: every
// field has its name and its place, and the file is read and written only
// through ParsePlayerSet and ToLines.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/Decimal.h"
#include "domain/Result.h"
#include "store/DataFolder.h"
#include "store/PlayerSetLayout.h"

namespace tt::store {

inline constexpr int kPlayerSetLines = layout::kLines;
inline constexpr int kCurrentSlots = 10;
inline constexpr std::string_view kEmptyMark = "0";

using Count = std::int64_t;

// The largest count a file may hold (Rounds, Tourneys, cups played, wins):
// below 2^31. A Round or Tourney that would go past it is not recorded. Every
// sum and product the program forms from a file's values then stays far inside
// 64 bits.
inline constexpr Count kMaxCount = 2147483647;

// One Round of the Tourney in progress: the higher total first, Player1 first
// on equal totals. Empty (all "0") when its LeaderName is "0".
struct RoundRecord {
    std::string leaderName{kEmptyMark};
    Count leaderPoints = 0;
    std::string otherName{kEmptyMark};
    Count otherPoints = 0;

    bool IsEmpty() const { return leaderName == kEmptyMark; }
    friend bool operator==(const RoundRecord&, const RoundRecord&) = default;
};

struct TourneyFigures {   // lines 6-9 for Player1, 10-13 for Player2
    Count winPct = 0;
    Decimal average;      // may hold a fraction such as 850.5 after an early close
    Count high = 0;
    Count low = 0;
    friend bool operator==(const TourneyFigures&, const TourneyFigures&) = default;
};

struct RoundFigures {     // lines 56-59 for Player1, 60-63 for Player2
    Count wins = 0;
    Count average = 0;
    Count high = 0;
    Count low = 0;
    friend bool operator==(const RoundFigures&, const RoundFigures&) = default;
};

struct TrackFigures {
    Count raceWins = 0;
    Count raceAvg = 0;
    friend bool operator==(const TrackFigures&, const TrackFigures&) = default;
};

struct CupBlock {         // lines 64-80, 81-97, 98-114, 115-131
    Count played = 0;
    std::array<std::array<TrackFigures, 4>, 2> tracks{};  // [player 0/1][race in cup 0..3]
    friend bool operator==(const CupBlock&, const CupBlock&) = default;
};

struct PlayerSetFile {
    std::string player1Name;                        // line 1
    std::string player2Name;                        // line 2
    Count tourneysPlayed = 0;                       // line 3
    Count p1TourneyWins = 0;                        // line 4
    Count p2TourneyWins = 0;                        // line 5
    std::array<TourneyFigures, 2> tourney{};        // lines 6-9, 10-13
    Count currentRounds = 0;                        // line 14
    std::array<RoundRecord, kCurrentSlots> slots{}; // lines 15-54
    Count roundsPlayed = 0;                         // line 55
    std::array<RoundFigures, 2> round{};            // lines 56-59, 60-63
    std::array<CupBlock, 4> cups{};                 // lines 64-131
    Count rankRoundsPlayed = 0;                     // line 132
    Count p1RankWins = 0;                           // line 133
    Count p1PointsShare = 0;                        // line 134
    Count p2RankWins = 0;                           // line 135
    Count p2PointsShare = 0;                        // line 136

    friend bool operator==(const PlayerSetFile&, const PlayerSetFile&) = default;
};

// A name a player can have. It stands in the player-set file, the lists and
// the key, so it is a plain file name (IsPlainFileName: not empty, not "." or
// "..", no "/", "\" or control character, valid UTF-8, at most 255 bytes),
// not "0" (which ends a list and marks an empty record), holds no "&",
// "(" or ")" (which part the key), and does not begin with a byte-order mark
// (which reading takes off a file's first line).
bool IsPlayerName(std::string_view name);
// Why `name` is not a player's name, worded to follow a name's box ("a name may
// not hold &"); nothing when it is one. IsPlayerName is true exactly when this
// gives nothing.
std::optional<std::string> PlayerNameFault(std::string_view name);

// The lines of a file, checked for form and for meaning; fails naming the
// first line that breaks a rule and the rule. The rules: 136 lines (empty
// lines after them are let pass); two different names that can be players'
// names; whole numbers from 0 everywhere but lines 7 and 11, which may hold a
// fraction; counts up to kMaxCount; percentages 0 to 100; Round totals 0 to
// 144, Tourney points 0 to 1440, race averages 0 to 9; every average between
// its low and its high; wins at most the plays they are out of, and the two
// players' wins together too; CurrentRounds 0 to 10 and no more than the
// Rounds played, with exactly the records up to it filled, each naming the two
// players with the higher total first (Player1 first on equal totals); the
// Rounds played on line 55, line 132 and every cup alike; the race wins of
// the two players adding up to the cup's plays; lines 133 and 135 equal to
// lines 56 and 60. A file that passes can be folded into and drawn without any
// division by zero or overflow.
Result<PlayerSetFile> ParsePlayerSet(const std::vector<std::string>& lines);
std::vector<std::string> ToLines(const PlayerSetFile& file);

// The file of `key`: nothing when it does not exist, an error when it cannot
// be read or is damaged (which line and why). A symbolic link under the key's
// name, or a file larger than kMaxPlayerSetBytes, is damaged.
Result<std::optional<PlayerSetFile>> LoadPlayerSet(const DataFolder& folder, std::string_view key);

// Writes a new file (replacing any of that name) through Temp.
Status CreatePlayerSet(const DataFolder& folder, std::string_view key, const PlayerSetFile& file);
// Replaces the file through Temp in one atomic rename. A folder flush that
// fails after the rename goes to syncWarning when given (the file is in place).
Status ReplacePlayerSet(const DataFolder& folder, std::string_view key, const PlayerSetFile& file,
                        std::string* syncWarning = nullptr);
// The same for a file whose lines (as ToLines gives them) are at hand.
Status ReplacePlayerSetLines(const DataFolder& folder, std::string_view key, const std::vector<std::string>& lines,
                             std::string* syncWarning = nullptr);

}  // namespace tt::store

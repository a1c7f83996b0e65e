#pragma once
// Recording a valid Round, and closing a decided Tourney early. These are the
// only ways Rounds and Tourneys enter the data files.
//
// A recording reads the Player Set's file first and stops, having written
// nothing, when that file is damaged or unreadable. Every file it writes is
// replaced atomically, and the player-set file is written last, so a failure
// part-way never leaves a half-written file and never reports a Round as
// recorded that was not.

#include <array>
#include <cstdint>
#include <string>

#include "domain/Game.h"
#include "domain/Result.h"
#include "store/DataFolder.h"
#include "store/PlayerSetFile.h"

namespace tt::recording {

struct RoundEntry {
    std::string player1;
    std::string player2;
    std::string difficulty;
    std::array<int, kEntries> racePoints{};  // by entry box 1..32 (index 0..31)
};

struct RoundTotals {
    int total1 = 0;
    int total2 = 0;
    int margin = 0;
};

RoundTotals TotalsOf(const RoundEntry& entry);

// "Bob, 130 points, defeated Ann, 120 points, by 10 points." and the drawn form.
std::string ResultLine(const RoundEntry& entry);

// The Round's record: the higher total first, Player1 first on equal totals.
store::RoundRecord RecordOf(const RoundEntry& entry);

// The file a Player Set's first Round creates.
store::PlayerSetFile FirstRoundFile(const RoundEntry& entry);
// The file after folding one more Round into `old` (closing the Tourney when
// this is its tenth Round).
store::PlayerSetFile FoldRound(const store::PlayerSetFile& old, const RoundEntry& entry);

// Records a Round that passed validation. Gives the result line to print, or an
// error whose message is the line to print instead.
Result<std::string> RecordRound(const store::DataFolder& folder, const RoundEntry& entry);

// What the Current page showed when it offered the early close.
struct EarlyCloseFigures {
    std::string key;             // DrawnSetKey
    std::string currentRounds;   // the CurrentRounds text the page read
    std::int64_t p1Wins = 0;
    std::int64_t p2Wins = 0;
    std::int64_t p1Points = 0;
    std::int64_t p2Points = 0;
};

// The figures of the Tourney in progress as the Current page tallies them: a
// Round's points go to the player its records name, a drawn Round to neither.
EarlyCloseFigures CurrentFiguresOf(const store::PlayerSetFile& file, std::string key);

// The file after closing its Tourney early with the page's figures.
store::PlayerSetFile CloseEarly(const store::PlayerSetFile& old, const EarlyCloseFigures& figures);

// Closes the Tourney early and rewrites the file. Changes nothing (and says
// why) unless the file still holds the Tourney the page showed: the same
// CurrentRounds, between 1 and 9, the same Rounds won and points, and one
// player ahead.
Status CloseTourneyEarly(const store::DataFolder& folder, const EarlyCloseFigures& figures);

}  // namespace tt::recording

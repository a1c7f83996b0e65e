#pragma once
// Recording a valid Round, and closing a decided Tourney early. These are the
// only ways Rounds and Tourneys enter the data files.
//
// A recording reads the Player Set's file and the lists first and stops,
// having written nothing, when one is damaged or unreadable. Every file it
// writes is replaced atomically, and the player-set file is written first, so
// a failure part-way never leaves a half-written file, never binds names for a
// Round that was not recorded, and never reports a Round as recorded that was
// not.

#include <array>
#include <cstdint>
#include <optional>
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
// The same, changing `file` in place: a replay of many Rounds copies no file.
void FoldRoundInPlace(store::PlayerSetFile& file, const RoundEntry& entry);

// A recorded Round: the result line, and a warning to show beside it when
// something after the Round was safely in place went wrong (a list left
// behind, which the next start brings up to date, or a folder flush that
// failed). Empty when all went well.
struct RecordedRound {
    std::string line;
    std::string warning;
};

// Records a Round that passed validation, or says why it was not recorded
// (the error's message is the line to print instead). Nothing is written when
// the Player Set's file or a list is damaged, or when the new file would break
// a rule of the layout (a count past store::kMaxCount). The player-set file is
// written before the lists that name it: once it is in place the Round is
// recorded, whatever happens to the lists after it.
//
// `current`, when given, is the Player Set's file as it stands (nothing when
// there is none): a caller that knows the file is still exactly as it last
// wrote it (the history keeper checks its stamp) saves reading it again. The
// lists are read and checked in every case.
Result<RecordedRound> RecordRoundReport(const store::DataFolder& folder, const RoundEntry& entry,
                                        const std::optional<store::PlayerSetFile>* current = nullptr);

// The warning for a Round in place whose folder could not be flushed (`why`).
std::string UnconfirmedWarning(const std::string& why);

// RecordRoundReport's result line alone.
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

// Whether `file` still holds the Tourney the page showed, which can be closed
// early: the same CurrentRounds, between 1 and 9, the same Rounds won and
// points, and one player ahead.
bool IsTheTourneyShown(const store::PlayerSetFile& file, const EarlyCloseFigures& figures);

// The file after closing its Tourney early with the page's figures; the file
// unchanged when its Tourney has no Round or already ten.
store::PlayerSetFile CloseEarly(const store::PlayerSetFile& old, const EarlyCloseFigures& figures);

// Closes the Tourney early and rewrites the file. Changes nothing (and says
// why) unless the file still holds the Tourney the page showed
// (IsTheTourneyShown).
Status CloseTourneyEarly(const store::DataFolder& folder, const EarlyCloseFigures& figures);

}  // namespace tt::recording

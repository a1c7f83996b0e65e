/*
 * Records a played Round into its Player Set file and the setup lists, and closes a Tourney early
 * on request. TotalsOf gives a Round's points. FirstRoundFile builds a new file from one Round,
 * and FoldRoundInPlace updates an existing file, closing the Tourney at its tenth Round through
 * CloseAtTenthRound. RecordRoundReport reads the file and three lists, prepares and validates the
 * new file, writes it, then appends the missing list entries and the last set. CloseTourneyEarly
 * reloads the file, confirms it still shows the figures the page drew, and writes the closed
 * version.
 */
#include "recording/Recording.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "domain/PrintRule.h"
#include "domain/Rounding.h"
#include "recording/Validation.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"

namespace tt::recording {

namespace {

using store::Count;
using store::PlayerSetFile;
using store::RoundRecord;

// The stored Rounds of the Tourney in progress: the first `count` records,
// or every record that is not empty.
std::vector<TourneyRound> StoredRounds(const PlayerSetFile& f, std::optional<Count> count = std::nullopt) {
    std::vector<TourneyRound> rounds;
    for (Count k = 0; k < store::kCurrentSlots; ++k) {
        const RoundRecord& r = f.slots[static_cast<std::size_t>(k)];
        // With a count, the first `count` slots are taken even if empty; without one, every
        // non-empty slot is taken, wherever it is.
        if (count ? k < *count : !r.IsEmpty()) rounds.push_back({r.leaderName, r.leaderPoints, r.otherPoints});
    }
    return rounds;
}

// 1 when `player` won the race with these entries, else 0 (a tie, which no
// valid Round holds, is nobody's win).
int RaceWinOf(Player player, int entry1, int entry2) {
    // The & of two bools yields 0 or 1.
    return static_cast<int>((entry1 != entry2) & (RaceWinner(entry1, entry2) == player));
}

int Entry(const RoundEntry& e, Player p, int race) {
    // BoxOf gives a box numbered from 1, and racePoints is indexed from 0.
    return e.racePoints[static_cast<std::size_t>(BoxOf(p, race) - 1)];
}

// A player's share is own points times 100 over both totals, rounded: 30 points against 20 gives
// 3000 / 50 = 60.
Count Share(int own, int total1, int total2) { return ToWholeTwoStep(Ratio(own * 100LL, total1 + total2)); }

// Fold one Tourney's points into a player's Tourney high and low.
void FoldHighLow(store::TourneyFigures& t, Count points) {
    // A high of 0 is read as no Tourney yet, so the first one sets both high and low.
    if (t.high == 0) {
        t.high = points;
        t.low = points;
    } else {
        t.high = std::max(t.high, points);
        t.low = std::min(t.low, points);
    }
}

// A closed Tourney's win, to its winner.
void CountTourneyWin(PlayerSetFile& f, Outcome winner) {
    if (winner == Outcome::Player1) ++f.p1TourneyWins;
    if (winner == Outcome::Player2) ++f.p2TourneyWins;
}

// The tenth-Round close, in place: the nine stored Rounds of the Tourney and this one.
void CloseAtTenthRound(PlayerSetFile& f, const RoundTotals& t) {
    // This Round is not yet in a slot (FoldRoundInPlace writes it after this call), so its totals
    // and win are added to the nine-slot tally by hand.
    TourneyTally tally = TallyTourney(StoredRounds(f), f.player1Name);
    tally.points1 += t.total1;
    tally.points2 += t.total2;
    switch (RoundWinner(t.total1, t.total2)) {
        case Outcome::Player1: ++tally.wins1; break;
        case Outcome::Player2: ++tally.wins2; break;
        case Outcome::Drawn: break;
    }
    const Count points1 = tally.points1;
    const Count points2 = tally.points2;
    ++f.tourneysPlayed;
    // The win is counted before winPct is worked out, so the percentage includes this Tourney.
    CountTourneyWin(f, TourneyWinnerAtTen(static_cast<int>(tally.wins1), static_cast<int>(tally.wins2), points1, points2));
    const std::array<Count, 2> tourneyWins = {f.p1TourneyWins, f.p2TourneyWins};
    const std::array<Count, 2> points = {points1, points2};
    for (std::size_t p = 0; p < 2; ++p) {
        auto& fig = f.tourney[p];
        fig.winPct = ToWholeTwoStep(Ratio(tourneyWins[p] * 100, f.tourneysPlayed));
        const Decimal oldAvg = fig.average;
        // The first Tourney's points are taken as they are. Afterwards the average is the midpoint
        // of the old whole average and the new points, not a mean over all Tourneys: 400 then 500
        // gives 450.
        fig.average = oldAvg.IsZero() ? Decimal::FromInt(points[p])
                                      : Decimal::FromInt(ToWholeTwoStep(Ratio(points[p] + oldAvg.Whole(), 2)));
        FoldHighLow(fig, points[p]);
    }
}

}  // namespace

RoundTotals TotalsOf(const RoundEntry& entry) {
    RoundTotals t;
    for (int race = 1; race <= kRaces; ++race) {
        t.total1 += Entry(entry, Player::One, race);
        t.total2 += Entry(entry, Player::Two, race);
    }
    // The margin is the absolute difference and is 0 on a draw.
    t.margin = t.total1 > t.total2 ? t.total1 - t.total2 : t.total2 - t.total1;
    return t;
}

std::string ResultLine(const RoundEntry& e) {
    const RoundTotals t = TotalsOf(e);
    if (t.total1 == t.total2)
        return ComposeLine({e.player1, ",", Count{t.total1}, "points,", " and ", e.player2, ",", Count{t.total2},
                            "points,", " finished all drawn."});
    const bool p1Ahead = t.total1 > t.total2;
    const std::string& winner = p1Ahead ? e.player1 : e.player2;
    const std::string& loser = p1Ahead ? e.player2 : e.player1;
    return ComposeLine({winner, ",", Count{std::max(t.total1, t.total2)}, "points,", " defeated ", loser, ",",
                        Count{std::min(t.total1, t.total2)}, "points,", " by", Count{t.margin}, "points."});
}

store::RoundRecord RecordOf(const RoundEntry& e) {
    const RoundTotals t = TotalsOf(e);
    // The record puts the Round's leader first, and on a tie Player1 is listed first.
    if (t.total2 > t.total1) return {e.player2, t.total2, e.player1, t.total1};
    return {e.player1, t.total1, e.player2, t.total2};
}

PlayerSetFile FirstRoundFile(const RoundEntry& e) {
    const RoundTotals t = TotalsOf(e);
    PlayerSetFile f;
    f.player1Name = e.player1;
    f.player2Name = e.player2;
    f.currentRounds = 1;
    f.slots[0] = RecordOf(e);
    f.roundsPlayed = 1;
    const std::array<int, 2> totals = {t.total1, t.total2};
    for (std::size_t p = 0; p < 2; ++p) {
        auto& r = f.round[p];
        // RoundWinner(own, other) is Player1 exactly when `own` is ahead, so one test serves both
        // players.
        r.wins = RoundWinner(totals[p], totals[1 - p]) == Outcome::Player1 ? 1 : 0;
        // After one Round, the average, high and low all equal its total.
        r.average = r.high = r.low = totals[p];
    }
    for (int cup = 1; cup <= kCups; ++cup) {
        auto& block = f.cups[static_cast<std::size_t>(cup - 1)];
        block.played = 1;
        for (int r = 1; r <= kRacesPerCup; ++r) {
            const int race = RaceNumber(cup, r);
            const int e1 = Entry(e, Player::One, race);
            const int e2 = Entry(e, Player::Two, race);
            // Each track starts with the race win (0 or 1) and the entry itself as its average.
            block.tracks[0][static_cast<std::size_t>(r - 1)] = {RaceWinOf(Player::One, e1, e2), e1};
            block.tracks[1][static_cast<std::size_t>(r - 1)] = {RaceWinOf(Player::Two, e1, e2), e2};
        }
    }
    f.rankRoundsPlayed = 1;
    f.p1RankWins = f.round[0].wins;
    f.p2RankWins = f.round[1].wins;
    f.p1PointsShare = Share(t.total1, t.total1, t.total2);
    f.p2PointsShare = Share(t.total2, t.total1, t.total2);
    return f;
}

PlayerSetFile FoldRound(const PlayerSetFile& old, const RoundEntry& e) {
    PlayerSetFile f = old;
    FoldRoundInPlace(f, e);
    return f;
}

void FoldRoundInPlace(PlayerSetFile& f, const RoundEntry& e) {
    // Every figure is worked out from its own value before the Round.
    const RoundTotals t = TotalsOf(e);
    const Count c = f.currentRounds;
    // c == 9 means this Round is the tenth. The close runs before the slot write, so it sees the
    // nine stored Rounds.
    if (c == 9) CloseAtTenthRound(f, t);

    // After the tenth Round, currentRounds is 10 and all ten slots are full. The next Round (c ==
    // 10) starts a new Tourney, clearing the slots and storing itself first, with the count set to
    // 1.
    f.currentRounds = c == 10 ? 1 : c + 1;
    if (c == 10) {
        f.slots = {};
        f.slots[0] = RecordOf(e);
    } else {
        auto empty = std::find_if(f.slots.begin(), f.slots.end(), [](const auto& r) { return r.IsEmpty(); });
        // The Round goes into the first empty slot; if none is empty, no slot is written.
        if (empty != f.slots.end()) *empty = RecordOf(e);
    }

    // A running mean over every Round: an average of 100 over 3 Rounds, then 120, gives (300 +
    // 120) / 4 = 105.
    const Count n = f.roundsPlayed + 1;
    f.roundsPlayed = n;
    const std::array<int, 2> totals = {t.total1, t.total2};
    for (std::size_t p = 0; p < 2; ++p) {
        auto& r = f.round[p];
        const int own = totals[p];
        if (RoundWinner(own, totals[1 - p]) == Outcome::Player1) ++r.wins;
        r.average = ToWholeTwoStep(Ratio(r.average * (n - 1) + own, n));
        r.high = std::max(r.high, Count{own});
        r.low = std::min(r.low, Count{own});
    }

    for (int cup = 1; cup <= kCups; ++cup) {
        auto& block = f.cups[static_cast<std::size_t>(cup - 1)];
        ++block.played;
        for (int r = 1; r <= kRacesPerCup; ++r) {
            const int race = RaceNumber(cup, r);
            const std::array<int, 2> entries = {Entry(e, Player::One, race), Entry(e, Player::Two, race)};
            for (std::size_t p = 0; p < 2; ++p) {
                auto& track = block.tracks[p][static_cast<std::size_t>(r - 1)];
                track.raceWins += RaceWinOf(p == 0 ? Player::One : Player::Two, entries[0], entries[1]);
                // raceAvg is the midpoint of the old average and the new entry, so recent races
                // weigh more than a true mean would give them.
                track.raceAvg = ToWholeTwoStep(Ratio(track.raceAvg + entries[p], 2));
            }
        }
    }

    ++f.rankRoundsPlayed;
    switch (RoundWinner(t.total1, t.total2)) {
        case Outcome::Player1: ++f.p1RankWins; break;
        case Outcome::Player2: ++f.p2RankWins; break;
        case Outcome::Drawn: break;
    }
    // Each points share is likewise the midpoint of the old share and this Round's share.
    f.p1PointsShare = ToWholeTwoStep(Ratio(Share(t.total1, t.total1, t.total2) + f.p1PointsShare, 2));
    f.p2PointsShare = ToWholeTwoStep(Ratio(Share(t.total2, t.total1, t.total2) + f.p2PointsShare, 2));
}

Result<RecordedRound> RecordRoundReport(const store::DataFolder& folder, const RoundEntry& e,
                                        const std::optional<store::PlayerSetFile>* current) {
    const std::string key = PlayerSetKey(e.player1, e.player2, e.difficulty);
    const std::string notRecorded = "The Round was not recorded: ";

    // Everything is read, checked and prepared before anything is written: a
    // damaged file or list stops the recording with nothing changed.
    auto existing =
        current != nullptr ? Result<std::optional<store::PlayerSetFile>>(*current) : store::LoadPlayerSet(folder, key);
    // A caller may pass `current` with the file already loaded, or known to be absent, so it is
    // not read again. A failed load stops everything before any write.
    if (!existing) return Error{notRecorded + existing.error().message + "."};
    // Each list is read once: checked now, and looked up after the file is written.
    constexpr std::array kLists = {store::SetupList::Keys, store::SetupList::Player1Names,
                                   store::SetupList::Player2Names};
    // `listed` follows the order of kLists; `add` below finds a list's entries by its position
    // there.
    std::array<std::vector<std::string>, kLists.size()> listed;
    for (std::size_t i = 0; i < kLists.size(); ++i) {
        auto entries = store::ReadCheckedEntries(folder, kLists[i]);
        if (!entries) return Error{notRecorded + entries.error().message + "."};
        listed[i] = std::move(entries).value();
    }
    // An existing file is folded; a missing one starts a new Player Set from this Round.
    const PlayerSetFile next = existing->has_value() ? FoldRound(**existing, e) : FirstRoundFile(e);
    const std::vector<std::string> nextLines = store::ToLines(next);  // checked, then written
    // The new file is serialised and parsed back before writing. A failure caused by a count past
    // kMaxCount is worded on its own.
    if (auto check = store::ParsePlayerSet(nextLines); !check) {
        if (next.roundsPlayed > store::kMaxCount || next.tourneysPlayed > store::kMaxCount)
            return Error{notRecorded + "this Player Set already holds the most Rounds the program keeps (" +
                         std::to_string(store::kMaxCount) + ")."};
        return Error{notRecorded + "its file would not be valid (" + check.error().message + ")."};
    }
    const std::string line = ResultLine(e);

    // The player-set file first: once it is in place the Round is recorded.
    // The lists follow, then Listc; each is changed only where it lacks what the file
    // holds, so a recording stopped part-way is completed by the next one, or
    // at the next start.
    std::string syncWarning;
    // If this write fails, nothing has been changed.
    if (Status s = store::ReplacePlayerSetLines(folder, key, nextLines, &syncWarning); !s)
        return Error{notRecorded + s.message() + "."};

    RecordedRound done{line, {}};
    std::string listProblem;
    // Only the first list failure is kept for the warning.
    const auto note = [&](const Status& s) {
        if (!s && listProblem.empty()) listProblem = s.message();
    };
    // The names before the key: a listed key always has its names listed. A
    // list is written only when it lacks the entry (this program is the one
    // writer while it holds the data folder's lock).
    const auto add = [&](store::SetupList list, const std::string& text) {
        const auto& entries = listed[static_cast<std::size_t>(std::find(kLists.begin(), kLists.end(), list) -
                                                              kLists.begin())];
        if (std::find(entries.begin(), entries.end(), text) == entries.end())
            note(store::AppendEntry(folder, list, text, &syncWarning));
    };
    add(store::SetupList::Player1Names, e.player1);
    add(store::SetupList::Player2Names, e.player2);
    // A name left out keeps the key out too, so that the next start lists
    // the Player Set with its names.
    if (listProblem.empty()) add(store::SetupList::Keys, key);
    // A failure to save the last set also counts as a list problem.
    note(store::SaveLastSet(folder, {e.player1, e.player2, e.difficulty}, &syncWarning));
    // A list problem takes precedence over a sync warning, and only one warning is given.
    if (!listProblem.empty())
        done.warning = "Recorded, but a list could not be updated (" + listProblem +
                       "); it is brought up to date at the next start.";
    else if (!syncWarning.empty())
        done.warning = UnconfirmedWarning(syncWarning);
    return done;
}

std::string UnconfirmedWarning(const std::string& why) {
    return "Recorded, but the system could not confirm it is safely on disk (" + why + ").";
}

Result<std::string> RecordRound(const store::DataFolder& folder, const RoundEntry& e) {
    // The warnings from RecordRoundReport are dropped; only the result line is returned.
    auto recorded = RecordRoundReport(folder, e);
    if (!recorded) return recorded.error();
    return std::move(recorded).value().line;
}

EarlyCloseFigures CurrentFiguresOf(const PlayerSetFile& f, std::string key) {
    // Passing currentRounds as the count makes the tally read exactly the first `currentRounds`
    // slots.
    const TourneyTally tally = TallyTourney(StoredRounds(f, f.currentRounds), f.player1Name);
    return {std::move(key), std::to_string(f.currentRounds), tally.wins1, tally.wins2, tally.points1, tally.points2};
}

bool IsTheTourneyShown(const PlayerSetFile& file, const EarlyCloseFigures& fig) {
    const EarlyCloseFigures now = CurrentFiguresOf(file, fig.key);
    // The page's figures still hold only when the count and every tally figure match, the Tourney
    // has 1 to 9 Rounds, and the wins are not tied, because a tied early close is refused.
    return now.currentRounds == fig.currentRounds && file.currentRounds >= 1 && file.currentRounds < kRoundsPerTourney &&
           now.p1Wins == fig.p1Wins && now.p2Wins == fig.p2Wins && now.p1Points == fig.p1Points &&
           now.p2Points == fig.p2Points && TourneyWinnerEarly(fig.p1Wins, fig.p2Wins) != Outcome::Drawn;
}

PlayerSetFile CloseEarly(const PlayerSetFile& old, const EarlyCloseFigures& fig) {
    const Count n = old.currentRounds;
    // With no Round, or a full Tourney of Rounds, the file is returned unchanged.
    if (n < 1 || n >= kRoundsPerTourney) return old;  // nothing to close early
    const std::array<Count, 2> tp = {TourneyPoints(fig.p1Points, static_cast<int>(n)),
                                     TourneyPoints(fig.p2Points, static_cast<int>(n))};
    PlayerSetFile f = old;
    f.tourneysPlayed = old.tourneysPlayed + 1;
    CountTourneyWin(f, TourneyWinnerEarly(fig.p1Wins, fig.p2Wins));
    const std::array<Count, 2> tourneyWins = {f.p1TourneyWins, f.p2TourneyWins};
    for (std::size_t p = 0; p < 2; ++p) {
        auto& t = f.tourney[p];
        t.winPct = ToWholeTwoStep(Ratio(tourneyWins[p] * 100, f.tourneysPlayed));
        // The average is taken outright for the first Tourney; afterwards it is the midpoint of
        // the old average and these points, as at the tenth-Round close.
        t.average = old.tourney[p].average.IsZero() ? Decimal::FromInt(tp[p])
                                                    : Decimal::Midpoint(old.tourney[p].average, Decimal::FromInt(tp[p]));
        FoldHighLow(t, tp[p]);
    }
    // With the count at 0 and the slots cleared, the next FoldRoundInPlace sets the count to 1 and
    // stores its Round in the first slot.
    f.currentRounds = 0;
    f.slots = {};
    return f;
}

Status CloseTourneyEarly(const store::DataFolder& folder, const EarlyCloseFigures& fig) {
    const std::string notClosed = "The Tourney was not closed: ";
    auto existing = store::LoadPlayerSet(folder, fig.key);
    if (!existing) return Error{notClosed + existing.error().message + "."};
    if (!existing->has_value()) return Error{notClosed + "the Player Set's file is missing."};
    const PlayerSetFile& old = **existing;
    // A file changed since the page was drawn is not closed.
    if (!IsTheTourneyShown(old, fig)) return Error{notClosed + "it has changed since the page was drawn."};
    const PlayerSetFile next = CloseEarly(old, fig);
    if (auto check = store::ParsePlayerSet(store::ToLines(next)); !check) {
        if (next.tourneysPlayed > store::kMaxCount)
            return Error{notClosed + "this Player Set already holds the most Tourneys the program keeps (" +
                         std::to_string(store::kMaxCount) + ")."};
        return Error{notClosed + "its file would not be valid (" + check.error().message + ")."};
    }
    if (Status s = store::ReplacePlayerSet(folder, fig.key, next); !s)
        return Error{notClosed + s.message() + "."};
    return Status::Ok();
}

}  // namespace tt::recording

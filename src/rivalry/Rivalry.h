#pragma once
// The rivalry of a Player Set, and of people across Player Sets, as pure
// functions of the Rounds a history replays to: the totals over time, each
// Tourney's result, who owns which track and cup, the records with their
// dates, head to head across difficulties and one Elo rating per person.
//
// Only the Rounds a history holds are counted. A Player Set that had results
// before its history began (a baseline) has no Round by Round detail before
// it: its figures here start at the baseline, except that a Tourney in
// progress at the baseline is finished with the figures the baseline holds
// for it.
//
// Where two Rounds tie for a record, the earlier one holds it.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "domain/Game.h"
#include "history/Replay.h"

namespace tt::rivalry {

// One Player Set's Rounds, as the history replays them.
struct SetRounds {
    std::string key;
    std::string player1;
    std::string player2;
    std::string difficulty;
    std::optional<store::PlayerSetFile> baseline;
    std::string baselineWhen;
    std::string closedAfterBaseline;  // an early close made before the first Round
    std::vector<history::RoundRow> rounds;
};

// The Rounds of a read history. The names and difficulty come from the
// Rounds, else from the baseline, else from the key.
// The replay is taken by value: a reader that has no more use for it hands
// its Rounds over rather than having them copied.
SetRounds FromHistory(const history::History& history, history::Replayed replayed);

struct RoundPoint {
    int number = 0;            // in the history, from 1
    std::string when;
    int total1 = 0;
    int total2 = 0;
    Outcome winner = Outcome::Drawn;
    double share1 = 0;         // Rounds won so far / Rounds so far, in percent
    double share2 = 0;
};

struct TourneyResult {
    std::int64_t number = 0;   // as the file counts them
    int rounds = 0;            // Rounds of it in the history
    int roundsBefore = 0;      // Rounds of it played before the baseline
    std::int64_t wins1 = 0, wins2 = 0;
    std::int64_t points1 = 0, points2 = 0;
    bool finished = false;     // closed at ten or early
    bool early = false;        // closed early
    Outcome winner = Outcome::Drawn;  // of a finished Tourney; Drawn: nobody
    std::string when;          // the date of its last Round (of the close, when closed early)
    int lastRound = -1;        // its last Round's place in the history's Rounds; -1: none
};

struct TrackFigures {
    int race = 0;              // 1..16
    int wins1 = 0, wins2 = 0;
    double mean1 = 0, mean2 = 0;  // points per race
};

struct CupFigures {
    int cup = 0;               // 1..4
    double mean1 = 0, mean2 = 0;  // points per Round in the cup
};

// A record set by one Round; player: 0 Player1, 1 Player2, -1 nobody (a drawn Round).
struct RoundMark {
    bool set = false;
    int player = -1;
    int value = 0;
    int number = 0;            // the Round's number
    int cup = 0;               // for the best cup
    std::string when;
};

struct Streak {
    int length = 0;
    std::string from;          // the date of its first Round (Tourney: its end)
    std::string to;            // the date of its last
};

struct PlayerRecords {
    Streak longestRounds, currentRounds;
    Streak longestTourneys, currentTourneys;
    RoundMark highest, lowest, bestCup;
};

struct Records {
    std::array<PlayerRecords, 2> players{};
    RoundMark biggestMargin;   // over won Rounds only
    RoundMark highest;         // the highest total of either player
    RoundMark lowest;
    RoundMark closest;         // the smallest margin, a drawn Round included
};

struct SetRivalry {
    std::vector<RoundPoint> rounds;
    std::vector<TourneyResult> tourneys;
    std::array<TrackFigures, kRaces> tracks{};
    std::array<CupFigures, kCups> cups{};
    Records records;
    int wins1 = 0, wins2 = 0, draws = 0;
};

// The figures of the Rounds `chosen` holds (a flag a Round of the set, as
// RoundsIn in Period.h gives them; empty: every Round) and of the Tourneys
// whose last Round it holds (Period.h says why). A Tourney is always counted
// from all of its Rounds; the running shares start with the first Round chosen.
SetRivalry Analyse(const SetRounds& set, const std::vector<bool>& chosen = {});

// The same two names at every difficulty they have played.
struct PairFigures {
    std::string difficulty;    // "" for all of them together
    int rounds = 0;
    int winsA = 0, winsB = 0, draws = 0;
    double meanA = 0, meanB = 0;  // points per Round
    int tourneysA = 0, tourneysB = 0;
};

struct HeadToHead {
    std::string nameA, nameB;  // nameA is the set's Player1
    std::vector<PairFigures> byDifficulty;  // in the order Easy, Medium, Hard
    PairFigures together;
};

// The Rounds chosen of each of `sets` (chosen[i] for sets[i], as Analyse
// takes them; empty: every Round of every set).
using ChosenRounds = std::vector<std::vector<bool>>;

// Every Player Set of `sets` with the two names of `set` (in either role).
HeadToHead HeadToHeadOf(const std::vector<SetRounds>& sets, const std::string& nameA, const std::string& nameB,
                        const ChosenRounds& chosen = {});
// The same from each set's figures as `analysed(i)` gives them for sets[i]
// (the screen has them worked out already).
using AnalysedSet = std::function<const SetRivalry&(std::size_t set)>;
HeadToHead HeadToHeadOf(const std::vector<SetRounds>& sets, const std::string& nameA, const std::string& nameB,
                        const AnalysedSet& analysed);

// Elo over every Round of every Player Set, in date order (Rounds of the same
// date-time in the order of the sets given, then of the history).
inline constexpr double kEloStart = 1500;
inline constexpr double kEloK = 24;
inline constexpr double kEloScale = 400;  // a lead of 400 points expects ten wins to one

// The rating after a Round: sets[set].rounds[round] of the sets rated (a
// place, not a copy of its date, which for 100,000 Rounds cost more than the rating).
struct RatingPoint {
    std::uint32_t set = 0;
    std::uint32_t round = 0;
    double rating = 0;
};

struct PersonRating {
    std::string name;
    double rating = kEloStart;
    int rounds = 0, wins = 0, draws = 0, losses = 0;
    std::vector<RatingPoint> trend;  // the rating after each of their Rounds
};

// People ordered by rating, highest first (equal ratings by name), from the
// start rating over the Rounds chosen.
std::vector<PersonRating> Ratings(const std::vector<SetRounds>& sets, const ChosenRounds& chosen = {});

// The expected score of a against b.
double EloExpected(double ratingA, double ratingB);

}  // namespace tt::rivalry

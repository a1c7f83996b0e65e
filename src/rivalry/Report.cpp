/*
 * Condenses a SetRivalry into cover figures. HeadlineOf counts Rounds and finished or open
 * Tourneys, picks the leader and the longest run of Rounds won, and CoverFigures lays those counts
 * out as two labelled rows for the two player names.
 */
#include "rivalry/Report.h"

#include "rivalry/ChartFigures.h"

namespace tt::rivalry {

Headline HeadlineOf(const SetRivalry& r) {
    Headline h;
    h.rounds = static_cast<int>(r.rounds.size());
    h.wins1 = r.wins1;
    h.wins2 = r.wins2;
    h.draws = r.draws;
    for (const TourneyResult& t : r.tourneys) {
        if (!t.finished) {
            ++h.open;
            continue;
        }
        ++h.tourneys;
        h.tourneys1 += t.winner == Outcome::Player1;
        h.tourneys2 += t.winner == Outcome::Player2;
    }
    const int byTourneys = h.tourneys1 - h.tourneys2, byRounds = h.wins1 - h.wins2;
    // Tourneys decide the lead and Rounds only break a level: with Tourneys 3 to 3 and Rounds 40
    // to 35, lead is 5 and leader 0.
    const int lead = byTourneys != 0 ? byTourneys : byRounds;
    h.leader = lead > 0 ? 0 : lead < 0 ? 1 : -1;
    h.biggestWin = r.records.biggestMargin;
    const Streak& s1 = r.records.players[0].longestRounds;
    const Streak& s2 = r.records.players[1].longestRounds;
    if (s1.length > 0 || s2.length > 0) {
        // Only a strictly longer Player2 run picks side 1, so equal runs go to Player1; with both
        // runs at zero, streakPlayer stays -1.
        h.streakPlayer = s2.length > s1.length ? 1 : 0;
        h.longestStreak = h.streakPlayer == 1 ? s2 : s1;
    }
    return h;
}

std::vector<std::vector<CoverFigure>> CoverFigures(const Headline& h, const std::string& p1, const std::string& p2) {
    auto count = [](int n, std::string label) { return CoverFigure{Thousands(n), std::move(label)}; };
    return {{count(h.rounds, h.rounds == 1 ? "Round" : "Rounds"), count(h.wins1, "won by " + p1), count(h.wins2, "won by " + p2),
             count(h.draws, "drawn")},
            {count(h.tourneys, h.tourneys == 1 ? "Tourney finished" : "Tourneys finished"), count(h.tourneys1, "won by " + p1),
             count(h.tourneys2, "won by " + p2), count(h.open, "in progress")}};
}

}  // namespace tt::rivalry

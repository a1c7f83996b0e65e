#pragma once
// Builds the 136 lines of a player-set file for tests and benchmarks. It
// starts as the file of Ann and Bob after one Round that Ann won 80 to 64 and
// every setter changes only the lines it names.

#include <string>
#include <vector>

#include "store/PlayerSetLayout.h"

namespace tt::records::testing {

namespace layout = store::layout;

class PlayerSetFile {
public:
    static constexpr int kLines = layout::kLines;

    PlayerSetFile() : lines_(kLines, "0") {
        Names("Ann", "Bob");
        Current(1).Record(1, "Ann", 80, "Bob", 64);
        Line(layout::kRoundsPlayed, "1");
        RoundRow(1, 1, "1").RoundRow(1, 2, "80").RoundRow(1, 3, "80").RoundRow(1, 4, "80");
        RoundRow(2, 1, "0").RoundRow(2, 2, "64").RoundRow(2, 3, "64").RoundRow(2, 4, "64");
        for (int cup = 1; cup <= 4; ++cup) {
            CupPlayed(cup, "1");
            for (int race = 1; race <= 4; ++race) Race(cup, 1, race, "1", "6").Race(cup, 2, race, "0", "3");
        }
        Ranking("1", "1", "56", "0", "44");
    }

    // Line n (1..136) as text.
    PlayerSetFile& Line(int n, std::string text) {
        lines_.at(static_cast<std::size_t>(n - 1)) = std::move(text);
        return *this;
    }

    PlayerSetFile& Names(std::string player1, std::string player2) {
        return Line(layout::kPlayer1Name, std::move(player1)).Line(layout::kPlayer2Name, std::move(player2));
    }

    // Lines 3-5.
    PlayerSetFile& Tourneys(std::string played, std::string wins1 = "0", std::string wins2 = "0") {
        return Line(layout::kTourneysPlayed, std::move(played))
            .Line(layout::kP1TourneyWins, std::move(wins1))
            .Line(layout::kP2TourneyWins, std::move(wins2));
    }
    // Row 1..4 of player 1..2 on the Tourney page: win percentage, average, high, low.
    PlayerSetFile& TourneyRow(int player, int row, std::string value) {
        return Line(layout::TourneyFigure(player - 1, row - 1), std::move(value));
    }
    // Row 1..4 of player 1..2 on the Round page: Rounds won, average, high, low.
    PlayerSetFile& RoundRow(int player, int row, std::string value) {
        return Line(layout::RoundFigure(player - 1, row - 1), std::move(value));
    }

    // Line 14.
    PlayerSetFile& Current(int rounds) { return Line(layout::kCurrentRounds, std::to_string(rounds)); }
    // Round record j (1..10).
    PlayerSetFile& Record(int j, std::string leader, int leaderPoints, std::string other, int otherPoints) {
        const int first = layout::RoundRecord(j);
        return Line(first, std::move(leader))
            .Line(first + 1, std::to_string(leaderPoints))
            .Line(first + 2, std::move(other))
            .Line(first + 3, std::to_string(otherPoints));
    }

    // Cups 1..4 in their order (Wumpa, Crystal, Nitro, Tolvek).
    static constexpr int CupPlayedLine(int cup) { return layout::CupPlayed(cup); }
    PlayerSetFile& CupPlayed(int cup, std::string played) { return Line(CupPlayedLine(cup), std::move(played)); }
    // Race 1..4 of the cup for player 1..2: RaceWins and RaceAvg.
    PlayerSetFile& Race(int cup, int player, int race, std::string wins, std::string average) {
        const int line = layout::RaceWins(cup, player - 1, race);
        return Line(line, std::move(wins)).Line(line + 1, std::move(average));
    }

    // Lines 132-136.
    PlayerSetFile& Ranking(std::string rounds, std::string wins1, std::string share1, std::string wins2,
                           std::string share2) {
        return Line(layout::kRankRoundsPlayed, std::move(rounds))
            .Line(layout::kP1RankWins, std::move(wins1))
            .Line(layout::kP1PointsShare, std::move(share1))
            .Line(layout::kP2RankWins, std::move(wins2))
            .Line(layout::kP2PointsShare, std::move(share2));
    }

    const std::vector<std::string>& Lines() const { return lines_; }
    // The first `count` lines only, as a file cut short.
    std::vector<std::string> FirstLines(int count) const {
        return {lines_.begin(), lines_.begin() + count};
    }

private:
    std::vector<std::string> lines_;
};

}  // namespace tt::records::testing

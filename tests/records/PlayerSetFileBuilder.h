#pragma once
// Builds the 136 lines of a player-set file for tests and benchmarks. It
// starts as the file of Ann and Bob after one Round that Ann won 80 to 64 and
// every setter changes only the lines it names.

#include <string>
#include <vector>

namespace tt::records::testing {

class PlayerSetFile {
public:
    static constexpr int kLines = 136;

    PlayerSetFile() : lines_(kLines, "0") {
        Names("Ann", "Bob");
        Current(1).Record(1, "Ann", 80, "Bob", 64);
        Line(55, "1");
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
        return Line(1, std::move(player1)).Line(2, std::move(player2));
    }

    // Lines 3-5.
    PlayerSetFile& Tourneys(std::string played, std::string wins1 = "0", std::string wins2 = "0") {
        return Line(3, std::move(played)).Line(4, std::move(wins1)).Line(5, std::move(wins2));
    }
    // Row 1..4 of player 1..2 on the Tourney page: win percentage, average, high, low.
    PlayerSetFile& TourneyRow(int player, int row, std::string value) {
        return Line(5 + 4 * (player - 1) + row, std::move(value));
    }
    // Row 1..4 of player 1..2 on the Round page: Rounds won, average, high, low.
    PlayerSetFile& RoundRow(int player, int row, std::string value) {
        return Line(55 + 4 * (player - 1) + row, std::move(value));
    }

    // Line 14.
    PlayerSetFile& Current(int rounds) { return Line(14, std::to_string(rounds)); }
    // Round record j (1..10).
    PlayerSetFile& Record(int j, std::string leader, int leaderPoints, std::string other, int otherPoints) {
        const int first = 11 + 4 * j;
        return Line(first, std::move(leader))
            .Line(first + 1, std::to_string(leaderPoints))
            .Line(first + 2, std::move(other))
            .Line(first + 3, std::to_string(otherPoints));
    }

    // Cups 1..4 in their order (Wumpa, Crystal, Nitro, Tolvek).
    static constexpr int CupPlayedLine(int cup) { return 64 + 17 * (cup - 1); }
    PlayerSetFile& CupPlayed(int cup, std::string played) { return Line(CupPlayedLine(cup), std::move(played)); }
    // Race 1..4 of the cup for player 1..2: RaceWins and RaceAvg.
    PlayerSetFile& Race(int cup, int player, int race, std::string wins, std::string average) {
        const int line = CupPlayedLine(cup) + 8 * (player - 1) + 2 * race - 1;
        return Line(line, std::move(wins)).Line(line + 1, std::move(average));
    }

    // Lines 132-136.
    PlayerSetFile& Ranking(std::string rounds, std::string wins1, std::string share1, std::string wins2,
                           std::string share2) {
        return Line(132, std::move(rounds))
            .Line(133, std::move(wins1))
            .Line(134, std::move(share1))
            .Line(135, std::move(wins2))
            .Line(136, std::move(share2));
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

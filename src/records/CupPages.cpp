// The four cup pages: per track each player's race wins and running average
// points, a leader mark per track, and two lines on who drives the cup more
// consistently. One design; the cups differ in name, tracks, file lines and
// where the marks sit.

#include <array>
#include <optional>
#include <string>

#include "domain/Game.h"
#include "domain/Rounding.h"
#include "records/PageKit.h"
#include "store/PlayerSetLayout.h"

namespace tt::records {

namespace {

constexpr std::array<int, kRacesPerCup> kRowY = {1700, 2350, 3000, 3650};  // track names and marks

// Mark x per cup (1..4) and race (1..4) in Player1's column; Player2's sit 3000 further right.
constexpr std::array<std::array<int, kRacesPerCup>, kCups> kPlayer1MarkX = {{
    {1480, 1650, 1550, 1380},
    {1600, 1700, 1680, 2010},
    {1770, 1860, 1620, 1420},
    {1420, 1420, 1770, 1770},
}};
constexpr int kPlayer2Offset = 3000;

using store::layout::CupPlayed;
// RaceWins of player p (0 = Player1, 1 = Player2) on race r (1..4); its RaceAvg is the next line.
using store::layout::RaceWins;

struct Race {
    std::string_view winsText;
    std::string_view averageText;
    int wins;                // whole race wins
    std::int64_t average;    // exact, in FixedUnits
};

enum class Leader { Player1, Player2, Nobody };

Leader Lead(std::int64_t value1, std::int64_t value2) {
    if (value1 > value2) return Leader::Player1;
    if (value2 > value1) return Leader::Player2;
    return Leader::Nobody;
}

using Races = std::array<std::array<Race, kRacesPerCup>, 2>;  // by player, then race

// Each player's race wins and average points on each of the cup's tracks;
// nothing when a line holds no number the page can show.
std::optional<Races> ReadRaces(int cup, const FileLines& file) {
    Races races{};
    for (int p = 0; p < 2; ++p) {
        for (int r = 1; r <= kRacesPerCup; ++r) {
            const int line = RaceWins(cup, p, r);
            const auto winsText = file.Text(line);
            const auto averageText = file.Text(line + 1);
            const auto wins = file.Whole(line);
            const auto average = file.Number(line + 1);
            if (!wins || !average) return std::nullopt;
            if (average->Whole() > kMaxFixedWhole || average->Whole() < -kMaxFixedWhole) return std::nullopt;
            const auto units = FixedUnits(*average);
            if (!units) return std::nullopt;
            races[p][r - 1] = Race{*winsText, *averageText, *wins, *units};
        }
    }
    return races;
}

// A mark beside each track's leader: race wins decide before averages.
void MarkLeaders(Canvas& canvas, int cup, const Races& races) {
    for (int r = 1; r <= kRacesPerCup; ++r) {
        const Race& race1 = races[0][r - 1];
        const Race& race2 = races[1][r - 1];
        Leader leader = Lead(race1.wins, race2.wins);
        if (leader == Leader::Nobody) leader = Lead(race1.average, race2.average);
        const int x = kPlayer1MarkX[cup - 1][r - 1];
        if (leader == Leader::Player1) canvas.Mark(r, x, kRowY[r - 1]);
        if (leader == Leader::Player2) canvas.Mark(r, x + kPlayer2Offset, kRowY[r - 1]);
    }
}

// The two lines on who drives the cup more consistently: by the cup's race
// wins, then by the average points added one by one with the running sum
// taken to the nearest whole after each addition.
void SayWhoLeadsTheCup(Canvas& canvas, int cup, const Races& races, const std::string& name1, const std::string& name2) {
    std::array<std::int64_t, 2> cupWins{};
    std::array<std::int64_t, 2> avgTotal{};
    for (int p = 0; p < 2; ++p) {
        for (const Race& race : races[p]) {
            cupWins[p] += race.wins;
            avgTotal[p] = ToWhole(Ratio(avgTotal[p] * kFixedOne + race.average, kFixedOne));
        }
    }
    const std::string cupName(CupCaption(cup));  // "Wumpa Cup"
    if (cupWins[0] != cupWins[1]) {
        const int lead = cupWins[0] > cupWins[1] ? 0 : 1;
        const std::string& leader = lead == 0 ? name1 : name2;
        const std::string& other = lead == 0 ? name2 : name1;
        canvas.Print(300, 4550,
                     {Txt("With"), Int(cupWins[lead]), Txt("race wins to"), Int(cupWins[1 - lead]), Txt(", "),
                      Txt(leader), Txt(" is currently driving more consistently than "), Txt(other), Txt(" in")});
        canvas.Print(300, 4800, "the " + cupName + ".");
    } else if (avgTotal[0] != avgTotal[1]) {
        const int lead = avgTotal[0] > avgTotal[1] ? 0 : 1;
        const std::string& leader = lead == 0 ? name1 : name2;
        canvas.Print(300, 4550,
                     {Txt("With both drivers on"), Int(cupWins[0]), Txt("wins, "), Txt(leader), Txt("'s"),
                      Int(avgTotal[lead]), Txt("total average points sees "), Txt(leader), Txt(" slightly")});
        canvas.Print(300, 4800, "ahead in the " + cupName + ".");
    } else {
        canvas.Print(300, 4550,
                     {Txt("With both drivers on"), Int(cupWins[0]), Txt("race wins and"), Int(avgTotal[0]),
                      Txt("average points, this cup has no clear")});
        canvas.Print(300, 4800, "winner at this stage.");
    }
}

}  // namespace

bool DrawCupPage(int cup, const FileLines& file, PageDrawing& drawing) {
    const auto played = file.Text(CupPlayed(cup));
    if (!played) return false;
    const auto races = ReadRaces(cup, file);
    if (!races) return false;

    const std::string& name1 = *drawing.player1Name;
    const std::string& name2 = *drawing.player2Name;
    drawing.showLine2 = true;
    Canvas canvas(drawing);
    canvas.FontSize(10);
    canvas.Print(300, 900, "Times Played = " + std::string(*played));

    canvas.Underline(true);
    canvas.Print(300, 1300, name1);
    canvas.Print(3300, 1300, name2);
    for (int r = 1; r <= kRacesPerCup; ++r) {
        const std::string track(TrackName(RaceNumber(cup, r)));
        canvas.Print(300, kRowY[r - 1], track);
        canvas.Print(3300, kRowY[r - 1], track);
    }
    canvas.Underline(false);
    canvas.FontSize(8);

    for (int p = 0; p < 2; ++p) {
        for (int r = 1; r <= kRacesPerCup; ++r) {
            const Race& race = (*races)[p][r - 1];
            canvas.Print(300 + 3000 * p, 1350 + 650 * r,
                         "Wins = " + std::string(race.winsText) + " with an average " + std::string(race.averageText) +
                             " points.");
        }
    }
    MarkLeaders(canvas, cup, *races);
    SayWhoLeadsTheCup(canvas, cup, *races, name1, name2);
    return true;
}

}  // namespace tt::records

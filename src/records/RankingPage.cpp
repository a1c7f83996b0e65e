// The Ranking page: every Round ever recorded, by Rounds won and by share of
// all points. A player's ranking score is the points share plus the percentage
// of Rounds won (that percentage to one decimal place first).

#include "domain/Rounding.h"
#include "records/PageKit.h"
#include "store/PlayerSetLayout.h"

namespace tt::records {

namespace {

using store::layout::kP1PointsShare;
using store::layout::kP1RankWins;
using store::layout::kP2PointsShare;
using store::layout::kP2RankWins;
using store::layout::kRankRoundsPlayed;

// Rounds won as a percentage of Rounds played, in whole tenths (ties to even).
// With no Rounds played nothing was won: 0. Nothing when the two stored
// numbers are too finely divided to be worked out exactly.
std::optional<std::int64_t> WinTenths(const Decimal& wins, const Decimal& rounds) {
    if (rounds.IsZero()) return 0;
    const auto wr = wins.ToRatio();
    const auto rr = rounds.ToRatio();
    if (!wr || !rr) return std::nullopt;
    const Ratio w = *wr;
    const Ratio r = *rr;
    // (w.num / w.den) / (r.num / r.den) * 100 = w.num * r.den * 100 / (w.den * r.num)
    std::int64_t num = 0;
    std::int64_t den = 0;
    std::int64_t check = 0;
    if (__builtin_mul_overflow(w.num, r.den, &num) || __builtin_mul_overflow(num, 100, &num) ||
        __builtin_mul_overflow(num, 10, &check) || __builtin_mul_overflow(w.den, r.num, &den))
        return std::nullopt;
    return TenthsOf(Ratio(num, den));
}

}  // namespace

bool DrawRankingPage(const FileLines& file, PageDrawing& drawing) {
    const auto roundsText = file.Text(kRankRoundsPlayed);
    const auto rounds = file.Number(kRankRoundsPlayed);
    const auto wins1 = file.Number(kP1RankWins);
    const auto wins2 = file.Number(kP2RankWins);
    const auto share1 = file.Whole(kP1PointsShare);
    const auto share2 = file.Whole(kP2PointsShare);
    if (!rounds || !wins1 || !wins2 || !share1 || !share2) return false;
    const auto tenths1 = WinTenths(*wins1, *rounds);
    const auto tenths2 = WinTenths(*wins2, *rounds);
    if (!tenths1 || !tenths2) return false;

    const int w1 = static_cast<int>(wins1->Whole());
    const int w2 = static_cast<int>(wins2->Whole());
    const int s1 = *share1;
    const int s2 = *share2;
    const RankingFigures figures{static_cast<int>(ToWhole(Ratio(10 * std::int64_t{s1} + *tenths1, 10))),
                                 static_cast<int>(ToWhole(Ratio(10 * std::int64_t{s2} + *tenths2, 10)))};

    drawing.rankingShown = true;
    drawing.showLine3 = true;
    drawing.ranking = figures;

    const std::string& name1 = *drawing.player1Name;
    const std::string& name2 = *drawing.player2Name;
    const std::string played(*roundsText);
    Canvas canvas(drawing);
    canvas.FontSize(10);
    canvas.Underline(false);
    canvas.Print(300, 900, "Rounds Played = " + played);

    canvas.Underline(true);
    canvas.Print(600, 1300, name1);
    canvas.Print(600, 1700, "Rounds Won");
    canvas.Print(600, 2300, "Average Points");
    canvas.Print(600, 3200, name2);
    canvas.Print(600, 3600, "Rounds Won");
    canvas.Print(600, 4200, "Average Points");
    canvas.Underline(false);
    canvas.FontSize(8);

    canvas.Print(1780, 2000, "You have won " + std::string(*file.Text(kP1RankWins)) + " out of " + played + " Rounds.");
    canvas.Print(1780, 2600, {Txt("You have achieved "), Int(s1), Txt("% of total points.")});
    canvas.Print(1780, 3900, "You have won " + std::string(*file.Text(kP2RankWins)) + " out of " + played + " Rounds.");
    canvas.Print(1780, 4500, {Txt("You have achieved "), Int(s2), Txt("% of total points.")});

    if (w1 > w2) canvas.Mark(1, 1890, 1700);
    if (w2 > w1) canvas.Mark(1, 1890, 3600);
    if (s1 > s2) canvas.Mark(2, 2100, 2300);
    if (s2 > s1) canvas.Mark(2, 2100, 4200);

    canvas.FontSize(10);
    canvas.Print(600, 5000, "Click on the GO Button for your current  No.1 ranked player.");
    canvas.FontSize(8);
    return true;
}

}  // namespace tt::records

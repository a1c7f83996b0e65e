// The Current page: the Tourney in progress, one line per Round, each player's
// Rounds won and points, and a verdict. A Tourney decided before its tenth
// Round is offered the early close; after that close the page explains how
// tourney points are obtained.

#include <cstdlib>
#include <utility>

#include "domain/Game.h"
#include "records/PageKit.h"
#include "store/PlayerSetLayout.h"

namespace tt::records {

namespace {

using store::layout::kCurrentRounds;

constexpr int kTextX = 1750;  // Round results, tallies, verdict and note

// Names are views into the file's lines, so a record must not outlive them.
struct RoundRecord {
    std::string_view leaderName;
    int leaderPoints;
    std::string_view otherName;
    int otherPoints;
};

// Round round occupies four lines from store::layout::RoundRecord(round): leader name, leader
// points, other name, other points; any missing line or non-number gives nothing.
std::optional<RoundRecord> ReadRecord(const FileLines& file, int round) {
    const int first = store::layout::RoundRecord(round);
    const auto leader = file.Text(first);
    const auto leaderPoints = file.Whole(first + 1);
    const auto other = file.Text(first + 2);
    const auto otherPoints = file.Whole(first + 3);
    if (!leader || !leaderPoints || !other || !otherPoints) return std::nullopt;
    return RoundRecord{*leader, *leaderPoints, *other, *otherPoints};
}

std::vector<PrintItem> ResultLine(const RoundRecord& r) {
    // Widened so the margin l - o cannot overflow at the ends of the 32-bit range FileLines
    // allows.
    const std::int64_t l = r.leaderPoints;
    const std::int64_t o = r.otherPoints;
    if (l != o)
        return {Txt(r.leaderName), Txt(", "), Int(l), Txt(" points,"), Txt(" defeated "), Txt(r.otherName),
                Txt(", "), Int(o), Txt(" points,"), Txt(" by"), Int(l - o), Txt("points.")};
    return {Txt(r.leaderName), Txt(", "), Int(l), Txt(" points,"), Txt(" and "), Txt(r.otherName),
            Txt(", "), Int(o), Txt(" points,"), Txt(" finished all drawn.")};
}

std::vector<PrintItem> Verdict(int played, const CurrentFigures& f, const std::string& name1, const std::string& name2) {
    const int lead = std::abs(f.p1CurrentWins - f.p2CurrentWins);
    const std::string& leader = f.p1CurrentWins > f.p2CurrentWins ? name1 : name2;
    // Before the last Round an early decision is tested first, so a decided Tourney asks to
    // restart rather than reporting a lead.
    if (played < kRoundsPerTourney) {
        if (IsDecidedEarly(f.p1CurrentWins, f.p2CurrentWins, played))
            return {Txt(leader), Txt(" wins this Tourney by"), Int(lead), Txt("games. Restart?")};
        if (f.p1CurrentWins > f.p2CurrentWins)
            return {Txt(name1), Txt(" leads this Tourney by"), Int(lead), Txt("games.")};
        if (f.p2CurrentWins > f.p1CurrentWins)
            return {Txt(name2), Txt(" leads this Tourney by "), Int(lead), Txt(" games.")};
        return {Txt(name1), Txt(" and "), Txt(name2), Txt(" are all drawn at this stage.")};
    }
    // With every Round played, wins decide; equal wins fall back to points, e.g. 5 wins each with
    // 480 and 470 points makes name1 the winner by 10 points.
    if (lead != 0) return {Txt(leader), Txt(" wins this Tourney by"), Int(lead), Txt("games.")};
    if (f.p1CurrentPoints != f.p2CurrentPoints) {
        const std::string& ahead = f.p1CurrentPoints > f.p2CurrentPoints ? name1 : name2;
        return {Txt(ahead), Txt(" wins this Tourney by"), Int(std::abs(f.p1CurrentPoints - f.p2CurrentPoints)),
                Txt("points.")};
    }
    return {Txt("This Tourney has finished in a draw.")};
}

}  // namespace

bool DrawCurrentPage(const FileLines& file, PageDrawing& drawing, bool afterEarlyClose) {
    // roundsText has a value whenever played does, since Whole reads through Text; it keeps the
    // count as stored for printing.
    const auto roundsText = file.Text(kCurrentRounds);
    const auto played = file.Whole(kCurrentRounds);
    if (!played || *played < 0 || *played > kRoundsPerTourney) return false;
    const int n = *played;

    std::vector<RoundRecord> records;
    records.reserve(static_cast<std::size_t>(n));
    // One unreadable Round fails the page before anything is printed.
    for (int j = 1; j <= n; ++j) {
        auto record = ReadRecord(file, j);
        if (!record) return false;
        records.push_back(*record);
    }

    // DrawRecordSet runs a page only when the file had both names, so these dereferences hold.
    const std::string& name1 = *drawing.player1Name;
    const std::string& name2 = *drawing.player2Name;
    std::vector<TourneyRound> rounds;
    for (const auto& r : records) rounds.push_back({r.leaderName, r.leaderPoints, r.otherPoints});
    const TourneyTally tally = TallyTourney(rounds, name1);
    CurrentFigures figures;
    figures.currentRounds = std::string(*roundsText);
    figures.p1CurrentWins = static_cast<int>(tally.wins1);
    figures.p2CurrentWins = static_cast<int>(tally.wins2);
    figures.p1CurrentPoints = static_cast<int>(tally.points1);
    figures.p2CurrentPoints = static_cast<int>(tally.points2);

    Canvas canvas(drawing);
    canvas.FontSize(10);
    canvas.Print(300, 900, "Rounds Played = " + figures.currentRounds);
    canvas.FontSize(8);
    // All ten labels print whatever n is; label j sits at 1000 + 300j, so Round 3 is at 1900 and
    // Round 10 at 4000, with its dash printed separately.
    for (int j = 1; j <= 9; ++j) canvas.Print(800, 1000 + 300 * j, "Round " + std::to_string(j) + "   -");
    canvas.Print(800, 4000, "Round 10");
    canvas.Print(1550, 4000, "-");

    // Result j shares its label's y; unplayed Rounds stay blank.
    for (int j = 1; j <= n; ++j) canvas.Print(kTextX, 1000 + 300 * j, ResultLine(records[j - 1]));

    // With no Round played there are no tallies, verdict or Restart offer.
    if (n >= 1) {
        canvas.Print(kTextX, 4400,
                     {Txt(name1), Txt(" has won"), Int(figures.p1CurrentWins), Txt("games, and has"),
                      Int(figures.p1CurrentPoints), Txt("points.")});
        canvas.Print(kTextX, 4700,
                     {Txt(name2), Txt(" has won"), Int(figures.p2CurrentWins), Txt("games, and has"),
                      Int(figures.p2CurrentPoints), Txt("points.")});
        canvas.Print(kTextX, 5000, Verdict(n, figures, name1, name2));
        // The same IsDecidedEarly test on the tallied wins as Verdict uses, but applied here for
        // any n.
        if (IsDecidedEarly(figures.p1CurrentWins, figures.p2CurrentWins, n))
            drawing.picture10 = RestartPicture::OfferRestart;
    }

    if (afterEarlyClose) {
        // The picture keeps what it holds: normally the "SUCCESS" notice, or the
        // Restart offer just made when the file still shows a decided Tourney.
        if (drawing.picture10 != RestartPicture::OfferRestart) drawing.picture10 = RestartPicture::ShowSuccess;
        // The note prints at the same three y positions as the tallies and verdict, after them in
        // print order.
        canvas.Print(kTextX, 4400, "Tourney points have been obtained by current");
        canvas.Print(kTextX, 4700, "scores divided by Rounds and then Multiplied");
        canvas.Print(kTextX, 5000, "by 10.");
    }

    // Figures reach the drawing only when the page drew fully; every false return leaves current
    // unset.
    drawing.current = std::move(figures);
    return true;
}

}  // namespace tt::records

/*
 * Maps the screen's record set numbers and list texts to page drawings. DrawRecordSet starts from
 * the frame, takes index, caption and names, then hands off to one page function. DrawDamaged
 * turns any failure into a fresh frame carrying only the identity fields and the damaged line.
 * DrawCheckedRecordSet first validates the whole file with store::ParsePlayerSet and, on a rule
 * break, adds the rule's message as a second line.
 */
#include "records/RecordSets.h"

#include <cctype>

#include "records/PageKit.h"
#include "store/PlayerSetFile.h"
#include "store/PlayerSetLayout.h"

namespace tt::records {

namespace {

// The Current page with ten Rounds and the note prints the most: frame,
// heading, 11 labels, 10 results, 2 tallies, verdict and 3 note lines.
constexpr std::size_t kMostLinesOnAPage = 29;

}  // namespace

// Linear scan of the table; an item not found gives 0, which no record set uses.
int RecordSetIndexOf(std::string_view item) {
    for (const auto& set : kRecordSetTable)
        if (set.item == item) return set.index;
    return 0;
}

std::string_view RecordSetItem(int index) {
    if (index < 1 || index > kRecordSets) return {};
    return kRecordSetTable[static_cast<std::size_t>(index - 1)].item;
}

PageDrawing DrawFrame(bool afterEarlyClose) {
    PageDrawing drawing;
    drawing.lines.reserve(kMostLinesOnAPage);
    // After an early close the picture starts as ShowSuccess; the Current page may replace it with
    // the Restart offer.
    drawing.picture10 = afterEarlyClose ? RestartPicture::ShowSuccess : RestartPicture::Hidden;
    Canvas canvas(drawing);
    canvas.FontSize(8);
    canvas.Print(300, 300, "Select Record & Player Sets...");
    return drawing;
}

namespace {

// Starts over from a fresh frame, so lines, marks, divider flags, figures and any Restart offer
// the page set are dropped; only index, caption, names and resetTimerInterval carry over.
PageDrawing DrawDamaged(PageDrawing drawing, bool afterEarlyClose, const std::string& why) {
    PageDrawing damaged = DrawFrame(afterEarlyClose);
    damaged.recordSetIndex = drawing.recordSetIndex;
    damaged.caption = std::move(drawing.caption);
    damaged.player1Name = std::move(drawing.player1Name);
    damaged.player2Name = std::move(drawing.player2Name);
    damaged.resetTimerInterval = drawing.resetTimerInterval;
    damaged.damaged = true;
    Canvas canvas(damaged);
    canvas.FontSize(10);
    canvas.Print(300, 900, std::string(kDamagedFileText));
    if (!why.empty()) {
        canvas.FontSize(8);
        canvas.Print(300, 1200, why);
    }
    return damaged;
}

}  // namespace

PageDrawing DrawCheckedRecordSet(int index, const std::vector<std::string>& fileLines, bool afterEarlyClose) {
    // Out-of-range indexes give the bare frame before the file is looked at.
    if (index < 1 || index > kRecordSets) return DrawFrame(afterEarlyClose);
    if (auto checked = store::ParsePlayerSet(fileLines); !checked) {
        // Names are not read on this path, so the damaged drawing carries index and caption only.
        PageDrawing drawing;
        drawing.recordSetIndex = index;
        drawing.caption = std::string(kRecordSetTable[static_cast<std::size_t>(index - 1)].caption);
        if (index == kCurrentSet && afterEarlyClose) drawing.resetTimerInterval = true;
        std::string why = checked.error().message;
        // The rule's message gets its first letter capitalised and a full stop added.
        if (!why.empty()) why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
        return DrawDamaged(std::move(drawing), afterEarlyClose, why + ".");
    }
    return DrawRecordSet(index, fileLines, afterEarlyClose);
}

PageDrawing DrawRecordSet(int index, const std::vector<std::string>& fileLines, bool afterEarlyClose) {
    PageDrawing drawing = DrawFrame(afterEarlyClose);
    if (index < 1 || index > kRecordSets) return drawing;

    const FileLines file(fileLines);
    drawing.recordSetIndex = index;
    drawing.caption = std::string(kRecordSetTable[static_cast<std::size_t>(index - 1)].caption);
    if (const auto name = file.Text(store::layout::kPlayer1Name)) drawing.player1Name = std::string(*name);
    if (const auto name = file.Text(store::layout::kPlayer2Name)) drawing.player2Name = std::string(*name);
    // The Current page hands the interval back even when its file cannot be
    // read, so that the next draw no longer keeps the "SUCCESS" notice.
    if (index == kCurrentSet && afterEarlyClose) drawing.resetTimerInterval = true;

    bool drawn = drawing.player1Name && drawing.player2Name;
    if (drawn) {
        switch (index) {
            case kRankingSet: drawn = DrawRankingPage(file, drawing); break;
            case kTourneySet: drawn = DrawTourneyPage(file, drawing); break;
            case kCurrentSet: drawn = DrawCurrentPage(file, drawing, afterEarlyClose); break;
            case kRoundSet: drawn = DrawRoundPage(file, drawing); break;
            // Indexes 5 to 8 become cups 1 to 4.
            default: drawn = DrawCupPage(index - kFirstCupSet + 1, file, drawing); break;
        }
    }
    if (drawn) return drawing;

    // Nothing of a half-read page is kept: the frame and one line saying why.
    return DrawDamaged(std::move(drawing), afterEarlyClose, {});
}

TrophyPlace PlaceTrophy(int p1RankScore, int p2RankScore) {
    // Player 1's block takes y 1600 and player 2's 3510, both at x 5000; equal scores give the
    // default, not shown.
    if (p1RankScore > p2RankScore) return {true, 5000, 1600};
    if (p2RankScore > p1RankScore) return {true, 5000, 3510};
    return {};
}

}  // namespace tt::records

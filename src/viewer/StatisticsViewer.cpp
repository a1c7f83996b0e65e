/*
 * Keeps the statistics screen's state between calls, so that the screen's buttons can be decided
 * without rereading any file. Draw reads a Player Set file through the store, has the records code
 * draw it, and then copies what the returned page carries into fields: the record set index, the
 * names, the Ranking and Current figures and the ranking flag. Go, Trophy, the arrows,
 * NamesToShorten and CloseEarly then work only from those fields. afterEarlyClose_ is set only by
 * a successful CloseEarly and cleared only by a Draw whose page asks for the timer interval to be
 * reset.
 */
#include "viewer/StatisticsViewer.h"

#include <algorithm>

#include "history/Keeper.h"
#include "store/TextFiles.h"

namespace tt::viewer {

void StatisticsViewer::Open() {
    // Only the ranking flag and the figures are cleared here; recordSetIndex_, the names,
    // drawnSetKey_ and afterEarlyClose_ keep what they held.
    rankingShown_ = false;
    ranking_ = {};
    current_ = {};
}

GoAction StatisticsViewer::Go(std::string_view recordSet, const std::function<bool()>& listed) const {
    const int index = records::RecordSetIndexOf(recordSet);
    // The Ranking check runs before the index-0 check, so `listed` is never called here. It is
    // called only for a known record set that is not a trophy placement.
    if (rankingShown_ && index == records::kRankingSet) return GoAction::PlaceTrophy;
    if (index == 0) return GoAction::Nothing;
    return listed() ? GoAction::Draw : GoAction::Nothing;
}

records::TrophyPlace StatisticsViewer::Trophy() const {
    // Uses the Ranking scores that the last Draw left, not a fresh read of the file.
    return records::PlaceTrophy(ranking_.p1RankScore, ranking_.p2RankScore);
}

std::optional<int> StatisticsViewer::Previous() {
    // The field is decremented before it is returned, so the returned index and RecordSetIndex()
    // agree even before the draw confirms it.
    if (recordSetIndex_ <= records::kRankingSet) return std::nullopt;
    return --recordSetIndex_;
}

std::optional<int> StatisticsViewer::Next() {
    // Stops at kRecordSets, so the index never passes the last record set.
    if (recordSetIndex_ >= records::kRecordSets) return std::nullopt;
    return ++recordSetIndex_;
}

records::PageDrawing StatisticsViewer::Draw(const store::DataFolder& folder, std::string_view recordSet,
                                            const std::string& key) {
    rankingShown_ = false;
    drawnSetKey_ = key;
    // Starts from the bare frame, so a key that is not a plain file name, or a file that does not
    // exist, returns only the frame.
    records::PageDrawing page = records::DrawFrame(afterEarlyClose_);
    // The name is checked before any path is built from it, so a key holding a folder part is
    // never opened.
    if (store::IsPlainFileName(key) && store::FileExists(folder.PlayerSetPath(key))) {
        // The read is bounded by kMaxPlayerSetBytes and returns either the lines or an error.
        auto lines = store::ReadLines(folder.PlayerSetPath(key), store::kMaxPlayerSetBytes);
        if (lines) {
            page = records::DrawCheckedRecordSet(records::RecordSetIndexOf(recordSet), *lines, afterEarlyClose_);
        } else {
            // A failed read keeps the frame and adds two lines: the damaged-file text, then the
            // read error's message with a full stop.
            page.lines.push_back({300, 900, 10, false, std::string(records::kDamagedFileText)});
            page.lines.push_back({300, 1200, 8, false, lines.error().message + "."});
        }
    }

    // A page with index 0, such as the bare frame, leaves the last index in place, so the arrows
    // still move from the last set drawn.
    if (page.recordSetIndex != 0) recordSetIndex_ = page.recordSetIndex;
    if (page.player1Name) player1Name_ = *page.player1Name;
    if (page.player2Name) player2Name_ = *page.player2Name;
    // Unlike the optional fields below, this flag is always overwritten by the page.
    rankingShown_ = page.rankingShown;
    if (page.ranking) ranking_ = *page.ranking;
    if (page.current) current_ = *page.current;
    // Clearing the flag returns DrawInterval() from 2 to 1 and drops the early-close note from
    // later draws.
    if (page.resetTimerInterval) afterEarlyClose_ = false;
    return page;
}

std::vector<std::string> StatisticsViewer::NamesToShorten(const records::PageDrawing& drawing) const {
    std::vector<std::string> names;
    // The drawing's own player1Name only gates the result. The names returned are the stored ones,
    // which may come from an earlier draw when this page carried none.
    if (!drawing.player1Name) return names;
    // Empty names are skipped. The stable sort keeps Player1 before Player2 when both names are
    // the same length.
    for (const std::string& name : {player1Name_, player2Name_})
        if (!name.empty()) names.push_back(name);
    // The longer first, so that a name inside another is not shortened alone.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return names;
}

Status StatisticsViewer::CloseEarly(history::Keeper& keeper, const std::string& blocked) {
    // A blocked copy returns at once: the keeper is never called and afterEarlyClose_ keeps its
    // value.
    if (!blocked.empty()) return Error{"The Tourney was not closed: " + blocked};
    // The figures are those of the last Draw's Current page. After Open they are the default
    // figures until a page supplies new ones.
    const recording::EarlyCloseFigures figures{drawnSetKey_,           current_.currentRounds,
                                               current_.p1CurrentWins,  current_.p2CurrentWins,
                                               current_.p1CurrentPoints, current_.p2CurrentPoints};
    Status closed = keeper.CloseTourneyEarly(figures, history::NowLocal());
    // Set only on success, so a failed close leaves the next draw as an ordinary one.
    if (closed) afterEarlyClose_ = true;
    return closed;
}

}  // namespace tt::viewer

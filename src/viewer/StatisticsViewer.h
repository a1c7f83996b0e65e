#pragma once
// The statistics screen's state and decisions, without the widgets: which
// record set was drawn last, which Player Set, the figures the last page left
// (the Ranking scores for the trophy, the Current figures for the early
// close), and whether an early close has just happened. The main window keeps
// one per loaded window, forwards "Go", the arrows, the draw and the Restart
// click to it, and paints what it returns.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/Result.h"
#include "records/PageDrawing.h"
#include "records/RecordSets.h"
#include "recording/Recording.h"
#include "store/DataFolder.h"

namespace tt::history {
class Keeper;
}

namespace tt::viewer {

// What "Go" asks of the screen.
enum class GoAction {
    Nothing,      // an unknown record set, or a Player Set that is not listed
    PlaceTrophy,  // "Ranking" over the Ranking page: the trophy, no new draw
    Draw,         // a draw, deferred to the draw timer
};

class StatisticsViewer {
public:
    // The main window was activated: no record set drawn since.
    void Activate() { recordSetIndex_ = 0; }
    // The screen opens without a page, so nothing the last page left stays in
    // force: "Go" draws afresh, and no trophy or early close works on figures
    // that are no longer on screen.
    void Open();
    // The page was left (the Start/Instructions picture): no Ranking page up.
    void LeavePage() { rankingShown_ = false; }

    // "Go" with the Record Set list's text; `listed` tells whether the typed
    // Player Set is in the list and is asked only when it matters.
    GoAction Go(std::string_view recordSet, const std::function<bool()>& listed) const;
    // The trophy's place for the Ranking page on screen.
    records::TrophyPlace Trophy() const;

    // The arrows: the record set before or after the last one drawn, or
    // nothing when there is none. The index moves at once; the page that the
    // draw then finds confirms it.
    std::optional<int> Previous();
    std::optional<int> Next();

    // The drawing of record set `recordSet` (the list's text) for Player Set
    // `key`, read from the folder: only a plain file name inside Data/Players
    // is ever opened; anything else, or a missing file, gives the frame.
    // Takes what the page leaves behind.
    records::PageDrawing Draw(const store::DataFolder& folder, std::string_view recordSet, const std::string& key);
    // The players' names to shorten alike when a line of the drawing is too
    // wide: those of the drawing that are not empty, the longer first.
    std::vector<std::string> NamesToShorten(const records::PageDrawing& drawing) const;

    // The Restart click: closes the Tourney the Current page showed. A copy
    // that may not write (`blocked` says why) closes nothing. On success the
    // next draw is the one after an early close.
    Status CloseEarly(history::Keeper& keeper, const std::string& blocked);

    int RecordSetIndex() const { return recordSetIndex_; }  // 1..8, 0 none since the last activation
    const std::string& DrawnSetKey() const { return drawnSetKey_; }
    bool RankingShown() const { return rankingShown_; }
    const records::RankingFigures& Ranking() const { return ranking_; }
    const records::CurrentFigures& Current() const { return current_; }
    // The next draw follows an early close: the Current page adds its note and
    // the Restart picture keeps its "SUCCESS" notice. The draw timer's interval
    // shows it to the user's eye as it always has: 2 then, else 1.
    bool AfterEarlyClose() const { return afterEarlyClose_; }
    int DrawInterval() const { return afterEarlyClose_ ? 2 : 1; }

private:
    int recordSetIndex_ = 0;
    std::string drawnSetKey_;
    std::string player1Name_;
    std::string player2Name_;
    bool rankingShown_ = false;
    records::RankingFigures ranking_;
    records::CurrentFigures current_;
    bool afterEarlyClose_ = false;
};

}  // namespace tt::viewer

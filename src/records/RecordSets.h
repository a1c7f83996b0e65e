#pragma once
// The statistics screen's eight record sets and their page drawings, each a
// pure function of a player-set file's lines (line 1 at index 0).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "records/PageDrawing.h"

namespace tt::records {

inline constexpr int kRecordSets = 8;

// The record sets by the screen's number, 1..kRecordSets in the list's order.
inline constexpr int kRankingSet = 1;
inline constexpr int kTourneySet = 2;
inline constexpr int kCurrentSet = 3;
inline constexpr int kRoundSet = 4;
inline constexpr int kFirstCupSet = 5;  // Wumpa; the cups follow in their order up to Tolvek at 8

struct RecordSet {
    int index;                 // 1..8, the screen's number for the record set
    std::string_view item;     // the text in the Record Set list
    std::string_view caption;  // the window caption of its page
};

inline constexpr std::array<RecordSet, kRecordSets> kRecordSetTable = {{
    {kRankingSet, "Ranking", " Ranking"},
    {kTourneySet, "Tourney", " Tourney"},
    {kCurrentSet, "Current", " Current"},
    {kRoundSet, "Round", " Round"},
    {kFirstCupSet, "Wumpa", " Wumpa Cup"},
    {kFirstCupSet + 1, "Crystal", " Crystal Cup"},
    {kFirstCupSet + 2, "Nitro", " Nitro Cup"},
    {kFirstCupSet + 3, "Tolvek", " Tolvek Cup"},
}};

// Exact, case-sensitive match; 0 when the text is none of the eight items.
int RecordSetIndexOf(std::string_view item);
// The item of index 1..8; empty for any other index.
std::string_view RecordSetItem(int index);

// The heading every draw starts with, "Select Record & Player Sets..." at
// 300, 300 in size 8. afterEarlyClose: the draw timer's interval was 2, so
// Picture10 keeps showing its "SUCCESS" notice.
PageDrawing DrawFrame(bool afterEarlyClose = false);

// The frame followed by the page of record set `index` (1..8) drawn from the
// file's lines; any other index gives the frame alone. afterEarlyClose as for
// DrawFrame; the Current page then adds its note on tourney points and hands
// the interval back (resetTimerInterval).
//
// A file that lacks a line the page reads, holds a non-number where the page
// needs a number, or a whole number beyond -32768..32767, gives the frame and
// kDamagedFileText at 300, 900 in size 10 (damaged is set; the index, caption
// and whatever names the file had are still taken, no figures are left).
PageDrawing DrawRecordSet(int index, const std::vector<std::string>& fileLines, bool afterEarlyClose = false);

// The page as the program draws it from a file it has read: the file is first
// checked against every rule of the layout (store::ParsePlayerSet), and a file
// that breaks one gives the damaged-file drawing with a second line, in size
// 8 at 300, 1200, naming the line and the rule.
PageDrawing DrawCheckedRecordSet(int index, const std::vector<std::string>& fileLines, bool afterEarlyClose = false);

inline constexpr std::string_view kDamagedFileText = "This Player Set's file is damaged and cannot be shown.";

// Where "Go" puts the trophy (Picture5, bitmap "TROPHY") on the Ranking page.
struct TrophyPlace {
    bool shown = false;
    int x = 0;
    int y = 0;

    friend bool operator==(const TrophyPlace&, const TrophyPlace&) = default;
};

// Beside the block of the player with the higher ranking score; none on equal scores.
TrophyPlace PlaceTrophy(int p1RankScore, int p2RankScore);

}  // namespace tt::records

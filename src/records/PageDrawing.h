#pragma once
// What one draw of the statistics screen puts on the main window, decided in
// full before anything is painted: every printed line with its place, font
// size and underline, the leader marks, the two divider lines, the state of
// the Restart picture, and the figures the page leaves behind for later use.
// The screen only paints a drawing; it decides nothing itself.

#include <optional>
#include <string>
#include <vector>

namespace tt::records {

// One print on the form. x, y (twips from the inner top-left corner) is the
// print position set before the print; text is the composed line.
struct PrintedLine {
    int x = 0;
    int y = 0;
    int fontSize = 8;
    bool underline = false;
    std::string text;

    friend bool operator==(const PrintedLine&, const PrintedLine&) = default;
};

// A leader mark: picture 1..4 is Picture1..Picture4 (bitmap "SMILEY"), moved
// to x, y and shown. Pictures not listed stay hidden.
struct LeaderMark {
    int picture = 0;
    int x = 0;
    int y = 0;

    friend bool operator==(const LeaderMark&, const LeaderMark&) = default;
};

// Picture10 after the draw. Hidden: hidden and disabled. OfferRestart: bitmap
// "RESTART", shown and enabled (its click closes the Tourney early).
// ShowSuccess: still holding "SUCCESS" from the early close, shown, disabled.
enum class RestartPicture { Hidden, OfferRestart, ShowSuccess };

// Left by the Ranking page for the trophy that "Go" places.
struct RankingFigures {
    int p1RankScore = 0;
    int p2RankScore = 0;

    friend bool operator==(const RankingFigures&, const RankingFigures&) = default;
};

// Left by the Current page; the early close of a decided Tourney works from
// these (together with the Player Set key the screen drew).
struct CurrentFigures {
    std::string currentRounds;  // the CurrentRounds line as read
    int p1CurrentWins = 0;
    int p2CurrentWins = 0;
    int p1CurrentPoints = 0;
    int p2CurrentPoints = 0;

    friend bool operator==(const CurrentFigures&, const CurrentFigures&) = default;
};

struct PageDrawing {
    // 1..8 when a page was run: the screen takes this index, the caption and
    // the names. 0 when only the frame was drawn: the screen keeps the index,
    // caption, names and page figures it had.
    int recordSetIndex = 0;
    std::string caption;
    std::optional<std::string> player1Name;  // lines 1 and 2, when the file had them
    std::optional<std::string> player2Name;

    std::vector<PrintedLine> lines;  // in print order; the frame line comes first
    std::vector<LeaderMark> marks;
    bool showLine2 = false;  // divider between the two player columns
    bool showLine3 = false;  // divider between the two players of the Ranking page
    RestartPicture picture10 = RestartPicture::Hidden;

    bool rankingShown = false;              // the Ranking page is on screen; "Go" places the trophy
    std::optional<RankingFigures> ranking;  // set by the Ranking page only
    std::optional<CurrentFigures> current;  // set by the Current page only
    bool resetTimerInterval = false;        // the after-early-close note was handled: interval back to 1
    bool damaged = false;                   // the page could not be read from the file
};

}  // namespace tt::records

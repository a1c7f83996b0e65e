// The Tourney and Round pages: one design over closed Tourneys or over all
// Rounds. Four figures per player side by side, a leader mark per figure and a
// sentence on who is driving more consistently. Values print as stored; only
// the comparisons take them to whole numbers.

#include <array>

#include "records/PageKit.h"
#include "store/PlayerSetLayout.h"

namespace tt::records {

namespace {

constexpr int kRows = 4;
constexpr std::array<int, kRows> kRowY = {1700, 2350, 3000, 3650};  // labels and marks
constexpr int kValueY0 = 1350;                                       // row k's value at 1350 + 650k
constexpr int kValueStep = 650;

struct Design {
    bool tourney;         // the Tourney page; otherwise the Round page
    int countLine;        // C
    int player1FirstRow;  // Player1's rows are this line and the three after it
    int player2FirstRow;
    std::string_view heading;
    std::array<std::string_view, kRows> labels;
    std::array<int, kRows> player1MarkX;
    std::array<int, kRows> player2MarkX;
    std::string_view row2Prefix;  // rows 3 and 4 read the same on both pages
};

constexpr Design kTourneyDesign{
    true,
    store::layout::kTourneysPlayed,
    store::layout::TourneyFigure(0, 0),
    store::layout::TourneyFigure(1, 0),
    "Tourney's Played = ",
    {"Tourney Wins", "Tourney Points", "Highest Score", "Lowest Score"},
    {1680, 1770, 1700, 1640},
    {4680, 4770, 4700, 4640},
    "Tourney average points = ",
};

constexpr Design kRoundDesign{
    false,
    store::layout::kRoundsPlayed,
    store::layout::RoundFigure(0, 0),
    store::layout::RoundFigure(1, 0),
    "Rounds Played = ",
    {"Rounds Won", "Average Points", "Highest Score", "Lowest Score"},
    {1590, 1800, 1700, 1640},
    {4590, 4800, 4700, 4640},
    "Average Round points = ",
};

std::string Commentary(int leadsDifference, const std::string& name1, const std::string& name2) {
    switch (leadsDifference) {
        case 2:
            return name1 + " is pulling away from " + name2 + " at the moment. Can " + name2 + " regain some ground?";
        case -2:
            return name2 + " is pulling away from " + name1 + " at the moment. Can " + name1 + " regain some ground?";
        case 1:
        case -1:
            return name1 + " and " + name2 + " are fairly even at this stage. Can either driver take charge?";
        default:
            return "It's hard to pick the most consistent driver at this stage. Both are driving well.";
    }
}

bool DrawTwoColumnPage(const Design& design, const FileLines& file, PageDrawing& drawing) {
    const auto count = file.Text(design.countLine);
    std::array<std::string_view, kRows> text1;
    std::array<std::string_view, kRows> text2;
    std::array<int, kRows> a{};
    std::array<int, kRows> b{};
    if (!count) return false;
    for (int k = 0; k < kRows; ++k) {
        const auto t1 = file.Text(design.player1FirstRow + k);
        const auto t2 = file.Text(design.player2FirstRow + k);
        if (!t1 || !t2) return false;
        text1[k] = *t1;
        text2[k] = *t2;
    }

    Canvas canvas(drawing);
    if (design.tourney && *count == "0") {
        canvas.FontSize(14);
        canvas.Print(2100, 2500, "None Available...");
        canvas.FontSize(8);
        return true;
    }
    for (int k = 0; k < kRows; ++k) {
        const auto w1 = file.Whole(design.player1FirstRow + k);
        const auto w2 = file.Whole(design.player2FirstRow + k);
        if (!w1 || !w2) return false;
        a[k] = *w1;
        b[k] = *w2;
    }

    const std::string& name1 = *drawing.player1Name;
    const std::string& name2 = *drawing.player2Name;
    drawing.showLine2 = true;
    canvas.FontSize(10);
    canvas.Print(300, 900, std::string(design.heading) + std::string(*count));

    canvas.Underline(true);
    canvas.Print(300, 1300, name1);
    canvas.Print(3300, 1300, name2);
    for (int k = 0; k < kRows; ++k) {
        canvas.Print(300, kRowY[k], std::string(design.labels[k]));
        canvas.Print(3300, kRowY[k], std::string(design.labels[k]));
    }
    canvas.Underline(false);
    canvas.FontSize(8);

    const auto rowTexts = [&](const std::string& name, const std::array<std::string_view, kRows>& v) {
        return std::array<std::string, kRows>{
            design.tourney ? "Tourney win percentage = " + std::string(v[0]) + "%"
                           : "You have won " + std::string(v[0]) + " out of " + std::string(*count) + " Rounds.",
            std::string(design.row2Prefix) + std::string(v[1]),
            name + "'s Highest Score is " + std::string(v[2]),
            name + "'s Lowest Score is " + std::string(v[3]),
        };
    };
    const auto rows1 = rowTexts(name1, text1);
    const auto rows2 = rowTexts(name2, text2);
    for (int k = 0; k < kRows; ++k) canvas.Print(300, kValueY0 + kValueStep * (k + 1), rows1[k]);
    for (int k = 0; k < kRows; ++k) canvas.Print(3300, kValueY0 + kValueStep * (k + 1), rows2[k]);

    int leads1 = 0;
    int leads2 = 0;
    for (int k = 0; k < kRows; ++k) {
        // Higher is better in every row, the lowest score included.
        if (a[k] > b[k]) canvas.Mark(k + 1, design.player1MarkX[k], kRowY[k]);
        if (b[k] > a[k]) canvas.Mark(k + 1, design.player2MarkX[k], kRowY[k]);
        if (k < 2) {  // only the first two rows count towards the sentence
            leads1 += a[k] > b[k] ? 1 : 0;
            leads2 += b[k] > a[k] ? 1 : 0;
        }
    }
    canvas.Print(300, 4600, Commentary(leads1 - leads2, name1, name2));
    return true;
}

}  // namespace

bool DrawTourneyPage(const FileLines& file, PageDrawing& drawing) {
    return DrawTwoColumnPage(kTourneyDesign, file, drawing);
}

bool DrawRoundPage(const FileLines& file, PageDrawing& drawing) {
    return DrawTwoColumnPage(kRoundDesign, file, drawing);
}

}  // namespace tt::records

/*
 * Prints the main window's two welcome pages as text straight onto its surface, each line at a
 * fixed place in twips. PageStep flips the page number it shares with the main window and clears
 * the surface. It then sets the turn, home and sheet pictures for the page now up and hands that
 * page's lines to PrintPage. PrintPage first shrinks each font size until its lines fit the
 * window's width, then prints them all. Page 2 adds the contact address as a last, underlined line
 * whose text is built at run time.
 */
#include "ui/screens/Welcome.h"

#include <map>
#include <vector>

#include "ui/kit/Controls.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Form.h"
#include "ui/kit/Twips.h"

namespace tt::ui {
namespace {

// Both colours go through BgrColor before use: kPageText is set while a page is printed, and kText
// is the one left on the surface once the page is up.
constexpr std::uint32_t kPageText = 0xC0C0C0;
constexpr std::uint32_t kText = 0xFFC0C0;
const QString kFont = QStringLiteral("times new roman");
constexpr int kRightMargin = 8;                  // pixels clear of the right edge
// Font sizes are in points, so one pixel of height at 96 per inch is 72/96 = 0.75 points.
constexpr double kPointsPerPixel = 72.0 / 96.0;  // one pixel of font size

// One printed line: x and y are twips on the surface, and size is in points before any fitting.
struct PageLine {
    int x;
    int y;
    double size;
    bool underline;
    const char* text;
};

constexpr PageLine kPage1[] = {
    {300, 200, 12, true, "Welcome to Tolvek Tourney."},
    {300, 675, 12, false, "This program is dedicated to all Tolvek Team Racing fans."},
    {300, 1100, 12, false, "Have you done all that there is to be done with TTR, or maybe"},
    {300, 1400, 12, false, "looking for a new challenge, or maybe you're just curious as to"},
    {300, 1700, 12, false, "what this program is all about."},
    {300, 2100, 12, false, "This is something that the team here at Quarrow Software have been"},
    {300, 2400, 12, false, "doing between ourselves for some time now, and also was the"},
    {300, 2700, 12, false, "motivation behind creating the Tolvek Tourney program."},
    {300, 3000, 12, false, "What we have been doing is 2 players play all of the cups right"},
    {300, 3300, 12, false, "through in order from Wumpa, Crystal, Nitro, and finally Tolvek."},
    {300, 3600, 12, false, "On the way we keep a record of points achieved for each race"},
    {300, 3900, 12, false, "and cup. We call this a Round."},
    {300, 4300, 12, false, "We play 10 Rounds to see who is the most consistent. We call"},
    {300, 4600, 12, false, "this a Tourney. As you can understand, this means a lot of pages"},
    {300, 4900, 12, false, "are left lying around and getting lost."},
};

// The contact address follows as the last line.
constexpr PageLine kPage2[] = {
    {2770, 200, 10, false, "Get yourself a sheet of paper and draw up"},
    {2770, 450, 10, false, "a score sheet. While you are playing TTR,"},
    {2770, 700, 10, false, "record your scores as we have on the left"},
    {2770, 950, 10, false, "in the diagram. Have a play around in the"},
    {2770, 1200, 10, false, "UpDate screen. You can always delete the"},
    {2770, 1450, 10, false, "data files from the program folder anyway."},
    {300, 1780, 12, false, "You then go and enter this data in the UpDate screen. If you've"},
    {300, 2080, 12, false, "made a mistake just follow the prompts and re-enter the fields"},
    {300, 2380, 12, false, "that require you to. Make Player names 6 letters max."},
    {300, 2680, 12, false, "After your first update, you will have access to extensive record"},
    {300, 2980, 12, false, "sets that configure all the data to give you every record and stat"},
    {300, 3280, 12, false, "that you would like to see from all your hard racing. Their is one"},
    {300, 3580, 12, false, "exception being the Tourney sheet, as it won't become available"},
    {300, 3880, 12, false, "until after your first Tourney, (10 Rounds)."},
    {300, 4290, 12, false, "If anyone has any other ideas for this (game within a game) type"},
    {300, 4590, 12, false, "programing, feel free to drop us a line and discuss it with us."},
};

// A line paired with its text as a QString. It holds a reference to its PageLine, so that line
// must outlive the run, which the static tables and the static kAddress do.
struct Run {
    const PageLine& line;
    QString text;
};

// Prints a page's lines at their places. The window's serif face runs a few
// of the longest lines a little past the window's right edge, so all lines of
// one size on a page come a pixel smaller at a time until every one of them
// ends at least kRightMargin pixels before the edge; the page keeps one look.
void PrintPage(Form& form, const std::vector<Run>& runs) {
    const int width = form.Surface()->width();
    std::map<double, double> fitted;  // size given -> size printed
    for (const Run& run : runs) {
        // try_emplace seeds each size only once, so every later line of that size starts from the
        // already shrunk value and can only shrink it further. The value left is the smallest that
        // any line of that size needed.
        double& points = fitted.try_emplace(run.line.size, run.line.size).first->second;
        // The room runs from the line's left edge, converted from twips by Px, to kRightMargin
        // pixels short of the surface's width; underline is part of the measured font.
        const int room = width - kRightMargin - Px(run.line.x);
        // Each step takes off 0.75 points, so a 12-point line that is too long until two steps
        // prints at 10.5. The points > kPointsPerPixel test stops the shrinking at 0.75 points
        // even if the text never fits.
        while (points > kPointsPerPixel && TextWidth(TextFont{kFont, points, run.line.underline}, run.text) > room)
            points -= kPointsPerPixel;
    }
    // The second pass prints with the fitted sizes; name, size and underline are set again for
    // each line because lines differ in both size and underline.
    for (const Run& run : runs) {
        form.SetFontSize(fitted[run.line.size]);
        form.SetFontUnderline(run.line.underline);
        form.SetFontName(kFont);
        form.PrintAt(run.line.x, run.line.y, run.text);
    }
}

template <std::size_t N>
std::vector<Run> Runs(const PageLine (&lines)[N]) {
    std::vector<Run> runs;
    // Each table line is paired with its text, read as Latin-1.
    for (const PageLine& line : lines) runs.push_back({line, QString::fromLatin1(line.text)});
    return runs;
}

}  // namespace

QString Welcome::ContactAddress() { return QStringLiteral("tolvek.tourney@example.com"); }

void Welcome::PageStep() {
    widgets_.surface->SetForeColor(BgrColor(kPageText));
    race_.Stop();
    // From no page (0) or from page 2 this goes to page 1, and from page 1 to page 2, so the first
    // step from the home page shows page 1.
    page_ = page_ == 1 ? 2 : 1;

    // The surface is cleared and its picture removed before printing, so nothing of the earlier
    // page or the race stays under the text.
    widgets_.surface->Cls();
    widgets_.turn->Move(4270, 5400);
    widgets_.turn->ShowEnabled(true);
    // The sample sheet is hidden on both pages and shown again only on page 2; the restart button
    // is disabled on both.
    widgets_.sheet->hide();
    widgets_.restart->ShowEnabled(false);
    widgets_.surface->SetPicture(QString());
    widgets_.home->SetPicture(QStringLiteral("START"));

    if (page_ == 1) {
        widgets_.turn->SetPicture(QStringLiteral("PROCEED"));
        PrintPage1();
    } else {
        widgets_.turn->SetPicture(QStringLiteral("RETURN"));
        widgets_.sheet->Move(300, 260);
        widgets_.sheet->show();
        PrintPage2();
    }

    widgets_.step->Stop();
    // The fore colour is set to kText last, after printing, so whatever prints on the surface next
    // uses it.
    widgets_.surface->SetForeColor(BgrColor(kText));
}

void Welcome::PrintPage1() { PrintPage(*widgets_.surface, Runs(kPage1)); }

void Welcome::PrintPage2() {
    // Its empty text is never printed: the run below takes its text from ContactAddress(), and
    // only the place, size 12 and underline come from here.
    static constexpr PageLine kAddress{300, 4890, 12, true, ""};
    std::vector<Run> runs = Runs(kPage2);
    runs.push_back({kAddress, ContactAddress()});
    PrintPage(*widgets_.surface, runs);
    // The statistics screen prints next in this font and sets no underline.
    widgets_.surface->SetFontUnderline(false);
}

}  // namespace tt::ui

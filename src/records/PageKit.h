#pragma once
// What the pages share: reading values out of a player-set file's lines, and
// printing onto a drawing the way the form prints (a font set before the print,
// items composed by the one print rule). Used only inside the records library.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/Decimal.h"
#include "domain/PrintRule.h"
#include "records/PageDrawing.h"

namespace tt::records {

// A player-set file's lines, addressed by line number (1-based). Every getter
// gives nothing when the line is missing or does not hold what is asked for;
// the pages turn that into the damaged-file drawing.
class FileLines {
public:
    explicit FileLines(const std::vector<std::string>& lines) : lines_(lines) {}

    // The line as stored, without a carriage return left over from CR LF.
    std::optional<std::string_view> Text(int line) const;
    // A stored number whose whole value fits a signed 32-bit integer: counts
    // keep working long after 32767 Rounds.
    std::optional<Decimal> Number(int line) const;
    // That number taken to the nearest whole, ties to even.
    std::optional<int> Whole(int line) const;

private:
    const std::vector<std::string>& lines_;
};

// A number read by FileLines in millionths of millionths; lets two such
// numbers be compared or added exactly. Nothing for a number with more than
// twelve decimals, which no page needs to work with.
inline constexpr std::int64_t kFixedOne = 1'000'000'000'000;
// Largest whole value FixedUnits takes (the pages use it for race averages,
// which are 0 to 9 in every file the program writes).
inline constexpr std::int64_t kMaxFixedWhole = 1'000'000;
std::optional<std::int64_t> FixedUnits(const Decimal& value);

// Prints onto a drawing. Like the form, it has a current font size and
// underline that stay until changed.
class Canvas {
public:
    explicit Canvas(PageDrawing& drawing) : drawing_(drawing) {}

    void FontSize(int size) { size_ = size; }
    void Underline(bool on) { underline_ = on; }
    void Print(int x, int y, const std::vector<PrintItem>& items);
    void Print(int x, int y, std::string text);
    void Mark(int picture, int x, int y);

private:
    PageDrawing& drawing_;
    int size_ = 8;
    bool underline_ = false;
};

// Integer item of a printed line.
inline PrintItem Int(std::int64_t value) { return PrintItem(value); }
// Text item of a printed line.
inline PrintItem Txt(std::string_view text) { return PrintItem(std::string(text)); }

// The pages. Each adds its part to a drawing that already holds the frame and
// the page's index, caption and names, and returns false when the file cannot
// give it what it reads (the caller then draws the damaged-file line instead).
bool DrawRankingPage(const FileLines& file, PageDrawing& drawing);
bool DrawTourneyPage(const FileLines& file, PageDrawing& drawing);
bool DrawRoundPage(const FileLines& file, PageDrawing& drawing);
bool DrawCurrentPage(const FileLines& file, PageDrawing& drawing, bool afterEarlyClose);
bool DrawCupPage(int cup, const FileLines& file, PageDrawing& drawing);

}  // namespace tt::records

/*
 * Implements the shared page helpers. FileLines turns a line number into text, then a bounded
 * decimal, then a whole number, each getter built on the one before. Canvas appends lines and
 * marks to the drawing it was given, stamping each line with its current font state.
 */
#include "records/PageKit.h"

#include <limits>
#include <utility>

namespace tt::records {

std::optional<std::string_view> FileLines::Text(int line) const {
    // Line numbers are 1-based; 0, negatives and anything past the last line give nothing.
    if (line < 1 || static_cast<std::size_t>(line) > lines_.size()) return std::nullopt;
    std::string_view text = lines_[static_cast<std::size_t>(line - 1)];
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return text;
}

std::optional<Decimal> FileLines::Number(int line) const {
    const auto text = Text(line);
    if (!text) return std::nullopt;
    auto value = Decimal::Parse(*text);
    if (!value) return std::nullopt;
    const std::int64_t whole = value->Whole();
    // Rejecting whole values outside the 32-bit range here is what lets Whole cast to int without
    // overflow.
    if (whole < std::numeric_limits<std::int32_t>::min() || whole > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return value;
}

std::optional<int> FileLines::Whole(int line) const {
    const auto value = Number(line);
    if (!value) return std::nullopt;
    return static_cast<int>(value->Whole());
}

std::optional<std::int64_t> FixedUnits(const Decimal& value) {
    // The denominator is a power of ten no larger than kFixedOne, and callers
    // pass values of at most kMaxFixedWhole, so the product stays inside 64 bits.
    const auto r = value.ToRatio();
    // More than twelve decimals gives nothing; otherwise the numerator is scaled, e.g. 25/10
    // becomes 25 × 10^11.
    if (!r || r->den > kFixedOne) return std::nullopt;
    return r->num * (kFixedOne / r->den);
}

void Canvas::Print(int x, int y, const std::vector<PrintItem>& items) {
    drawing_.lines.push_back(PrintedLine{x, y, size_, underline_, ComposeLine(items)});
}

void Canvas::Print(int x, int y, std::string text) {
    drawing_.lines.push_back(PrintedLine{x, y, size_, underline_, std::move(text)});
}

void Canvas::Mark(int picture, int x, int y) { drawing_.marks.push_back(LeaderMark{picture, x, y}); }

}  // namespace tt::records

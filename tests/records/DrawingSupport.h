#pragma once
// Readable failure output and small look-ups for page drawings in tests.

#include <ostream>
#include <string>
#include <vector>

#include "records/PageDrawing.h"
#include "records/RecordSets.h"

namespace tt::records {

inline std::ostream& operator<<(std::ostream& os, const PrintedLine& l) {
    return os << "{" << l.x << ", " << l.y << ", size " << l.fontSize << (l.underline ? ", underlined" : "") << ", \""
              << l.text << "\"}";
}

inline std::ostream& operator<<(std::ostream& os, const LeaderMark& m) {
    return os << "{Picture" << m.picture << " at " << m.x << ", " << m.y << "}";
}

inline std::ostream& operator<<(std::ostream& os, RestartPicture p) {
    switch (p) {
        case RestartPicture::Hidden: return os << "Hidden";
        case RestartPicture::OfferRestart: return os << "OfferRestart";
        case RestartPicture::ShowSuccess: return os << "ShowSuccess";
    }
    return os;
}

namespace testing {

inline const PrintedLine kFrameLine{300, 300, 8, false, "Select Record & Player Sets..."};

// The lines a page printed after the frame line.
inline std::vector<PrintedLine> PageLines(const PageDrawing& d) {
    if (d.lines.empty()) return {};
    return {d.lines.begin() + 1, d.lines.end()};
}

// The texts printed at exactly x, y, in print order.
inline std::vector<std::string> TextsAt(const PageDrawing& d, int x, int y) {
    std::vector<std::string> texts;
    for (const auto& l : d.lines)
        if (l.x == x && l.y == y) texts.push_back(l.text);
    return texts;
}

// The one text printed at x, y; empty when there is none.
inline std::string TextAt(const PageDrawing& d, int x, int y) {
    const auto texts = TextsAt(d, x, y);
    return texts.size() == 1 ? texts.front() : std::string();
}

}  // namespace testing
}  // namespace tt::records

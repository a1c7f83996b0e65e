/*
 * Builds the CSV's header row from the race tracks, writes cells and rows with RFC 4180 quoting,
 * and reads records back. Text that starts with certain characters gets a leading quote when
 * written (TextCell), which TextOfCell strips on reading. Writing runs through AppendCsvCell, on
 * which AppendCsvRow and CsvRow build. Reading runs through ForEachCsvRecord, which ParseCsv
 * collects into a list and HasIdentities applies to a file's first line alone.
 */
#include "history/CsvFormat.h"

namespace tt::history {

namespace csv {

// BoxOf counts boxes from 1; the index returned counts from 0, so a box of 1 gives index 0.
std::size_t Box(Player p, int race) { return static_cast<std::size_t>(BoxOf(p, race) - 1); }

std::string WinnerCell(const recording::RoundEntry& e) {
    const auto t = recording::TotalsOf(e);
    switch (RoundWinner(t.total1, t.total2)) {
        case Outcome::Player1: return e.player1;
        case Outcome::Player2: return e.player2;
        case Outcome::Drawn: break;
    }
    // A Drawn outcome, like any outcome the switch does not name, gives the cell "Drawn".
    return "Drawn";
}

}  // namespace csv

std::vector<std::string> CsvHeaderWithoutIds() {
    std::vector<std::string> h{"Player Set", "Date and time", "Player1", "Player2", "Difficulty"};
    for (int race = 1; race <= kRaces; ++race) {
        h.push_back(std::string(TrackName(race)) + " Player1");
        h.push_back(std::string(TrackName(race)) + " Player2");
    }
    for (const char* c : {"Player1 total", "Player2 total", "Winner", "Tourney", "Early close", "Baseline"}) h.push_back(c);
    return h;
}

// Each longer header extends the shorter one: this adds four cells and CsvHeader one more, so
// HasIdentities accepts a file written with either.
std::vector<std::string> CsvHeaderBeforeNamed() {
    std::vector<std::string> h = CsvHeaderWithoutIds();
    for (const char* c : {"Id", "Changed", "Deleted", "Early close taken back"}) h.push_back(c);
    return h;
}

std::vector<std::string> CsvHeader() {
    std::vector<std::string> h = CsvHeaderBeforeNamed();
    h.push_back("Named");
    return h;
}

std::string TextCell(std::string_view text) {
    // A text that already starts with a quote gets a second one, so TextOfCell, which drops just
    // one leading quote, returns it unchanged: "'x" is written "''x" and read back as "'x".
    const bool marked = !text.empty() && std::string_view("=+-@\t\r'").find(text.front()) != std::string_view::npos;
    return marked ? "'" + std::string(text) : std::string(text);
}

std::string TextOfCell(std::string_view cell) {
    if (!cell.empty() && cell.front() == '\'') cell.remove_prefix(1);
    return std::string(cell);
}

void AppendCsvCell(std::string& out, std::string_view c) {
    // A cell is quoted only when it holds a comma, quote, CR or LF, or starts or ends with a
    // space; inner quotes are doubled, so a"b is written "a""b".
    if (c.find_first_of(",\"\r\n") == std::string_view::npos && (c.empty() || (c.front() != ' ' && c.back() != ' '))) {
        out += c;
        return;
    }
    out += '"';
    for (char ch : c) {
        if (ch == '"') out += '"';
        out += ch;
    }
    out += '"';
}

void AppendCsvRow(std::string& out, const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) out += ',';
        AppendCsvCell(out, cells[i]);
    }
    out += "\r\n";
}

std::string CsvRow(const std::vector<std::string>& cells) {
    std::string row;
    AppendCsvRow(row, cells);
    return row;
}

Status ForEachCsvRecord(std::string_view t, const std::function<Status(const CsvRecord&, std::size_t read)>& each) {
    // line counts physical lines, so a quoted cell spanning lines moves it on and later errors
    // name the right line. An empty line in the text yields a record of one empty cell, but a
    // final line break yields no extra record.
    int line = 1;
    std::size_t i = 0;
    while (i < t.size()) {
        CsvRecord rec;
        rec.line = line;
        std::string cell;
        for (;;) {
            // One cell.
            cell.clear();
            if (i < t.size() && t[i] == '"') {
                const int started = line;
                ++i;
                for (;;) {
                    if (i >= t.size()) return Error{"line " + std::to_string(started) + ": a quoted cell is not closed"};
                    if (t[i] == '"') {
                        if (i + 1 < t.size() && t[i + 1] == '"') {
                            cell += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (t[i] == '\n') ++line;
                    cell += t[i++];
                }
                // After a closing quote only a comma or the end of the line may follow.
                if (i < t.size() && t[i] != ',' && t[i] != '\r' && t[i] != '\n')
                    return Error{"line " + std::to_string(line) + ": a quoted cell goes on after its closing quote"};
            } else {
                while (i < t.size() && t[i] != ',' && t[i] != '\r' && t[i] != '\n') {
                    if (t[i] == '"') return Error{"line " + std::to_string(line) + ": a quote inside an unquoted cell"};
                    cell += t[i++];
                }
            }
            rec.cells.push_back(cell);
            if (i < t.size() && t[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        // CR, LF or CRLF each end a record; each callback gets the offset just past that end.
        if (i < t.size() && t[i] == '\r') ++i;
        if (i < t.size() && t[i] == '\n') ++i;
        ++line;
        if (Status s = each(rec, i); !s) return s;
    }
    return Status::Ok();
}

Result<std::vector<CsvRecord>> ParseCsv(std::string_view t) {
    std::vector<CsvRecord> records;
    if (Status s = ForEachCsvRecord(t, [&](const CsvRecord& rec, std::size_t) {
            records.push_back(rec);
            return Status::Ok();
        });
        !s)
        return Error{s.message()};
    return records;
}

bool HasIdentities(std::string_view csv) {
    // A UTF-8 byte order mark is skipped, and only the text up to the first line feed is parsed,
    // so the header must be exactly one record.
    if (csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);
    const std::size_t lf = csv.find('\n');
    auto header = ParseCsv(csv.substr(0, lf == std::string_view::npos ? csv.size() : lf + 1));
    return header && header->size() == 1 &&
           (header->front().cells == CsvHeader() || header->front().cells == CsvHeaderBeforeNamed());
}


}  // namespace tt::history

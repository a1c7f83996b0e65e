/*
 * Filters and selects the rows of a Player Set's Round history for display. FilterShows judges one
 * row against typed text, and SetFilter runs it over every row into `shown_`, counting the hits
 * and keeping the selection on a shown row. `selected_` holds a row index, with -1 meaning none,
 * and Target and ToCorrect hand on the selected row only while it is shown and changes are
 * allowed. StatusLine and AfterUndoOrRedo turn a history's state and a reverted or redone change
 * into a status text and what to select next.
 */
#include "historyview/HistoryRows.h"

#include <algorithm>
#include <cctype>

#include "history/Rename.h"
#include "recording/Recording.h"

namespace tt::historyview {

namespace {

// The cast to unsigned char keeps bytes above 127 valid for the <cctype> calls.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A case-insensitive prefix test; a prefix longer than the text never matches.
bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) { return Lower(a) == Lower(b); });
}

bool Holds(std::string_view s, std::string_view part) {
    // Tries every start in turn; an empty part matches at once.
    for (std::size_t at = 0; at + part.size() <= s.size(); ++at)
        if (StartsWith(s.substr(at), part)) return true;
    return false;
}

bool AllDigits(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit); }

// The Tourney a filter names: "3", "Tourney 3", "tourney3".
std::optional<std::int64_t> TourneyOf(std::string_view text) {
    constexpr std::string_view kWord = "tourney";
    // The word is matched case-insensitively and the blanks after it dropped, so "Tourney 3" and
    // "tourney3" both leave "3".
    if (StartsWith(text, kWord)) text = Trim(text.substr(kWord.size()));
    // At most 18 digits, so the sum below stays within int64.
    if (!AllDigits(text) || text.size() > 18) return std::nullopt;
    std::int64_t n = 0;
    for (char c : text) n = n * 10 + (c - '0');
    return n;
}

bool IsDateOrTime(std::string_view text) {
    const bool dateChars = std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || c == '-' || c == ':' || c == ' '; });
    // A dash or colon is also needed, so digits alone never count as a date or time.
    return dateChars && text.find_first_of("-:") != std::string_view::npos;
}

}  // namespace

bool FilterShows(std::string_view text, const history::RoundRow& round) {
    text = Trim(text);
    if (text.empty()) return true;
    // The Tourney test comes first, so a bare number always means a Tourney.
    if (const auto tourney = TourneyOf(text)) return round.tourney == *tourney;
    if (IsDateOrTime(text)) return Holds(round.when, text);
    const recording::RoundEntry& e = round.entry;
    // Text that begins a player's name shows only Rounds that player won: totals 11 to 9 show the
    // row for Player 1's name, and a tie shows nothing.
    if (StartsWith(e.player1, text) || StartsWith(e.player2, text)) {
        const recording::RoundTotals totals = recording::TotalsOf(e);
        if (totals.total1 == totals.total2) return false;
        return StartsWith(totals.total1 > totals.total2 ? e.player1 : e.player2, text);
    }
    // Otherwise the text is searched anywhere in the Round's result line.
    return Holds(recording::ResultLine(e), text);
}

HistoryRows::HistoryRows(std::vector<history::RoundRow> rounds, bool agrees, std::string filter)
    : rounds_(std::move(rounds)), agrees_(agrees) {
    SetFilter(std::move(filter));
    // The last shown row is selected, whatever SetFilter left.
    SelectLast();
}

void HistoryRows::SetFilter(std::string filter) {
    shown_.assign(rounds_.size(), false);
    shownCount_ = 0;
    for (std::size_t i = 0; i < rounds_.size(); ++i)
        if (FilterShows(filter, rounds_[i])) {
            shown_[i] = true;
            ++shownCount_;
        }
    // A selection the new filter hides moves to the last shown row, or to -1 if nothing is shown.
    if (!Shown(selected_)) SelectLast();
}

bool HistoryRows::Shown(int row) const {
    return row >= 0 && row < Count() && shown_[static_cast<std::size_t>(row)];
}

bool HistoryRows::Select(int row) {
    // -1 clears the selection; any other row must be shown, or the selection stays and false is
    // returned.
    if (row != -1 && !Shown(row)) return false;
    selected_ = row;
    return true;
}

void HistoryRows::SelectLast() {
    selected_ = -1;
    for (int row = Count() - 1; row >= 0 && selected_ < 0; --row)
        if (Shown(row)) selected_ = row;
}

void HistoryRows::SelectInPlaceOf(int row) {
    // Picks the first shown row at or after `row`, so the row that moved into a removed one's
    // place is chosen; failing that, the last shown.
    for (int r = std::max(row, 0); r < Count(); ++r)
        if (Shown(r)) {
            selected_ = r;
            return;
        }
    SelectLast();
}

bool HistoryRows::SelectRound(int number) {
    for (int row = 0; row < Count(); ++row)
        if (rounds_[static_cast<std::size_t>(row)].number == number) return Select(row);
    return false;
}

bool HistoryRows::SelectSameRound(const history::RoundRow& round) {
    for (int row = 0; row < Count(); ++row) {
        const history::RoundRow& r = rounds_[static_cast<std::size_t>(row)];
        // Matches by time and race points rather than by position or number.
        if (r.when == round.when && r.entry.racePoints == round.entry.racePoints) return Select(row);
    }
    return false;
}

const history::RoundRow* HistoryRows::Target() const {
    // Null unless changes are allowed and the selection is a shown row.
    if (!CanChange() || !Shown(selected_)) return nullptr;
    return &rounds_[static_cast<std::size_t>(selected_)];
}

std::optional<entry::Correction> HistoryRows::ToCorrect() const {
    const history::RoundRow* round = Target();
    if (!round) return std::nullopt;
    return entry::Correction{round->number, round->entry};
}

std::string StatusLine(const history::HistoryState& state) {
    std::vector<std::string> notes;
    switch (state.agreement) {
        case history::Agreement::NoHistory:
            notes.emplace_back("This Player Set has no history yet: it begins at its next change.");
            break;
        case history::Agreement::Pending:
            notes.emplace_back("The last change was cut short; it is completed at the next change.");
            break;
        case history::Agreement::Disagree: notes.push_back(state.problem); break;
        case history::Agreement::Agree: break;
    }
    if (history::StandingBaseline(state.history, state.replayed))
        notes.push_back("The history starts from the file as it stood on " + state.history.baselineWhen + ".");
    if (!state.replayed.closedAfterBaseline.empty())
        notes.push_back("Tourney closed early on " + state.replayed.closedAfterBaseline + ", before the first Round here.");
    if (state.tornLine) notes.emplace_back("A last line cut short by a crash was ignored.");
    std::string line;
    // Notes are joined with single spaces, in the order they were added.
    for (const std::string& note : notes) line += (line.empty() ? "" : " ") + note;
    return line;
}

AfterUndo AfterUndoOrRedo(const history::ChangeNote& change, const std::string& changedKey, const std::string& shownKey,
                          bool redo) {
    // A rename taken back or made again: the Player Set on show, under its
    // key now, with its Round still selected.
    if (history::IsRenaming(change.kind))
        return {history::RenamedKey(shownKey, change.round, redo ? change.from : change.to, redo ? change.to : change.from),
                AfterUndo::Select::SameRound};
    // Otherwise the Round of the number the change carries, where it carries one.
    if (change.round > 0) return {changedKey, AfterUndo::Select::Round, change.round};
    return {changedKey, AfterUndo::Select::Last};
}

}  // namespace tt::historyview

#include "history/CsvExport.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "history/CsvFormat.h"
#include "history/HistoryReader.h"
#include "history/Keeper.h"
#include "history/KeeperParts.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"

namespace tt::history {

using namespace csv;

namespace {

std::string DifficultyOfKey(std::string_view key) {
    auto parts = SplitPlayerSetKey(key);
    return parts ? std::move(parts->difficulty) : std::string();
}


std::vector<std::string> RoundCells(std::string_view key, const RoundRow& r) {
    std::vector<std::string> c{TextCell(key), r.when, TextCell(r.entry.player1), TextCell(r.entry.player2),
                               TextCell(r.entry.difficulty)};
    for (int race = 1; race <= kRaces; ++race) {
        c.push_back(std::to_string(r.entry.racePoints[Box(Player::One, race)]));
        c.push_back(std::to_string(r.entry.racePoints[Box(Player::Two, race)]));
    }
    const auto t = recording::TotalsOf(r.entry);
    c.push_back(std::to_string(t.total1));
    c.push_back(std::to_string(t.total2));
    c.push_back(TextCell(WinnerCell(r.entry)));
    c.push_back(std::to_string(r.tourney));
    c.push_back(r.closedAfter);
    c.push_back("");
    c.resize(kCells);
    return c;
}

// What a Round's row says of its identity and of the decisions made about it.
void FactCells(std::vector<std::string>& c, const RoundFacts& f) {
    c[kEarlyClose] = f.closed ? f.closeChanged : std::string();
    c[kTakenBack] = !f.closed ? f.closeChanged : std::string();
    if (f.id == kBeforeEveryRound) return;  // a baseline row
    c[kId] = f.id;
    c[kChanged] = f.changed;
    c[kDeleted] = f.entry ? std::string() : std::string(kDeletedMark);
}

// The latest date and time a Round's row tells of.
std::string LatestOf(const RoundFacts& f) { return std::max({f.when, f.changed, f.closeChanged}); }

std::vector<std::string> BaselineCells(std::string_view key, const store::PlayerSetFile& f, const std::string& when,
                                       const std::string& closedAfter) {
    std::vector<std::string> c{TextCell(key), when, TextCell(f.player1Name), TextCell(f.player2Name),
                               TextCell(DifficultyOfKey(key))};
    c.resize(kCells);
    c[kEarlyClose] = closedAfter;
    std::string lines;
    for (const auto& l : store::ToLines(f)) {
        if (!lines.empty()) lines += '\n';
        lines += l;
    }
    c[kBaseline] = TextCell(lines);
    return c;
}

struct SetRows {
    std::vector<std::string> baseline;  // empty when there is none
    std::vector<std::pair<std::string, std::vector<std::string>>> rounds;  // date-time, cells
    bool onlyNamed = false;  // its one Round's row is there only to name the Player Set
    bool anchored = false;   // one more Round's row is there only to make it known (see RowsOf)
};

}  // namespace

Result<SetFacts> FactsOfHistoryFile(const store::DataFolder& folder, const std::string& key, std::string* bytesRead) {
    auto bytes = store::ReadBytes(HistoryPath(folder, key), kMaxHistoryBytes);
    if (!bytes) return bytes.error();
    auto parsed = ParseHistory(*bytes);
    if (!parsed) return parsed.error();
    auto facts = FactsOf(parsed->history);
    if (facts && bytesRead) *bytesRead = std::move(*bytes);
    return facts;
}

namespace {

Result<SetRows> RowsOf(const store::DataFolder& folder, const std::string& key, const std::string& since) {
    SetRows rows;
    auto st = ReadHistoryState(folder, key);
    if (!st) return st.error();
    if (st->agreement == Agreement::Disagree) return Error{st->problem};
    if (st->agreement == Agreement::NoHistory) {
        // Its results are older than any history: nothing of it changed since.
        if (st->replayed.file && since.empty()) rows.baseline = BaselineCells(key, *st->replayed.file, "", "");
        return rows;
    }
    auto facts = FactsOfHistoryFile(folder, key);
    if (!facts) return facts.error();
    std::unordered_map<std::string_view, const RoundFacts*> byId;
    byId.reserve(facts->rounds.size());
    for (const RoundFacts& f : facts->rounds) byId.emplace(f.id, &f);
    // A Player Set with nothing new since that came in or went out with a merge
    // before (the other side has it) is still named, by the Round decided
    // latest, so that the other side settles its history as a whole file would.
    const bool exchanged = std::any_of(st->history.events.begin(), st->history.events.end(),
                                       [](const Event& e) { return e.kind == EventKind::Merged; });
    const RoundFacts* latest = nullptr;
    // A Player Set renamed since goes whole: every row of it names the new key,
    // and the other side knows its Rounds again by them.
    const bool renamedSince = !since.empty() && facts->named >= since;
    bool anything = since.empty() || renamedSince || facts->beforeEveryRound.closeChanged >= since;
    for (const RoundFacts& f : facts->rounds) {
        if (!latest || LatestOf(f) > LatestOf(*latest)) latest = &f;
        anything = anything || LatestOf(f) >= since;
    }
    rows.onlyNamed = !anything && exchanged && latest;
    // A Player Set with something new since also gives its first Round, which
    // the other side has from an earlier file: a side that holds it under a
    // player's other name (renamed there) knows the Player Set by that Round.
    const RoundFacts* first = facts->rounds.empty() ? nullptr : &facts->rounds.front();
    rows.anchored = anything && !since.empty() && !renamedSince && first && LatestOf(*first) < since;
    const auto wanted = [&](const RoundFacts& f) {
        return since.empty() || renamedSince || LatestOf(f) >= since || (rows.onlyNamed && &f == latest) ||
               (rows.anchored && &f == first);
    };
    // The Rounds that stand, in their order, with the deleted ones by their date and time among them.
    std::vector<const RoundFacts*> gone;
    for (const RoundFacts& f : facts->rounds)
        if (!f.entry && wanted(f)) gone.push_back(&f);
    std::size_t g = 0;
    const auto goneUntil = [&](const std::string* when) {
        for (; g < gone.size() && (!when || gone[g]->when < *when); ++g) {
            std::vector<std::string> c(kCells);
            const auto parts = SplitPlayerSetKey(key);
            c[0] = TextCell(key);
            c[1] = gone[g]->when;
            if (parts) {
                c[2] = TextCell(parts->player1);
                c[3] = TextCell(parts->player2);
                c[4] = TextCell(parts->difficulty);
            }
            FactCells(c, *gone[g]);
            rows.rounds.emplace_back(gone[g]->when, std::move(c));
        }
    };
    for (std::size_t i = 0; i < st->replayed.rounds.size(); ++i) {
        const RoundRow& r = st->replayed.rounds[i];
        const RoundFacts& f = *byId.at(facts->standing[i]);
        goneUntil(&r.when);
        if (!wanted(f)) continue;
        auto c = RoundCells(key, r);
        FactCells(c, f);
        rows.rounds.emplace_back(r.when, std::move(c));
    }
    goneUntil(nullptr);
    const RoundFacts& before = facts->beforeEveryRound;
    if (const auto* baseline = StandingBaseline(st->history, st->replayed);
        baseline && (since.empty() || !rows.rounds.empty() || before.closeChanged >= since)) {
        rows.baseline = BaselineCells(key, *baseline, st->history.baselineWhen, {});
        FactCells(rows.baseline, before);
        rows.baseline[kNamed] = facts->named;
    }
    for (auto& [when, c] : rows.rounds) c[kNamed] = facts->named;
    return rows;
}

}  // namespace

Result<std::string> ExportCsv(const store::DataFolder& folder, const std::vector<std::string>& keys,
                              const std::string& since, std::size_t* rounds) {
    std::vector<SetRows> sets;
    for (const auto& key : keys) {
        if (!store::IsPlainFileName(key)) continue;
        auto rows = RowsOf(folder, key, since);
        if (!rows) return rows.error();
        sets.push_back(std::move(*rows));
    }
    std::string out = CsvRow(CsvHeader());
    for (const auto& s : sets)
        if (!s.baseline.empty()) out += CsvRow(s.baseline);
    // Every Round by its date and time; a Player Set's own Rounds keep their order.
    std::vector<std::size_t> next(sets.size(), 0);
    for (;;) {
        std::optional<std::size_t> pick;
        for (std::size_t k = 0; k < sets.size(); ++k) {
            if (next[k] == sets[k].rounds.size()) continue;
            if (!pick || sets[k].rounds[next[k]].first < sets[*pick].rounds[next[*pick]].first) pick = k;
        }
        if (!pick) break;
        out += CsvRow(sets[*pick].rounds[next[*pick]++].second);
    }
    if (rounds) {
        *rounds = 0;
        for (const auto& s : sets) *rounds += s.onlyNamed ? 0 : s.rounds.size() - (s.anchored ? 1 : 0);
    }
    return out;
}

Result<std::string> ExportAllCsv(const store::DataFolder& folder, const std::string& since, std::size_t* rounds) {
    auto keys = store::ReadEntries(folder, store::SetupList::Keys);
    if (!keys) return keys.error();
    // A Player Set with a history but no place in the list (all its Rounds
    // undone where it came in) goes too, so that both sides keep one history of it.
    std::vector<std::string> unlisted;
    keeper_parts::ForEachHistory(folder, [&](const std::string& key, const store::FileStamp&, const store::FileStamp&) {
        if (std::find(keys->begin(), keys->end(), key) == keys->end()) unlisted.push_back(key);
    });
    std::sort(unlisted.begin(), unlisted.end());
    keys->insert(keys->end(), unlisted.begin(), unlisted.end());
    return ExportCsv(folder, *keys, since, rounds);
}

}  // namespace tt::history

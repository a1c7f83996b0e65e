#include "history/CsvExport.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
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


static_assert(kTotal1 == kFirstRace + kRaceCells && kWinner == kTotal1 + 2 && kTourney == kWinner + 1 &&
                  kEarlyClose == kTourney + 1 && kBaseline == kEarlyClose + 1 && kId == kBaseline + 1 &&
                  kChanged == kId + 1 && kDeleted == kChanged + 1 && kTakenBack == kDeleted + 1 &&
                  kNamed == kTakenBack + 1 && kCells == kNamed + 1,
              "a standing Round's row is written cell after cell in this order");

// A standing Round's row, written straight after `out`: its Player Set
// (`keyCell`, the key as a cell), date, names and entries, totals, winner and
// Tourney, then what its facts say (see FactCells), and when the Player Set
// was named. A row is written for every Round at every change, so its cells
// go into the text one by one rather than each into a string of its own.
void AppendRoundRow(std::string& out, std::string_view keyCell, const RoundRow& r, const RoundFacts& f,
                    const std::string& named) {
    const auto cell = [&out](std::string_view text) {
        AppendCsvCell(out, text);
        out += ',';
    };
    const auto number = [&out](std::int64_t n) {
        char digits[16];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
        out += ',';
    };
    cell(keyCell);
    cell(r.when);
    cell(TextCell(r.entry.player1));
    cell(TextCell(r.entry.player2));
    cell(TextCell(r.entry.difficulty));
    for (int race = 1; race <= kRaces; ++race) {
        number(r.entry.racePoints[Box(Player::One, race)]);
        number(r.entry.racePoints[Box(Player::Two, race)]);
    }
    const auto t = recording::TotalsOf(r.entry);
    number(t.total1);
    number(t.total2);
    cell(TextCell(WinnerCell(r.entry)));
    number(r.tourney);
    cell(f.closed ? f.closeChanged : std::string_view());  // the early close
    cell({});                                               // no baseline
    cell(f.id);
    cell(f.changed);
    cell(f.entry ? std::string_view() : kDeletedMark);
    cell(!f.closed ? f.closeChanged : std::string_view());  // an early close taken back
    AppendCsvCell(out, named);
    out += "\r\n";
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
const std::string& LatestOf(const RoundFacts& f) { return std::max(f.when, std::max(f.changed, f.closeChanged)); }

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
    // The Rounds' rows as written, one after the other in `text`: each one's
    // date and time (in the source the rows were made from), and where it ends.
    std::string text;
    std::vector<std::pair<std::string_view, std::size_t>> rounds;
    bool onlyNamed = false;  // its one Round's row is there only to name the Player Set
    bool anchored = false;   // one more Round's row is there only to make it known (see RowsOf)
};

}  // namespace

Result<SetFacts> FactsOfHistoryFile(const store::DataFolder& folder, const std::string& key, std::string* bytesRead) {
    auto bytes = store::ReadBytes(HistoryPath(folder, key), kMaxHistoryBytes);
    if (!bytes) return bytes.error();
    auto parsed = ParseHistory(*bytes);
    if (!parsed) return parsed.error();
    auto facts = FactsOf(std::move(parsed->history));
    if (facts && bytesRead) *bytesRead = std::move(*bytes);
    return facts;
}

namespace {

// A Player Set's source read afresh.
Result<SetSource> SourceOf(const store::DataFolder& folder, const std::string& key) {
    SetSource source;
    auto st = ReadHistoryState(folder, key);
    if (!st) return st.error();
    source.exchanged = std::any_of(st->history.events.begin(), st->history.events.end(),
                                   [](const Event& e) { return e.kind == EventKind::Merged; });
    source.state = std::move(*st);
    if (source.state.agreement == Agreement::Disagree || source.state.agreement == Agreement::NoHistory) return source;
    auto facts = FactsOfHistoryFile(folder, key);
    if (!facts) return facts.error();
    source.facts = std::move(*facts);
    return source;
}

Result<SetRows> RowsOf(const std::string& key, const std::string& since, const SetSource& source) {
    SetRows rows;
    const HistoryState* st = &source.state;
    if (st->agreement == Agreement::Disagree) return Error{st->problem};
    if (st->agreement == Agreement::NoHistory) {
        // Its results are older than any history: nothing of it changed since.
        if (st->replayed.file && since.empty()) rows.baseline = BaselineCells(key, *st->replayed.file, "", "");
        return rows;
    }
    const SetFacts* facts = &*source.facts;
    std::unordered_map<std::string_view, const RoundFacts*> byId;
    byId.reserve(facts->rounds.size());
    for (const RoundFacts& f : facts->rounds) byId.emplace(f.id, &f);
    // A Player Set with nothing new since that came in or went out with a merge
    // before (the other side has it) is still named, by the Round decided
    // latest, so that the other side settles its history as a whole file would.
    const bool exchanged = source.exchanged;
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
    const auto ended = [&rows](std::string_view when) { rows.rounds.emplace_back(when, rows.text.size()); };
    const auto parts = SplitPlayerSetKey(key);
    std::vector<std::string> c;
    std::size_t g = 0;
    const auto goneUntil = [&](const std::string* when) {
        for (; g < gone.size() && (!when || gone[g]->when < *when); ++g) {
            c.assign(kCells, std::string());
            c[0] = TextCell(key);
            c[1] = gone[g]->when;
            if (parts) {
                c[2] = TextCell(parts->player1);
                c[3] = TextCell(parts->player2);
                c[4] = TextCell(parts->difficulty);
            }
            FactCells(c, *gone[g]);
            c[kNamed] = facts->named;
            AppendCsvRow(rows.text, c);
            ended(gone[g]->when);
        }
    };
    const std::string keyCell = TextCell(key);
    rows.rounds.reserve(st->replayed.rounds.size() + gone.size());
    for (std::size_t i = 0; i < st->replayed.rounds.size(); ++i) {
        const RoundRow& r = st->replayed.rounds[i];
        const RoundFacts& f = *byId.at(facts->standing[i]);
        goneUntil(&r.when);
        if (!wanted(f)) continue;
        if (rows.text.capacity() - rows.text.size() < 512) rows.text.reserve(2 * rows.text.size() + 4096);
        AppendRoundRow(rows.text, keyCell, r, f, facts->named);
        ended(r.when);
    }
    goneUntil(nullptr);
    const RoundFacts& before = facts->beforeEveryRound;
    if (const auto* baseline = StandingBaseline(st->history, st->replayed);
        baseline && (since.empty() || !rows.rounds.empty() || before.closeChanged >= since)) {
        rows.baseline = BaselineCells(key, *baseline, st->history.baselineWhen, {});
        FactCells(rows.baseline, before);
        rows.baseline[kNamed] = facts->named;
    }
    return rows;
}

}  // namespace

namespace {

using SourceReader = std::function<Result<SetSource>(const std::string& key)>;

Result<std::string> ExportWith(const std::vector<std::string>& keys, const std::string& since, std::size_t* rounds,
                               const SourceReader& read) {
    // The sources stay where they are made: the rows name their Rounds' dates in them.
    std::vector<std::unique_ptr<SetSource>> sources;
    std::vector<SetRows> sets;
    for (const auto& key : keys) {
        if (!store::IsPlainFileName(key)) continue;
        auto source = read(key);
        if (!source) return source.error();
        sources.push_back(std::make_unique<SetSource>(std::move(*source)));
        auto rows = RowsOf(key, since, *sources.back());
        if (!rows) return rows.error();
        sets.push_back(std::move(*rows));
    }
    std::string out = CsvRow(CsvHeader());
    std::size_t size = out.size();
    for (const auto& s : sets) size += s.text.size() + 1024;
    out.reserve(size);
    for (const auto& s : sets)
        if (!s.baseline.empty()) AppendCsvRow(out, s.baseline);
    // Every Round by its date and time; a Player Set's own Rounds keep their order.
    std::vector<std::size_t> next(sets.size(), 0);
    for (;;) {
        std::optional<std::size_t> pick;
        for (std::size_t k = 0; k < sets.size(); ++k) {
            if (next[k] == sets[k].rounds.size()) continue;
            if (!pick || sets[k].rounds[next[k]].first < sets[*pick].rounds[next[*pick]].first) pick = k;
        }
        if (!pick) break;
        const SetRows& s = sets[*pick];
        const std::size_t n = next[*pick]++;
        const std::size_t begin = n == 0 ? 0 : s.rounds[n - 1].second;
        out.append(s.text, begin, s.rounds[n].second - begin);
    }
    if (rounds) {
        *rounds = 0;
        for (const auto& s : sets) *rounds += s.onlyNamed ? 0 : s.rounds.size() - (s.anchored ? 1 : 0);
    }
    return out;
}

// Every Player Set of the list, and after them those with a history but no
// place in the list (all their Rounds undone where they came in), so that
// both sides keep one history of them.
Result<std::vector<std::string>> KeysOfAll(const store::DataFolder& folder) {
    auto keys = store::ReadEntries(folder, store::SetupList::Keys);
    if (!keys) return keys.error();
    std::vector<std::string> unlisted;
    keeper_parts::ForEachHistory(folder, [&](const std::string& key, const store::FileStamp&, const store::FileStamp&) {
        if (std::find(keys->begin(), keys->end(), key) == keys->end()) unlisted.push_back(key);
    });
    std::sort(unlisted.begin(), unlisted.end());
    keys->insert(keys->end(), unlisted.begin(), unlisted.end());
    return keys;
}

}  // namespace

Result<std::string> ExportCsv(const store::DataFolder& folder, const std::vector<std::string>& keys,
                              const std::string& since, std::size_t* rounds) {
    return ExportWith(keys, since, rounds, [&folder](const std::string& key) { return SourceOf(folder, key); });
}

Result<std::string> ExportAllCsv(const store::DataFolder& folder, const std::string& since, std::size_t* rounds) {
    auto keys = KeysOfAll(folder);
    if (!keys) return keys.error();
    return ExportCsv(folder, *keys, since, rounds);
}

// What the last export read of one Player Set's history: how far it read
// (its whole lines, told by their length and hash, not kept), and the facts
// and replay of those lines, learnt event by event.
struct ExportMemory::Kept {
    Kept() : parser([this](Event&& e, std::size_t) { return Learn(std::move(e)); }) {}
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

    std::optional<std::string> Learn(Event&& e) {
        if (!facts) facts.emplace(parser.Key());  // the header comes before any event
        exchanged = exchanged || e.kind == EventKind::Merged;
        lastKind = e.kind;
        return facts->Learn(std::move(e));
    }

    std::size_t size = 0;       // the bytes of whole lines read
    std::size_t hash = 0;       // and their hash
    HistoryParser parser;
    std::optional<HistoryFacts> facts;  // from the first event on
    bool exchanged = false;             // a merged line was read
    EventKind lastKind = EventKind::Round;
};

ExportMemory::ExportMemory() = default;
ExportMemory::~ExportMemory() = default;

namespace {

// Histories longer than this (some 40,000 Rounds, decades of evenings) are
// read afresh by every export rather than kept in memory between them: what
// is kept of a history takes up to some five times its bytes.
constexpr std::size_t kLongestKept = 4u << 20;

}  // namespace

std::optional<SetSource> ExportMemory::SourceOf(const store::DataFolder& folder, const std::string& key) {
    std::unique_ptr<Kept>& kept = kept_[key];
    // Refused at once, unread, when longer than a history that is kept.
    auto bytes = store::ReadBytesIfPresent(HistoryPath(folder, key), kLongestKept);
    if (!bytes || !*bytes) {
        kept.reset();
        return std::nullopt;
    }
    const std::string_view now = **bytes;
    const std::size_t whole = now.rfind('\n') + 1;  // a torn last line is no part of the history
    // Only a history that grew by whole lines since is read on from where it was left.
    if (!kept || whole < kept->size || std::hash<std::string_view>{}(now.substr(0, kept->size)) != kept->hash)
        kept = std::make_unique<Kept>();
    if (whole > kept->size) {
        if (!kept->parser.Feed(now.substr(kept->size, whole - kept->size))) {
            kept.reset();
            return std::nullopt;
        }
        kept->size = whole;
        kept->hash = std::hash<std::string_view>{}(now.substr(0, whole));
    }
    // A rebuild standing last or taken back, or a file that does not agree:
    // what the history and the file say is worked out afresh.
    if (!kept->facts || kept->lastKind == EventKind::Rebuild) return std::nullopt;
    const History& head = kept->parser.Head();
    SetSource source;
    source.state.replayed = kept->facts->ReplayedOf(head);
    if (source.state.replayed.undo.rebuildTaken) return std::nullopt;
    if (!JudgeAgreement(folder, key, source.state, store::LoadPlayerSet(folder, key)) ||
        source.state.agreement != Agreement::Agree)
        return std::nullopt;
    source.state.history.baselineWhen = head.baselineWhen;
    source.exchanged = kept->exchanged;
    source.facts = kept->facts->Facts(head);
    return source;
}

void ExportMemory::KeepOnly(const std::vector<std::string>& keys) {
    std::erase_if(kept_, [&keys](const auto& k) { return std::find(keys.begin(), keys.end(), k.first) == keys.end(); });
}

Result<std::string> ExportAllCsv(const store::DataFolder& folder, ExportMemory& memory) {
    auto keys = KeysOfAll(folder);
    if (!keys) return keys.error();
    memory.KeepOnly(*keys);
    return ExportWith(*keys, {}, nullptr, [&](const std::string& key) -> Result<SetSource> {
        if (auto remembered = memory.SourceOf(folder, key)) return std::move(*remembered);
        return SourceOf(folder, key);
    });
}

}  // namespace tt::history

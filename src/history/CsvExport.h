#pragma once
// The export: the CSV (history/CsvFormat.h) of Player Sets' histories.
//
// Exporting all Player Sets gives their baseline rows first (in the order of
// the Player Set list) and then every Round by its date and time, so that an
// import records them in the order they were first typed.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/Result.h"
#include "history/Keeper.h"
#include "history/Merge.h"
#include "store/DataFolder.h"

namespace tt::history {

// The CSV of the given Player Sets (in that order); fails when one's file
// disagrees with its history. `since` (a date-time) keeps only the Rounds
// typed, changed or deleted then or later, and those whose early close was
// made or taken back then or later (every Round of a Player Set renamed then
// or later), and with them the Player Set's first Round, by which a side that
// has the Player Set under a player's other name knows it; a Player Set with none of them is named
// by its Round decided latest alone when its history holds a merge (so that
// the other side, which has it, settles its history as a whole file would),
// and is left out otherwise; one with a baseline keeps its baseline
// row. `rounds`, when given, is set to the number of Rounds' rows written
// for what changed (not the first Round's or the naming Round's).
Result<std::string> ExportCsv(const store::DataFolder& folder, const std::vector<std::string>& keys,
                              const std::string& since = {}, std::size_t* rounds = nullptr);

// Every Player Set of the list.
Result<std::string> ExportAllCsv(const store::DataFolder& folder, const std::string& since = {},
                                 std::size_t* rounds = nullptr);

// What a Player Set's rows are made from: its history's state beside its
// file (the history's events left out), whether the history holds a merge,
// and its facts (when it has a history and the file agrees).
struct SetSource {
    HistoryState state;
    bool exchanged = false;
    std::optional<SetFacts> facts;
};

// What the exports of a folder made with it read of each Player Set's
// history, kept between them: the next export of the whole folder reads a
// history that only grew since from where the last one left it, so that the
// file written after every change costs the lines the change added, not every
// Round again. A history that is not as it was left (rewritten, edited,
// grown past 4 MiB) is read afresh.
class ExportMemory {
public:
    ExportMemory();
    ~ExportMemory();
    ExportMemory(const ExportMemory&) = delete;
    ExportMemory& operator=(const ExportMemory&) = delete;

private:
    friend Result<std::string> ExportAllCsv(const store::DataFolder& folder, ExportMemory& memory);
    struct Kept;
    std::optional<SetSource> SourceOf(const store::DataFolder& folder, const std::string& key);
    void KeepOnly(const std::vector<std::string>& keys);
    std::map<std::string, std::unique_ptr<Kept>> kept_;
};

// The same bytes as ExportAllCsv(folder) gives, with `memory`.
Result<std::string> ExportAllCsv(const store::DataFolder& folder, ExportMemory& memory);

// The facts of a Player Set's history, read whole (what a replay reads of a
// long history leaves out what the facts need); the file's bytes too when
// `bytesRead` is given. The export and the merge plan read them so.
Result<SetFacts> FactsOfHistoryFile(const store::DataFolder& folder, const std::string& key,
                                    std::string* bytesRead = nullptr);

}  // namespace tt::history

#pragma once
// Writing an import as one change.
//
// An import brings whole new Player Sets: their histories, their player-set
// files and their entries in the lists. It is worked out in memory first (the
// CSV reading in CsvImport.cpp builds an ImportPlan), and then written so that a
// crash or a power cut at any moment leaves either all of it or none of it:
//
//   1. the journal Data/History/Import is written, saying "begun" and naming
//      the new Player Sets and what the lists gain;
//   2. every new Player Set's whole history is written;
//   3. the journal is rewritten saying "committed": this is the moment the
//      import happens;
//   4. the player-set files are written, then each list once, then Listc;
//   5. the journal is removed.
//
// At the next start, FinishCutShortImport takes back an import whose journal
// says "begun" (it removes the histories it names, which were new) and
// completes one that says "committed" (it writes each file as its history
// replays and adds what the lists lack), so the folder ends as a whole import
// would have left it. Until the journal says "committed" the import can be
// cancelled, leaving the folder as it was.

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "domain/Result.h"
#include "history/HistoryFile.h"
#include "store/DataFolder.h"
#include "store/SetupLists.h"

namespace tt::history {

// One new Player Set of an import: its history and the file it replays to.
struct ImportedSet {
    History history;
    std::optional<store::PlayerSetFile> file;
};

// Everything an import writes, worked out before anything is written.
struct ImportPlan {
    std::vector<ImportedSet> sets;
    // What List, Lista and Listb gain, in the order the rows first name it.
    std::vector<std::string> keys, player1Names, player2Names;
    std::optional<store::LastSet> last;  // Listc after the file's last Round
    int rounds = 0;
};

struct ImportSummary {
    int playerSets = 0;
    int rounds = 0;
    // Player Sets a merge moved to the key the other machine gave them: from, to.
    std::vector<std::pair<std::string, std::string>> renamed{};
    // Set when the import went in but a later write failed or could not be
    // confirmed on disk; what is missing is completed at the next start.
    std::string warning;
};

// How far an import has come, and a way to stop it. `progress` is called with
// the stage, the units done and their total (lines checked of the file's
// lines, then Player Sets written of all); it may be called from whatever
// thread the import runs on. `cancel`, when set, stops the import before its
// moment of commit, with nothing changed.
enum class ImportStage { Checking, Writing };
struct ImportControl {
    std::function<void(ImportStage, std::size_t done, std::size_t total)> progress;
    const std::atomic<bool>* cancel = nullptr;
    bool Cancelled() const { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }
};

// The message an import stopped by `cancel` fails with.
inline constexpr std::string_view kImportCancelled = "The import was cancelled; nothing was changed.";

std::filesystem::path ImportJournalPath(const store::DataFolder& folder);

// Whether the folder can take an import or a merge now: no import or rename
// is left cut short, its folders are there and its lists can be read. Makes
// the folders it lacks.
Status ReadyToBringIn(const store::DataFolder& folder);

// Writes the plan as described above. Fails with nothing changed when anything
// before the moment of commit fails or the import is cancelled.
Result<ImportSummary> WriteImport(const store::DataFolder& folder, const ImportPlan& plan,
                                  const ImportControl& control = {});

// At start: takes back or completes an import a crash cut short, and removes
// a temporary a cut left in Data/History. Does nothing when there is none;
// fails, leaving the journal in place, when it cannot, and before writing
// anything when the journal is damaged or names a Player Set the import did
// not bring (history/Recovery.h).
Status FinishCutShortImport(const store::DataFolder& folder);

}  // namespace tt::history

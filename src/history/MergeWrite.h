#pragma once
// Writing a merge as one change, and taking it back.
//
// A merge replaces the histories of the Player Sets it changes by their
// merged blocks (history/Merge.h) and writes their files as those replay. Its
// record, Data/History/Merges/<n> (n counting the merges made here from 1),
// keeps each history as it was before and as the merge left it, so that
// File > Undo puts back the one and File > Redo the other. The record is
// written first, whole, through a temporary; naming what is to be done
// ("merging", "undoing", "redoing") it is the moment the change happens. The
// histories and files are then written, the lists gain the new Player Sets
// and names, and the record is rewritten as done ("merged" or "undone"). A
// start that finds a record not done completes it.
//
// The record (UTF-8, CR LF, fields by tab, escaped as in a history):
//   Tolvek Tourney merge<TAB>1
//   state<TAB>merging|merged|undoing|undone|redoing
//   when<TAB><date-time of the merge><TAB><date-time of its undo, or empty>
//   rounds<TAB><Rounds the merge brought>
//   set<TAB><key><TAB><history before, or -><TAB><history after, or -><TAB><file before, or ->   (a line for each)
//   rename<TAB><role><TAB><name here><TAB><name in the file><TAB><key here><TAB><key in the file>   (a Player Set it moved)
//   Lista|Listb|List<TAB><entry>   (what the lists gained)
//   Listc<TAB><Player1><TAB><Player2><TAB><Difficulty>   (where every Player Set was new)
// The records of the latest kUndoLimit merges are kept (as long as they do
// not grow past a limit in bytes), so each of them can be undone in its turn; Data/History/Merge, the one record an older program
// kept, is read as the oldest. An undo keeps in the record the lines that
// followed the merge (changes all reverted), so that its redo brings them
// back for File > Redo. A file with identities whose Player Sets are all new
// is imported the same way (File > Undo calls it an import), so that both
// machines hold the same history from the first exchange on.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "domain/Result.h"
#include "history/ChangeDescription.h"
#include "history/Import.h"
#include "history/Merge.h"
#include "store/DataFolder.h"
#include "store/DurableFile.h"
#include "store/SetupLists.h"

namespace tt::history {

struct MergePlan {
    // The file names a Player Set the folder has: importing it is a merge.
    bool merges = false;
    // Every Player Set of the file, in the order the file first names it.
    std::vector<SetMergeSummary> sets;
    // The histories the merge changes: as they are now (nothing: none) and as they will be.
    struct SetWrite {
        std::string key;
        std::optional<std::string> before;
        std::optional<std::string> after;  // nothing: the Player Set goes (it moves to another key)
        // With no history before: the player-set file's bytes, when there was one.
        std::optional<std::string> fileBefore{};
    };
    std::vector<SetWrite> writes;
    // Player Sets the file's folder named later than this one (SetFacts::named)
    // after renaming a player: the merge moves each from its key here to the
    // file's, and renames it in the lists, so that no Round stands under two
    // keys. Its undo moves it back.
    struct Follow {
        int role = 1;
        std::string from, to;      // the player's name here and in the file
        std::string keyFrom, keyTo;
    };
    std::vector<Follow> follows;
    // What List, Lista and Listb gain, in the order the rows first name it.
    std::vector<std::string> keys, player1Names, player2Names;
    // Where every Player Set is new (an import): Listc after the file's last Round.
    std::optional<store::LastSet> last;
    int Added() const {
        int n = 0;
        for (const auto& s : sets) n += s.added;
        return n;
    }
    bool Changes() const { return !writes.empty(); }
};

// Data/History/Merge, the record an older program kept of its latest merge,
// and Data/History/Merges, where every merge's record is kept.
std::filesystem::path MergeRecordPath(const store::DataFolder& folder);
std::filesystem::path MergeRecordsFolder(const store::DataFolder& folder);
// Data/History/Exports: when results were last exported to each file name.
inline constexpr std::string_view kExportsFileName = "Exports";

// Writes the plan as one change. Fails with nothing changed when anything
// before its moment fails; a write after it that fails is completed at the
// next start, and said in the summary's warning.
Result<ImportSummary> WriteMerge(const store::DataFolder& folder, const MergePlan& plan, const std::string& when);

// The merges that can still be taken back: the latest `count`, as long as
// their records together hold at most `bytes` (the latest is always kept).
// The records of older ones go once a new merge is made.
struct MergeRecordLimits {
    std::size_t count = kUndoLimit;
    std::uintmax_t bytes = std::uintmax_t{256} << 20;
};
void ForgetOldMergeRecords(const store::DataFolder& folder, const MergeRecordLimits& limits = {});

// Whether a merge, or its undo or redo, is cut short and not yet finished.
bool MergeCutShort(const store::DataFolder& folder);

// At start: completes a merge, or its undo or redo, that a crash cut short.
// Fails before writing anything when the record is damaged or a history it
// would replace is neither its before nor its after (history/Recovery.h).
Status FinishCutShortMerge(const store::DataFolder& folder);

// A recorded merge as File > Undo and File > Redo see it. Undo is offered
// while every Player Set it changed has its history as the merge left it,
// with nothing standing after it; Redo while every one has its history as
// the undo left it, or that with reverts that were each made again.
struct MergeOffer {
    long record = 0;           // the record's number
    bool redo = false;         // it was undone: Redo makes it again
    std::string when;          // when it was made, or (to redo) undone
    std::string made;          // when it was made: a change of this folder then
    std::int64_t written = 0;  // when its record was written, to tell equal times apart
    bool offered = false;      // its Player Sets stand as Undo (or Redo) needs
    ChangeDescription description;  // a Merged change, with the Rounds it brought
    std::vector<std::string> keys;
};
// What FindMergeOffers read of each record, so that asking again reads only
// the records whose files, or whose Player Sets' files, changed since.
struct MergeOfferCache {
    struct Entry {
        store::FileStamp record;
        std::vector<std::pair<store::FileStamp, store::FileStamp>> sets;  // each Player Set's history and file
        MergeOffer offer;
    };
    std::map<std::string, Entry> entries;  // by the record's path
};
// Every merge whose record is kept, oldest first.
std::vector<MergeOffer> FindMergeOffers(const store::DataFolder& folder, MergeOfferCache* cache = nullptr);
// Takes the merge of record `record` back, or makes it again.
Result<UndoneChange> UndoMerge(const store::DataFolder& folder, long record, const std::string& when);
Result<UndoneChange> RedoMerge(const store::DataFolder& folder, long record);

}  // namespace tt::history

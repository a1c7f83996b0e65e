#pragma once
// What a start of the program does with the data folder before any change,
// in this order:
//
//   1. the temporaries a write cut short left beside the lists and files are
//      removed;
//   2. an import cut short (Data/History/Import) is taken back or completed,
//      first, so that its Player Sets are listed in the order it gave them;
//   3. a rename cut short (Data/History/Rename) is finished;
//   4. a merge, or its undo or redo, cut short (Data/History/Merges/<n>, or
//      Data/History/Merge of an older program) is completed;
//   5. a Player Set a recording left out of List is listed;
//   6. every change cut short after its history line is completed
//      (Keeper::ReconcileAll), which replays histories whole and so may run
//      away from the windows.
//
// The records are described in history/ChangeRecord.h. Each is checked
// whole before anything is written for it; a record
// that is damaged, or that names a history or a Player Set it did not write,
// is left where it is, and what the start tells of it names the record.
// While one is left the folder stands in the middle of a change, so steps 5
// and 6 are not taken either: nothing in it changes until the record is
// mended.

#include <string>
#include <vector>

#include "domain/Result.h"
#include "store/DataFolder.h"

namespace tt::history {

// A record the start could not finish, and the sentence that tells it.
struct StartProblem {
    std::string record;   // "Data/History/Import", "Data/History/Rename" or "Data/History/Merge"
    std::string message;  // names the record
};

class Recovery {
public:
    explicit Recovery(store::DataFolder folder);

    // Steps 1 to 5. Only while this program is the folder's one writer.
    std::vector<StartProblem> FinishRecords();
    // Step 6, after FinishRecords.
    void CompleteChanges() const;
    // Every step, in order.
    std::vector<StartProblem> Run();

private:
    store::DataFolder folder_;
    bool recordLeft_ = false;
};

}  // namespace tt::history

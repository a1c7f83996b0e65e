#pragma once
// Reading a CSV file's rows, each checked on its own and against the rows
// before it, for the import and the merge plan (history/CsvImport.h): a
// malformed row, or one whose totals, winner or names do not follow the
// rules, refuses the file naming the line and the reason.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "domain/Result.h"
#include "history/Import.h"
#include "recording/Recording.h"
#include "store/DataFolder.h"
#include "store/PlayerSetFile.h"

namespace tt::history {

// One row of a file, read and checked on its own.
struct Row {
    int line = 0;
    std::string key;
    recording::RoundEntry entry;  // the names and difficulty; the entries of a Round
    std::string when;             // as the cell has it (a baseline's may be empty)
    std::optional<store::PlayerSetFile> baseline;
    std::string earlyClose;
    // From a file with identities:
    std::string id, changed, takenBack;
    std::string named;  // when the Player Set took its names (files that tell it)
    bool deleted = false;
    int tourney = 0;
};

// "The file was not <what>: line <line>: <why>."
Error Refusal(std::string_view what, int line, const std::string& why);

// Reads the file's rows in order, after its header (either kind); `each` gets
// every row and whether the file gives identities. `what` words the refusals
// ("imported", "merged"). The role rule holds over the folder's name lists
// and the rows read so far.
Status ForEachRow(const store::DataFolder& folder, std::string_view csv, std::string_view what,
                  const ImportControl& control, const std::function<Status(Row&, bool withIds)>& each);

// What the lists gain, each entry once, in the order the rows first name it.
struct Gains {
    std::vector<std::string>* lists[3];  // the keys, the Player1 names, the Player2 names
    std::set<std::string> seen[3];
    void Gain(std::size_t which, const std::string& text) {
        if (seen[which].insert(text).second) lists[which]->push_back(text);
    }
    // As the recording of a Round would list it: the names, then the key.
    void Names(const Row& row) {
        Gain(1, row.entry.player1);
        Gain(2, row.entry.player2);
        Gain(0, row.key);
    }
    // A baseline lists its Player Set as the file it stands for was listed.
    void Baseline(const Row& row) {
        Gain(0, row.key);
        Gain(1, row.entry.player1);
        Gain(2, row.entry.player2);
    }
};

}  // namespace tt::history

#pragma once
// Two or more machines kept in step through a folder they share (a cloud
// drive, a synced folder, a USB stick), which something else keeps alike.
//
// Each machine writes only its own file there, `<machine>.tolvek-tourney.csv`:
// the export of every Player Set with identities (history/CsvExport.h), so
// that nothing but the export's columns leaves Data/. It is written through a
// temporary beside it, `.<machine>.tolvek-tourney.csv.tmp`, and a rename, so a
// syncing tool never carries half of it. A machine never writes or removes a
// file that is not its own.
//
// Each machine reads the others' files and merges what they bring by the
// merge's own rules (history/CsvMergePlan.h, history/MergeWrite.h): a merge
// with nothing to decide (no Round corrected on both sides) is made by itself,
// as one change that File > Undo takes back; one with a conflict, or one the
// merge refuses, waits for the person. A file that is not ready or not safe
// is left alone and said so: a copy a syncing tool made of two versions
// ("conflicted copy"), a hidden temporary, a link, anything but a plain file,
// a file over the import's limit, one cut short (not ending in a whole line)
// or one that changed while it was read. It is read again once it changes.
//
// Where the folder is and what this machine is called there is kept in
// Data/Setup/KeepInStep (UTF-8, CR LF): a line `folder<TAB><path>` and a line
// `machine<TAB><name>`. Without the file, machines are not kept in step.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/Result.h"
#include "history/MergeWrite.h"
#include "store/DataFolder.h"
#include "store/DurableFile.h"

namespace tt::sync {

struct SharedFolder {
    std::filesystem::path folder;
    std::string machine;
    bool operator==(const SharedFolder&) const = default;
};

std::filesystem::path SetupPath(const store::DataFolder& data);

// The setup kept, or nothing when machines are not kept in step. Fails, saying
// why, when the file cannot be read or is not one the program wrote.
Result<std::optional<SharedFolder>> ReadSetup(const store::DataFolder& data);

// Keeps `setup` (nothing: removes the file, so machines are no longer kept in step).
Status SaveSetup(const store::DataFolder& data, const std::optional<SharedFolder>& setup);

// Why `name` cannot name a machine in the shared folder ("a machine's name
// cannot hold /"), or nothing when it can.
std::optional<std::string> MachineNameFault(std::string_view name);

// "<machine>.tolvek-tourney.csv".
inline constexpr std::string_view kFileSuffix = ".tolvek-tourney.csv";
std::string FileNameOf(std::string_view machine);

// Writes this machine's file in the shared folder as the folder's results
// stand now. Fails, with its file as it was, when the folder is gone or cannot
// be written.
Status WriteOwnFile(const store::DataFolder& data, const SharedFolder& setup);

// What came of another machine's file.
struct Reading {
    enum class Kind {
        Merged,      // its news merged by itself: `rounds` came in
        NothingNew,  // everything in it is here already
        Waiting,     // a conflict to decide: `plan` is for the person to see
        Refused,     // the merge refuses it: `why`
        Skipped,     // not ready or not safe to read: `why`
    };
    std::string machine;
    std::filesystem::path path;
    Kind kind = Kind::Skipped;
    int rounds = 0;
    std::string why;
    std::string warning;  // merged, but not every write after its moment went through
    history::MergePlan plan{};
    std::vector<std::pair<std::string, std::string>> renamed{};  // Player Sets it moved to the other machine's key
};

// What was read of each other machine's file, so that one unchanged since is
// not read again (its stamp), by file name.
using ReadStamps = std::map<std::string, store::FileStamp>;

// Reads every other machine's file in the shared folder that changed since
// `read` was kept, in the order of their names, and merges what each brings
// as described above, each merge made at `now`. The folder being gone is an
// error (nothing is read); a file being gone is forgotten.
Result<std::vector<Reading>> ReadOthers(const store::DataFolder& data, const SharedFolder& setup, ReadStamps& read,
                                        const std::string& now);

}  // namespace tt::sync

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
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/Result.h"
#include "history/CsvExport.h"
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

// Why `setup` cannot be chosen, or nothing when it can: the machine's name
// (MachineNameFault), and a folder named by its whole path that is there and
// lies outside Data/ (whose files the program alone writes).
std::optional<std::string> ChoiceFault(const store::DataFolder& data, const SharedFolder& setup);

// "<machine>.tolvek-tourney.csv".
inline constexpr std::string_view kFileSuffix = ".tolvek-tourney.csv";
std::string FileNameOf(std::string_view machine);

// This machine's file as the results stand now: the export of every Player
// Set, made while nothing in Data/ changed, so that it never holds half of a
// change another thread was writing (a rename seen under both keys). Made
// again when something changed while it was made; fails when Data/ keeps
// changing or cannot be read. With `memory` (kept by the one who writes the
// file after every change), only what each history gained since the last
// time is read. `afterExport` (tests only) runs after each export is made,
// before Data/ is looked at again.
Result<std::string> OwnFileNow(const store::DataFolder& data, history::ExportMemory* memory = nullptr,
                               const std::function<void()>& afterExport = {});

// Puts `csv` in the shared folder as this machine's file. Fails, with its
// file as it was, when the folder is gone or cannot be written.
Status PutOwnFile(const SharedFolder& setup, const std::string& csv);

// Both of the above.
Status WriteOwnFile(const store::DataFolder& data, const SharedFolder& setup, history::ExportMemory* memory = nullptr);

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
    // Merged: whether it brought anything to see (a Round added, corrected,
    // deleted or put back, a close, a rename, a new Player Set), or only
    // wrote a history again as the merged block both machines then hold.
    bool news = false;
    std::string why;
    std::string warning;  // merged, but not every write after its moment went through
    history::MergePlan plan{};
    std::vector<std::pair<std::string, std::string>> renamed{};  // Player Sets it moved to the other machine's key
};

// What was read of each other machine's file, so that one unchanged since is
// not read again (its stamp), by file name.
using ReadStamps = std::map<std::string, store::FileStamp>;

// This machine's export as Data/ stood at the last reading (its stamps), and
// whether a file of those very bytes, planned whole against Data/ then,
// brought nothing. Once every machine holds the same results each writes the
// same bytes, so another machine's file written again after it merged this
// machine's change is this export: it brings nothing, and is not planned
// again until Data/ changes. Kept by the one who reads (a Session).
struct OwnExport {
    std::map<std::filesystem::path, store::FileStamp> stamps;  // empty: not made
    std::string csv;
    bool bringsNothing = false;
    history::ExportMemory memory;  // what making it read of each history
};

// Reads every other machine's file in the shared folder that changed since
// `read` was kept, in the order of their names, and merges what each brings
// as described above, each merge made at `now`. With `own`, a file that is
// this machine's export as Data/ stands, known to bring nothing, is not
// planned again. The folder being gone is an error (nothing is read); a file
// being gone is forgotten.
Result<std::vector<Reading>> ReadOthers(const store::DataFolder& data, const SharedFolder& setup, ReadStamps& read,
                                        const std::string& now, OwnExport* own = nullptr);

// What each other machine's file last came to, for the person to see.
struct MachineState {
    Reading::Kind kind = Reading::Kind::Skipped;
    std::string readAt;  // when its file was last read whole and merged or found with nothing new; empty: never
    int rounds = 0;      // the Rounds its last merge brought
    std::string why;     // not read, refused or waiting: why
};

// A machine kept in step for as long as the setup stays: what was read of
// each other machine's file, and whether the shared folder is there.
class Session {
public:
    Session(store::DataFolder data, SharedFolder setup) : data_(std::move(data)), setup_(std::move(setup)) {}

    const SharedFolder& Setup() const { return setup_; }

    struct Outcome {
        std::vector<Reading> readings;       // each file that changed since it was last read
        std::optional<std::string> folderFault;  // why the shared folder cannot be read; nothing was read
        bool folderNews = false;  // the folder went away or came back since the last reading
    };
    // Reads the others' files at `now` (ReadOthers).
    Outcome Read(const std::string& now);

    // Reads `machine`'s file again at the next Read, changed or not (to show
    // a merge that waits with what the folder holds then).
    void ReadAgain(const std::string& machine);
    // The person merged `machine`'s waiting file, bringing `rounds`.
    void Settled(const std::string& machine, int rounds, const std::string& now);

    const std::map<std::string, MachineState>& Machines() const { return machines_; }
    const std::optional<std::string>& FolderFault() const { return folderFault_; }

private:
    store::DataFolder data_;
    SharedFolder setup_;
    ReadStamps stamps_;
    std::map<std::string, MachineState> machines_;
    std::optional<std::string> folderFault_;
    OwnExport own_;
};

}  // namespace tt::sync

#include "sync/KeepInStep.h"

#include <algorithm>
#include <cctype>

#include "history/CsvExport.h"
#include "history/CsvMergePlan.h"
#include "store/TextFiles.h"

namespace tt::sync {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSetupName = "KeepInStep", kSetupTemp = "KeepInStep1";
constexpr std::size_t kLongestMachineName = 64;
// What names a machine's file, and copies a syncing tool made of one.
constexpr std::string_view kMark = ".tolvek-tourney";

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Why a file of the shared folder is not read at all, whatever it holds:
// nothing when it is to be read.
std::optional<std::string> NotToBeRead(const std::string& name, std::string_view machine) {
    if (name.starts_with('.') || machine.empty()) return "a hidden file, such as a syncing tool's temporary";
    // Syncing tools name the copies they keep of two versions of one file so.
    if (Lower(name).find("conflict") != std::string::npos)
        return "a copy a syncing tool made of two versions of one file; it is left for the person to remove";
    if (!name.ends_with(kFileSuffix) || MachineNameFault(machine)) return "not the name of a machine's file";
    return std::nullopt;
}

// The file's bytes when they are whole and stayed as they were while read,
// or why not.
Result<std::string> WholeFile(const fs::path& path, const store::FileStamp& stamp) {
    auto bytes = store::ReadBytes(path, store::kMaxImportBytes);
    if (!bytes) return bytes.error();
    if (store::StampOf(path) != stamp)
        return Error{"it changed while it was read (a syncing tool is writing it); it is read again once it stays as it is"};
    if (!bytes->empty() && bytes->back() != '\n')
        return Error{"it is cut short (its last line is not whole); it is read again once it changes"};
    return std::move(*bytes);
}

constexpr int kExportAttempts = 5;

// Why the shared folder cannot be used now, or nothing when it is there.
std::optional<Error> Missing(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return std::nullopt;
    return Error{"the shared folder " + folder.string() + " is not there"};
}

// The stamp of every file the export reads, or could: a write anywhere in
// Data/ between two of these shows as a difference.
std::map<fs::path, store::FileStamp> DataStamps(const store::DataFolder& data) {
    std::map<fs::path, store::FileStamp> stamps;
    for (const fs::path& folder : {data.Data() / "History", data.Players(), data.Setup()}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) stamps[entry.path()] = store::StampOf(entry.path());
    }
    return stamps;
}

// Merges what `csv` brings, by itself where there is nothing to decide.
void MergeFile(const store::DataFolder& data, std::string_view csv, const std::string& now, Reading& r) {
    auto plan = history::PlanMerge(data, csv, {}, "merged");
    if (!plan) {
        r.kind = Reading::Kind::Refused;
        r.why = plan.error().message;
        return;
    }
    if (!plan->Changes()) {
        r.kind = Reading::Kind::NothingNew;
        return;
    }
    const bool conflicts = std::any_of(plan->sets.begin(), plan->sets.end(), [](const auto& s) { return !s.conflicts.empty(); });
    if (conflicts) {
        r.kind = Reading::Kind::Waiting;
        r.why = "it changes a Round that was changed here too; the merge waits until you have looked at it";
        r.rounds = plan->Added();
        r.plan = std::move(*plan);
        return;
    }
    r.news = std::any_of(plan->sets.begin(), plan->sets.end(), [](const auto& s) { return s.Changes(); });
    auto done = history::WriteMerge(data, *plan, now);
    if (!done) {
        r.kind = Reading::Kind::Refused;
        r.why = done.error().message;
        return;
    }
    r.kind = Reading::Kind::Merged;
    r.rounds = done->rounds;
    r.renamed = done->renamed;
    r.warning = done->warning;
}

// Whether `csv` is this machine's export as Data/ stands now and, planned
// before against Data/ as it stands, brought nothing. The export is made
// again once Data/ changed since it was made.
bool KnownToBringNothing(const store::DataFolder& data, OwnExport& own, std::string_view csv) {
    auto stamps = DataStamps(data);
    if (stamps != own.stamps) {
        own.stamps.clear();
        own.bringsNothing = false;
        auto now = history::ExportAllCsv(data, own.memory);
        if (!now || DataStamps(data) != stamps) return false;  // not to be had, or Data/ changed meanwhile
        own.stamps = std::move(stamps);
        own.csv = std::move(*now);
    }
    return own.bringsNothing && csv == own.csv;
}

// After `csv` was planned whole: when it is this machine's export and
// brought nothing, a file of the same bytes brings nothing while Data/ stays.
void NotePlanned(const store::DataFolder& data, OwnExport& own, std::string_view csv, const Reading& r) {
    if (r.kind == Reading::Kind::NothingNew && !own.stamps.empty() && csv == own.csv && DataStamps(data) == own.stamps)
        own.bringsNothing = true;
}

}  // namespace

fs::path SetupPath(const store::DataFolder& data) { return data.SetupFile(kSetupName); }

std::optional<std::string> MachineNameFault(std::string_view name) {
    if (name.empty()) return "a machine needs a name";
    if (name.size() > kLongestMachineName) return "a machine's name is at most 64 bytes long";
    if (name.starts_with('.') || name.starts_with(' ') || name.ends_with(' '))
        return "a machine's name cannot begin with a dot or begin or end with a blank";
    if (!store::IsPlainFileName(name)) return "a machine's name cannot hold / or \\ or control characters";
    if (Lower(name).find("conflict") != std::string::npos)
        return "a machine's name cannot hold the word \"conflict\", which syncing tools give their copies";
    return std::nullopt;
}

std::optional<std::string> ChoiceFault(const store::DataFolder& data, const SharedFolder& setup) {
    if (setup.folder.empty()) return "choose the shared folder";
    if (!setup.folder.is_absolute()) return "the shared folder is named by its whole path, from /";
    if (auto missing = Missing(setup.folder)) return missing->message;
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(setup.folder, ec);
    const fs::path dataFolder = fs::weakly_canonical(data.Data(), ec);
    if (std::mismatch(dataFolder.begin(), dataFolder.end(), folder.begin(), folder.end()).first == dataFolder.end())
        return "the shared folder cannot be the data folder or lie inside it";
    if (auto fault = MachineNameFault(setup.machine)) return fault;
    return std::nullopt;
}

std::string FileNameOf(std::string_view machine) { return std::string(machine) + std::string(kFileSuffix); }

Result<std::optional<SharedFolder>> ReadSetup(const store::DataFolder& data) {
    auto lines = store::ReadLinesIfFile(SetupPath(data));
    if (!lines) return lines.error();
    if (!*lines) return std::optional<SharedFolder>();
    SharedFolder setup;
    const auto damaged = [&data] {
        return Error{"The file " + SetupPath(data).string() + " is not one this program wrote; choose the shared folder again (File > Keep in Step...)."};
    };
    if ((*lines)->size() != 2 || !(*lines)->at(0).starts_with("folder\t") || !(*lines)->at(1).starts_with("machine\t"))
        return damaged();
    setup.folder = (*lines)->at(0).substr(7);
    setup.machine = (*lines)->at(1).substr(8);
    if (!setup.folder.is_absolute() || MachineNameFault(setup.machine)) return damaged();
    return std::optional<SharedFolder>(std::move(setup));
}

Status SaveSetup(const store::DataFolder& data, const std::optional<SharedFolder>& setup) {
    if (!setup) return store::KeepWarning(store::RemoveFile(SetupPath(data)), nullptr);
    if (auto fault = MachineNameFault(setup->machine)) return Error{*fault};
    if (!setup->folder.is_absolute()) return Error{"the shared folder is named by its whole path"};
    if (Status s = data.EnsureFolders(); !s) return s;
    const std::vector<std::string> lines = {"folder\t" + setup->folder.string(), "machine\t" + setup->machine};
    return store::KeepWarning(store::WriteLinesAtomically(SetupPath(data), data.SetupFile(kSetupTemp), lines), nullptr);
}

Result<std::string> OwnFileNow(const store::DataFolder& data, history::ExportMemory* memory,
                               const std::function<void()>& afterExport) {
    for (int attempt = 0; attempt < kExportAttempts; ++attempt) {
        const auto before = DataStamps(data);
        auto csv = memory ? history::ExportAllCsv(data, *memory) : history::ExportAllCsv(data);
        if (afterExport) afterExport();
        if (DataStamps(data) != before) continue;
        return csv;
    }
    return Error{"the results kept changing while they were written out; they are written again after the next change"};
}

Status PutOwnFile(const SharedFolder& setup, const std::string& csv) {
    if (auto missing = Missing(setup.folder)) return *missing;
    const std::string name = FileNameOf(setup.machine);
    return store::KeepWarning(store::ReplaceFile(setup.folder / name, setup.folder / ("." + name + ".tmp"), csv), nullptr);
}

Status WriteOwnFile(const store::DataFolder& data, const SharedFolder& setup, history::ExportMemory* memory) {
    if (auto missing = Missing(setup.folder)) return *missing;  // before the export, which is the long part
    auto csv = OwnFileNow(data, memory);
    if (!csv) return csv.error();
    return PutOwnFile(setup, *csv);
}

Result<std::vector<Reading>> ReadOthers(const store::DataFolder& data, const SharedFolder& setup, ReadStamps& read,
                                        const std::string& now, OwnExport* own) {
    if (auto missing = Missing(setup.folder)) return *missing;
    std::error_code ec;
    // Every machine's file but this one's, and what a syncing tool made of
    // one: a copy named after the suffix ("Ann.tolvek-tourney (conflicted
    // copy).csv") or a hidden one. Temporaries, this machine's among them,
    // are gone in a moment and never read.
    const std::string ownName = FileNameOf(setup.machine);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(setup.folder, ec)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with('.') && !name.ends_with(kFileSuffix)) continue;  // a temporary, gone in a moment
        if (name.find(kMark) != std::string::npos && name != ownName) names.push_back(std::move(name));
    }
    if (ec) return Error{"the shared folder " + setup.folder.string() + " cannot be read (" + ec.message() + ")"};
    std::sort(names.begin(), names.end());
    std::erase_if(read, [&](const auto& seen) { return !std::binary_search(names.begin(), names.end(), seen.first); });

    std::vector<Reading> readings;
    for (const std::string& name : names) {
        const fs::path path = setup.folder / name;
        const store::FileStamp stamp = store::StampOf(path);
        if (auto it = read.find(name); it != read.end() && it->second == stamp) continue;
        Reading r;
        r.machine = name.substr(0, name.find(kMark));
        r.path = path;
        if (auto why = NotToBeRead(name, r.machine)) {
            r.why = *why;
            read[name] = stamp;
            readings.push_back(std::move(r));
            continue;
        }
        auto csv = WholeFile(path, stamp);
        if (!csv) {
            r.why = csv.error().message;
            // One that changed while read is tried again at once, the next time.
            if (store::StampOf(path) == stamp) read[name] = stamp;
            readings.push_back(std::move(r));
            continue;
        }
        read[name] = stamp;
        if (own && KnownToBringNothing(data, *own, *csv)) {
            r.kind = Reading::Kind::NothingNew;
        } else {
            MergeFile(data, *csv, now, r);
            if (own) NotePlanned(data, *own, *csv, r);
        }
        readings.push_back(std::move(r));
    }
    return readings;
}

Session::Outcome Session::Read(const std::string& now) {
    Outcome out;
    auto readings = ReadOthers(data_, setup_, stamps_, now, &own_);
    if (!readings) {
        out.folderNews = !folderFault_;
        folderFault_ = readings.error().message;
        out.folderFault = folderFault_;
        return out;
    }
    out.folderNews = folderFault_.has_value();
    folderFault_.reset();
    for (const Reading& r : *readings) {
        MachineState& state = machines_[r.machine];
        // A merge that only wrote a history again as both machines hold it brought nothing to see.
        state.kind = r.kind == Reading::Kind::Merged && !r.news ? Reading::Kind::NothingNew : r.kind;
        state.why = r.why;
        if (r.kind == Reading::Kind::Merged || r.kind == Reading::Kind::NothingNew) {
            state.readAt = now;
            state.rounds = r.rounds;
        }
    }
    // A machine whose file went is no longer shown.
    std::erase_if(machines_, [&](const auto& m) {
        const bool read = stamps_.contains(FileNameOf(m.first));
        const bool seen = std::any_of(readings->begin(), readings->end(), [&](const Reading& r) { return r.machine == m.first; });
        return !read && !seen;
    });
    out.readings = std::move(*readings);
    return out;
}

void Session::ReadAgain(const std::string& machine) { stamps_.erase(FileNameOf(machine)); }

void Session::Settled(const std::string& machine, int rounds, const std::string& now) {
    MachineState& state = machines_[machine];
    state.kind = Reading::Kind::Merged;
    state.readAt = now;
    state.rounds = rounds;
    state.why.clear();
}

}  // namespace tt::sync

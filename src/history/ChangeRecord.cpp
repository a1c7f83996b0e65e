/*
 * Locates, reads and writes the record files of imports, renames and merges under the history
 * folder. Each record starts with its title line. ReadLines checks that line and a final newline
 * before handing back the rest, and WriteLines puts the title back in front and replaces the file
 * through the record's temporary. Damaged and Left word the errors a start reports, and
 * NoChangeCutShort refuses a new change while any record remains.
 */
#include "history/ChangeRecord.h"

#include "history/Keeper.h"
#include "history/MergeWrite.h"
#include "store/DurableFile.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMergesFolder = "Merges";

}  // namespace

fs::path MergeRecordsFolder(const store::DataFolder& folder) { return HistoryFolder(folder) / kMergesFolder; }

ChangeRecord::ChangeRecord(fs::path path, fs::path temp, std::string_view title, std::string_view what)
    : path_(std::move(path)), temp_(std::move(temp)), title_(title), what_(what) {}

ChangeRecord ChangeRecord::Import(const store::DataFolder& folder) {
    return {HistoryFolder(folder) / "Import", HistoryTemp(folder), "Tolvek Tourney import\t1",
            "The record of an import cut short"};
}

ChangeRecord ChangeRecord::Rename(const store::DataFolder& folder) {
    return {HistoryFolder(folder) / "Rename", HistoryTemp(folder), "Tolvek Tourney rename\t1",
            "The record of a rename cut short"};
}

// Number 0 is the lone Merge file directly in the history folder; other numbers are files inside
// Merges, and all of them share Merges/Temp.
ChangeRecord ChangeRecord::Merge(const store::DataFolder& folder, long number) {
    // A record holds whole histories, so it has a temporary of its own beside it.
    return {number == 0 ? HistoryFolder(folder) / "Merge" : MergeRecordsFolder(folder) / std::to_string(number),
            MergeRecordsFolder(folder) / "Temp", "Tolvek Tourney merge\t1", "The record of a merge"};
}

Result<std::optional<std::vector<std::string>>> ChangeRecord::ReadLines() const {
    auto bytes = store::ReadBytesIfPresent(path_, store::kMaxListBytes);
    if (!bytes) return bytes.error();
    // A missing file is not an error: it gives an empty optional.
    if (!bytes->has_value()) return std::optional<std::vector<std::string>>();
    // A non-empty file that does not end in a newline counts as damaged.
    if (!(*bytes)->empty() && (*bytes)->back() != '\n')
        return Error{std::string(what_) + ", " + path_.string() + ", is damaged (its last line is cut short)"};
    auto lines = store::ReadLinesIfFile(path_);
    if (!lines || !lines->has_value()) return lines;
    if ((*lines)->empty() || (*lines)->front() != title_) return Damaged(1);
    (*lines)->erase((*lines)->begin());
    return lines;
}

Status ChangeRecord::WriteLines(const std::vector<std::string>& lines, std::string* warning) const {
    std::vector<std::string> all{std::string(title_)};
    all.insert(all.end(), lines.begin(), lines.end());
    return WriteBytes(store::EncodeLines(all), warning);
}

Status ChangeRecord::WriteBytes(const std::string& bytes, std::string* warning) const {
    // The temporary's folder is made first, because Merges may not exist yet.
    if (Status s = store::CreateFolder(temp_.parent_path()); !s) return s;
    return store::KeepWarning(store::ReplaceFile(path_, temp_, bytes), warning);
}

Status ChangeRecord::Remove(std::string* warning) const { return store::KeepWarning(store::RemoveFile(path_), warning); }

Error ChangeRecord::Damaged(std::size_t line) const {
    return Error{std::string(what_) + ", " + path_.string() + ", is damaged (line " + std::to_string(line) + ")"};
}

Error ChangeRecord::Left(const std::string& key, const std::string& why) const {
    return Error{std::string(what_) + ", " + path_.string() + ", names " + key + ", " + why +
                 "; it is left as it is and nothing was changed"};
}

Status NoChangeCutShort(const store::DataFolder& folder) {
    const auto cutShort = [](std::string_view change) {
        return Error{std::string(change) + " was cut short and is not finished yet; start the program again to finish it"};
    };
    // The records are checked in this order, and the first change found is the one named.
    if (store::FileExists(ChangeRecord::Import(folder).Path())) return cutShort("an import");
    if (store::FileExists(ChangeRecord::Rename(folder).Path())) return cutShort("a rename of a player");
    if (MergeCutShort(folder)) return cutShort("a merge");
    return Status::Ok();
}

bool IsChangeRecordName(const store::DataFolder& folder, const std::string& name) {
    // The Merges folder itself matches too, by its bare name.
    return name == ChangeRecord::Import(folder).Path().filename() || name == ChangeRecord::Rename(folder).Path().filename() ||
           name == ChangeRecord::Merge(folder, 0).Path().filename() || name == kMergesFolder;
}

}  // namespace tt::history

/*
 * Reads and rewrites the setup lists and Listc under the setup folder. A list's entries are its
 * lines before the first "0". Every change reads the whole list, builds the new lines, puts back
 * the two closing "0" lines, and writes the list through its temporary name with
 * WriteLinesAtomically. Changes read through ReadCheckedEntries, so a damaged list makes the
 * change fail and is never overwritten. ListUnlistedPlayerSets uses these same calls to list
 * player-set files found in the Players folder whose keys List does not hold.
 */
#include "store/SetupLists.h"

#include <algorithm>
#include <set>

#include "store/PlayerSetFile.h"
#include "store/TextFiles.h"

namespace tt::store {

namespace {

// Entries stop at the first line equal to this, which is why a player's name may not be "0".
constexpr std::string_view kEndMarker = "0";
constexpr std::string_view kLastSetFile = "Listc";
constexpr std::string_view kLastSetTemp = "Listcc";

// Cuts at the first "0" and drops it and all after it: {"A", "B", "0", "0"} gives {"A", "B"}, and
// a list with no "0" gives all its lines.
std::vector<std::string> EntriesOf(std::vector<std::string> lines) {
    auto end = std::find(lines.begin(), lines.end(), kEndMarker);
    lines.erase(end, lines.end());
    return lines;
}

}  // namespace

std::string_view FileNameOf(SetupList list) {
    switch (list) {
        case SetupList::Keys: return "List";
        case SetupList::Player1Names: return "Lista";
        case SetupList::Player2Names: return "Listb";
    }
    // Reached only by a value outside the three enumerators; it falls back to List's name.
    return "List";
}

std::string_view TempNameOf(SetupList list) {
    switch (list) {
        case SetupList::Keys: return "List1";
        case SetupList::Player1Names: return "Listaa";
        case SetupList::Player2Names: return "Listbb";
    }
    return "List1";
}

// True means List was already there; false means it was just written as two "0" lines, a list with
// no entries.
Result<bool> EnsureSetList(const DataFolder& folder) {
    const auto path = folder.SetupFile(FileNameOf(SetupList::Keys));
    if (FileExists(path)) return true;
    auto made = WriteLinesAtomically(path, folder.SetupFile(TempNameOf(SetupList::Keys)),
                                     {std::string(kEndMarker), std::string(kEndMarker)});
    if (!made) return made.error();
    return false;
}

// Unchecked reading: a line after the closing "0" lines is simply dropped here, while
// ReadCheckedEntries rejects it.
Result<std::vector<std::string>> ReadEntries(const DataFolder& folder, SetupList list) {
    const auto path = folder.SetupFile(FileNameOf(list));
    if (!FileExists(path)) return std::vector<std::string>{};
    auto lines = ReadLines(path);
    if (!lines) return lines.error();
    return EntriesOf(std::move(lines).value());
}

Result<bool> ContainsEntry(const DataFolder& folder, SetupList list, std::string_view text) {
    auto entries = ReadEntries(folder, list);
    if (!entries) return entries.error();
    return std::find(entries->begin(), entries->end(), text) != entries->end();
}

namespace {

// Reading through ReadCheckedEntries means a damaged list gives its error and is left untouched. A
// missing list reads as no entries, so it is created as text, "0", "0".
Status Append(const DataFolder& folder, SetupList list, std::string_view text, std::string* syncWarning) {
    auto entries = ReadCheckedEntries(folder, list);
    if (!entries) return entries.error();
    std::vector<std::string> lines = std::move(entries).value();
    lines.emplace_back(text);
    lines.emplace_back(kEndMarker);
    lines.emplace_back(kEndMarker);
    return KeepWarning(WriteLinesAtomically(folder.SetupFile(FileNameOf(list)), folder.SetupFile(TempNameOf(list)), lines),
                       syncWarning);
}

}  // namespace

Status AppendEntry(const DataFolder& folder, SetupList list, std::string_view text, std::string* syncWarning) {
    return Append(folder, list, text, syncWarning);
}

// When the text is already an entry, nothing is written and no sync warning can arise.
Status AddEntry(const DataFolder& folder, SetupList list, std::string_view text, std::string* syncWarning) {
    auto present = ContainsEntry(folder, list, text);
    if (!present) return present.error();
    if (*present) return Status::Ok();
    return Append(folder, list, text, syncWarning);
}

Status AddEntries(const DataFolder& folder, SetupList list, const std::vector<std::string>& texts,
                  std::string* syncWarning) {
    auto entries = ReadCheckedEntries(folder, list);
    if (!entries) return entries.error();
    std::vector<std::string> lines = std::move(entries).value();
    // Seeding the set with the present entries skips both old entries and repeats inside `texts`:
    // list {A} with texts {B, A, B} becomes {A, B}.
    std::set<std::string> present(lines.begin(), lines.end());
    const std::size_t before = lines.size();
    for (const std::string& text : texts)
        if (present.insert(text).second) lines.push_back(text);
    // Nothing new means the list is not rewritten at all.
    if (lines.size() == before) return Status::Ok();
    return ReplaceEntries(folder, list, lines, syncWarning);
}

Status ReplaceEntries(const DataFolder& folder, SetupList list, const std::vector<std::string>& entries,
                      std::string* syncWarning) {
    std::vector<std::string> lines = entries;
    lines.emplace_back(kEndMarker);
    lines.emplace_back(kEndMarker);
    return KeepWarning(WriteLinesAtomically(folder.SetupFile(FileNameOf(list)), folder.SetupFile(TempNameOf(list)), lines),
                       syncWarning);
}

Result<std::vector<std::string>> ReadCheckedEntries(const DataFolder& folder, SetupList list) {
    const auto path = folder.SetupFile(FileNameOf(list));
    // The error names the file, and the line where there is one; it is only
    // put together when there is one.
    const auto damaged = [&](const std::string& why) { return Error{"The list " + path.string() + " is damaged (" + why + ")"}; };
    const auto at = [](std::size_t i) { return "line " + std::to_string(i + 1) + ": "; };
    // A missing file reads as no value rather than an error, and gives an empty list below.
    auto read = ReadLinesIfFile(path);
    if (!read) return damaged(read.error().message);
    if (!read->has_value()) return std::vector<std::string>{};
    std::vector<std::string>& lines = **read;
    bool ended = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line == kEndMarker) {
            ended = true;
        } else if (ended) {
            return damaged(at(i) + "an entry after the closing \"0\" lines");
        } else if (line.empty()) {
            return damaged(at(i) + "an empty entry");
        } else if (!IsPlainFileName(line) || line.rfind("\xEF\xBB\xBF", 0) == 0) {
            // A byte-order mark left at an entry's start (one more than the
            // one dropped on reading) could never be written back.
            return damaged(at(i) + "\"" + line + "\" cannot be an entry");
        }
    }
    return EntriesOf(std::move(lines));
}

Status CheckList(const DataFolder& folder, SetupList list) {
    auto entries = ReadCheckedEntries(folder, list);
    if (!entries) return entries.error();
    return Status::Ok();
}

Result<std::vector<std::string>> ListUnlistedPlayerSets(const DataFolder& folder) {
    std::vector<std::string> listed;
    // A damaged list stops the repair without an error, giving an empty result and leaving every
    // list as it is.
    for (SetupList list : {SetupList::Keys, SetupList::Player1Names, SetupList::Player2Names})
        if (!CheckList(folder, list)) return listed;
    auto keys = ReadEntries(folder, SetupList::Keys);
    if (!keys) return keys.error();
    std::error_code ec;
    fs::directory_iterator it(folder.Players(), ec);
    if (ec) return Error{"Could not look into " + folder.Players().string() + ": " + ec.message()};
    std::vector<std::string> unlisted;
    // An error while stepping through the folder ends the scan; the keys gathered so far are still
    // handled.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string key = it->path().filename().string();
        // Temp is the player-set temporary, not a Player Set.
        if (key == "Temp" || !IsPlainFileName(key)) continue;
        if (std::find(keys->begin(), keys->end(), key) != keys->end()) continue;
        unlisted.push_back(key);
    }
    // Sorting makes the keys go into List in name order, whatever order the folder yields.
    std::sort(unlisted.begin(), unlisted.end());
    for (const std::string& key : unlisted) {
        auto file = LoadPlayerSet(folder, key);
        if (!file || !file->has_value()) continue;  // damaged or gone: its page says so when asked
        // Only a file under its own key: a copy under another name is not a Player Set.
        const std::string stem = (*file)->player1Name + "&" + (*file)->player2Name + "(";
        // The key must be the stem, at least one character, then ")": with names "Ann" and "Bo",
        // "Ann&Bo(Hard)" passes, while "Ann&Bo()" has only stem size + 1 bytes and is skipped.
        if (!key.starts_with(stem) || !key.ends_with(")") || key.size() <= stem.size() + 1) continue;
        // Names first: the list of keys is what makes the Player Set visible.
        if (Status s = AddEntry(folder, SetupList::Player1Names, (*file)->player1Name); !s) return Error{s.message()};
        if (Status s = AddEntry(folder, SetupList::Player2Names, (*file)->player2Name); !s) return Error{s.message()};
        if (Status s = AddEntry(folder, SetupList::Keys, key); !s) return Error{s.message()};
        listed.push_back(key);
    }
    return listed;
}

// Every error is ignored: a temporary that is absent or cannot be removed is passed over.
void RemoveLeftoverTemporaries(const DataFolder& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (auto list : {SetupList::Keys, SetupList::Player1Names, SetupList::Player2Names})
        fs::remove(folder.SetupFile(TempNameOf(list)), ec);
    fs::remove(folder.SetupFile(kLastSetTemp), ec);
    fs::remove(folder.PlayerSetTemp(), ec);
}

Result<std::optional<LastSet>> ReadLastSet(const DataFolder& folder) {
    const auto path = folder.SetupFile(kLastSetFile);
    // Listc is read with the player-set file's size cap.
    auto lines = ReadLinesIfFile(path, kMaxPlayerSetBytes);
    if (!lines) {
        if (!FileExists(path)) return std::optional<LastSet>{};  // a link to nothing, or to no file
        return lines.error();
    }
    // Fewer than three lines counts as no last set; lines past the third are ignored.
    if (!lines->has_value() || (*lines)->size() < 3) return std::optional<LastSet>{};
    const auto& l = **lines;
    return std::optional<LastSet>{LastSet{l[0], l[1], l[2]}};
}

Status SaveLastSet(const DataFolder& folder, const LastSet& set, std::string* syncWarning) {
    auto old = ReadLastSet(folder);
    // An unreadable old Listc is not an error here; the new lines are then simply written.
    if (old && old->has_value() && **old == set) return Status::Ok();
    return KeepWarning(WriteLinesAtomically(folder.SetupFile(kLastSetFile), folder.SetupFile(kLastSetTemp),
                                            {set.player1, set.player2, set.difficulty}),
                       syncWarning);
}

}  // namespace tt::store

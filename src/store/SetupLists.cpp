#include "store/SetupLists.h"

#include <algorithm>

#include "store/TextFiles.h"

namespace tt::store {

namespace {

constexpr std::string_view kEndMarker = "0";
constexpr std::string_view kLastSetFile = "Listc";
constexpr std::string_view kLastSetTemp = "Listcc";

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

Result<bool> EnsureSetList(const DataFolder& folder) {
    const auto path = folder.SetupFile(FileNameOf(SetupList::Keys));
    if (FileExists(path)) return true;
    Status s = WriteLinesAtomically(path, folder.SetupFile(TempNameOf(SetupList::Keys)),
                                    {std::string(kEndMarker), std::string(kEndMarker)});
    if (!s) return Error{s.message()};
    return false;
}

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

Status AppendEntry(const DataFolder& folder, SetupList list, std::string_view text) {
    auto entries = ReadEntries(folder, list);
    if (!entries) return entries.error();
    std::vector<std::string> lines = std::move(entries).value();
    lines.emplace_back(text);
    lines.emplace_back(kEndMarker);
    lines.emplace_back(kEndMarker);
    return WriteLinesAtomically(folder.SetupFile(FileNameOf(list)), folder.SetupFile(TempNameOf(list)), lines);
}

Status AddEntry(const DataFolder& folder, SetupList list, std::string_view text) {
    auto present = ContainsEntry(folder, list, text);
    if (!present) return present.error();
    if (*present) return Status::Ok();
    return AppendEntry(folder, list, text);
}

Result<std::optional<LastSet>> ReadLastSet(const DataFolder& folder) {
    const auto path = folder.SetupFile(kLastSetFile);
    if (!FileExists(path)) return std::optional<LastSet>{};
    auto lines = ReadLines(path);
    if (!lines) return lines.error();
    if (lines->size() < 3) return std::optional<LastSet>{};
    return std::optional<LastSet>{LastSet{(*lines)[0], (*lines)[1], (*lines)[2]}};
}

Status SaveLastSet(const DataFolder& folder, const LastSet& set) {
    auto old = ReadLastSet(folder);
    if (old && old->has_value() && **old == set) return Status::Ok();
    return WriteLinesAtomically(folder.SetupFile(kLastSetFile), folder.SetupFile(kLastSetTemp),
                                {set.player1, set.player2, set.difficulty});
}

}  // namespace tt::store

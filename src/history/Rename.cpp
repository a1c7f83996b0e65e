#include "history/Rename.h"

#include <algorithm>
#include <set>

#include "history/HistoryReader.h"
#include "history/Import.h"
#include "history/Keeper.h"
#include "store/DurableFile.h"
#include "store/PlayerSetFile.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kJournalTitle = "Tolvek Tourney rename\t1";

std::string_view KindWord(EventKind kind) {
    return kind == EventKind::Revert ? "revert" : kind == EventKind::Redo ? "redo" : "rename";
}

std::string RoleName(int role) { return role == 1 ? "Player 1" : "Player 2"; }

std::vector<std::string> Encode(const RenameWrite& w) {
    std::vector<std::string> lines{std::string(kJournalTitle), std::string(KindWord(w.kind)) + '\t' + w.when + '\t' +
                                                                   std::to_string(w.role) + '\t' + w.from + '\t' + w.to};
    for (const auto& [before, after] : w.sets) lines.push_back("set\t" + before + '\t' + after);
    return lines;
}

Result<RenameWrite> Decode(const std::vector<std::string>& lines, const fs::path& path) {
    const auto damaged = [&](std::size_t i) {
        return Error{"The record of a rename cut short, " + path.string() + ", is damaged (line " + std::to_string(i + 1) + ")"};
    };
    if (lines.empty() || lines[0] != kJournalTitle) return damaged(0);
    if (lines.size() < 2) return damaged(1);
    RenameWrite w;
    const auto f = SplitTabs(lines[1]);
    if (f.size() != 5 || !IsDateTime(f[1]) || (f[2] != "1" && f[2] != "2") || !store::IsPlayerName(f[3]) ||
        !store::IsPlayerName(f[4]))
        return damaged(1);
    if (f[0] == "rename")
        w.kind = EventKind::Rename;
    else if (f[0] == "revert")
        w.kind = EventKind::Revert;
    else if (f[0] == "redo")
        w.kind = EventKind::Redo;
    else
        return damaged(1);
    w.when = std::string(f[1]);
    w.role = f[2][0] - '0';
    w.from = std::string(f[3]);
    w.to = std::string(f[4]);
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const auto s = SplitTabs(lines[i]);
        if (s.size() != 3 || s[0] != "set" || !store::IsPlainFileName(s[1]) || !store::IsPlainFileName(s[2]))
            return damaged(i);
        w.sets.emplace_back(std::string(s[1]), std::string(s[2]));
    }
    return w;
}

bool HasResults(const store::DataFolder& folder, std::string_view key) {
    return store::FileExists(folder.PlayerSetPath(key)) || store::FileExists(HistoryPath(folder, key));
}

// The player-set file as `key`'s history replays, and none left under `old`.
Status WriteFiles(const store::DataFolder& folder, const std::string& old, const std::string& key, std::string* warning) {
    auto st = ReadHistoryState(folder, key);
    if (!st) return st.error();
    const auto& file = st->replayed.file;
    auto now = store::LoadPlayerSet(folder, key);
    if (!now || *now != file) {
        Status s = file ? store::ReplacePlayerSet(folder, key, *file, warning)
                        : store::KeepWarning(store::RemoveFile(folder.PlayerSetPath(key)), warning);
        if (!s) return s;
    }
    return store::KeepWarning(store::RemoveFile(folder.PlayerSetPath(old)), warning);
}

// Renames one Player Set: its history gets the line and moves to the new key,
// then its files follow. Looks first at what is there, so that it also
// finishes a rename cut short anywhere in between.
Status RenameSet(const store::DataFolder& folder, const RenameWrite& w, const std::string& before,
                 const std::string& after, std::string* warning) {
    const fs::path from = HistoryPath(folder, before), to = HistoryPath(folder, after);
    Event e{w.kind, w.when, {}, w.kind == EventKind::Rename ? w.role : 0, {}, {}, {}};
    if (w.kind == EventKind::Rename) {
        e.from = w.from;
        e.to = w.to;
    }
    if (!store::FileExists(to)) {
        if (store::FileExists(from)) {
            auto read = ReadHistoryFile(from);
            if (!read) return Error{"The history of " + before + " cannot be read: " + read.error().message};
            if (!*read) return Error{"The history of " + before + " has gone."};
            History h = std::move((*read)->history);
            UndoState undo;
            if (auto items = ItemsOf(h, std::nullopt, &undo); !items)
                return Error{"The history of " + before + " is damaged: " + items.error().message};
            if (undo.key == before) {
                // The line is not there yet.
                if ((*read)->tornLine)
                    if (Status s = store::KeepWarning(store::TruncateFile(from, (*read)->wholeBytes), warning); !s) return s;
                h.events.push_back(e);
                if (auto items = ItemsOf(h, std::nullopt, &undo); !items || undo.key != after)
                    return Error{"The history of " + before + " cannot take the rename" +
                                 (items ? std::string() : ": " + items.error().message)};
                Status s = Status::Ok();
                if (h.version < 3) {
                    // An older history is rewritten whole as version 3, its lines kept.
                    auto bytes = store::ReadBytes(from, kMaxHistoryBytes);
                    if (!bytes) return bytes.error();
                    s = store::KeepWarning(store::ReplaceFile(from, HistoryTemp(folder), UpgradedWith(*bytes, h.key, 3, e)),
                                           warning);
                } else {
                    s = store::KeepWarning(store::AppendToFile(from, EventLine(e)), warning);
                }
                if (!s) return s;
            } else if (undo.key != after) {
                return Error{"The history of " + before + " is not the one the rename began with."};
            }
            if (Status s = store::KeepWarning(store::MoveFile(from, to), warning); !s) return s;
        } else {
            // A Player Set from before the histories: its history begins with a snapshot of its file.
            if (w.kind != EventKind::Rename) return Error{"The history of " + before + " is missing."};
            auto file = store::LoadPlayerSet(folder, before);
            if (!file) return file.error();
            if (!*file) return Error{"The Player Set " + before + " has gone."};
            History h{before, **file, w.when, {e}, 3};
            if (Status s = store::KeepWarning(store::ReplaceFile(to, HistoryTemp(folder), EncodeHistory(h)), warning); !s)
                return s;
        }
    }
    return WriteFiles(folder, before, after, warning);
}

// The lists name the new keys and names where they named the old.
Status RenameInLists(const store::DataFolder& folder, const RenameWrite& w, std::string* warning) {
    auto keys = store::ReadCheckedEntries(folder, store::SetupList::Keys);
    if (!keys) return keys.error();
    std::vector<std::string> newKeys;
    std::set<std::string> listed;
    for (const auto& key : *keys) {
        std::string k = key;
        for (const auto& [before, after] : w.sets)
            if (key == before) k = after;
        if (listed.insert(k).second) newKeys.push_back(k);
    }
    if (newKeys != *keys)
        if (Status s = store::ReplaceEntries(folder, store::SetupList::Keys, newKeys, warning); !s) return s;

    // The name stays listed while a Player Set still has it in that role.
    const store::SetupList names = w.role == 1 ? store::SetupList::Player1Names : store::SetupList::Player2Names;
    auto entries = store::ReadCheckedEntries(folder, names);
    if (!entries) return entries.error();
    bool fromUsed = false;
    for (const auto& key : newKeys)
        if (auto parts = SplitPlayerSetKey(key)) fromUsed |= (w.role == 1 ? parts->player1 : parts->player2) == w.from;
    std::vector<std::string> newNames;
    const bool toListed = std::find(entries->begin(), entries->end(), w.to) != entries->end();
    bool toPlaced = toListed;
    for (const auto& name : *entries) {
        if (name == w.from) {
            if (fromUsed) newNames.push_back(name);
            if (!toPlaced) newNames.push_back(w.to);  // where the old name stood
            toPlaced = true;
            continue;
        }
        newNames.push_back(name);
    }
    if (!toPlaced) newNames.push_back(w.to);
    if (newNames != *entries)
        if (Status s = store::ReplaceEntries(folder, names, newNames, warning); !s) return s;

    // Listc follows the Player Set it names.
    auto last = store::ReadLastSet(folder);
    if (last && *last) {
        const store::LastSet& set = **last;
        const std::string key = PlayerSetKey(set.player1, set.player2, set.difficulty);
        for (const auto& [before, after] : w.sets) {
            auto parts = SplitPlayerSetKey(after);
            if (key != before || !parts) continue;
            if (Status s = store::SaveLastSet(folder, {parts->player1, parts->player2, parts->difficulty}, warning); !s)
                return s;
        }
    }
    return Status::Ok();
}

// Everything after the record: the Player Sets, then the lists, then the
// record's removal.
Status Apply(const store::DataFolder& folder, const RenameWrite& w, std::string* warning) {
    for (const auto& [before, after] : w.sets)
        if (Status s = RenameSet(folder, w, before, after, warning); !s) return s;
    if (Status s = RenameInLists(folder, w, warning); !s) return s;
    return store::KeepWarning(store::RemoveFile(RenameJournalPath(folder)), warning);
}

}  // namespace

fs::path RenameJournalPath(const store::DataFolder& folder) { return HistoryFolder(folder) / "Rename"; }

std::string RenamedKey(std::string_view key, int role, const std::string& from, const std::string& to) {
    auto parts = SplitPlayerSetKey(key);
    if (!parts) return std::string(key);
    std::string& name = role == 2 ? parts->player2 : parts->player1;
    if (name != from) return std::string(key);
    name = to;
    return PlayerSetKey(parts->player1, parts->player2, parts->difficulty);
}

std::string RenameTitle(const std::string& from, const std::string& to) { return "Rename of " + from + " to " + to; }

Result<RenamePlan> PlanRename(const store::DataFolder& folder, int role, const std::string& from, const std::string& to) {
    if (role != 1 && role != 2) return Error{"Only Player 1 or Player 2 can be renamed."};
    if (auto fault = store::PlayerNameFault(to)) return Error{"\"" + to + "\" cannot be a name: " + *fault + "."};
    if (to == from) return Error{from + " is the name already."};
    auto keys = store::ReadCheckedEntries(folder, store::SetupList::Keys);
    if (!keys) return keys.error();
    auto sameList = store::ReadCheckedEntries(folder, role == 1 ? store::SetupList::Player1Names : store::SetupList::Player2Names);
    if (!sameList) return sameList.error();
    auto otherList = store::ReadCheckedEntries(folder, role == 1 ? store::SetupList::Player2Names : store::SetupList::Player1Names);
    if (!otherList) return otherList.error();

    RenamePlan plan{role, from, to, {}, std::find(sameList->begin(), sameList->end(), to) != sameList->end()};
    bool otherRole = std::find(otherList->begin(), otherList->end(), to) != otherList->end();
    for (const auto& key : *keys) {
        auto parts = SplitPlayerSetKey(key);
        if (!parts) continue;
        const std::string& same = role == 1 ? parts->player1 : parts->player2;
        otherRole |= (role == 1 ? parts->player2 : parts->player1) == to;
        plan.joinsNames |= same == to;
        if (same != from || !HasResults(folder, key)) continue;
        const std::string after = RenamedKey(key, role, from, to);
        if (HasResults(folder, after))
            return Error{"Renaming " + from + " to " + to + " would make " + key + " into " + after +
                         ", which has results already; two Player Sets cannot be joined into one."};
        plan.sets.emplace_back(key, after);
    }
    if (otherRole)
        return Error{to + " is a " + RoleName(role == 1 ? 2 : 1) + " name already; a player cannot be both " +
                     RoleName(1) + " and " + RoleName(2) + "."};
    if (plan.sets.empty()) return Error{"No Player Set has " + from + " as " + RoleName(role) + "."};
    return plan;
}

Result<RenameDone> WriteRename(const store::DataFolder& folder, const RenameWrite& w) {
    const std::string notDone = w.kind == EventKind::Rename ? "The player was not renamed: "
                                : w.kind == EventKind::Revert ? "Nothing was undone: "
                                                                : "Nothing was redone: ";
    const auto fail = [&](const std::string& why) {
        return Error{notDone + why + (!why.empty() && why.back() == '.' ? "" : ".")};
    };
    if (store::FileExists(RenameJournalPath(folder)))
        return fail("a rename of a player was cut short and is not finished yet; start the program again to finish it");
    if (store::FileExists(ImportJournalPath(folder)))
        return fail("an import was cut short and is not finished yet; start the program again to finish it");
    // Every Player Set brought up to date first; one whose file disagrees with its history stops it.
    Keeper keeper(folder);
    for (const auto& [before, after] : w.sets) {
        if (Status s = keeper.Reconcile(before); !s) return fail(s.message());
        if (HasResults(folder, after)) return fail("the Player Set " + after + " has results already");
    }
    for (auto list : {store::SetupList::Keys, store::SetupList::Player1Names, store::SetupList::Player2Names})
        if (auto entries = store::ReadCheckedEntries(folder, list); !entries) return fail(entries.error().message);
    if (Status s = store::CreateFolder(HistoryFolder(folder)); !s) return fail(s.message());

    // The moment of the rename.
    std::string warning;
    if (Status s = store::KeepWarning(store::WriteLinesAtomically(RenameJournalPath(folder), HistoryTemp(folder), Encode(w)),
                                      &warning);
        !s)
        return fail(s.message());
    RenameDone done{w.kind == EventKind::Revert ? RenameTitle(w.to, w.from) : RenameTitle(w.from, w.to),
                    static_cast<int>(w.sets.size()), {}};
    std::string later;
    if (Status s = Apply(folder, w, &later); !s)
        done.warning = "Done, but not every file could be written (" + s.message() + "); it is finished at the next start.";
    else if (!warning.empty() || !later.empty())
        done.warning = "Done, but the system could not confirm it is safely on disk (" + (warning.empty() ? later : warning) + ").";
    return done;
}

Status FinishCutShortRename(const store::DataFolder& folder) {
    const fs::path path = RenameJournalPath(folder);
    auto lines = store::ReadLinesIfFile(path);
    if (!lines) return lines.error();
    if (!lines->has_value()) return Status::Ok();
    auto w = Decode(**lines, path);
    if (!w) return w.error();
    std::string warning;
    return Apply(folder, *w, &warning);
}

}  // namespace tt::history

#include "history/Rename.h"

#include <algorithm>
#include <set>

#include "history/ChangeRecord.h"
#include "history/HistoryReader.h"
#include "history/Keeper.h"
#include "recording/NameRules.h"
#include "store/DurableFile.h"
#include "store/PlayerSetFile.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace fs = std::filesystem;

namespace {

std::string_view KindWord(EventKind kind) {
    return kind == EventKind::Revert ? "revert" : kind == EventKind::Redo ? "redo" : "rename";
}

std::string RoleName(int role) { return role == 1 ? "Player 1" : "Player 2"; }

bool IsJoin(const RenameWrite& w, const std::string& before) {
    return std::find(w.joins.begin(), w.joins.end(), before) != w.joins.end();
}

std::vector<std::string> Encode(const RenameWrite& w) {
    std::vector<std::string> lines{std::string(KindWord(w.kind)) + '\t' + w.when + '\t' + std::to_string(w.role) + '\t' +
                                   w.from + '\t' + w.to};
    for (const auto& [before, after] : w.sets)
        lines.push_back((IsJoin(w, before) ? "join\t" : "set\t") + before + '\t' + after);
    return lines;
}

// The record's lines after its title; a line at fault is named by its number in the file.
Result<RenameWrite> Decode(const std::vector<std::string>& lines, const ChangeRecord& record) {
    const auto damaged = [&](std::size_t i) { return record.Damaged(i + 2); };
    if (lines.empty()) return damaged(0);
    RenameWrite w;
    const auto f = SplitTabs(lines[0]);
    if (f.size() != 5 || !IsDateTime(f[1]) || (f[2] != "1" && f[2] != "2") || !store::IsPlayerName(f[3]) ||
        !store::IsPlayerName(f[4]))
        return damaged(0);
    if (f[0] == "rename")
        w.kind = EventKind::Rename;
    else if (f[0] == "revert")
        w.kind = EventKind::Revert;
    else if (f[0] == "redo")
        w.kind = EventKind::Redo;
    else
        return damaged(0);
    w.when = std::string(f[1]);
    w.role = f[2][0] - '0';
    w.from = std::string(f[3]);
    w.to = std::string(f[4]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto s = SplitTabs(lines[i]);
        if (s.size() != 3 || (s[0] != "set" && s[0] != "join") || !store::IsPlainFileName(s[1]) ||
            !store::IsPlainFileName(s[2]))
            return damaged(i);
        w.sets.emplace_back(std::string(s[1]), std::string(s[2]));
        if (s[0] == "join") w.joins.emplace_back(s[1]);
    }
    return w;
}

bool HasResults(const store::DataFolder& folder, std::string_view key) {
    return store::FileExists(folder.PlayerSetPath(key)) || store::FileExists(HistoryPath(folder, key));
}

// When a Player Set's first Round was played; empty for one whose Rounds
// began before its history (they were played before any it has a date for).
std::string FirstPlayed(const store::DataFolder& folder, std::string_view key) {
    auto st = ReadHistoryState(folder, key);
    if (!st || st->agreement == Agreement::NoHistory || st->replayed.baseline || st->replayed.rounds.empty()) return {};
    return st->replayed.rounds.front().when;
}

// A Player Set whose results began before its history: its history begins
// with a baseline, or it has none yet.
Result<bool> BeganBeforeHistory(const store::DataFolder& folder, std::string_view key) {
    auto st = ReadHistoryState(folder, key);
    if (!st) return st.error();
    return st->agreement == Agreement::NoHistory || st->replayed.baseline.has_value();
}

// The player-set file as `key`'s history replays (none when it has no history).
Status WriteFileOf(const store::DataFolder& folder, const std::string& key, std::string* warning) {
    auto st = ReadHistoryState(folder, key);
    if (!st) return st.error();
    std::optional<store::PlayerSetFile> file;
    if (st->agreement != Agreement::NoHistory) file = st->replayed.file;
    auto now = store::LoadPlayerSet(folder, key);
    if (now && *now == file) return Status::Ok();
    return file ? store::ReplacePlayerSet(folder, key, *file, warning)
                : store::KeepWarning(store::RemoveFile(folder.PlayerSetPath(key)), warning);
}

// The player-set file as `key`'s history replays, and none left under `old`.
Status WriteFiles(const store::DataFolder& folder, const std::string& old, const std::string& key, std::string* warning) {
    if (Status s = WriteFileOf(folder, key, warning); !s) return s;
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
                if (h.version < kImportVersion) {
                    // An older history is rewritten whole as version 3, its lines kept.
                    auto bytes = store::ReadBytes(from, kMaxHistoryBytes);
                    if (!bytes) return bytes.error();
                    s = store::KeepWarning(store::ReplaceFile(from, HistoryTemp(folder), UpgradedWith(*bytes, h.key, kImportVersion, e)),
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
            History h{before, **file, w.when, {e}, kImportVersion};
            if (Status s = store::KeepWarning(store::ReplaceFile(to, HistoryTemp(folder), EncodeHistory(h)), warning); !s)
                return s;
        }
    }
    return WriteFiles(folder, before, after, warning);
}

// A history file as a join sees it.
struct Seen {
    bool present = false;
    std::string bytes;  // its whole lines
    History history;    // as the reader keeps it
    UndoState undo;
    bool hasBaseline = false;  // a baseline stands in it
    bool torn = false;         // its last line was cut short
};

Result<Seen> See(const store::DataFolder& folder, const std::string& key) {
    Seen seen;
    auto bytes = store::ReadBytesIfPresent(HistoryPath(folder, key), kMaxHistoryBytes);
    if (!bytes) return Error{"The history of " + key + " cannot be read: " + bytes.error().message};
    if (!*bytes) return seen;
    auto parsed = ParseHistoryForReplay(**bytes);
    if (!parsed) return Error{"The history of " + key + " is damaged: " + parsed.error().message};
    if (auto items = ItemsOf(parsed->history, std::nullopt, &seen.undo); !items)
        return Error{"The history of " + key + " is damaged: " + items.error().message};
    seen.present = true;
    seen.bytes = std::move(**bytes);
    seen.torn = seen.bytes.size() != parsed->wholeBytes;
    seen.bytes.resize(parsed->wholeBytes);  // a line cut short by a crash is left out
    seen.hasBaseline = parsed->history.baseline && !seen.undo.importTaken;
    seen.history = std::move(parsed->history);
    return seen;
}

// The join `w` made stands in `seen`, or is the change it has reverted.
bool JoinStands(const Seen& seen, const std::string& from, const std::string& to) {
    const auto& c = seen.undo.toRevert;
    return seen.present && c && c->kind == EventKind::Join && c->from == from && c->to == to;
}
bool JoinReverted(const Seen& seen, const std::string& from, const std::string& to, const std::string* revertedWhen) {
    const auto& c = seen.undo.toRedo;
    return seen.present && c && c->kind == EventKind::Join && c->from == from && c->to == to &&
           (!revertedWhen || c->revertedWhen == *revertedWhen);
}

// The join line of the change a history can redo.
const Event* JoinToRedo(const Seen& seen) {
    const auto& c = seen.undo.toRedo;
    if (!c) return nullptr;
    for (auto it = seen.history.events.rbegin(); it != seen.history.events.rend(); ++it)
        if (it->kind == EventKind::Join && it->joined && it->when == c->when && it->from == c->from && it->to == c->to)
            return &*it;
    return nullptr;
}

// A Player Set's history as a join takes it in: its file's whole lines, or,
// for a Player Set from before the histories, a history that begins with a
// snapshot of its file.
Result<std::string> JoinableBytes(const store::DataFolder& folder, const std::string& key, const Seen& seen,
                                  const std::string& when) {
    if (seen.present) return seen.bytes;
    auto file = store::LoadPlayerSet(folder, key);
    if (!file) return file.error();
    if (!*file) return Error{"The Player Set " + key + " has gone."};
    return EncodeHistory(History{key, **file, when, {}, kImportVersion});
}

// A revert or redo line appended to the history under `key`, after its whole lines.
Status AppendUndoLine(const store::DataFolder& folder, const std::string& key, const Seen& seen, EventKind kind,
                      const std::string& when, std::string* warning) {
    const fs::path path = HistoryPath(folder, key);
    if (seen.torn)
        if (Status s = store::KeepWarning(store::TruncateFile(path, seen.bytes.size()), warning); !s) return s;
    return store::KeepWarning(store::AppendToFile(path, EventLine(Event{kind, when, {}, 0, {}})), warning);
}

Status WriteHistoryOf(const store::DataFolder& folder, const std::string& key, std::string_view bytes, std::string* warning) {
    return store::KeepWarning(store::ReplaceFile(HistoryPath(folder, key), HistoryTemp(folder), bytes), warning);
}

// The three ways of JoinSet below. Each looks first at what is there, so
// that it also finishes a join cut short, and with `checkOnly` writes nothing
// and says whether it can be done.

// The rename: `before` is joined into `after`.
Status MakeJoin(const store::DataFolder& folder, const RenameWrite& w, const std::string& before,
                const std::string& after, const Seen& atBefore, const Seen& atAfter, std::string* warning,
                bool checkOnly) {
    if (!JoinStands(atAfter, w.from, w.to)) {
        auto renamed = JoinableBytes(folder, before, atBefore, w.when);
        if (!renamed) return renamed.error();
        auto other = JoinableBytes(folder, after, atAfter, w.when);
        if (!other) return other.error();
        const bool renamedBegan = atBefore.present ? atBefore.hasBaseline : true;
        const bool otherBegan = atAfter.present ? atAfter.hasBaseline : true;
        if (renamedBegan && otherBegan)
            return Error{before + " and " + after + " both began before their histories and cannot be joined"};
        // The history with the baseline stays; the other goes into its join line.
        const std::string& stays = renamedBegan ? *renamed : *other;
        const std::string& goes = renamedBegan ? *other : *renamed;
        auto joined = std::make_shared<JoinedHistory>();
        joined->bytes = goes;
        Event e{EventKind::Join, w.when, {}, w.role, {}, w.from, w.to, {}, joined};
        auto head = ParseHistory(stays.substr(0, stays.find('\n') + 1));
        if (!head) return head.error();
        const std::string bytes = head->history.version < kJoinVersion
                                      ? UpgradedWith(stays, head->history.key, kJoinVersion, e)
                                      : stays + EventLine(e);
        // What it will read as, checked before it is written.
        auto check = ParseHistoryForReplay(bytes);
        if (!check) return Error{"The joined history cannot be read: " + check.error().message};
        UndoState undo;
        if (auto items = ItemsOf(check->history, std::nullopt, &undo); !items || undo.key != after)
            return Error{"The histories of " + before + " and " + after + " cannot be joined" +
                         (items ? std::string() : ": " + items.error().message)};
        if (checkOnly) return Status::Ok();
        if (Status s = WriteHistoryOf(folder, after, bytes, warning); !s) return s;
    }
    if (checkOnly) return Error{"the join is made already"};
    if (Status s = store::KeepWarning(store::RemoveFile(HistoryPath(folder, before)), warning); !s) return s;
    return WriteFiles(folder, before, after, warning);
}

// The undo: the join stands in the history under `before`; it is taken back
// there, the history moves to the key it had before the join, and the other
// history comes back under its own.
Status UndoJoin(const store::DataFolder& folder, const RenameWrite& w, const std::string& before,
                const std::string& after, Seen& atBefore, Seen& atAfter, std::string* warning, bool checkOnly) {
    if (checkOnly)
        return JoinStands(atBefore, w.to, w.from) ? Status::Ok()
                                                  : Error{"the history of " + before + " holds no join to undo"};
    if (JoinStands(atBefore, w.to, w.from)) {
        if (Status s = AppendUndoLine(folder, before, atBefore, EventKind::Revert, w.when, warning); !s) return s;
        auto again = See(folder, before);
        if (!again) return again.error();
        atBefore = std::move(*again);
    }
    Seen* stays = nullptr;
    std::string at;
    if (JoinReverted(atBefore, w.to, w.from, &w.when)) {
        stays = &atBefore;
        at = before;
    } else if (JoinReverted(atAfter, w.to, w.from, &w.when)) {
        stays = &atAfter;
        at = after;
    } else {
        return Error{"The history of " + before + " is not the one the undo began with."};
    }
    const Event* join = JoinToRedo(*stays);
    if (!join) return Error{"The history of " + at + " holds no join to undo."};
    const std::string keyNow = stays->undo.key;
    if (keyNow != at)
        if (Status s = store::KeepWarning(store::MoveFile(HistoryPath(folder, at), HistoryPath(folder, keyNow)), warning); !s)
            return s;
    const std::string otherKey = keyNow == before ? after : before;
    if (!store::FileExists(HistoryPath(folder, otherKey)))
        if (Status s = WriteHistoryOf(folder, otherKey, join->joined->bytes, warning); !s) return s;
    if (Status s = WriteFileOf(folder, before, warning); !s) return s;
    return WriteFileOf(folder, after, warning);
}

// The redo: the join was undone in the history that stays, under `before` or
// `after`; it is made again there, the history it held goes, and the one that
// stays moves to `after`.
Status RedoJoin(const store::DataFolder& folder, const RenameWrite& w, const std::string& before,
                const std::string& after, Seen& atBefore, Seen& atAfter, std::string* warning, bool checkOnly) {
    std::string at;
    Seen* stays = nullptr;
    if (JoinReverted(atBefore, w.from, w.to, nullptr) || JoinStands(atBefore, w.from, w.to)) {
        stays = &atBefore;
        at = before;
    } else if (JoinReverted(atAfter, w.from, w.to, nullptr) || JoinStands(atAfter, w.from, w.to)) {
        stays = &atAfter;
        at = after;
    } else {
        return Error{"Neither " + before + " nor " + after + " holds the join to redo."};
    }
    const std::string otherKey = at == before ? after : before;
    if (checkOnly && JoinStands(*stays, w.from, w.to)) return Error{"the join is made already"};
    if (!JoinStands(*stays, w.from, w.to)) {
        const Event* join = JoinToRedo(*stays);
        if (!join) return Error{"The history of " + at + " holds no join to redo."};
        const Seen& other = at == before ? atAfter : atBefore;
        if (other.present && other.bytes != join->joined->bytes)
            return Error{"the history of " + otherKey + " has changed since the join was undone"};
        if (checkOnly) return Status::Ok();
        if (Status s = AppendUndoLine(folder, at, *stays, EventKind::Redo, w.when, warning); !s) return s;
    }
    if (Status s = store::KeepWarning(store::RemoveFile(HistoryPath(folder, otherKey)), warning); !s) return s;
    if (at != after)
        if (Status s = store::KeepWarning(store::MoveFile(HistoryPath(folder, at), HistoryPath(folder, after)), warning); !s)
            return s;
    return WriteFiles(folder, before, after, warning);
}

// Joins the Player Set `before` into `after` (a rename), or takes the join
// back (a revert: `before` is the joined key) or makes it again (a redo).
// With `checkOnly`, writes nothing and says whether it can be done, so that
// a join that cannot is refused before the rename's record is written.
Status JoinSet(const store::DataFolder& folder, const RenameWrite& w, const std::string& before,
               const std::string& after, std::string* warning, bool checkOnly = false) {
    auto atBefore = See(folder, before);
    if (!atBefore) return atBefore.error();
    auto atAfter = See(folder, after);
    if (!atAfter) return atAfter.error();
    switch (w.kind) {
        case EventKind::Rename: return MakeJoin(folder, w, before, after, *atBefore, *atAfter, warning, checkOnly);
        case EventKind::Revert: return UndoJoin(folder, w, before, after, *atBefore, *atAfter, warning, checkOnly);
        default: return RedoJoin(folder, w, before, after, *atBefore, *atAfter, warning, checkOnly);
    }
}

// Everything after the record: the Player Sets, then the lists, then the
// record's removal.
Status WriteAfterRecord(const store::DataFolder& folder, const RenameWrite& w, std::string* warning) {
    for (const auto& [before, after] : w.sets)
        if (Status s = IsJoin(w, before) ? JoinSet(folder, w, before, after, warning)
                                         : RenameSet(folder, w, before, after, warning);
            !s)
            return s;
    if (Status s = RenameInLists(folder, w, warning); !s) return s;
    return ChangeRecord::Rename(folder).Remove(warning);
}

}  // namespace

Status RenameInLists(const store::DataFolder& folder, const RenameWrite& w, std::string* warning) {
    auto keys = store::ReadCheckedEntries(folder, store::SetupList::Keys);
    if (!keys) return keys.error();
    std::vector<std::string> newKeys;
    std::set<std::string> listed;
    std::vector<std::string> givenBack;  // by an undone join
    for (const auto& key : *keys) {
        std::string k = key;
        for (const auto& [before, after] : w.sets)
            if (key == before) {
                k = after;
                // Of two Player Sets an undone join leaves, the one that began first keeps the place.
                if (IsJoin(w, before) && HasResults(folder, before)) {
                    const bool afterFirst = !(FirstPlayed(folder, before) < FirstPlayed(folder, after));
                    givenBack.push_back(afterFirst ? before : after);
                    k = afterFirst ? after : before;
                }
            }
        if (listed.insert(k).second) newKeys.push_back(k);
    }
    // A Player Set given back is listed where it began: before the first
    // that began after it (the list names Player Sets as they began).
    for (const auto& key : givenBack) {
        if (listed.count(key)) continue;
        const std::string first = FirstPlayed(folder, key);
        auto at = newKeys.begin();
        while (at != newKeys.end() && !(first < FirstPlayed(folder, *at))) ++at;
        newKeys.insert(at, key);
        listed.insert(key);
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
    // Where both names stay, the one whose Player Sets come first in the list comes first.
    const auto firstWith = [&](const std::string& name) {
        for (std::size_t i = 0; i < newKeys.size(); ++i)
            if (auto parts = SplitPlayerSetKey(newKeys[i]); parts && (w.role == 1 ? parts->player1 : parts->player2) == name)
                return i;
        return newKeys.size();
    };
    const bool toFirst = fromUsed && firstWith(w.to) < firstWith(w.from);
    for (const auto& name : *entries) {
        if (name == w.from) {
            if (!toPlaced && toFirst) newNames.push_back(w.to);
            if (fromUsed) newNames.push_back(name);
            if (!toPlaced && !toFirst) newNames.push_back(w.to);  // where the old name stood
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
            if (key != before || !parts || (IsJoin(w, before) && HasResults(folder, before))) continue;
            if (Status s = store::SaveLastSet(folder, {parts->player1, parts->player2, parts->difficulty}, warning); !s)
                return s;
        }
    }
    return Status::Ok();
}

fs::path RenameJournalPath(const store::DataFolder& folder) { return ChangeRecord::Rename(folder).Path(); }

std::string RenamedKey(std::string_view key, int role, const std::string& from, const std::string& to) {
    auto parts = SplitPlayerSetKey(key);
    if (!parts) return std::string(key);
    std::string& name = role == 2 ? parts->player2 : parts->player1;
    if (name != from) return std::string(key);
    name = to;
    return PlayerSetKey(parts->player1, parts->player2, parts->difficulty);
}

std::string KeyWithName(std::string_view key, int role, const std::string& name) {
    auto parts = SplitPlayerSetKey(key);
    if (!parts) return std::string(key);
    (role == 2 ? parts->player2 : parts->player1) = name;
    return PlayerSetKey(parts->player1, parts->player2, parts->difficulty);
}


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

    RenamePlan plan{role, from, to, {}, std::find(sameList->begin(), sameList->end(), to) != sameList->end(), {}};
    for (const auto& key : *keys) {
        auto parts = SplitPlayerSetKey(key);
        if (!parts) continue;
        const std::string& same = role == 1 ? parts->player1 : parts->player2;
        plan.joinsNames |= same == to;
        if (same != from || !HasResults(folder, key)) continue;
        const std::string after = RenamedKey(key, role, from, to);
        if (HasResults(folder, after)) {
            auto began = BeganBeforeHistory(folder, key);
            if (!began) return began.error();
            auto otherBegan = BeganBeforeHistory(folder, after);
            if (!otherBegan) return otherBegan.error();
            if (*began && *otherBegan)
                return Error{"Renaming " + from + " to " + to + " would join " + key + " and " + after +
                             ", which both began before their histories; their Rounds cannot be put in order."};
            plan.joins.push_back(key);
        }
        plan.sets.emplace_back(key, after);
    }
    // The role rule: a name is known in a role when its list or a Player Set's name has it so.
    const Player asRole = role == 1 ? Player::One : Player::Two;
    auto otherRole = recording::InOtherRole(asRole, to, [&](Player r, const std::string& name) -> Result<bool> {
        const auto& list = r == asRole ? *sameList : *otherList;
        if (std::find(list.begin(), list.end(), name) != list.end()) return true;
        for (const auto& key : *keys)
            if (auto parts = SplitPlayerSetKey(key); parts && (r == Player::One ? parts->player1 : parts->player2) == name)
                return true;
        return false;
    });
    if (!otherRole) return otherRole.error();
    if (*otherRole)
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
    if (Status s = NoChangeCutShort(folder); !s) return fail(s.message());
    // Every Player Set brought up to date first; one whose file disagrees with its history stops it.
    Keeper keeper(folder);
    for (const auto& [before, after] : w.sets) {
        if (Status s = keeper.Reconcile(before); !s) return fail(s.message());
        if (IsJoin(w, before)) {
            if (HasResults(folder, after))
                if (Status s = keeper.Reconcile(after); !s) return fail(s.message());
            if (Status s = JoinSet(folder, w, before, after, nullptr, true); !s) return fail(s.message());
        } else if (HasResults(folder, after)) {
            return fail("the Player Set " + after + " has results already");
        }
    }
    for (auto list : {store::SetupList::Keys, store::SetupList::Player1Names, store::SetupList::Player2Names})
        if (auto entries = store::ReadCheckedEntries(folder, list); !entries) return fail(entries.error().message);
    if (Status s = store::CreateFolder(HistoryFolder(folder)); !s) return fail(s.message());

    // The moment of the rename.
    std::string warning;
    if (Status s = ChangeRecord::Rename(folder).WriteLines(Encode(w), &warning); !s) return fail(s.message());
    const bool back = w.kind == EventKind::Revert;
    RenameDone done{ChangeDescription{EventKind::Rename, 0, {}, back ? w.to : w.from, back ? w.from : w.to, false},
                    static_cast<int>(w.sets.size()), {}};
    std::string later;
    if (Status s = WriteAfterRecord(folder, w, &later); !s)
        done.warning = "Done, but not every file could be written (" + s.message() + "); it is finished at the next start.";
    else if (!warning.empty() || !later.empty())
        done.warning = "Done, but the system could not confirm it is safely on disk (" + (warning.empty() ? later : warning) + ").";
    return done;
}

Status FinishCutShortRename(const store::DataFolder& folder) {
    const ChangeRecord record = ChangeRecord::Rename(folder);
    auto read = record.ReadAs<RenameWrite>(Decode);
    if (!read) return read.error();
    if (!*read) return Status::Ok();
    const std::optional<RenameWrite>& w = *read;

    // The whole record is checked before anything is written: each Player
    // Set it names stands as the rename leaves it on its way, under its old
    // key without the record's line or with it, or under its new key with it
    // as its last line; a Player Set from before the histories still has its
    // file; and nothing else has results under a new key.
    const auto refuse = [&](const std::string& key, const std::string& why) { return record.Left(key, why); };
    const auto isTheLine = [&](const Event& e) {
        if (e.kind != w->kind || e.when != w->when) return false;
        return w->kind != EventKind::Rename || (e.round == w->role && e.from == w->from && e.to == w->to);
    };
    for (const auto& [before, after] : w->sets) {
        if (before == after) return refuse(before, "as both the Player Set renamed and its new key");
        auto atBefore = See(folder, before);
        if (!atBefore) return refuse(before, "whose history cannot be read (" + atBefore.error().message + ")");
        auto atAfter = See(folder, after);
        if (!atAfter) return refuse(after, "whose history cannot be read (" + atAfter.error().message + ")");
        if (IsJoin(*w, before)) {
            if (!atBefore->present && !atAfter->present) return refuse(before, "which has no history to join");
            // A join not yet made is worked out now, so that one that cannot
            // be made stops the record before any Player Set is renamed; the
            // steps of one under way look at both histories before each write.
            if (w->kind == EventKind::Rename && !JoinStands(*atAfter, w->from, w->to))
                if (Status s = JoinSet(folder, *w, before, after, nullptr, true); !s)
                    return refuse(before, "which cannot be joined with " + after + " (" + s.message() + ")");
            continue;
        }
        if (atBefore->present && atAfter->present) return refuse(after, "which has results of its own");
        const std::string& newKey = after;  // a lambda may not name a structured binding (clang 14)
        const auto renamed = [&](const Seen& seen) {
            return seen.undo.key == newKey && !seen.history.events.empty() && isTheLine(seen.history.events.back());
        };
        if (atAfter->present) {
            if (!renamed(*atAfter)) return refuse(after, "whose history is not the one the record renamed");
            continue;
        }
        if (store::FileExists(folder.PlayerSetPath(after))) return refuse(after, "which has results of its own");
        if (atBefore->present) {
            if (atBefore->undo.key != before && !renamed(*atBefore))
                return refuse(before, "whose history is not the one the record renames");
            continue;
        }
        if (w->kind != EventKind::Rename || !store::FileExists(folder.PlayerSetPath(before)))
            return refuse(before, "which has no history and no file to rename");
    }
    std::string warning;
    return WriteAfterRecord(folder, *w, &warning);
}

}  // namespace tt::history

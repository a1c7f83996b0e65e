// The writes a change makes beside its history line: the player-set file as
// the history replays it, the history line itself, and their taking back.

#include <algorithm>
#include <array>
#include <ctime>

#include "history/HistoryReader.h"
#include "history/KeeperParts.h"
#include "store/DurableFile.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace fs = std::filesystem;
using namespace keeper_parts;

namespace keeper_parts {

// The player-set file as the replay has it.
Status WriteReplayed(const store::DataFolder& folder, std::string_view key, const std::optional<store::PlayerSetFile>& file) {
    if (!file) return store::KeepWarning(store::RemoveFile(folder.PlayerSetPath(key)), nullptr);
    return store::ReplacePlayerSet(folder, key, *file);
}

// Puts back the file a rebuild replaced (removing it when there was none).
Status WriteUnrebuilt(const store::DataFolder& folder, std::string_view key, const std::optional<std::string>& bytes) {
    if (!bytes) return store::KeepWarning(store::RemoveFile(folder.PlayerSetPath(key)), nullptr);
    return store::KeepWarning(store::ReplaceFile(folder.PlayerSetPath(key), folder.PlayerSetTemp(), *bytes), nullptr);
}

// Makes the history's last event happen in the file (and lists).
Status Complete(const store::DataFolder& folder, const HistoryState& st) {
    const Event& last = st.history.events.back();
    if (last.kind == EventKind::Round) {
        auto r = recording::RecordRound(folder, last.entry);
        if (!r) return r.error();
        return Status::Ok();
    }
    if (st.replayed.undo.rebuildTaken) return WriteUnrebuilt(folder, KeyOf(st), *st.replayed.undo.rebuildTaken);
    return WriteReplayed(folder, KeyOf(st), st.replayed.file);
}

store::Change RewriteHistory(const store::DataFolder& folder, std::string_view pathKey, std::string_view headerKey,
                             int fromVersion, int toVersion, std::optional<std::size_t> size, std::size_t keep,
                             std::string_view tail) {
    const auto path = HistoryPath(folder, pathKey);
    const std::string header = HeaderLine(headerKey, fromVersion);
    const Error changed{"the history of " + std::string(pathKey) + " has changed"};
    return store::ReplaceFileInPieces(path, HistoryTemp(folder), [&](const store::PieceWriter& write) -> Status {
        HistoryUpgrade upgrade(headerKey, toVersion, write);
        std::size_t read = 0;
        auto present = store::ReadPiecesIfPresent(path, kMaxHistoryBytes, [&](std::string_view piece) -> Status {
            if (read < header.size()) {
                const std::size_t n = std::min(header.size() - read, piece.size());
                if (piece.substr(0, n) != std::string_view(header).substr(read, n)) return changed;
            }
            const std::size_t kept = read < keep ? std::min(keep - read, piece.size()) : 0;
            read += piece.size();
            return kept ? upgrade.Feed(piece.substr(0, kept)) : Status::Ok();
        });
        if (!present) return present.error();
        if (!*present || read < std::max(keep, header.size()) || (size && read != *size)) return changed;
        return upgrade.Finish(tail);
    });
}

// Writes the event into the history: the moment the operation happens. A
// folder that could not be flushed after it is the change's warning.
store::Change Append(const store::DataFolder& folder, const Keeper::Prepared& p, const Event& e) {
    if (p.fresh) {
        if (Status s = store::CreateFolder(HistoryFolder(folder)); !s) return Error{s.message()};
        History h = p.state.history;
        h.events.push_back(e);
        return store::ReplaceFile(HistoryPath(folder, KeyOf(p.state)), HistoryTemp(folder), EncodeHistory(h));
    }
    if (p.olderVersion)
        return RewriteHistory(folder, KeyOf(p.state), p.state.history.key, *p.olderVersion, p.upgradeTo, p.size, p.size,
                              EventLine(e));
    return store::AppendToFile(HistoryPath(folder, KeyOf(p.state)), EventLine(e));
}

store::Change AppendAndNote(const store::DataFolder& folder, const Keeper::Prepared& p, const Event& e) {
    auto appended = Append(folder, p, e);
    if (appended && p.datedAhead) NoteLatestLine(folder, e.when);
    return appended;
}

namespace {

// One second after `latest`, or `when` where `latest` is no time.
std::string OneSecondAfter(const std::string& latest, const std::string& when) {
    std::tm tm{};
    if (!::strptime(latest.c_str(), "%Y-%m-%d %H:%M:%S", &tm)) return when;
    // Counted as UTC, so that a change of summer time cannot skip or repeat an hour.
    const std::time_t next = ::timegm(&tm) + 1;
    std::tm out{};
    ::gmtime_r(&next, &out);
    std::array<char, 32> buf{};
    const std::size_t n = std::strftime(buf.data(), buf.size(), "%Y-%m-%d %H:%M:%S", &out);
    return std::string(buf.data(), n);
}

std::filesystem::path LatestLinePath(const store::DataFolder& folder) { return HistoryFolder(folder) / kLatestLineFileName; }

}  // namespace

std::string NotBefore(const std::string& when, const std::string& latest) {
    return when >= latest ? when : OneSecondAfter(latest, when);
}

std::string After(const std::string& when, const std::string& latest) {
    return when > latest ? when : OneSecondAfter(latest, when);
}

std::string NotedLatestLine(const store::DataFolder& folder) {
    auto lines = store::ReadLinesIfFile(LatestLinePath(folder), 64);
    if (!lines || !lines->has_value() || (*lines)->size() != 1 || !IsDateTime((*lines)->front())) return {};
    return (*lines)->front();
}

void NoteLatestLine(const store::DataFolder& folder, const std::string& when) {
    if (!IsDateTime(when) || when <= NotedLatestLine(folder)) return;
    // A note that cannot be written leaves the next change dated by its own history alone.
    (void)store::WriteLinesAtomically(LatestLinePath(folder), HistoryTemp(folder), {when});
}

std::string DatedInFolder(const store::DataFolder& folder, const std::string& when, const std::string& historiesLatest) {
    return NotBefore(when, std::max(historiesLatest, NotedLatestLine(folder)));
}

std::string LatestLineOf(const store::DataFolder& folder, std::string_view key) {
    auto read = ReadHistoryFile(HistoryPath(folder, key));
    return read && *read ? (*read)->history.latestWhen : std::string();
}

Error Not(std::string_view what, const std::string& why) {
    return Error{std::string(what) + why + (!why.empty() && why.back() == '.' ? "" : ".")};
}

// Cuts a torn last line off the history, so the next event starts a line.
Status CutTornLine(const store::DataFolder& folder, std::string_view key) {
    auto parsed = ReadHistoryFile(HistoryPath(folder, key));
    if (!parsed) return parsed.error();
    if (!*parsed) return Error{"The history of " + std::string(key) + " cannot be read."};
    return store::KeepWarning(store::TruncateFile(HistoryPath(folder, key), (*parsed)->wholeBytes), nullptr);
}

}  // namespace keeper_parts

}  // namespace tt::history

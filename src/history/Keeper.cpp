#include "history/Keeper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "history/Import.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace {

namespace fs = std::filesystem;

Error SystemError(std::string_view what, const fs::path& path, int err) {
    return Error{std::string(what) + " " + path.string() + ": " + std::strerror(err)};
}

Status SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return SystemError("Could not open the folder", folder, errno);
    const int rc = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    if (rc != 0) return SystemError("Could not flush the folder", folder, err);
    return Status::Ok();
}

Status WriteAll(int fd, std::string_view bytes, const fs::path& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return SystemError("Could not write", path, errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return SystemError("Could not flush", path, errno);
    return Status::Ok();
}

// Nothing when the file does not exist. A history of a million Rounds is
// about 100 MB; anything far beyond is not one.
Result<std::optional<std::string>> ReadBytes(const fs::path& path) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error))) {
        if (error && error != std::errc::no_such_file_or_directory)
            return SystemError("Could not open", path, error.value());
        return std::optional<std::string>{};
    }
    auto bytes = store::ReadBytes(path, std::size_t{512} << 20);
    if (!bytes) return bytes.error();
    return std::optional<std::string>{std::move(bytes).value()};
}

Status WriteBytesAtomically(const fs::path& target, const fs::path& temp, std::string_view bytes) {
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return SystemError("Could not create", temp, errno);
    Status s = WriteAll(fd, bytes, temp);
    if (::close(fd) != 0 && s) s = SystemError("Could not close", temp, errno);
    if (s && ::rename(temp.c_str(), target.c_str()) != 0) s = SystemError("Could not replace", target, errno);
    if (!s) {
        ::unlink(temp.c_str());
        return s;
    }
    return SyncFolder(target.parent_path());
}

Status AppendDurably(const fs::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return SystemError("Could not open", path, errno);
    Status s = WriteAll(fd, bytes, path);
    if (::close(fd) != 0 && s) s = SystemError("Could not close", path, errno);
    return s;
}

Status TruncateDurably(const fs::path& path, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return SystemError("Could not open", path, errno);
    Status s = Status::Ok();
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) s = SystemError("Could not shorten", path, errno);
    if (s && ::fsync(fd) != 0) s = SystemError("Could not flush", path, errno);
    ::close(fd);
    return s;
}

Status RemoveDurably(const fs::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return SystemError("Could not remove", path, errno);
    return SyncFolder(path.parent_path());
}

// What a file looked like when this program last wrote it.
struct Stamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    std::int64_t mtime = 0;
    std::int64_t ctime = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
};

Stamp StampOf(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec};
}

// The state of the Player Set this program changed last, as it left it, so
// that the next change to it need not read and replay its whole history. It
// is only used while both files are still exactly as they were written.
struct Remembered {
    fs::path history, file;
    Stamp historyStamp, fileStamp;
    HistoryState state;
};

std::optional<Remembered>& Memory() {
    static std::optional<Remembered> memory;
    return memory;
}

// The remembered state when both files are as they were left, with the
// history's size then (which is its size now).
std::optional<std::pair<HistoryState, std::size_t>> Recall(const store::DataFolder& folder, std::string_view key) {
    auto& m = Memory();
    if (!m) return std::nullopt;
    const auto history = HistoryPath(folder, key);
    const auto file = folder.PlayerSetPath(key);
    const bool same = m->history == history && m->file == file && m->historyStamp == StampOf(history) &&
                      m->fileStamp == StampOf(file);
    std::optional<std::pair<HistoryState, std::size_t>> st;
    if (same) st.emplace(std::move(m->state), static_cast<std::size_t>(m->historyStamp.size));
    m.reset();
    return st;
}

void Remember(const store::DataFolder& folder, HistoryState&& st) {
    const auto history = HistoryPath(folder, st.history.key);
    const auto file = folder.PlayerSetPath(st.history.key);
    st.agreement = Agreement::Agree;
    st.tornLine.reset();
    Memory() = Remembered{history, file, StampOf(history), StampOf(file), std::move(st)};
}

void Forget() { Memory().reset(); }

// The player-set file as the replay has it.
Status WriteReplayed(const store::DataFolder& folder, std::string_view key, const std::optional<store::PlayerSetFile>& file) {
    if (!file) return RemoveDurably(folder.PlayerSetPath(key));
    return store::ReplacePlayerSet(folder, key, *file);
}

// Makes the history's last event happen in the file (and lists).
Status Complete(const store::DataFolder& folder, const HistoryState& st) {
    const Event& last = st.history.events.back();
    if (last.kind == EventKind::Round) {
        auto r = recording::RecordRound(folder, last.entry);
        if (!r) return r.error();
        return Status::Ok();
    }
    return WriteReplayed(folder, st.history.key, st.replayed.file);
}

// A key's history, ready for one more event.
struct Prepared {
    HistoryState state;
    bool fresh = false;       // no history file yet
    bool recalled = false;    // the history and the file are as this program left them
    std::size_t size = 0;     // the history's bytes before the new event
};

Result<Prepared> Prepare(const store::DataFolder& folder, std::string_view key, const std::string& when) {
    if (!store::IsPlainFileName(key)) return Error{"the Player Set's name cannot be a file name"};
    Prepared p;
    if (auto recalled = Recall(folder, key)) {
        p.state = std::move(recalled->first);
        p.size = recalled->second;
        p.recalled = true;
        return p;
    }
    auto st = ReadHistoryState(folder, key);
    if (!st) return st.error();
    if (st->agreement == Agreement::Disagree) return Error{st->problem};
    if (st->tornLine || st->agreement == Agreement::Pending) {
        if (Status s = Reconcile(folder, key); !s) return Error{s.message()};
        st = ReadHistoryState(folder, key);
        if (!st) return st.error();
        if (st->agreement != Agreement::Agree) return Error{"the history could not be brought up to date"};
    }
    if (st->agreement == Agreement::NoHistory) {
        auto file = store::LoadPlayerSet(folder, key);
        if (!file) return file.error();
        p.fresh = true;
        st->history.key = std::string(key);
        st->history.baseline = *file;
        if (*file) st->history.baselineWhen = when;
        st->replayed = Fold(*file, {});
    } else {
        const Stamp stamp = StampOf(HistoryPath(folder, key));
        if (!stamp.exists) return Error{"the history cannot be read"};
        p.size = static_cast<std::size_t>(stamp.size);
    }
    p.state = std::move(*st);
    return p;
}

// After a change that went through: the state now, kept for the next change.
void Done(const store::DataFolder& folder, Prepared& p, Event e) {
    p.state.history.events.push_back(std::move(e));
    const Event& last = p.state.history.events.back();
    FoldItem(p.state.replayed, {last.kind == EventKind::Close, &last.when, &last.entry});
    Remember(folder, std::move(p.state));
}

// Writes the event into the history: the moment the operation happens.
Status Append(const store::DataFolder& folder, Prepared& p, const Event& e) {
    if (p.fresh) {
        if (Status s = store::CreateFolder(HistoryFolder(folder)); !s) return s;
        History h = p.state.history;
        h.events.push_back(e);
        return WriteBytesAtomically(HistoryPath(folder, p.state.history.key), HistoryTemp(folder), EncodeHistory(h));
    }
    return AppendDurably(HistoryPath(folder, p.state.history.key), EventLine(e));
}

// Takes the event out again after the file could not be written.
void TakeBack(const store::DataFolder& folder, const Prepared& p) {
    Forget();
    const auto path = HistoryPath(folder, p.state.history.key);
    if (p.fresh)
        (void)RemoveDurably(path);
    else
        (void)TruncateDurably(path, p.size);
}

// Appends the event and writes the file as the history now replays.
Status AppendAndWrite(const store::DataFolder& folder, Prepared& p, const Event& e) {
    History h = p.state.history;
    h.events.push_back(e);
    auto replayed = Replay(h);
    if (!replayed) return replayed.error();
    if (Status s = Append(folder, p, e); !s) return s;
    if (Status s = WriteReplayed(folder, h.key, replayed->file); !s) {
        TakeBack(folder, p);
        return s;
    }
    p.state.history = std::move(h);
    p.state.replayed = std::move(*replayed);
    Remember(folder, std::move(p.state));
    return Status::Ok();
}

Error Not(std::string_view what, const std::string& why) {
    return Error{std::string(what) + why + (!why.empty() && why.back() == '.' ? "" : ".")};
}

}  // namespace

fs::path HistoryFolder(const store::DataFolder& folder) { return folder.Data() / "History"; }
fs::path HistoryPath(const store::DataFolder& folder, std::string_view key) { return HistoryFolder(folder) / std::string(key); }
fs::path HistoryTemp(const store::DataFolder& folder) { return HistoryFolder(folder) / "Temp"; }

std::string NowLocal() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    std::array<char, 32> buf{};
    const std::size_t n = std::strftime(buf.data(), buf.size(), "%Y-%m-%d %H:%M:%S", &tm);
    return std::string(buf.data(), n);
}

Result<HistoryState> ReadHistoryState(const store::DataFolder& folder, std::string_view key) {
    HistoryState st;
    auto bytes = ReadBytes(HistoryPath(folder, key));
    if (!bytes) return bytes.error();
    auto file = store::LoadPlayerSet(folder, key);
    if (!*bytes) {
        st.agreement = Agreement::NoHistory;
        if (file) st.replayed.file = *file;
        return st;
    }
    auto parsed = ParseHistory(**bytes);
    if (!parsed) return Error{"The history of " + std::string(key) + " is damaged: " + parsed.error().message};
    if (parsed->history.key != key)
        return Error{"The history of " + std::string(key) + " names another Player Set, " + parsed->history.key};
    st.history = std::move(parsed->history);
    st.tornLine = std::move(parsed->tornLine);
    auto replayed = Replay(st.history);
    if (!replayed) return Error{"The history of " + std::string(key) + " is damaged: " + replayed.error().message};
    st.replayed = std::move(*replayed);

    const std::string rebuild = " It can be rebuilt from its history (File > History...).";
    if (!file) {
        st.agreement = Agreement::Disagree;
        st.problem = "The file of " + std::string(key) + " is damaged: " + file.error().message + "." + rebuild;
        return st;
    }
    if (*file == st.replayed.file) {
        st.agreement = Agreement::Agree;
        return st;
    }
    if (!st.history.events.empty()) {
        auto before = Replay(st.history, st.history.events.size() - 1);
        if (before && *file == before->file) {
            st.agreement = Agreement::Pending;
            return st;
        }
    }
    st.agreement = Agreement::Disagree;
    st.problem = (*file ? "The file of " + std::string(key) + " disagrees with its history."
                        : "The file of " + std::string(key) + " is missing.") +
                 rebuild;
    return st;
}

namespace {

// Cuts a torn last line off the history, so the next event starts a line.
Status CutTornLine(const store::DataFolder& folder, std::string_view key) {
    auto bytes = ReadBytes(HistoryPath(folder, key));
    if (!bytes || !*bytes) return Error{"The history of " + std::string(key) + " cannot be read."};
    auto parsed = ParseHistory(**bytes);
    if (!parsed) return parsed.error();
    return TruncateDurably(HistoryPath(folder, key), parsed->wholeBytes);
}

}  // namespace

Status Reconcile(const store::DataFolder& folder, std::string_view key) {
    Forget();
    auto st = ReadHistoryState(folder, key);
    if (!st) return st.error();
    if (st->agreement == Agreement::NoHistory) return Status::Ok();
    if (st->agreement == Agreement::Disagree) return Error{st->problem};
    if (st->tornLine) {
        if (Status s = CutTornLine(folder, key); !s) return s;
    }
    if (st->agreement == Agreement::Pending) return Complete(folder, *st);
    return Status::Ok();
}

void ReconcileAll(const store::DataFolder& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(HistoryFolder(folder), ec)) {
        const std::string key = entry.path().filename().string();
        if (key == HistoryTemp(folder).filename() || key == ImportJournalPath(folder).filename() ||
            !store::IsPlainFileName(key))
            continue;
        const Stamp history = StampOf(entry.path());
        const Stamp file = StampOf(folder.PlayerSetPath(key));
        if (!history.exists) continue;
        if (file.exists && history.mtime <= file.mtime) continue;
        (void)Reconcile(folder, key);
    }
}

Result<recording::RecordedRound> RecordRoundKept(const store::DataFolder& folder,
                                                 const recording::RoundEntry& entry, const std::string& when) {
    const std::string notRecorded = "The Round was not recorded: ";
    const std::string key = PlayerSetKey(entry.player1, entry.player2, entry.difficulty);
    auto p = Prepare(folder, key, when);
    if (!p) return Not(notRecorded, p.error().message);
    Event e{EventKind::Round, when, entry, 0, {}};
    if (Status s = Append(folder, *p, e); !s) return Not(notRecorded, s.message());
    // A file still as this program wrote it is the one the history replays to.
    auto recorded = recording::RecordRoundReport(folder, entry, p->recalled ? &p->state.replayed.file : nullptr);
    if (!recorded)
        TakeBack(folder, *p);
    else
        Done(folder, *p, std::move(e));
    return recorded;
}

Status CloseTourneyEarlyKept(const store::DataFolder& folder, const recording::EarlyCloseFigures& fig,
                             const std::string& when) {
    const std::string notClosed = "The Tourney was not closed: ";
    auto p = Prepare(folder, fig.key, when);
    if (!p) return Not(notClosed, p.error().message);
    const auto& file = p->state.replayed.file;
    if (!file) return Not(notClosed, "the Player Set's file is missing");
    // The same test the close itself makes, before the history hears of it.
    const recording::EarlyCloseFigures now = recording::CurrentFiguresOf(*file, fig.key);
    const bool sameTourney = now.currentRounds == fig.currentRounds && file->currentRounds >= 1 &&
                             file->currentRounds <= 9 && now.p1Wins == fig.p1Wins && now.p2Wins == fig.p2Wins &&
                             now.p1Points == fig.p1Points && now.p2Points == fig.p2Points && fig.p1Wins != fig.p2Wins;
    if (!sameTourney) return Not(notClosed, "it has changed since the page was drawn");
    Event e{EventKind::Close, when, {}, 0, fig};
    e.figures.key.clear();
    if (Status s = Append(folder, *p, e); !s) return Not(notClosed, s.message());
    if (Status s = recording::CloseTourneyEarly(folder, fig); !s) {
        TakeBack(folder, *p);
        return s;
    }
    Done(folder, *p, std::move(e));
    return Status::Ok();
}

Result<RoundRow> LastRound(const store::DataFolder& folder, std::string_view key) {
    auto st = ReadHistoryState(folder, key);
    if (!st) return st.error();
    if (st->replayed.rounds.empty()) return Error{"There is no Round of " + std::string(key) + " in its history."};
    return st->replayed.rounds.back();
}

Result<std::string> UndoLastRound(const store::DataFolder& folder, std::string_view key, const std::string& when) {
    const std::string notUndone = "The Round was not undone: ";
    auto p = Prepare(folder, key, when);
    if (!p) return Not(notUndone, p.error().message);
    if (p->state.replayed.rounds.empty()) return Not(notUndone, "there is no Round of " + std::string(key) + " in its history");
    const std::string line = recording::ResultLine(p->state.replayed.rounds.back().entry);
    if (Status s = AppendAndWrite(folder, *p, {EventKind::Undo, when, {}, 0, {}}); !s) return Not(notUndone, s.message());
    return line;
}

Status CorrectRound(const store::DataFolder& folder, std::string_view key, int number,
                    const recording::RoundEntry& entry, const std::string& when) {
    const std::string notCorrected = "The Round was not corrected: ";
    if (PlayerSetKey(entry.player1, entry.player2, entry.difficulty) != key)
        return Not(notCorrected, "a correction keeps the Round's names and difficulty");
    auto p = Prepare(folder, key, when);
    if (!p) return Not(notCorrected, p.error().message);
    if (number < 1 || static_cast<std::size_t>(number) > p->state.replayed.rounds.size())
        return Not(notCorrected, "there is no Round " + std::to_string(number));
    if (Status s = AppendAndWrite(folder, *p, {EventKind::Correct, when, entry, number, {}}); !s)
        return Not(notCorrected, s.message());
    return Status::Ok();
}

Status DeleteRound(const store::DataFolder& folder, std::string_view key, int number, const std::string& when) {
    const std::string notDeleted = "The Round was not deleted: ";
    auto p = Prepare(folder, key, when);
    if (!p) return Not(notDeleted, p.error().message);
    if (number < 1 || static_cast<std::size_t>(number) > p->state.replayed.rounds.size())
        return Not(notDeleted, "there is no Round " + std::to_string(number));
    if (Status s = AppendAndWrite(folder, *p, {EventKind::Delete, when, {}, number, {}}); !s)
        return Not(notDeleted, s.message());
    return Status::Ok();
}

Status RebuildFromHistory(const store::DataFolder& folder, std::string_view key) {
    Forget();
    auto st = ReadHistoryState(folder, key);
    if (!st) return st.error();
    if (st->agreement == Agreement::NoHistory) return Error{"There is no history of " + std::string(key) + "."};
    if (st->tornLine) {
        if (Status s = CutTornLine(folder, key); !s) return s;
    }
    if (st->replayed.file) {
        if (Status s = store::AddEntry(folder, store::SetupList::Keys, key); !s) return s;
    }
    return WriteReplayed(folder, key, st->replayed.file);
}

Status WriteNewHistory(const store::DataFolder& folder, const History& history) {
    if (!store::IsPlainFileName(history.key)) return Error{"The Player Set's name cannot be a file name."};
    if (Status s = store::CreateFolder(HistoryFolder(folder)); !s) return s;
    const auto path = HistoryPath(folder, history.key);
    if (store::FileExists(path)) return Error{"The Player Set " + history.key + " has a history already."};
    return WriteBytesAtomically(path, HistoryTemp(folder), EncodeHistory(history));
}

}  // namespace tt::history

// Data/History and the state of a Player Set's history and file, read without writing.

#include <array>
#include <ctime>

#include "history/ChangeRecord.h"
#include "history/HistoryReader.h"
#include "history/Import.h"
#include "history/KeeperParts.h"
#include "history/MergeWrite.h"
#include "store/DurableFile.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace fs = std::filesystem;
using namespace keeper_parts;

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

namespace keeper_parts {

// Whether a name in Data/History is a Player Set's history (not a temporary
// or the record of an import).
bool IsHistoryName(const store::DataFolder& folder, const std::string& name) {
    return name != HistoryTemp(folder).filename() && !IsChangeRecordName(folder, name) && name != kExportsFileName &&
           name != kLatestLineFileName &&
           store::IsPlainFileName(name);
}

// The Player Set's key now: the name of its files, which its renames may have
// moved away from the key its history began with.
const std::string& KeyOf(const HistoryState& st) {
    return st.replayed.undo.key.empty() ? st.history.key : st.replayed.undo.key;
}

void ForEachHistory(const store::DataFolder& folder, const EachHistory& each) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(HistoryFolder(folder), ec)) {
        const std::string key = entry.path().filename().string();
        if (!IsHistoryName(folder, key)) continue;
        each(key, store::StampOf(entry.path()), store::StampOf(folder.PlayerSetPath(key)));
    }
}

// The player-set file's bytes as they are, when they can be kept in a rebuild
// line: nothing inside when there is no file, nothing at all when they cannot.
std::optional<std::optional<std::string>> KeepableBytes(const store::DataFolder& folder, std::string_view key) {
    auto bytes = store::ReadBytesIfPresent(folder.PlayerSetPath(key), kMaxRebuildKept);
    if (!bytes) return std::nullopt;
    return std::optional<std::optional<std::string>>(std::in_place, std::move(*bytes));
}

}  // namespace keeper_parts

Result<HistoryState> ReadHistoryState(const store::DataFolder& folder, std::string_view key) {
    HistoryState st;
    // Read piece by piece, keeping what stands: memory follows the Rounds, not the events.
    auto read = ReadHistoryFile(HistoryPath(folder, key));
    if (!read) {
        // A line at fault is damage; anything else (a FIFO, a file past the limit) is said as it is.
        const std::string& why = read.error().message;
        if (why.rfind("line ", 0) == 0) return Error{"The history of " + std::string(key) + " is damaged: " + why};
        return read.error();
    }
    auto file = store::LoadPlayerSet(folder, key);
    if (!*read) {
        st.agreement = Agreement::NoHistory;
        if (file) st.replayed.file = *file;
        return st;
    }
    auto& parsed = *read;
    st.history = std::move(parsed->history);
    st.tornLine = std::move(parsed->tornLine);
    auto replayed = Replay(st.history);
    if (!replayed) return Error{"The history of " + std::string(key) + " is damaged: " + replayed.error().message};
    st.replayed = std::move(*replayed);
    if (Status judged = JudgeAgreement(folder, key, st, std::move(file)); !judged) return Error{judged.message()};
    return st;
}

Status JudgeAgreement(const store::DataFolder& folder, std::string_view key, HistoryState& st,
                      Result<std::optional<store::PlayerSetFile>> file) {
    // A history is named by the key its renames leave it with.
    if (st.replayed.undo.key != key)
        return Error{"The history of " + std::string(key) + " names another Player Set, " + st.replayed.undo.key};

    const std::string rebuild = " It can be rebuilt from its history (File > History...).";
    if (const auto& taken = st.replayed.undo.rebuildTaken) {
        // A rebuild was undone: the file is to be as it was before it.
        if (KeepableBytes(folder, key) == taken) {
            st.agreement = Agreement::Disagree;
            st.unrebuilt = true;
            st.problem = "The file of " + std::string(key) +
                         " is as it was before its rebuild was undone; File > Redo rebuilds it again.";
            return Status::Ok();
        }
        if (file && *file == st.replayed.file) {
            st.agreement = Agreement::Pending;  // the undo was cut short before the file was put back
            return Status::Ok();
        }
    }
    if (!st.history.events.empty() && st.history.events.back().kind == EventKind::Rebuild &&
        KeepableBytes(folder, key) == std::optional<std::optional<std::string>>(std::in_place, st.history.events.back().fileBefore)) {
        st.agreement = Agreement::Pending;  // the rebuild was cut short before the file was written
        return Status::Ok();
    }
    if (!file) {
        st.agreement = Agreement::Disagree;
        st.problem = file.error().message + "." + rebuild;  // "The file of <key> is damaged (why)."
        return Status::Ok();
    }
    if (*file == st.replayed.file) {
        st.agreement = Agreement::Agree;
        return Status::Ok();
    }
    if (!st.history.events.empty()) {
        auto before = Replay(st.history, st.history.events.size() - 1);
        if (before && *file == before->file) {
            st.agreement = Agreement::Pending;
            return Status::Ok();
        }
    }
    st.agreement = Agreement::Disagree;
    st.problem = (*file ? "The file of " + std::string(key) + " disagrees with its history."
                        : "The file of " + std::string(key) + " is missing.") +
                 rebuild;
    return Status::Ok();
}

Status WriteNewHistory(const store::DataFolder& folder, const History& history) {
    if (!store::IsPlainFileName(history.key)) return Error{"The Player Set's name cannot be a file name."};
    if (Status s = store::CreateFolder(HistoryFolder(folder)); !s) return s;
    const auto path = HistoryPath(folder, history.key);
    if (store::FileExists(path)) return Error{"The Player Set " + history.key + " has a history already."};
    return store::KeepWarning(store::ReplaceFile(path, HistoryTemp(folder), EncodeHistory(history)), nullptr);
}

}  // namespace tt::history

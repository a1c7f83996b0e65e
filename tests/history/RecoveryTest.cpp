// What a start of the program does with the records a change writes first
// (Data/History/Import, Rename, Merge): one written by the program at a moment
// a crash cut short is completed or taken back; one that is cut short,
// damaged, or names a history or a Player Set it did not write is named and
// left, and no file of the data folder changes.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history/Csv.h"
#include "history/HistoryFile.h"
#include "history/Import.h"
#include "history/Keeper.h"
#include "history/MergeWrite.h"
#include "history/Recovery.h"
#include "history/Rename.h"
#include "store/SetupLists.h"
#include "support/ExportOf.h"
#include "support/FaultHook.h"
#include "support/FolderFiles.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"

namespace tt::history {
namespace {

using testing_support::FolderFiles;
using testing_support::MakeRound;
using testing_support::TempFolder;

const std::string kImportRecord = "Data/History/Import";
const std::string kRenameRecord = "Data/History/Rename";
const std::string kMergeRecord = "Data/History/Merges";

// A data folder as files: put in place, read back.
struct Folder {
    TempFolder tmp;
    store::DataFolder data{tmp.path()};
    Folder() { EXPECT_TRUE(data.EnsureFolders().ok() && store::EnsureSetList(data).ok()); }
    explicit Folder(const FolderFiles& files) : Folder() {
        std::filesystem::create_directories(HistoryFolder(data));
        for (const auto& [path, bytes] : files) {
            std::filesystem::create_directories((data.Data() / path).parent_path());
            testing_support::WriteBytes(data.Data() / path, bytes);
        }
    }
    FolderFiles Files() const { return testing_support::FilesUnder(data.Data()); }
};

// Bob and Ann, and Bob and Cy, each with Rounds recorded through their histories.
FolderFiles Base() {
    Folder f;
    Keeper keeper(f.data);
    EXPECT_TRUE(keeper.RecordRound(MakeRound("Bob", "Ann", "Easy", 60, 50), "2026-11-01 20:00:00").ok());
    EXPECT_TRUE(keeper.RecordRound(MakeRound("Bob", "Ann", "Easy", 40, 70), "2026-11-01 20:10:00").ok());
    EXPECT_TRUE(keeper.RecordRound(MakeRound("Bob", "Cy", "Easy", 55, 45), "2026-11-01 20:20:00").ok());
    return f.Files();
}

FolderFiles With(FolderFiles files, const std::string& path, const std::optional<std::string>& bytes) {
    if (bytes)
        files[path] = *bytes;
    else
        files.erase(path);
    return files;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The record with its last line's end cut off.
std::string Torn(const std::string& record) {
    EXPECT_TRUE(record.ends_with("\r\n"));
    return record.substr(0, record.size() - 2);
}

// The bytes under `path` in `files`; fails the test when there are none.
std::string At(const FolderFiles& files, const std::string& path) {
    EXPECT_TRUE(files.contains(path)) << path;
    return files.contains(path) ? files.at(path) : std::string();
}

struct Row {
    const char* name;
    FolderFiles start;                 // the data folder as the start finds it
    std::optional<FolderFiles> ends;   // as the start leaves it; nothing: as it found it, the record named
};

// Each row's folder through a start. `record` is the record a left row names.
void Check(const std::vector<Row>& rows, const std::string& record) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Folder f(row.start);
        ASSERT_EQ(f.Files(), row.start);
        const auto problems = Recovery(f.data).Run();
        const FolderFiles now = f.Files();
        if (row.ends) {
            for (const auto& p : problems) ADD_FAILURE() << p.message;
            EXPECT_EQ(now, *row.ends) << "differ:" << testing_support::Differences(now, *row.ends);
            continue;
        }
        EXPECT_EQ(now, row.start) << "changed:" << testing_support::Differences(now, row.start);
        EXPECT_EQ(problems.size(), 1u);
        for (const auto& p : problems) {
            EXPECT_EQ(p.record, record);
            EXPECT_NE(p.message.find(record), std::string::npos) << p.message;
        }
    }
}

TEST(Recovery, AnImportJournal) {
    const FolderFiles base = Base();
    const std::string csv = testing_support::WithoutIdentities(testing_support::ExportOf(
        {MakeRound("Dee", "Eve", "Hard", 70, 20), MakeRound("Dee", "Eve", "Hard", 30, 80)}, "2026-10-01 19:00:00"));
    const std::string when = "2026-11-02 09:00:00";
    Folder whole(base);
    ASSERT_TRUE(ImportCsv(whole.data, csv, {}, when).ok());
    // Cut short after its moment: the first player-set file cannot be written.
    Folder cut(base);
    {
        testing_support::FaultHook fail([](store::FileStep step, const std::filesystem::path& path) {
            return step == store::FileStep::Create && path.filename() == "Temp" &&
                           path.parent_path().filename() == "Players"
                       ? EIO
                       : 0;
        });
        auto done = ImportCsv(cut.data, csv, {}, when);
        ASSERT_TRUE(done.ok()) << done.error().message;
        ASSERT_FALSE(done->warning.empty());
    }
    const FolderFiles committed = cut.Files();
    const std::string journal = At(committed, "History/Import");
    ASSERT_NE(journal.find("\r\ncommitted\r\n"), std::string::npos);
    const std::string begun = Replaced(journal, "\r\ncommitted\r\n", "\r\nbegun\r\n");
    const std::string history = "History/Dee&Eve(Hard)";

    Check({{"begun, the new history written: taken back", With(With(base, history, At(committed, history)), "History/Import", begun), base},
           {"begun, no history yet: taken back", With(base, "History/Import", begun), base},
           {"committed: completed", committed, whole.Files()},
           {"cut short", With(committed, "History/Import", Torn(journal)), std::nullopt},
           {"a line it does not know", With(committed, "History/Import", journal + "sets\tDee&Eve(Hard)\r\n"), std::nullopt},
           {"begun, naming a Player Set with a history and a file",
            With(base, "History/Import", "Tolvek Tourney import\t1\r\nbegun\r\nset\tBob&Ann(Easy)\r\n"), std::nullopt},
           {"begun, naming a new Player Set and one it did not make",
            With(With(base, history, At(committed, history)), "History/Import", begun + "set\tBob&Cy(Easy)\r\n"), std::nullopt},
           {"committed, naming a Player Set it did not make",
            With(committed, "History/Import", journal + "set\tBob&Ann(Easy)\r\n"), std::nullopt}},
          kImportRecord);
}

TEST(Recovery, ARenameRecord) {
    const FolderFiles base = Base();
    Folder plain(base);
    auto plan = PlanRename(plain.data, 1, "Bob", "Rob");
    ASSERT_TRUE(plan.ok()) << plan.error().message;
    ASSERT_EQ(plan->sets.size(), 2u);
    const RenameWrite write{EventKind::Rename, "2026-11-02 09:00:00", 1, "Bob", "Rob", plan->sets, plan->joins};
    Folder whole(base);
    ASSERT_TRUE(WriteRename(whole.data, write).ok());
    // Cut short after Bob&Ann is renamed: Bob&Cy's history cannot take its line.
    Folder cut(base);
    {
        testing_support::FaultHook fail([](store::FileStep, const std::filesystem::path& path) {
            return path.filename() == "Bob&Cy(Easy)" ? EIO : 0;
        });
        auto done = WriteRename(cut.data, write);
        ASSERT_TRUE(done.ok()) << done.error().message;
        ASSERT_FALSE(done->warning.empty());
    }
    const FolderFiles halfway = cut.Files();
    const std::string record = At(halfway, "History/Rename");
    ASSERT_TRUE(halfway.contains("History/Rob&Ann(Easy)") && halfway.contains("History/Bob&Cy(Easy)"));
    // Rob and Ann with results of their own, beside Bob and Ann.
    Folder rob(base);
    ASSERT_TRUE(Keeper(rob.data).RecordRound(MakeRound("Rob", "Ann", "Easy", 20, 90), "2026-11-01 21:00:00").ok());
    const FolderFiles withRob = rob.Files();
    // There the rename joins Bob and Ann into Rob and Ann.
    auto joinPlan = PlanRename(rob.data, 1, "Bob", "Rob");
    ASSERT_TRUE(joinPlan.ok()) << joinPlan.error().message;
    ASSERT_EQ(joinPlan->joins, std::vector<std::string>{"Bob&Ann(Easy)"});
    RenameWrite join = write;
    join.joins = joinPlan->joins;
    Folder joined(withRob);
    ASSERT_TRUE(WriteRename(joined.data, join).ok());
    const std::string joinRecord = Replaced(record, "\r\nset\tBob&Ann(Easy)\t", "\r\njoin\tBob&Ann(Easy)\t");

    Check({{"the record alone: the rename made", With(base, "History/Rename", record), whole.Files()},
           {"one Player Set renamed: the rest made", halfway, whole.Files()},
           {"the record of a join alone: the rename made", With(withRob, "History/Rename", joinRecord), joined.Files()},
           {"cut short", With(halfway, "History/Rename", Torn(record)), std::nullopt},
           {"a set line without its new key", With(base, "History/Rename", record + "set\tBob&Dee(Easy)\r\n"), std::nullopt},
           {"naming a Player Set that is not there",
            With(base, "History/Rename", record + "set\tBob&Dee(Easy)\tRob&Dee(Easy)\r\n"), std::nullopt},
           {"a new key with results of its own, not as a join", With(withRob, "History/Rename", record), std::nullopt}},
          kRenameRecord);
}

// Where the first Player Set line of a merge's record holds its field
// (1 the key, 2 the history before, 3 after): its start and length.
std::pair<std::size_t, std::size_t> FieldAt(const std::string& record, int field) {
    std::size_t from = record.find("\r\nset\t") + 2;
    const std::size_t lineEnd = record.find("\r\n", from);
    for (int i = 0; i < field; ++i) from = record.find('\t', from) + 1;
    const std::size_t to = record.find('\t', from);
    EXPECT_LT(to, lineEnd);
    return {from, to - from};
}

// The merge's record with its state, and, when given, a field of its first
// Player Set line replaced.
std::string Record(std::string record, const std::string& state, int field = 0, const std::string& bytes = {}) {
    const auto stateAt = record.find("\r\nstate\t") + 2;
    record.replace(stateAt, record.find("\r\n", stateAt) - stateAt, "state\t" + state);
    if (field == 0) return record;
    const auto [at, size] = FieldAt(record, field);
    record.replace(at, size, bytes);
    return record;
}

// The folder after the file is merged into `start`, after File > Undo took
// the merge back, and after File > Redo made it again.
struct MergeStates {
    FolderFiles merged, undone, redone;
};
MergeStates Merged(const FolderFiles& start, const std::string& csv, bool merges) {
    MergeStates states;
    Folder f(start);
    auto plan = PlanMerge(f.data, csv);
    EXPECT_TRUE(plan.ok()) << plan.error().message;
    if (!plan) return states;
    EXPECT_EQ(plan->merges, merges);
    EXPECT_TRUE(WriteMerge(f.data, *plan, "2026-11-02 09:00:00").ok());
    states.merged = f.Files();
    EXPECT_TRUE(UndoMerge(f.data, 1, "2026-11-02 09:05:00").ok());
    states.undone = f.Files();
    EXPECT_TRUE(RedoMerge(f.data, 1).ok());
    states.redone = f.Files();
    return states;
}

TEST(Recovery, AMergeRecord) {
    const FolderFiles s0 = Base();
    // Another machine with the same Rounds and one more of Bob and Ann.
    Folder other(s0);
    ASSERT_TRUE(Keeper(other.data).RecordRound(MakeRound("Bob", "Ann", "Easy", 80, 10), "2026-11-01 22:00:00").ok());
    auto csv = ExportAllCsv(other.data);
    ASSERT_TRUE(csv.ok()) << csv.error().message;
    const auto [s1, s2, s3] = Merged(s0, *csv, true);
    const std::string merged = At(s1, "History/Merges/1"), undone = At(s2, "History/Merges/1"), redone = At(s3, "History/Merges/1");
    const std::string key = "History/Bob&Ann(Easy)";

    // Dee and Eve brought new, through a merge into nothing, and taken back.
    const auto [n1, n2, n3] =
        Merged(s0, testing_support::ExportOf({MakeRound("Dee", "Eve", "Hard", 70, 20)}, "2026-10-01 19:00:00"), false);
    const std::string broughtUndone = At(n2, "History/Merges/1");
    const auto [beforeAt, beforeSize] = FieldAt(broughtUndone, 2);
    ASSERT_EQ(broughtUndone.substr(beforeAt, beforeSize), "-");

    // The other machine renamed Bob to Rob: the merge moves both his Player Sets here.
    Folder renamed(s0);
    auto rename = PlanRename(renamed.data, 1, "Bob", "Rob");
    ASSERT_TRUE(rename.ok()) << rename.error().message;
    ASSERT_TRUE(Keeper(renamed.data).RenamePlayer(*rename, "2026-11-01 23:00:00").ok());
    auto renamedCsv = ExportAllCsv(renamed.data);
    ASSERT_TRUE(renamedCsv.ok()) << renamedCsv.error().message;
    const auto [m1, m2, m3] = Merged(s0, *renamedCsv, true);
    const std::string moved = At(m1, "History/Merges/1"), movedUndone = At(m2, "History/Merges/1"),
                      movedRedone = At(m3, "History/Merges/1");
    ASSERT_NE(moved.find("\r\nrename\t1\tBob\tRob\t"), std::string::npos) << moved;

    // The one record an older program kept, of its latest merge, is finished where it lies.
    const FolderFiles olderPlace = With(With(s1, "History/Merges/1", std::nullopt), "History/Merge", merged);
    Check({{"merging: made", With(s0, "History/Merges/1", Record(merged, "merging")), s1},
           {"merging, in an older program's record: made", With(s0, "History/Merge", Record(merged, "merging")), olderPlace},
           {"merging, the history written: made", With(With(s0, key, At(s1, key)), "History/Merges/1", Record(merged, "merging")), s1},
           {"undoing: taken back", With(s1, "History/Merges/1", Record(undone, "undoing")), s2},
           {"redoing: made again", With(s2, "History/Merges/1", Record(redone, "redoing")), s3},
           {"undoing a Player Set it brought new: taken back", With(n1, "History/Merges/1", Record(broughtUndone, "undoing")), n2},
           {"cut short", With(s0, "History/Merges/1", Torn(Record(merged, "merging"))), std::nullopt},
           {"a bad escape in an entry", With(s0, "History/Merges/1", Record(merged, "merging", 3, "\\q" + EscapeField(At(s1, key)))),
            std::nullopt},
           {"a line it does not know", With(s0, "History/Merges/1", Record(merged, "merging") + "sets\t-\r\n"), std::nullopt},
           {"merging to an entry that is not a history",
            With(s0, "History/Merges/1", Record(merged, "merging", 3, EscapeField("not a history\r\n"))), std::nullopt},
           {"undoing, before nothing, over a history it did not write",
            With(s0, "History/Merges/1", Record(undone, "undoing", 2, "-")), std::nullopt},
           {"merging into a Player Set it did not read",
            With(s0, "History/Merges/1", Record(merged, "merging", 1, "Bob&Cy(Easy)")), std::nullopt},
           {"merging that moves Player Sets to the other machine's names: made",
            With(s0, "History/Merges/1", Record(moved, "merging")), m1},
           {"undoing it: moved back", With(m1, "History/Merges/1", Record(movedUndone, "undoing")), m2},
           {"redoing it: moved again", With(m2, "History/Merges/1", Record(movedRedone, "redoing")), m3},
           {"a move it cannot read", With(s0, "History/Merges/1", Replaced(Record(moved, "merging"), "rename\t1\t", "rename\t3\t")),
            std::nullopt},
           {"a Player Set with neither a history before nor after",
            With(s0, "History/Merges/1", Record(moved, "merging", 2, "-")), std::nullopt},
           {"undoing a Player Set brought new whose file is not the one written",
            With(With(n1, "Players/Dee&Eve(Hard)", At(s0, "Players/Bob&Ann(Easy)")), "History/Merges/1",
                 Record(broughtUndone, "undoing")),
            std::nullopt}},
          kMergeRecord);
}

// While the record of a change over several Player Sets is left unfinished
// (the start could not finish it), no other such change begins: an import, a
// merge and a rename are each refused, saying why, and nothing changes.
TEST(Recovery, NoChangeOverSeveralPlayerSetsBeginsWhileARecordIsLeft) {
    const FolderFiles base = Base();
    Folder other(base);
    ASSERT_TRUE(Keeper(other.data).RecordRound(MakeRound("Bob", "Ann", "Easy", 80, 10), "2026-11-01 22:00:00").ok());
    const auto mergeFile = ExportAllCsv(other.data);
    ASSERT_TRUE(mergeFile.ok()) << mergeFile.error().message;
    const std::string importFile = testing_support::WithoutIdentities(
        testing_support::ExportOf({MakeRound("Dee", "Eve", "Hard", 70, 20)}, "2026-10-01 19:00:00"));

    struct Left {
        const char* name;
        std::string path, bytes;
    };
    const std::vector<Left> records{
        {"an import's", "History/Import", "Tolvek Tourney import\t1\r\nbegun\r\nset\tBob&Ann(Easy)\r\n"},
        {"a rename's", "History/Rename", "Tolvek Tourney rename\t1\r\nrename"},
        {"a merge's", "History/Merges/1", "Tolvek Tourney merge\t1\r\nstate\tmerging\r\n"},
    };
    struct Change {
        const char* name;
        std::function<Status(const store::DataFolder&)> make;
    };
    const std::vector<Change> changes{
        {"import", [&](const store::DataFolder& d) -> Status {
             auto done = ImportCsv(d, importFile, {}, "2026-11-02 09:00:00");
             return done ? Status::Ok() : Status(done.error());
         }},
        {"merge", [&](const store::DataFolder& d) -> Status {
             auto plan = PlanMerge(d, *mergeFile);
             if (!plan) return plan.error();
             auto done = WriteMerge(d, *plan, "2026-11-02 09:00:00");
             return done ? Status::Ok() : Status(done.error());
         }},
        {"rename", [&](const store::DataFolder& d) -> Status {
             auto plan = PlanRename(d, 1, "Bob", "Rob");
             if (!plan) return plan.error();
             auto done = Keeper(d).RenamePlayer(*plan, "2026-11-02 09:00:00");
             return done ? Status::Ok() : Status(done.error());
         }},
    };
    for (const auto& record : records) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(record.name) + " record, then a " + change.name);
            const FolderFiles start = With(base, record.path, record.bytes);
            Folder f(start);
            const Status s = change.make(f.data);
            ASSERT_FALSE(s.ok());
            EXPECT_NE(s.message().find("was cut short and is not finished yet"), std::string::npos) << s.message();
            EXPECT_EQ(f.Files(), start) << "changed:" << testing_support::Differences(f.Files(), start);
        }
    }
}

}  // namespace
}  // namespace tt::history

// Two program folders that record the same Player Set and exchange exports:
// each import merges, both end with the same files and histories, a merge is
// one change for File > Undo and File > Redo, and a merge killed at any moment
// is completed or not made at all at the next start.

#include <gtest/gtest.h>

#include <map>

#include "history/Csv.h"
#include "history/Keeper.h"
#include "history/MergeWrite.h"
#include "history/Typed.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "support/ChangeText.h"
#include "support/FolderFiles.h"
#include "support/KillAtStep.h"
#include "support/NextStart.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"

namespace tt::history {
namespace {

using testing_support::MakeRound;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::Typed;

using Files = std::map<std::string, std::string>;

const std::string kKey = "Bob&Ann(Easy)";

store::DataFolder Prepared(const TempFolder& tmp) {
    store::DataFolder f(tmp.path());
    EXPECT_TRUE(f.EnsureFolders().ok() && store::EnsureSetList(f).ok());
    return f;
}

// Every file of the folder but the merges' own records.
Files Snapshot(const store::DataFolder& f) {
    Files files = testing_support::FilesUnder(f.Data());
    std::erase_if(files, [](const auto& e) { return e.first.starts_with("History/Merges/"); });
    return files;
}

recording::RoundEntry Round(int p1, int p2) { return MakeRound("Bob", "Ann", "Easy", p1, p2); }

std::string Export(const store::DataFolder& f, const std::string& since = {}) {
    auto csv = ExportAllCsv(f, since);
    EXPECT_TRUE(csv.ok()) << csv.error().message;
    return csv.ok() ? *csv : std::string();
}

MergePlan Plan(const store::DataFolder& into, const std::string& csv) {
    auto plan = PlanMerge(into, csv);
    EXPECT_TRUE(plan.ok()) << plan.error().message;
    return plan.ok() ? *plan : MergePlan{};
}

void Merge(const store::DataFolder& into, const std::string& csv, const std::string& when) {
    auto written = WriteMerge(into, Plan(into, csv), when);
    ASSERT_TRUE(written.ok()) << written.error().message;
}

// Folder A typed three Rounds, B imported them; then each went its own way:
// A typed a Round and corrected the first, B typed a Round between and deleted
// the second.
struct TwoFolders : ::testing::Test {
    TempFolder aTmp, bTmp;
    store::DataFolder a = Prepared(aTmp), b = Prepared(bTmp);
    void SetUp() override {
        Keeper ka(a);
        ASSERT_TRUE(ka.RecordRound(Round(80, 60), "2026-11-01 10:00:00").ok());
        ASSERT_TRUE(ka.RecordRound(Round(70, 60), "2026-11-01 10:01:00").ok());
        ASSERT_TRUE(ka.RecordRound(Round(60, 70), "2026-11-01 10:02:00").ok());
        ASSERT_TRUE(ImportCsv(b, Export(a), {}, "2026-11-01 11:00:00").ok());
        ASSERT_TRUE(ka.RecordRound(Round(90, 40), "2026-11-02 10:10:00").ok());
        ASSERT_TRUE(ka.CorrectRound(kKey, 1, Round(50, 90), "2026-11-02 10:11:00").ok());
        Keeper kb(b);
        ASSERT_TRUE(kb.RecordRound(Round(66, 55), "2026-11-02 10:05:00").ok());
        ASSERT_TRUE(kb.DeleteRound(kKey, 2, "2026-11-02 10:06:00").ok());
    }
    // What both should hold: the Rounds left, typed in the order played.
    std::string Expected() const {
        std::vector<Typed> typed;
        for (auto r : {Round(50, 90), Round(60, 70), Round(66, 55), Round(90, 40)}) typed.push_back({false, r});
        return testing_support::TypedFileBytes(kKey, typed);
    }
};

TEST_F(TwoFolders, ExchangingBothWaysLeavesTheSameFilesAndHistoriesAndAgainChangesNothing) {
    const std::string fromA = Export(a);
    const MergePlan plan = Plan(b, fromA);
    EXPECT_TRUE(plan.merges);
    ASSERT_EQ(plan.sets.size(), 1u);
    EXPECT_EQ(plan.sets[0].added, 1);
    EXPECT_EQ(plan.sets[0].corrected, 1);
    EXPECT_EQ(plan.sets[0].deleted, 0);
    EXPECT_TRUE(plan.sets[0].conflicts.empty());
    ASSERT_TRUE(WriteMerge(b, plan, "2026-11-03 09:00:00").ok());

    const MergePlan back = Plan(a, Export(b));
    ASSERT_EQ(back.sets.size(), 1u);
    EXPECT_EQ(back.sets[0].added, 1);
    EXPECT_EQ(back.sets[0].deleted, 1);
    ASSERT_TRUE(WriteMerge(a, back, "2026-11-03 09:05:00").ok());

    EXPECT_EQ(ReadBytes(a.PlayerSetPath(kKey)), Expected());
    EXPECT_EQ(ReadBytes(b.PlayerSetPath(kKey)), Expected());
    EXPECT_EQ(ReadBytes(HistoryPath(a, kKey)), ReadBytes(HistoryPath(b, kKey)));
    // The same file, or the other side's, again: nothing new.
    EXPECT_FALSE(Plan(b, fromA).Changes());
    EXPECT_FALSE(Plan(a, Export(b)).Changes());
    EXPECT_FALSE(Plan(b, Export(a)).Changes());
    // A Round typed and taken back here since: the other side's file brings
    // nothing new, but this history is written again as the other's is.
    {
        Keeper ka(a);
        ASSERT_TRUE(ka.RecordRound(Round(61, 62), "2026-11-03 10:00:00").ok());
        ASSERT_TRUE(ka.Revert(kKey, "2026-11-03 10:01:00").ok());
        const MergePlan again = Plan(a, Export(b));
        ASSERT_EQ(again.sets.size(), 1u);
        EXPECT_FALSE(again.sets[0].Changes());
        EXPECT_TRUE(again.sets[0].rewritten);
        ASSERT_TRUE(WriteMerge(a, again, "2026-11-03 10:02:00").ok());
        Merge(b, Export(a), "2026-11-03 10:03:00");
        EXPECT_EQ(ReadBytes(HistoryPath(a, kKey)), ReadBytes(HistoryPath(b, kKey)));
        EXPECT_FALSE(Plan(b, fromA).sets[0].rewritten);
    }
    // Only what changed since a date travels, and merges the same.
    ASSERT_TRUE(Keeper(a).RecordRound(Round(61, 60), "2026-11-04 10:00:00").ok());
    const std::string since = Export(a, "2026-11-04 00:00:00");
    EXPECT_EQ(ParseCsv(since)->size(), 3u);  // the header, the Player Set's first Round and the new Round
    Merge(b, since, "2026-11-04 11:00:00");
    EXPECT_EQ(ReadBytes(a.PlayerSetPath(kKey)), ReadBytes(b.PlayerSetPath(kKey)));
}

TEST_F(TwoFolders, TheWholeMergeIsOneChangeForUndoAndRedo) {
    const Files before = Snapshot(b);
    Merge(b, Export(a), "2026-11-03 09:00:00");
    const Files after = Snapshot(b);
    ASSERT_NE(after, before);
    Keeper keeper(b);
    const UndoOffers offers = FindUndoOffers(b);
    ASSERT_TRUE(offers.undo.has_value());
    EXPECT_EQ(testing_support::ChangeText(offers.undo->description), "Merge of 1 Round");
    ASSERT_TRUE(keeper.TakeOffer(*offers.undo, "2026-11-03 09:10:00", false).ok());
    EXPECT_EQ(Snapshot(b), before);
    // Undone, it is the change to redo; and then the one to undo again.
    const UndoOffers undone = FindUndoOffers(b);
    ASSERT_TRUE(undone.redo.has_value());
    EXPECT_EQ(testing_support::ChangeText(undone.redo->description), "Merge of 1 Round");
    ASSERT_TRUE(keeper.TakeOffer(*undone.redo, "2026-11-03 09:11:00", true).ok());
    EXPECT_EQ(Snapshot(b), after);
    // A Round typed after the merge is undone first; then the merge.
    ASSERT_TRUE(keeper.RecordRound(Round(77, 33), "2026-11-03 09:20:00").ok());
    auto next = FindUndoOffers(b);
    ASSERT_TRUE(next.undo.has_value());
    EXPECT_EQ(next.undo->change.kind, EventKind::Round);
    ASSERT_TRUE(keeper.TakeOffer(*next.undo, "2026-11-03 09:21:00", false).ok());
    next = FindUndoOffers(b);
    ASSERT_TRUE(next.undo.has_value());
    EXPECT_EQ(next.undo->change.kind, EventKind::Merged);
    ASSERT_TRUE(keeper.TakeOffer(*next.undo, "2026-11-03 09:22:00", false).ok());
    EXPECT_EQ(Snapshot(b), before);
    // A change made after the undo ends the redo.
    ASSERT_TRUE(keeper.RecordRound(Round(70, 30), "2026-11-03 09:30:00").ok());
    EXPECT_FALSE(FindUndoOffers(b).redo.has_value() && FindUndoOffers(b).redo->change.kind == EventKind::Merged);
}

TEST_F(TwoFolders, AMergeThatCannotBeMadeIsRefusedWithItsReasonChangingNothing) {
    // Folders whose Player Set began before their histories from different files.
    TempFolder cTmp, dTmp;
    auto c = Prepared(cTmp), d = Prepared(dTmp);
    for (auto* f : {&c, &d}) ASSERT_TRUE(recording::RecordRound(*f, Round(f == &c ? 80 : 40, 60)).ok());
    ASSERT_TRUE(Keeper(c).RecordRound(Round(70, 60), "2026-11-01 10:00:00").ok());
    ASSERT_TRUE(Keeper(d).RecordRound(Round(70, 60), "2026-11-01 10:01:00").ok());
    const Files was = Snapshot(d);
    auto refused = PlanMerge(d, Export(c));
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find("began before its history both here and in the file, from different results"),
              std::string::npos)
        << refused.error().message;
    EXPECT_EQ(Snapshot(d), was);
    // The folder changed after the file was read: nothing is written.
    const MergePlan plan = Plan(b, Export(a));
    ASSERT_TRUE(Keeper(b).RecordRound(Round(61, 60), "2026-11-05 10:00:00").ok());
    const Files changed = Snapshot(b);
    auto late = WriteMerge(b, plan, "2026-11-05 10:01:00");
    ASSERT_FALSE(late.ok());
    EXPECT_NE(late.error().message.find("changed since the file was read"), std::string::npos) << late.error().message;
    EXPECT_EQ(Snapshot(b), changed);
}

TEST_F(TwoFolders, AFileFromBeforeIdentitiesMergesRoundsItsRowsName) {
    // An export without the identity columns: the Rounds typed here and not
    // changed since are known by their rows.
    auto records = *ParseCsv(Export(a));
    std::string older;
    for (auto& r : records) {
        r.cells.resize(CsvHeaderWithoutIds().size());
        older += CsvRow(r.cells);
    }
    const MergePlan plan = Plan(b, older);
    ASSERT_EQ(plan.sets.size(), 1u);
    // The corrected first Round is not known by its row: it comes in as one more.
    EXPECT_EQ(plan.sets[0].added, 2);
    EXPECT_EQ(plan.sets[0].corrected, 0);
}

TEST_F(TwoFolders, AMergeKilledAtAnyMomentIsCompletedOrNotMadeAtTheNextStart) {
    const std::string csv = Export(a);
    const Files before = Snapshot(b);
    const MergePlan plan = Plan(b, csv);
    const std::size_t mergesBefore = FindMergeOffers(b).size();  // the record this merge writes is the next
    TempFolder refTmp;
    std::filesystem::copy(b.Data(), refTmp.path() / "Data", std::filesystem::copy_options::recursive);
    store::DataFolder reference(refTmp.path());
    const std::size_t steps = testing_support::StepsOf(
        [&] { ASSERT_TRUE(WriteMerge(reference, plan, "2026-11-03 09:00:00").ok()); });
    const Files after = Snapshot(reference);
    ASSERT_NE(after, before);

    // Killed before each of its steps in turn.
    int none = 0, all = 0, completed = 0;
    const int runs = static_cast<int>(steps);
    for (std::size_t step = 1; step <= steps; ++step) {
        SCOPED_TRACE("killed before step " + std::to_string(step));
        TempFolder tmp;
        std::filesystem::copy(bTmp.path() / "Data", tmp.path() / "Data", std::filesystem::copy_options::recursive);
        store::DataFolder folder(tmp.path());
        const auto end = testing_support::RunKilledAtStep(
            step, [&] { return WriteMerge(folder, plan, "2026-11-03 09:00:00").ok() ? 0 : 3; });
        ASSERT_TRUE(end.killed) << "the merge ended by itself with " << end.exitCode;
        const auto record = MergeRecordsFolder(folder) / std::to_string(mergesBefore + 1);
        const bool cutShort =
            store::FileExists(record) && ReadBytes(record).find("\r\nstate\tmerging\r\n") != std::string::npos;
        testing_support::NextStart(folder);
        const Files now = Snapshot(folder);
        if (now == before) {
            ++none;
            EXPECT_FALSE(cutShort) << "a merge whose record was written was not completed";
        } else {
            ASSERT_EQ(now, after) << "the folder is neither as before nor as after the merge";
            ++all;
            completed += cutShort;
        }
    }
    std::printf("%d kills: %d left nothing, %d the whole merge (%d completed at the next start)\n", runs, none, all,
                completed);
    EXPECT_GT(none, 0);
    EXPECT_GT(completed, 0);
}

}  // namespace
}  // namespace tt::history

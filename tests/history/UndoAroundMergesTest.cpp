// File > Undo and File > Redo around merges: each merge is one change in the
// one order of changes this folder made, whatever the times the other
// machine's clock gave its Rounds, and Redo makes again exactly the change
// reverted latest while no change was made after that.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "history/Csv.h"
#include "history/Keeper.h"
#include "history/MergeWrite.h"
#include "store/SetupLists.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"

namespace tt::history {
namespace {

using testing_support::MakeRound;
using testing_support::TempFolder;

const std::string kAnn = "Bob&Ann(Easy)", kCy = "Bob&Cy(Easy)";

store::DataFolder Prepared(const TempFolder& tmp) {
    store::DataFolder f(tmp.path());
    EXPECT_TRUE(f.EnsureFolders().ok() && store::EnsureSetList(f).ok());
    return f;
}

// Another machine: a copy of this folder as it was, which then typed more.
struct OtherMachine {
    TempFolder tmp;
    store::DataFolder data{tmp.path()};
    explicit OtherMachine(const store::DataFolder& from) {
        std::filesystem::copy(from.Data(), data.Data(), std::filesystem::copy_options::recursive);
    }
    std::string Export() const {
        auto csv = ExportAllCsv(data);
        EXPECT_TRUE(csv.ok()) << csv.error().message;
        return csv.ok() ? *csv : std::string();
    }
};

struct Step {
    const char* what;    // merge, merge2 (one Round more of Bob and Ann), mergeCy, round, undo, redo
    const char* counts;  // Rounds of Bob&Ann and Bob&Cy after it ("4/1"), or "-": nothing was offered
};
struct Case {
    const char* name;
    std::vector<Step> steps;
};

const std::vector<Case> kCases = {
    {"an earlier Round undone and redone after the merge's undo leaves the merge to redo",
     {{"merge", "4/1"}, {"undo", "2/1"}, {"undo", "1/1"}, {"redo", "2/1"}, {"redo", "4/1"}, {"redo", "-"}}},
    {"a Round typed after a merge comes back for Redo when the merge is made again",
     {{"merge", "4/1"}, {"round", "5/1"}, {"undo", "4/1"}, {"undo", "2/1"}, {"redo", "4/1"}, {"redo", "5/1"}}},
    {"an earlier merge is undone once the later one is",
     {{"merge", "4/1"}, {"merge2", "5/1"}, {"undo", "4/1"}, {"undo", "2/1"}, {"undo", "1/1"}, {"redo", "2/1"},
      {"redo", "4/1"}, {"redo", "5/1"}}},
    {"merges of two Player Sets are undone latest first and redone in turn",
     {{"merge", "4/1"}, {"mergeCy", "4/2"}, {"undo", "4/1"}, {"undo", "2/1"}, {"redo", "4/1"}, {"redo", "4/2"}}},
    {"a merge is a change: what was undone before it cannot be redone, even once it is undone",
     {{"undo", "1/1"}, {"mergeCy", "1/2"}, {"redo", "-"}, {"undo", "1/1"}, {"redo", "1/2"}, {"redo", "-"}}},
    {"a change after a merge's undo ends its redo",
     {{"merge", "4/1"}, {"undo", "2/1"}, {"round", "3/1"}, {"redo", "-"}, {"undo", "2/1"}, {"redo", "3/1"}}},
};

long RoundsOf(const store::DataFolder& f, const std::string& key) {
    auto file = store::LoadPlayerSet(f, key);
    EXPECT_TRUE(file.ok()) << key;
    return file.ok() && file->has_value() ? (*file)->roundsPlayed : 0;
}

// The other machine's clock is an hour ahead of this one's, or an hour behind.
class UndoAroundMerges : public ::testing::TestWithParam<const char*> {};

TEST_P(UndoAroundMerges, RedoMakesAgainWhatWasRevertedLatestWhateverTheOtherClockSaid) {
    const std::string otherHour = GetParam();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        const store::DataFolder here = Prepared(tmp);
        Keeper keeper(here);
        ASSERT_TRUE(keeper.RecordRound(MakeRound("Bob", "Cy", "Easy", 55, 45), "2026-11-03 09:00:00").ok());
        ASSERT_TRUE(keeper.RecordRound(MakeRound("Bob", "Ann", "Easy", 60, 50), "2026-11-03 09:01:00").ok());
        ASSERT_TRUE(keeper.RecordRound(MakeRound("Bob", "Ann", "Easy", 40, 70), "2026-11-03 09:02:00").ok());

        // What the other machine brings: two Rounds of Bob and Ann, then one more; or one of Bob and Cy.
        OtherMachine ann(here), cy(here);
        Keeper ka(ann.data), kc(cy.data);
        ASSERT_TRUE(ka.RecordRound(MakeRound("Bob", "Ann", "Easy", 90, 10), "2026-11-03 " + otherHour + ":10:00").ok());
        ASSERT_TRUE(ka.RecordRound(MakeRound("Bob", "Ann", "Easy", 20, 80), "2026-11-03 " + otherHour + ":11:00").ok());
        const std::string twoOfAnn = ann.Export();
        ASSERT_TRUE(ka.RecordRound(MakeRound("Bob", "Ann", "Easy", 70, 30), "2026-11-03 " + otherHour + ":12:00").ok());
        const std::string threeOfAnn = ann.Export();
        ASSERT_TRUE(kc.RecordRound(MakeRound("Bob", "Cy", "Easy", 35, 65), "2026-11-03 " + otherHour + ":13:00").ok());
        const std::string oneOfCy = cy.Export();

        int minute = 10;
        for (const Step& step : c.steps) {
            const std::string what = step.what;
            SCOPED_TRACE(what + " (expected " + step.counts + ")");
            std::ostringstream now;
            now << "2026-11-03 09:" << minute++ << ":00";
            std::string counts;
            if (what.starts_with("merge")) {
                const std::string& csv = what == "merge" ? twoOfAnn : what == "merge2" ? threeOfAnn : oneOfCy;
                auto plan = PlanMerge(here, csv);
                ASSERT_TRUE(plan.ok()) << plan.error().message;
                auto merged = WriteMerge(here, *plan, now.str());
                ASSERT_TRUE(merged.ok()) << merged.error().message;
            } else if (what == "round") {
                ASSERT_TRUE(keeper.RecordRound(MakeRound("Bob", "Ann", "Easy", 45, 65), now.str()).ok());
            } else {
                const bool redo = what == "redo";
                const auto offers = FindUndoOffers(here);
                const auto& offer = redo ? offers.redo : offers.undo;
                if (!offer) {
                    counts = "-";
                } else {
                    auto done = keeper.TakeOffer(*offer, now.str(), redo);
                    ASSERT_TRUE(done.ok()) << done.error().message;
                }
            }
            if (counts.empty()) counts = std::to_string(RoundsOf(here, kAnn)) + "/" + std::to_string(RoundsOf(here, kCy));
            ASSERT_EQ(counts, step.counts);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OtherClock, UndoAroundMerges, ::testing::Values("10", "08"),
                         [](const auto& clock) { return std::string(clock.param) == "10" ? "AnHourAhead" : "AnHourBehind"; });

}  // namespace
}  // namespace tt::history

// File > Undo and File > Redo around merges: each merge is one change in the
// one order of changes this folder made, whatever the times the other
// machine's clock gave its Rounds, and Redo makes again exactly the change
// reverted latest while no change was made after that.

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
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

// Keys of the two Player Sets whose Round counts each step checks, as "Ann/Cy". They match the
// Rounds made with MakeRound("Bob", "Ann" or "Cy", "Easy", ...).
const std::string kAnn = "Bob&Ann(Easy)", kCy = "Bob&Cy(Easy)";

// EXPECT_TRUE is used because gtest's ASSERT_* cannot return from a function that returns a value.
// A failure is recorded and the folder is still returned.
store::DataFolder Prepared(const TempFolder& tmp) {
    store::DataFolder f(tmp.path());
    EXPECT_TRUE(f.EnsureFolders().ok() && store::EnsureSetList(f).ok());
    return f;
}

// Another machine: a copy of this folder as it was, which then typed more.
struct OtherMachine {
    // tmp is declared before data, so it is built first and data's initializer can use tmp.path().
    TempFolder tmp;
    store::DataFolder data{tmp.path()};
    // The recursive copy is taken at construction, so the other machine starts from the folder as
    // it stood then, with all the Rounds recorded here so far.
    explicit OtherMachine(const store::DataFolder& from) {
        std::filesystem::copy(from.Data(), data.Data(), std::filesystem::copy_options::recursive);
    }
    // On failure this records the error and returns an empty text, which the caller then hands to
    // PlanMerge.
    std::string Export() const {
        auto csv = ExportAllCsv(data);
        EXPECT_TRUE(csv.ok()) << csv.error().message;
        return csv.ok() ? *csv : std::string();
    }
};

// A step's counts are compared as text. "-" means FindUndoOffers had no offer of the asked kind,
// so no file was read.
struct Step {
    const char* what;    // merge, merge2 (one Round more of Bob and Ann), mergeCy, round (of Bob and Ann), roundCy, undo, redo
    const char* counts;  // Rounds of Bob&Ann and Bob&Cy after it ("4/1"), or "-": nothing was offered
};
struct Case {
    const char* name;
    std::vector<Step> steps;
};

// Each case starts after three local Rounds: 1 of Bob and Cy and 2 of Bob and Ann, which is "2/1".
// In the first case, merge brings 2 Rounds (4/1). The first undo takes the merge back whole (2/1),
// the second takes back the 09:02 Round (1/1). The redos replay them in turn (2/1, 4/1), and then
// there is nothing left to redo ("-").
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
    {"Rounds typed after a merge in two Player Sets are undone latest first",
     {{"merge", "4/1"}, {"round", "5/1"}, {"roundCy", "5/2"}, {"undo", "5/1"}, {"undo", "4/1"}, {"redo", "5/1"},
      {"redo", "5/2"}}},
};

// Returns 0 when the Player Set has no file, for example after its only Round was undone. A load
// error still fails the test.
long RoundsOf(const store::DataFolder& f, const std::string& key) {
    auto file = store::LoadPlayerSet(f, key);
    EXPECT_TRUE(file.ok()) << key;
    return file.ok() && file->has_value() ? (*file)->roundsPlayed : 0;
}

// The other machine's clock is an hour ahead of this one's, or an hour behind.
class UndoAroundMerges : public ::testing::TestWithParam<const char*> {};

// The parameter is the other machine's hour, "10" or "08", while here Rounds are typed at 09.
// Merged Rounds therefore carry times all after or all before the local steps. The expected counts
// are the same either way.
TEST_P(UndoAroundMerges, RedoMakesAgainWhatWasRevertedLatestWhateverTheOtherClockSaid) {
    const std::string otherHour = GetParam();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        const store::DataFolder here = Prepared(tmp);
        Keeper keeper(here);
        // Bob and Cy come first at 09:00, then two Rounds of Bob and Ann at 09:01 and 09:02. This
        // gives the starting "2/1".
        ASSERT_TRUE(keeper.RecordRound(MakeRound("Bob", "Cy", "Easy", 55, 45), "2026-11-03 09:00:00").ok());
        ASSERT_TRUE(keeper.RecordRound(MakeRound("Bob", "Ann", "Easy", 60, 50), "2026-11-03 09:01:00").ok());
        ASSERT_TRUE(keeper.RecordRound(MakeRound("Bob", "Ann", "Easy", 40, 70), "2026-11-03 09:02:00").ok());

        // What the other machine brings: two Rounds of Bob and Ann, then one more; or one of Bob and Cy.
        OtherMachine ann(here), cy(here);
        // ka types on the first copy and kc on the second. Each export also holds the three Rounds
        // it shares with this folder.
        Keeper ka(ann.data), kc(cy.data);
        ASSERT_TRUE(ka.RecordRound(MakeRound("Bob", "Ann", "Easy", 90, 10), "2026-11-03 " + otherHour + ":10:00").ok());
        ASSERT_TRUE(ka.RecordRound(MakeRound("Bob", "Ann", "Easy", 20, 80), "2026-11-03 " + otherHour + ":11:00").ok());
        // Exports are taken between Rounds. merge2's text holds one Round of Bob and Ann more than
        // merge's, so after a merge it adds exactly one (4/1 to 5/1).
        const std::string twoOfAnn = ann.Export();
        ASSERT_TRUE(ka.RecordRound(MakeRound("Bob", "Ann", "Easy", 70, 30), "2026-11-03 " + otherHour + ":12:00").ok());
        const std::string threeOfAnn = ann.Export();
        ASSERT_TRUE(kc.RecordRound(MakeRound("Bob", "Cy", "Easy", 35, 65), "2026-11-03 " + otherHour + ":13:00").ok());
        const std::string oneOfCy = cy.Export();

        // Each step is dated a minute later than the last, from 09:10 on. With at most eight
        // steps, the minute stays two digits and below 60.
        int minute = 10;
        for (const Step& step : c.steps) {
            const std::string what = step.what;
            SCOPED_TRACE(what + " (expected " + step.counts + ")");
            std::ostringstream now;
            now << "2026-11-03 09:" << minute++ << ":00";
            std::string counts;
            if (what.starts_with("merge")) {
                const std::string& csv = what == "merge" ? twoOfAnn : what == "merge2" ? threeOfAnn : oneOfCy;
                // The plan reads this folder as it is now, including any undos already taken.
                // WriteMerge then dates the change at now.
                auto plan = PlanMerge(here, csv);
                ASSERT_TRUE(plan.ok()) << plan.error().message;
                auto merged = WriteMerge(here, *plan, now.str());
                ASSERT_TRUE(merged.ok()) << merged.error().message;
            } else if (what == "round") {
                ASSERT_TRUE(keeper.RecordRound(MakeRound("Bob", "Ann", "Easy", 45, 65), now.str()).ok());
            } else if (what == "roundCy") {
                ASSERT_TRUE(keeper.RecordRound(MakeRound("Bob", "Cy", "Easy", 65, 45), now.str()).ok());
            } else {
                // Undo and Redo are both found through FindUndoOffers and taken by the same
                // TakeOffer; the flag tells TakeOffer which one it is.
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
            // Counts are read from the files only when an offer was taken or something was typed.
            if (counts.empty()) counts = std::to_string(RoundsOf(here, kAnn)) + "/" + std::to_string(RoundsOf(here, kCy));
            ASSERT_EQ(counts, step.counts);
        }
    }
}

// A folder that merged `n` times, a Round more of the other machine's each time.
struct Merged {
    TempFolder tmp;
    // here's initializer reads tmp, which is declared above it and so built first.
    store::DataFolder here = Prepared(tmp);
    // One local Round, then n rounds of: the copy records one more Round, and this folder merges
    // its whole export. Each merge therefore adds exactly one Round and leaves one merge record.
    explicit Merged(int n) {
        Keeper keeper(here);
        EXPECT_TRUE(keeper.RecordRound(MakeRound("Bob", "Ann", "Easy", 60, 50), "2026-11-03 09:00:00").ok());
        OtherMachine other(here);
        Keeper ko(other.data);
        for (int i = 0; i < n; ++i) {
            std::ostringstream when;
            // Gives each i a distinct valid time that grows with i. For example, i = 101 gives
            // "2026-11-04 11:10:01" (hour "1" plus the hundreds digit, minute 10 plus the tens
            // digit, second "0" plus the units digit).
            when << "2026-11-0" << 4 + i / 1000 << " 1" << i / 100 % 10 << ":" << 10 + i / 10 % 10 << ":0" << i % 10;
            EXPECT_TRUE(ko.RecordRound(MakeRound("Bob", "Ann", "Easy", 20 + i % 70, 90 - i % 70), when.str()).ok());
            auto plan = PlanMerge(here, other.Export());
            // Because of &&, WriteMerge runs only when the plan succeeded; i names the failing
            // merge.
            EXPECT_TRUE(plan.ok() && WriteMerge(here, *plan, when.str()).ok()) << i;
        }
    }
    std::vector<long> Records() const {
        std::vector<long> numbers;
        // These are the record numbers of the merges that can still be taken back, in the order
        // FindMergeOffers lists them.
        for (const auto& offer : FindMergeOffers(here)) numbers.push_back(offer.record);
        return numbers;
    }
};

// 101 merges make records 1 to 101. Only the latest 100, 2 to 101, remain offered.
TEST(MergeRecords, TheLatest100MergesCanBeTakenBackAndNoMore) {
    const Merged m(101);
    const auto records = m.Records();
    ASSERT_EQ(records.size(), 100u);
    EXPECT_EQ(records.front(), 2);
    EXPECT_EQ(records.back(), 101);
}

TEST(MergeRecords, OlderRecordsGoPastTheCountOrTheBytesAndTheLatestStays) {
    const auto sizeOf = [](const store::DataFolder& f, long n) {
        return static_cast<std::uintmax_t>(std::filesystem::file_size(MergeRecordsFolder(f) / std::to_string(n)));
    };
    struct Limits {
        const char* name;
        std::size_t count;
        // For example, 2 sets the limit to the sizes of records 4 and 3 added together, so records
        // 1 and 2 go.
        int bytesOfTheLatest;  // the limit in bytes: those of the latest records (-1: no limit to speak of)
        bool firstCutShort;    // the first record says its merge is not finished
        std::vector<long> left;
    };
    // Merged(4) leaves records 1 to 4. Record 4 stays even with a count of 0 and a byte limit of
    // 0.
    const std::vector<Limits> cases = {
        {"within both", 100, -1, false, {1, 2, 3, 4}},
        {"past the count", 3, -1, false, {2, 3, 4}},
        {"past the bytes", 100, 2, false, {3, 4}},
        {"nothing allowed but the latest", 0, 0, false, {4}},
        {"a record not finished stays for the start", 0, 0, true, {1, 4}},
    };
    for (const Limits& c : cases) {
        SCOPED_TRACE(c.name);
        const Merged m(4);
        // Record 1's state line is changed from merged to merging, so it reads as a merge not
        // finished.
        if (c.firstCutShort) {
            const auto path = MergeRecordsFolder(m.here) / "1";
            std::string bytes = testing_support::ReadBytes(path);
            const auto at = bytes.find("\r\nstate\tmerged\r\n");
            ASSERT_NE(at, std::string::npos);
            bytes.replace(at, 15, "\r\nstate\tmerging");
            testing_support::WriteBytes(path, bytes);
        }
        // With no byte limit the maximum value is used. Otherwise the limit is the sum of the
        // sizes of the latest records, counting down from 4.
        std::uintmax_t bytes = std::numeric_limits<std::uintmax_t>::max();
        if (c.bytesOfTheLatest >= 0) {
            bytes = 0;
            for (int i = 0; i < c.bytesOfTheLatest; ++i) bytes += sizeOf(m.here, 4 - i);
        }
        ForgetOldMergeRecords(m.here, {c.count, bytes});
        EXPECT_EQ(m.Records(), c.left);
    }
}

// Names the two runs by how the other hour stands against the local 09.
INSTANTIATE_TEST_SUITE_P(OtherClock, UndoAroundMerges, ::testing::Values("10", "08"),
                         [](const auto& clock) { return std::string(clock.param) == "10" ? "AnHourAhead" : "AnHourBehind"; });

}  // namespace
}  // namespace tt::history

// Two program folders exchanging exports where the times alone do not settle
// the outcome: Rounds typed on both machines in the same second, a Round typed
// alike twice in one second, an early close and its undo made in the same
// second, and an export of what changed since the last one where the only
// change is an early close. Both folders must end with the same files and
// histories, and the files must be what typing the Rounds would have left.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "history/Csv.h"
#include "history/Keeper.h"
#include "history/MergeWrite.h"
#include "history/Rename.h"
#include "history/Typed.h"
#include "recording/Recording.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "support/FolderFiles.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"

namespace tt::history {
namespace {

using testing_support::MakeRound;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::Typed;

const std::string kKey = "Bob&Ann(Easy)";

recording::RoundEntry Round(int p1, int p2) { return MakeRound("Bob", "Ann", "Easy", p1, p2); }

std::string Export(const store::DataFolder& f, const std::string& since = {}) {
    auto csv = ExportAllCsv(f, since);
    EXPECT_TRUE(csv.ok()) << csv.error().message;
    return csv.ok() ? *csv : std::string();
}

// Brings a file in as the program does: a merge where the folder has one of
// its Player Sets, an import otherwise.
void BringIn(const store::DataFolder& into, const std::string& csv, const std::string& when) {
    auto plan = PlanMerge(into, csv);
    ASSERT_TRUE(plan.ok()) << plan.error().message;
    if (!plan->merges) {
        auto imported = ImportCsv(into, csv, {}, when);
        ASSERT_TRUE(imported.ok()) << imported.error().message;
        return;
    }
    auto written = WriteMerge(into, *plan, when);
    ASSERT_TRUE(written.ok()) << written.error().message;
}

// Renames Player 1 `from` to `to` in the keeper's folder, as History > Rename Player does.
void RenamePlayer1(Keeper& keeper, const std::string& from, const std::string& to, const std::string& when) {
    auto plan = PlanRename(keeper.Folder(), 1, from, to);
    ASSERT_TRUE(plan.ok()) << plan.error().message;
    ASSERT_TRUE(keeper.RenamePlayer(*plan, when).ok());
}

// The file typing these Rounds (and an early close after them) leaves.
std::string TypedFile(const std::vector<recording::RoundEntry>& rounds, bool closedAfter = false) {
    std::vector<Typed> steps;
    for (const auto& r : rounds) steps.push_back({false, r});
    if (closedAfter) steps.push_back({true, {}});
    return testing_support::TypedFileBytes(kKey, steps);
}

bool ByEntries(const recording::RoundEntry& x, const recording::RoundEntry& y) { return x.racePoints < y.racePoints; }

// Two empty program folders, one for each friend.
struct Friends {
    TempFolder aTmp, bTmp;
    store::DataFolder a{aTmp.path()}, b{bTmp.path()};
    Friends() {
        for (const auto* f : {&a, &b}) EXPECT_TRUE(f->EnsureFolders().ok() && store::EnsureSetList(*f).ok());
    }
    // A types a Round at 09:00 on the first of November, and B brings in A's export at `when`.
    void BothHaveOneRound(Keeper& ka, const std::string& when) const {
        ASSERT_TRUE(ka.RecordRound(Round(70, 60), "2026-11-01 09:00:00").ok());
        BringIn(b, Export(a), when);
    }
    // Each exports, then each brings in the other's file.
    void Crosswise(const std::string& when) const {
        const std::string fromA = Export(a), fromB = Export(b);
        BringIn(a, fromB, when);
        BringIn(b, fromA, when);
    }
    void ExpectSameFilesAndHistories() const {
        EXPECT_EQ(ReadBytes(a.PlayerSetPath(kKey)), ReadBytes(b.PlayerSetPath(kKey)));
        EXPECT_EQ(ReadBytes(HistoryPath(a, kKey)), ReadBytes(HistoryPath(b, kKey)));
    }
};

// Rounds typed on the two machines within one second stand in one order on
// both, whichever side merges: the order of their identities.
TEST(ExchangeEdges, SameSecondRoundsExchangedCrosswiseStandInOneOrderOnBoth) {
    struct Case {
        const char* name;
        std::vector<recording::RoundEntry> onA, onB;
    };
    const std::vector<Case> cases = {
        {"one Round each", {Round(80, 60)}, {Round(55, 90)}},
        {"two Rounds each", {Round(80, 60), Round(71, 64)}, {Round(55, 90), Round(66, 50)}},
        {"one here, two there", {Round(62, 61)}, {Round(90, 40), Round(40, 90)}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        Friends f;
        const auto &a = f.a, &b = f.b;
        const std::string second = "2026-11-0" + std::to_string(i + 2) + " 10:00:00";
        Keeper ka(a), kb(b);
        ASSERT_NO_FATAL_FAILURE(f.BothHaveOneRound(ka, "2026-11-01 09:30:00"));
        for (const auto& r : c.onA) ASSERT_TRUE(ka.RecordRound(r, second).ok());
        for (const auto& r : c.onB) ASSERT_TRUE(kb.RecordRound(r, second).ok());

        f.Crosswise("2026-11-09 12:00:00");

        f.ExpectSameFilesAndHistories();
        // The Rounds of that second stand in some order after the first
        // (the order of their identities, which no person chose).
        std::vector<recording::RoundEntry> ofTheSecond = c.onA;
        ofTheSecond.insert(ofTheSecond.end(), c.onB.begin(), c.onB.end());
        std::sort(ofTheSecond.begin(), ofTheSecond.end(), ByEntries);
        const std::string file = ReadBytes(a.PlayerSetPath(kKey));
        bool typedSo = false;
        do {
            std::vector<recording::RoundEntry> rounds{Round(70, 60)};
            rounds.insert(rounds.end(), ofTheSecond.begin(), ofTheSecond.end());
            typedSo = typedSo || file == TypedFile(rounds);
        } while (std::next_permutation(ofTheSecond.begin(), ofTheSecond.end(), ByEntries));
        EXPECT_TRUE(typedSo) << "the merged file is no order of the Rounds typed";
        // What each holds now is what the other holds: nothing new either way.
        EXPECT_FALSE(PlanMerge(a, Export(b))->Changes());
        EXPECT_FALSE(PlanMerge(b, Export(a))->Changes());
    }
}

// A machine whose clock is behind the other's: what it types after a merge
// brought the other's later-dated Rounds is dated just after them, so that it
// stands after them on both machines, as it was played, whether the friends
// then exchange whole files or only what changed since.
TEST(ExchangeEdges, WhatAMachineBehindTypesAfterAMergeStandsAfterWhatItMergedOnBoth) {
    for (const bool since : {false, true}) {
        SCOPED_TRACE(since ? "files of what changed since" : "whole files");
        Friends f;
        const auto &a = f.a, &b = f.b;
        Keeper ka(a), kb(b);
        ASSERT_NO_FATAL_FAILURE(f.BothHaveOneRound(ka, "2026-11-01 09:00:30"));
        // A's clock is an hour ahead of B's.
        ASSERT_TRUE(ka.RecordRound(Round(80, 40), "2026-11-01 10:30:00").ok());
        BringIn(b, since ? Export(a, "2026-11-01 10:00:00") : Export(a), "2026-11-01 09:35:00");
        ASSERT_TRUE(kb.RecordRound(Round(45, 85), "2026-11-01 09:40:00").ok());
        ASSERT_TRUE(kb.CorrectRound(kKey, 1, Round(71, 61), "2026-11-01 09:41:00").ok());
        const std::string history = ReadBytes(HistoryPath(b, kKey));
        EXPECT_NE(history.find("round\t2026-11-01 10:30:01\tBob\tAnn"), std::string::npos) << history;
        EXPECT_NE(history.find("correct\t2026-11-01 10:30:02\t1\t"), std::string::npos) << history;

        BringIn(a, since ? Export(b, "2026-11-01 09:30:00") : Export(b), "2026-11-01 10:45:00");
        BringIn(b, since ? Export(a, "2026-11-01 10:40:00") : Export(a), "2026-11-01 09:50:00");
        f.ExpectSameFilesAndHistories();
        EXPECT_EQ(ReadBytes(a.PlayerSetPath(kKey)), TypedFile({Round(71, 61), Round(80, 40), Round(45, 85)}));
    }
}

// A Player Set whose results are older than any history, unchanged on both
// machines: after a full exchange both hold one history of it, and the next
// exchange brings nothing.
TEST(ExchangeEdges, APlayerSetFromBeforeTheHistoriesEndsWithOneHistoryOnBoth) {
    Friends f;
    const auto &a = f.a, &b = f.b;
    ASSERT_TRUE(recording::RecordRound(a, Round(70, 60)).ok());
    ASSERT_TRUE(recording::RecordRound(a, Round(40, 90)).ok());
    BringIn(b, Export(a), "2026-11-01 09:05:00");
    BringIn(a, Export(b), "2026-11-01 09:06:00");
    BringIn(b, Export(a), "2026-11-01 09:07:00");
    f.ExpectSameFilesAndHistories();
    EXPECT_EQ(ReadBytes(b.PlayerSetPath(kKey)), TypedFile({Round(70, 60), Round(40, 90)}));
    EXPECT_FALSE(PlanMerge(a, Export(b))->Changes());
    EXPECT_FALSE(PlanMerge(b, Export(a))->Changes());
}

// A rename made on the machine behind, and its undo, are dated after what
// the merge brought, in every Player Set the rename changes.
TEST(ExchangeEdges, ARenameOnAMachineBehindIsDatedAfterWhatItMerged) {
    Friends f;
    const auto &a = f.a, &b = f.b;
    Keeper ka(a), kb(b);
    ASSERT_NO_FATAL_FAILURE(f.BothHaveOneRound(ka, "2026-11-01 09:00:30"));
    ASSERT_TRUE(ka.RecordRound(Round(80, 40), "2026-11-01 10:30:00").ok());  // an hour ahead
    BringIn(b, Export(a), "2026-11-01 09:35:00");
    auto plan = PlanRename(b, 2, "Ann", "Anna");
    ASSERT_TRUE(plan.ok()) << plan.error().message;
    ASSERT_TRUE(kb.RenamePlayer(*plan, "2026-11-01 09:40:00").ok());
    const std::string renamed = "Bob&Anna(Easy)";
    EXPECT_NE(ReadBytes(HistoryPath(b, renamed)).find("\r\nrename\t2026-11-01 10:30:01\t2\tAnn\tAnna\r\n"), std::string::npos)
        << ReadBytes(HistoryPath(b, renamed));
    const auto offers = FindUndoOffers(b);
    ASSERT_TRUE(offers.undo.has_value());
    ASSERT_TRUE(kb.TakeOffer(*offers.undo, "2026-11-01 09:41:00", false).ok());
    EXPECT_TRUE(ReadBytes(HistoryPath(b, kKey)).ends_with("\r\nrevert\t2026-11-01 10:30:02\r\n")) << ReadBytes(HistoryPath(b, kKey));
}

// A Player Set whose only Round was undone still travels: both folders end
// with the same history of it, and nothing new either way.
TEST(ExchangeEdges, APlayerSetWhoseOnlyRoundWasUndoneTravelsBothWays) {
    Friends f;
    const auto &a = f.a, &b = f.b;
    Keeper ka(a);
    ASSERT_TRUE(ka.RecordRound(Round(70, 60), "2026-11-01 09:00:00").ok());
    ASSERT_TRUE(ka.Revert(kKey, "2026-11-01 09:01:00").ok());
    BringIn(b, Export(a), "2026-11-01 09:05:00");
    BringIn(a, Export(b), "2026-11-01 09:06:00");
    BringIn(b, Export(a), "2026-11-01 09:07:00");
    EXPECT_FALSE(store::FileExists(a.PlayerSetPath(kKey)));
    EXPECT_FALSE(store::FileExists(b.PlayerSetPath(kKey)));
    ASSERT_TRUE(store::FileExists(HistoryPath(b, kKey)));
    EXPECT_EQ(ReadBytes(HistoryPath(a, kKey)), ReadBytes(HistoryPath(b, kKey)));
    EXPECT_FALSE(PlanMerge(a, Export(b))->Changes());
    EXPECT_FALSE(PlanMerge(b, Export(a))->Changes());
}

// A Round typed alike twice in the same second is two Rounds wherever the
// file goes: into a folder without the Player Set, and into one with it.
TEST(ExchangeEdges, ARoundTypedAlikeTwiceInOneSecondTravelsAsTwoRounds) {
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "merged into a folder with the Player Set" : "imported into a folder without it");
        Friends f;
        const auto &a = f.a, &b = f.b;
        Keeper ka(a);
        std::vector<recording::RoundEntry> typed;
        if (shared) {
            ASSERT_TRUE(ka.RecordRound(Round(70, 60), "2026-11-01 09:00:00").ok());
            typed.push_back(Round(70, 60));
            BringIn(b, Export(a), "2026-11-01 09:30:00");
        }
        for (int twice = 0; twice < 2; ++twice) {
            ASSERT_TRUE(ka.RecordRound(Round(84, 52), "2026-11-02 10:00:00").ok());
            typed.push_back(Round(84, 52));
        }

        BringIn(b, Export(a), "2026-11-02 11:00:00");

        EXPECT_EQ(ReadBytes(b.PlayerSetPath(kKey)), TypedFile(typed));
        // And back again: the other machine's export is taken just as well.
        Keeper kb(b);
        ASSERT_TRUE(kb.RecordRound(Round(60, 75), "2026-11-03 10:00:00").ok());
        typed.push_back(Round(60, 75));
        BringIn(a, Export(b), "2026-11-03 11:00:00");
        EXPECT_EQ(ReadBytes(a.PlayerSetPath(kKey)), TypedFile(typed));
    }
}

// After a merge brought two Rounds typed alike in one second, a third typed
// alike in that second is a third Round with an identity of its own: both
// machines take each other's files from then on.
TEST(ExchangeEdges, AThirdRoundTypedAlikeAfterAMergeOfTwoHasAnIdentityOfItsOwn) {
    Friends f;
    const auto &a = f.a, &b = f.b;
    Keeper ka(a);
    ASSERT_NO_FATAL_FAILURE(f.BothHaveOneRound(ka, "2026-11-01 09:30:00"));
    for (int twice = 0; twice < 2; ++twice) ASSERT_TRUE(ka.RecordRound(Round(84, 52), "2026-11-02 10:00:00").ok());
    BringIn(b, Export(a), "2026-11-02 11:00:00");
    // B's clock says the same second still: a third alike.
    Keeper kb(b);
    ASSERT_TRUE(kb.RecordRound(Round(84, 52), "2026-11-02 10:00:00").ok());
    const std::vector<recording::RoundEntry> typed = {Round(70, 60), Round(84, 52), Round(84, 52), Round(84, 52)};
    EXPECT_EQ(ReadBytes(b.PlayerSetPath(kKey)), TypedFile(typed));

    BringIn(a, Export(b), "2026-11-02 12:00:00");
    EXPECT_EQ(ReadBytes(a.PlayerSetPath(kKey)), TypedFile(typed));
    BringIn(b, Export(a), "2026-11-02 12:30:00");
    f.ExpectSameFilesAndHistories();
}

// A file whose date was edited for a Round the other folder lacks: once the
// two have exchanged files, both hold that Round at the same date (the
// earlier), in the same place.
TEST(ExchangeEdges, ARoundWhoseDateWasEditedInTheFileEndsAtOneDateOnBoth) {
    Friends f;
    const auto &a = f.a, &b = f.b;
    Keeper ka(a);
    ASSERT_TRUE(ka.RecordRound(Round(70, 60), "2026-11-05 08:00:00").ok());
    BringIn(b, Export(a), "2026-11-05 08:30:00");
    ASSERT_TRUE(ka.RecordRound(Round(84, 52), "2026-11-05 10:00:00").ok());
    ASSERT_TRUE(Keeper(b).RecordRound(Round(60, 75), "2026-11-05 09:30:00").ok());
    std::string edited = Export(a);
    const auto at = edited.find("2026-11-05 10:00:00");
    ASSERT_NE(at, std::string::npos);
    edited.replace(at, 19, "2026-11-05 09:00:00");
    BringIn(b, edited, "2026-11-05 11:00:00");

    f.Crosswise("2026-11-05 12:00:00");
    f.Crosswise("2026-11-05 12:30:00");
    f.ExpectSameFilesAndHistories();
    EXPECT_EQ(ReadBytes(a.PlayerSetPath(kKey)), TypedFile({Round(70, 60), Round(84, 52), Round(60, 75)}));
}

// An early close made on one machine and made and taken back on the other,
// both decided in the same second: the close stands, on both.
TEST(ExchangeEdges, ACloseAndItsUndoInTheSameSecondLeaveTheCloseStandingOnBoth) {
    Friends f;
    const auto &a = f.a, &b = f.b;
    const std::vector<recording::RoundEntry> six(6, Round(80, 60));
    Keeper ka(a), kb(b);
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(ka.RecordRound(six[0], "2026-11-01 09:0" + std::to_string(i) + ":00").ok());
    BringIn(b, Export(a), "2026-11-01 09:30:00");
    const auto figures = [](const store::DataFolder& of) {
        return recording::CurrentFiguresOf(**store::LoadPlayerSet(of, kKey), kKey);
    };
    const std::string second = "2026-11-02 10:00:00";
    ASSERT_TRUE(ka.CloseTourneyEarly(figures(a), second).ok());
    ASSERT_TRUE(kb.CloseTourneyEarly(figures(b), "2026-11-02 09:59:00").ok());
    ASSERT_TRUE(kb.Revert(kKey, second).ok());
    ASSERT_EQ(ReadBytes(b.PlayerSetPath(kKey)), TypedFile(six));

    f.Crosswise("2026-11-02 12:00:00");

    EXPECT_EQ(ReadBytes(a.PlayerSetPath(kKey)), TypedFile(six, true));
    f.ExpectSameFilesAndHistories();
}

// An export of what changed since the last one keeps an early close made
// after that, where it is the only change: made right after the baseline (a
// Player Set whose results are older than its history), or after a Round
// exchanged before. The other machine's Tourney closes too.
TEST(ExchangeEdges, ExportSinceCarriesAnEarlyCloseThatIsTheOnlyChange) {
    for (const bool baseline : {true, false}) {
        SCOPED_TRACE(baseline ? "right after the baseline" : "after a Round exchanged before");
        Friends f;
        const auto &a = f.a, &b = f.b;
        const std::vector<recording::RoundEntry> six(6, Round(80, 60));
        for (int i = 0; i < 6; ++i) {
            if (baseline) {
                ASSERT_TRUE(recording::RecordRound(a, six[0]).ok());  // before there were histories
            } else {
                ASSERT_TRUE(Keeper(a).RecordRound(six[0], "2026-11-01 09:0" + std::to_string(i) + ":00").ok());
            }
        }
        const std::string exported = "2026-11-01 10:00:00";
        BringIn(b, Export(a), exported);
        ASSERT_EQ(ReadBytes(b.PlayerSetPath(kKey)), TypedFile(six));
        // Right after the last export, in the next second.
        const auto file = store::LoadPlayerSet(a, kKey);
        ASSERT_TRUE(Keeper(a).CloseTourneyEarly(recording::CurrentFiguresOf(**file, kKey), "2026-11-01 10:00:01").ok());

        BringIn(b, Export(a, exported), "2026-11-01 11:00:00");

        EXPECT_EQ(ReadBytes(b.PlayerSetPath(kKey)), TypedFile(six, true));
        EXPECT_EQ(ReadBytes(b.PlayerSetPath(kKey)), ReadBytes(a.PlayerSetPath(kKey)));
    }
}

// A player renamed on one machine: the other holds the Rounds of that Player
// Set under the old key. Whichever file travels first, the later naming is
// the one both machines keep: the folder that named the Player Set earlier
// renames the player as the other did (a change of its own, just before the
// merge), and a file still naming it the old way brings its Rounds into the
// renamed Player Set. No Round stands under two keys, and once each has the
// other's file both hold the same files and histories.
TEST(ExchangeEdges, APlayerRenamedOnOneMachineIsRenamedOnTheOtherByTheMerge) {
    const std::string rob = "Rob&Ann(Easy)", robert = "Robert&Ann(Easy)";
    struct Case {
        const char* name;
        const char* renameOnB;    // also renamed on B, later than on A; nothing: not
        bool aTakesBsFileFirst;   // A brings in B's file (still naming Bob) before B has A's
        const char* stays;        // the key both end with
    };
    const std::vector<Case> cases = {
        {"the renamed Player Set travels first", nullptr, false, "Rob&Ann(Easy)"},
        {"the Player Set under its old name travels first", nullptr, true, "Rob&Ann(Easy)"},
        {"renamed differently on both: the later name stays", "Robert", false, "Robert&Ann(Easy)"},
        {"renamed differently on both, the other way round", "Robert", true, "Robert&Ann(Easy)"},
        {"renamed alike on both", "Rob", false, "Rob&Ann(Easy)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Friends f;
        const auto &a = f.a, &b = f.b;
        Keeper ka(a), kb(b);
        ASSERT_TRUE(ka.RecordRound(Round(70, 60), "2026-11-01 09:00:00").ok());
        ASSERT_TRUE(ka.RecordRound(Round(50, 80), "2026-11-01 09:05:00").ok());
        BringIn(b, Export(a), "2026-11-01 09:10:00");
        ASSERT_TRUE(ka.RecordRound(Round(90, 20), "2026-11-01 09:20:00").ok());
        ASSERT_TRUE(kb.RecordRound(Round(30, 95), "2026-11-01 09:25:00").ok());
        ASSERT_NO_FATAL_FAILURE(RenamePlayer1(ka, "Bob", "Rob", "2026-11-01 09:30:00"));
        if (c.renameOnB) {
            ASSERT_NO_FATAL_FAILURE(RenamePlayer1(kb, "Bob", c.renameOnB, "2026-11-01 09:35:00"));
        }
        if (c.aTakesBsFileFirst) BringIn(a, Export(b), "2026-11-01 09:40:00");
        BringIn(b, Export(a), "2026-11-01 09:45:00");
        f.Crosswise("2026-11-01 09:50:00");

        for (const auto* folder : {&a, &b}) {
            SCOPED_TRACE(folder == &a ? "A" : "B");
            auto facts = FactsOfHistoryFile(*folder, c.stays);
            ASSERT_TRUE(facts.ok()) << facts.error().message;
            int standing = 0;
            for (const auto& r : facts->rounds) standing += r.entry.has_value();
            EXPECT_EQ(standing, 4) << "every Round once";
            for (const std::string& key : {kKey, rob, robert})
                if (key != c.stays) {
                    EXPECT_FALSE(store::FileExists(folder->PlayerSetPath(key))) << key;
                    EXPECT_FALSE(store::FileExists(HistoryPath(*folder, key))) << key;
                }
        }
        EXPECT_EQ(ReadBytes(a.PlayerSetPath(c.stays)), ReadBytes(b.PlayerSetPath(c.stays)));
        EXPECT_EQ(ReadBytes(HistoryPath(a, c.stays)), ReadBytes(HistoryPath(b, c.stays)));
    }
}

// A rename on one machine that joined two Player Sets there (Bob renamed Rob
// where Rob&Ann had Rounds of its own) is made on the other machine too by
// the merge: Bob&Ann's Rounds there join Rob&Ann, none of them twice, and
// both machines end alike.
TEST(ExchangeEdges, ARenameThatJoinedTwoPlayerSetsOnOneMachineJoinsThemOnTheOther) {
    const std::string rob = "Rob&Ann(Easy)";
    Friends f;
    const auto &a = f.a, &b = f.b;
    Keeper ka(a), kb(b);
    ASSERT_TRUE(ka.RecordRound(Round(70, 60), "2026-11-01 09:00:00").ok());
    ASSERT_TRUE(ka.RecordRound(Round(50, 80), "2026-11-01 09:05:00").ok());
    ASSERT_TRUE(ka.RecordRound(MakeRound("Rob", "Ann", "Easy", 77, 33), "2026-11-01 09:06:00").ok());
    BringIn(b, Export(a), "2026-11-01 09:10:00");
    ASSERT_TRUE(kb.RecordRound(Round(30, 95), "2026-11-01 09:25:00").ok());
    auto plan = PlanRename(a, 1, "Bob", "Rob");
    ASSERT_TRUE(plan.ok()) << plan.error().message;
    ASSERT_FALSE(plan->joins.empty());
    ASSERT_TRUE(ka.RenamePlayer(*plan, "2026-11-01 09:30:00").ok());

    auto merge = PlanMerge(b, Export(a));
    ASSERT_TRUE(merge.ok()) << merge.error().message;
    ASSERT_EQ(merge->sets.size(), 1u);
    EXPECT_EQ(merge->sets[0].renamedFrom, kKey);
    // Undone, the join is taken back here whole, both Player Sets listed again; redone, it stands
    // again. (The entry screen starts on the Player Set that stayed, as after the undo of a join made here.)
    const auto results = [](const store::DataFolder& folder) {
        auto files = testing_support::FilesUnder(folder.Data());
        std::erase_if(files, [](const auto& file) {
            return file.first.starts_with("History/Merges/") || file.first == "Setup/Listc";
        });
        return files;
    };
    const auto before = results(b);
    ASSERT_TRUE(WriteMerge(b, *merge, "2026-11-01 09:40:00").ok());
    const auto joined = results(b);
    for (const bool redo : {false, true}) {
        auto offers = FindUndoOffers(b);
        const auto& offer = redo ? offers.redo : offers.undo;
        ASSERT_TRUE(offer.has_value());
        ASSERT_TRUE(kb.TakeOffer(*offer, "2026-11-01 09:4" + std::to_string(5 + redo) + ":00", redo).ok());
        EXPECT_EQ(testing_support::Differences(results(b), redo ? joined : before), "") << (redo ? "redone" : "undone");
    }
    f.Crosswise("2026-11-01 09:50:00");
    for (const auto* folder : {&a, &b}) {
        EXPECT_FALSE(store::FileExists(folder->PlayerSetPath(kKey)));
        EXPECT_EQ(*store::ReadEntries(*folder, store::SetupList::Keys), std::vector<std::string>{rob});
        auto facts = FactsOfHistoryFile(*folder, rob);
        ASSERT_TRUE(facts.ok()) << facts.error().message;
        EXPECT_EQ(facts->standing.size(), 4u) << "every Round once";
    }
    EXPECT_EQ(ReadBytes(a.PlayerSetPath(rob)), ReadBytes(b.PlayerSetPath(rob)));
    EXPECT_EQ(ReadBytes(HistoryPath(a, rob)), ReadBytes(HistoryPath(b, rob)));
}

// A file of what changed since the last exchange carries a rename made since
// with every Round of the Player Set, so that the other machine knows them
// again under the new key and follows the rename, even where the only Round
// typed since is one under the new name.
TEST(ExchangeEdges, AFileOfWhatChangedSinceCarriesARenameMadeSince) {
    Friends f;
    const auto &a = f.a, &b = f.b;
    Keeper ka(a);
    ASSERT_TRUE(ka.RecordRound(Round(70, 60), "2026-11-01 09:00:00").ok());
    ASSERT_TRUE(ka.RecordRound(Round(50, 80), "2026-11-01 09:05:00").ok());
    BringIn(b, Export(a), "2026-11-01 09:10:00");
    ASSERT_NO_FATAL_FAILURE(RenamePlayer1(ka, "Bob", "Rob", "2026-11-01 09:30:00"));
    ASSERT_TRUE(ka.RecordRound(MakeRound("Rob", "Ann", "Easy", 90, 20), "2026-11-01 09:35:00").ok());
    BringIn(b, Export(a, "2026-11-01 09:10:00"), "2026-11-01 09:40:00");
    EXPECT_FALSE(store::FileExists(b.PlayerSetPath(kKey)));
    EXPECT_EQ(ReadBytes(b.PlayerSetPath("Rob&Ann(Easy)")), ReadBytes(a.PlayerSetPath("Rob&Ann(Easy)")));
}

// Random sessions of two machines that type Rounds of one Player Set, rename
// its Player 1 now and then (each machine from the name it knows), and bring
// in each other's export (whole, or what changed since the last one sent) in
// one direction or the other. Whatever the
// order, every exchange goes in, and once each has the other's file the two
// hold the same files, histories and lists: every Round typed, once, under
// the name given last.
TEST(ExchangeEdges, RenamesOnBothMachinesInAnyOrderEndUnderTheNameGivenLast) {
    const std::vector<std::string> pool = {"Bob", "Rob", "Robert", "Bert", "Zed"};
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        Friends f;
        const store::DataFolder* folders[2] = {&f.a, &f.b};
        Keeper ka(f.a), kb(f.b);
        Keeper* keepers[2] = {&ka, &kb};
        std::string name[2] = {"Bob", "Bob"};  // Player 1 as each machine knows him
        std::string last = "Bob";             // the name given last, on either machine
        int clock = 0, typed = 0;
        std::string sent[2];  // when each machine last sent its file
        const auto now = [&clock] {
            char at[32];
            std::snprintf(at, sizeof at, "2026-11-01 %02d:%02d:%02d", 9 + clock / 3600, clock / 60 % 60, clock % 60);
            clock += 7;
            return std::string(at);
        };
        const auto type = [&](int m) {
            const int p1 = 10 + static_cast<int>(rng() % 80);
            ASSERT_TRUE(keepers[m]->RecordRound(MakeRound(name[m], "Ann", "Easy", p1, p1 + 5), now()).ok());
            ++typed;
        };
        type(0);
        BringIn(f.b, Export(f.a), now());
        for (int step = 0; step < 30; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const int m = static_cast<int>(rng() % 2);
            switch (rng() % 4) {
            case 0:
            case 1:
                type(m);
                break;
            case 2: {
                std::string to;
                do to = pool[rng() % pool.size()];
                while (to == name[m]);
                ASSERT_NO_FATAL_FAILURE(RenamePlayer1(*keepers[m], name[m], to, now()));
                name[m] = last = to;
                break;
            }
            default: {
                // A whole file, or what changed since the last file this machine sent.
                const std::string since = rng() % 2 ? sent[m] : std::string();
                sent[m] = now();
                BringIn(*folders[1 - m], Export(*folders[m], since), sent[m]);
                // The machine that took the file knows the name given later of the two now.
                if (auto keys = store::ReadEntries(*folders[1 - m], store::SetupList::Keys); keys && keys->size() == 1)
                    name[1 - m] = SplitPlayerSetKey(keys->front())->player1;
                break;
            }
            }
            if (HasFailure()) return;
        }
        f.Crosswise(now());
        f.Crosswise(now());
        const std::string key = last + "&Ann(Easy)";
        for (const auto* folder : folders) {
            EXPECT_EQ(*store::ReadEntries(*folder, store::SetupList::Keys), std::vector<std::string>{key});
            EXPECT_EQ(*store::ReadEntries(*folder, store::SetupList::Player1Names), std::vector<std::string>{last});
            auto facts = FactsOfHistoryFile(*folder, key);
            ASSERT_TRUE(facts.ok()) << facts.error().message;
            EXPECT_EQ(facts->standing.size(), static_cast<std::size_t>(typed));
        }
        // Every file alike but each machine's records and notes of its own changes.
        const auto results = [](const store::DataFolder& folder) {
            auto files = testing_support::FilesUnder(folder.Data());
            std::erase_if(files, [](const auto& file) {
                return file.first.starts_with("History/Merges/") || file.first == "History/Latest";
            });
            return files;
        };
        EXPECT_EQ(testing_support::Differences(results(f.a), results(f.b)), "");
    }
}

// A name given up by a rename and used again for a new Player Set on the
// same machine before the other had the rename: the other machine's Player
// Set under that name holds Rounds of both, and the files cannot tell which
// moved. The file is refused, saying what to do, and nothing changes.
TEST(ExchangeEdges, ANameUsedAgainAfterARenameBeforeTheOtherMachineHadItIsRefused) {
    Friends f;
    const auto &a = f.a, &b = f.b;
    Keeper ka(a);
    ASSERT_NO_FATAL_FAILURE(f.BothHaveOneRound(ka, "2026-11-01 09:10:00"));
    ASSERT_NO_FATAL_FAILURE(RenamePlayer1(ka, "Bob", "Rob", "2026-11-01 09:30:00"));
    ASSERT_TRUE(ka.RecordRound(Round(55, 90), "2026-11-01 09:35:00").ok());  // Bob&Ann(Easy) again
    const auto before = testing_support::FilesUnder(b.Data());
    auto merge = PlanMerge(b, Export(a));
    ASSERT_FALSE(merge.ok());
    EXPECT_NE(merge.error().message.find("which the other machine renamed, as a Player Set of its own"), std::string::npos)
        << merge.error().message;
    EXPECT_EQ(testing_support::FilesUnder(b.Data()), before);
}

// Where the two machines named the Player Set at the same moment (each by its
// own clock), both settle it alike: the greater key stays, on both machines.
TEST(ExchangeEdges, PlayerSetsNamedAtTheSameMomentTwoWaysEndUnderOneKeyOnBoth) {
    Friends f;
    const auto &a = f.a, &b = f.b;
    Keeper ka(a), kb(b);
    ASSERT_NO_FATAL_FAILURE(f.BothHaveOneRound(ka, "2026-11-01 09:10:00"));
    ASSERT_NO_FATAL_FAILURE(RenamePlayer1(ka, "Bob", "Rob", "2026-11-01 09:30:00"));
    ASSERT_NO_FATAL_FAILURE(RenamePlayer1(kb, "Bob", "Robert", "2026-11-01 09:30:00"));
    f.Crosswise("2026-11-01 09:40:00");
    f.Crosswise("2026-11-01 09:45:00");
    const std::string robert = "Robert&Ann(Easy)";
    for (const auto* folder : {&a, &b}) {
        EXPECT_EQ(*store::ReadEntries(*folder, store::SetupList::Keys), std::vector<std::string>{robert});
        EXPECT_FALSE(store::FileExists(folder->PlayerSetPath("Rob&Ann(Easy)")));
    }
    EXPECT_EQ(ReadBytes(HistoryPath(a, robert)), ReadBytes(HistoryPath(b, robert)));
}

// The merge that follows a rename made on the other machine is one change:
// File > Undo takes it back whole (the Player Set under its old key again,
// in the lists too), and File > Redo makes it again.
TEST(ExchangeEdges, AMergeThatFollowsARenameIsUndoneAndRedoneAsOneChange) {
    Friends f;
    const auto &a = f.a, &b = f.b;
    Keeper ka(a), kb(b);
    ASSERT_NO_FATAL_FAILURE(f.BothHaveOneRound(ka, "2026-11-01 09:10:00"));
    ASSERT_TRUE(ka.RecordRound(Round(90, 20), "2026-11-01 09:20:00").ok());
    ASSERT_NO_FATAL_FAILURE(RenamePlayer1(ka, "Bob", "Rob", "2026-11-01 09:30:00"));
    // Every file but the records: the histories, the player-set files and the lists.
    auto results = [](testing_support::FolderFiles files) {
        std::erase_if(files, [](const auto& file) { return file.first.starts_with("History/Merges/"); });
        return files;
    };
    const auto before = results(testing_support::FilesUnder(b.Data()));
    auto merge = PlanMerge(b, Export(a));
    ASSERT_TRUE(merge.ok()) << merge.error().message;
    ASSERT_EQ(merge->sets.size(), 1u);
    EXPECT_EQ(merge->sets[0].renamedFrom, kKey);
    EXPECT_EQ(merge->sets[0].added, 1);
    ASSERT_TRUE(WriteMerge(b, *merge, "2026-11-01 09:45:00").ok());
    const auto merged = results(testing_support::FilesUnder(b.Data()));
    EXPECT_EQ(*store::ReadEntries(b, store::SetupList::Keys), std::vector<std::string>{"Rob&Ann(Easy)"});
    EXPECT_EQ(*store::ReadEntries(b, store::SetupList::Player1Names), std::vector<std::string>{"Rob"});
    EXPECT_FALSE(store::FileExists(HistoryPath(b, kKey)));

    auto offers = FindUndoOffers(b);
    ASSERT_TRUE(offers.undo.has_value());
    EXPECT_EQ(offers.undo->change.kind, EventKind::Merged);
    ASSERT_TRUE(kb.TakeOffer(*offers.undo, "2026-11-01 09:50:00", false).ok());
    EXPECT_EQ(testing_support::Differences(results(testing_support::FilesUnder(b.Data())), before), "");
    offers = FindUndoOffers(b);
    ASSERT_TRUE(offers.redo.has_value());
    EXPECT_EQ(offers.redo->change.kind, EventKind::Merged);
    ASSERT_TRUE(kb.TakeOffer(*offers.redo, "2026-11-01 09:55:00", true).ok());
    EXPECT_EQ(testing_support::Differences(results(testing_support::FilesUnder(b.Data())), merged), "");
}

}  // namespace
}  // namespace tt::history

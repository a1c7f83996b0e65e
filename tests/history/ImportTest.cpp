// An import is one change: killed at any moment, the next start leaves the
// folder either exactly as before it or exactly as a whole import leaves it.
// Cancelling leaves the folder as it was; the journal of an import cut short
// is taken back or completed, and a damaged one is left alone.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <random>

#include "history/Csv.h"
#include "history/Import.h"
#include "history/Keeper.h"
#include "store/DurableFile.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "support/ChangeText.h"
#include "support/ExportOf.h"
#include "support/FaultHook.h"
#include "support/FolderFiles.h"
#include "support/KillAtStep.h"
#include "support/NextStart.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"

namespace tt::history {
namespace {

// Every import of these tests is made at one time, so that their histories can be compared.
const std::string kImportWhen = "2026-10-01 09:00:00";

using testing_support::MakeRound;
using testing_support::NextStart;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

using Files = std::map<std::string, std::string>;

Files Snapshot(const store::DataFolder& f) { return testing_support::FilesUnder(f.Data()); }

store::DataFolder Prepared(const std::filesystem::path& where) {
    store::DataFolder f(where);
    EXPECT_TRUE(f.EnsureFolders().ok() && store::EnsureSetList(f).ok());
    return f;
}

// An export of three Player Sets whose Rounds interleave, with an early close.
std::string SampleExport() {
    TempFolder tmp;
    auto folder = Prepared(tmp.path());
    std::mt19937 rng(77);
    const char* p1s[] = {"Bob", "Zoë", "Cy"};
    for (int i = 0; i < 24; ++i) {
        const char* p1 = p1s[rng() % 3];
        const std::string when = "2026-09-0" + std::to_string(1 + i / 10) + " 20:00:" + std::to_string(10 + i % 10 * 4);
        EXPECT_TRUE(Keeper(folder).RecordRound(MakeRound(p1, "Ann", "Easy", 60 + static_cast<int>(rng() % 40), 40 + static_cast<int>(rng() % 30)), when).ok());
    }
    auto file = store::LoadPlayerSet(folder, "Bob&Ann(Easy)");
    const auto fig = recording::CurrentFiguresOf(**file, "Bob&Ann(Easy)");
    if (fig.p1Wins != fig.p2Wins) {
        EXPECT_TRUE(Keeper(folder).CloseTourneyEarly(fig, "2026-09-03 21:00:00").ok());
    }
    auto csv = ExportAllCsv(folder);
    EXPECT_TRUE(csv.ok());
    // Without identities: the file is imported through the import's journal
    // (one with identities is written as a merge, whose own tests kill it).
    return testing_support::WithoutIdentities(*csv);
}

TEST(Import, KilledAtAnyMomentLeavesNoneOrAllOfIt) {
    const std::string csv = SampleExport();
    TempFolder whole;
    auto reference = Prepared(whole.path());
    const Files before = Snapshot(reference);
    const std::size_t steps = testing_support::StepsOf([&] {
        auto done = ImportCsv(reference, csv, {}, kImportWhen);
        ASSERT_TRUE(done.ok()) << done.error().message;
    });
    const Files after = Snapshot(reference);
    ASSERT_FALSE(store::FileExists(ImportJournalPath(reference)));

    // Killed before each of its steps in turn.
    int none = 0, all = 0, takenBack = 0, completed = 0;
    const int runs = static_cast<int>(steps);
    for (std::size_t step = 1; step <= steps; ++step) {
        SCOPED_TRACE("killed before step " + std::to_string(step));
        TempFolder tmp;
        auto folder = Prepared(tmp.path());
        const auto end =
            testing_support::RunKilledAtStep(step, [&] { return ImportCsv(folder, csv, {}, kImportWhen).ok() ? 0 : 3; });
        ASSERT_TRUE(end.killed) << "the import ended by itself with " << end.exitCode;

        // What the next start does.
        const bool cutShort = store::FileExists(ImportJournalPath(folder));
        const bool wasCommitted = cutShort && ReadBytes(ImportJournalPath(folder)).find("\r\ncommitted\r\n") != std::string::npos;
        NextStart(folder);
        const Files now = Snapshot(folder);
        if (now == before) {
            ++none;
            takenBack += cutShort;
            EXPECT_FALSE(wasCommitted) << "a committed import was taken back";
        } else {
            ASSERT_EQ(now, after) << "the folder is neither as before nor as after the import";
            ++all;
            completed += cutShort;
        }
    }
    std::printf("%d kills: %d left nothing (%d taken back), %d the whole import (%d completed)\n", runs, none,
                takenBack, all, completed);
    EXPECT_GT(takenBack, 0);
    EXPECT_GT(completed, 0);
}

// Whatever write of an import fails, what the person is told is what the
// next start shows: told not imported, the folder is as it was; told imported
// (with or without a warning), the next start has all of it.
TEST(Import, WhatIsToldWhateverWriteFailsIsWhatTheNextStartShows) {
    const std::string csv = SampleExport();
    TempFolder wholeTmp;
    auto whole = Prepared(wholeTmp.path());
    int steps = 0;
    {
        testing_support::FaultHook count([&](store::FileStep, const std::filesystem::path&) {
            ++steps;
            return 0;
        });
        ASSERT_TRUE(ImportCsv(whole, csv, {}, kImportWhen).ok());
    }
    const Files after = Snapshot(whole);
    ASSERT_GT(steps, 20);
    int toldFailed = 0, toldWithWarning = 0;
    for (int failing = 1; failing <= steps; ++failing) {
        SCOPED_TRACE("step " + std::to_string(failing) + " of " + std::to_string(steps) + " fails");
        TempFolder tmp;
        auto folder = Prepared(tmp.path());
        const Files before = Snapshot(folder);
        Result<ImportSummary> told = Error{""};
        {
            int step = 0;
            testing_support::FaultHook fail([&](store::FileStep, const std::filesystem::path&) {
                return ++step == failing ? EIO : 0;
            });
            told = ImportCsv(folder, csv, {}, kImportWhen);
        }
        // Told not imported, nothing is left behind even before a restart.
        if (!told) {
            EXPECT_EQ(Snapshot(folder), before) << "left behind by: " << told.error().message;
        }
        NextStart(folder);
        const Files now = Snapshot(folder);
        if (!told) {
            ++toldFailed;
            EXPECT_EQ(now, before) << "told not imported: " << told.error().message;
        } else {
            toldWithWarning += !told->warning.empty();
            EXPECT_EQ(now, after) << "told imported" << (told->warning.empty() ? "" : ": " + told->warning);
        }
    }
    EXPECT_GT(toldFailed, 0);
    EXPECT_GT(toldWithWarning, 0);
}

TEST(Import, CancelledLeavesTheFolderAsItWas) {
    const std::string csv = SampleExport();
    TempFolder tmp;
    auto folder = Prepared(tmp.path());
    const Files before = Snapshot(folder);
    // Cancelled while checking, and while writing the histories.
    for (int at : {0, 1, 2}) {
        SCOPED_TRACE(at);
        std::atomic<bool> cancel = false;
        int calls = 0;
        ImportControl control{[&](ImportStage stage, std::size_t, std::size_t) {
                                  if (stage == ImportStage::Writing && ++calls > at) cancel = true;
                              },
                              &cancel};
        if (at == 0) cancel = true;
        auto r = ImportCsv(folder, csv, control);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message, kImportCancelled);
        EXPECT_EQ(Snapshot(folder), before);
    }
}

TEST(Import, ProgressGoesUpToItsTotal) {
    const std::string csv = SampleExport();
    TempFolder tmp;
    auto folder = Prepared(tmp.path());
    std::map<ImportStage, std::vector<std::pair<std::size_t, std::size_t>>> seen;
    ImportControl control{[&](ImportStage stage, std::size_t done, std::size_t total) { seen[stage].emplace_back(done, total); }, nullptr};
    auto r = ImportCsv(folder, csv, control);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->playerSets, 3);
    for (auto stage : {ImportStage::Checking, ImportStage::Writing}) {
        const auto& calls = seen[stage];
        ASSERT_FALSE(calls.empty());
        for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_LE(calls[i - 1].first, calls[i].first);
        EXPECT_EQ(calls.back().first, calls.back().second);
    }
    EXPECT_EQ(seen[ImportStage::Writing].back().second, 3u);
}

TEST(Import, AJournalCutShortIsTakenBackOrCompleted) {
    const std::string csv = SampleExport();
    TempFolder wholeTmp;
    auto whole = Prepared(wholeTmp.path());
    ASSERT_TRUE(ImportCsv(whole, csv, {}, kImportWhen).ok());
    const Files after = Snapshot(whole);

    // The journal as the import writes it, then every state a crash can leave.
    std::string journal = "Tolvek Tourney import\t1\r\nbegun\r\n";
    for (const char* key : {"Bob&Ann(Easy)", "Zoë&Ann(Easy)", "Cy&Ann(Easy)"}) journal += std::string("set\t") + key + "\r\n";
    struct Case {
        const char* name;
        bool committed;
        int histories;  // how many of the new histories are in place
        bool files;     // the player-set files written too
        bool good;      // expect the whole import (else: nothing)
    };
    const Case cases[] = {
        {"begun, no history yet", false, 0, false, false},
        {"begun, two histories", false, 2, false, false},
        {"begun, every history", false, 3, false, false},
        {"committed, nothing after", true, 3, false, true},
        {"committed, the files written", true, 3, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        auto folder = Prepared(tmp.path());
        const Files before = Snapshot(folder);
        std::filesystem::create_directories(HistoryFolder(folder));
        int written = 0;
        for (const auto& [path, bytes] : after) {
            const bool isHistory = path.rfind("History/", 0) == 0;
            const bool isFile = path.rfind("Players/", 0) == 0;
            if ((isHistory && written++ < c.histories) || (isFile && c.files)) WriteBytes(folder.Data() / path, bytes);
        }
        // The journal names the lists' entries too: take them from a real one.
        std::string j = journal;
        if (c.committed) j.replace(j.find("begun"), 5, "committed");
        for (const char* l : {"List\tBob&Ann(Easy)", "Lista\tBob", "Listb\tAnn"}) j += std::string(l) + "\r\n";
        WriteBytes(ImportJournalPath(folder), j);
        ASSERT_TRUE(FinishCutShortImport(folder).ok());
        EXPECT_FALSE(store::FileExists(ImportJournalPath(folder)));
        const Files now = Snapshot(folder);
        if (!c.good) {
            EXPECT_EQ(now, before);
            continue;
        }
        // Completed: every history and file as a whole import leaves them.
        for (const auto& [path, bytes] : after)
            if (path.rfind("Setup/", 0) != 0) {
                EXPECT_EQ(now.count(path) ? now.at(path) : "", bytes) << path;
            }
        auto keys = store::ReadEntries(folder, store::SetupList::Keys);
        ASSERT_TRUE(keys.ok());
        EXPECT_EQ(*keys, std::vector<std::string>{"Bob&Ann(Easy)"});
    }
}

// An import is one change for File > Undo and File > Redo, over all its
// Player Sets: undone, the Player Sets it brought are gone (a baseline that
// came with it too) while their histories keep it for a redo; redone, every
// file is back as the import wrote it. A change made after the import is
// undone before it.
TEST(Import, AnImportIsUndoneAndRedoneWholeInEveryPlayerSetItBrought) {
    std::string csv = SampleExport();  // 24 Rounds of three Player Sets
    {
        // A fourth Player Set whose results began before its history: it travels as a baseline and one Round.
        TempFolder tmp;
        auto older = Prepared(tmp.path());
        ASSERT_TRUE(recording::RecordRound(older, MakeRound("Dee", "Eve", "Hard", 70, 50)).ok());
        ASSERT_TRUE(Keeper(older).RecordRound(MakeRound("Dee", "Eve", "Hard", 50, 70), "2026-09-04 20:00:00").ok());
        auto more = ExportAllCsv(older);
        ASSERT_TRUE(more.ok()) << more.error().message;
        const std::string rows = testing_support::WithoutIdentities(*more);
        csv += rows.substr(rows.find("\r\n") + 2);  // its rows, without the header
    }
    TempFolder tmp;
    auto folder = Prepared(tmp.path());
    ASSERT_TRUE(ImportCsv(folder, csv, {}, kImportWhen).ok());
    const std::vector<std::string> keys = {"Bob&Ann(Easy)", "Zoë&Ann(Easy)", "Cy&Ann(Easy)", "Dee&Eve(Hard)"};
    const auto files = [&] {
        Files f;
        for (const auto& [path, bytes] : Snapshot(folder))
            if (path.rfind("Players/", 0) == 0) f.emplace(path, bytes);
        return f;
    };
    const Files imported = files();
    ASSERT_EQ(imported.size(), keys.size());
    auto keeper = std::make_unique<Keeper>(folder);
    const auto take = [&](bool redo, const std::string& title) {
        auto offers = FindUndoOffers(folder);
        auto& offer = redo ? offers.redo : offers.undo;
        ASSERT_TRUE(offer.has_value());
        EXPECT_EQ(testing_support::ChangeText(offer->description), title);
        auto done = keeper->TakeOffer(*offer, "2026-10-02 10:00:00", redo);
        ASSERT_TRUE(done.ok()) << done.error().message;
        EXPECT_EQ(testing_support::ChangeText(done->description), title);
    };
    const std::string all = "Import of 25 Rounds";
    ASSERT_TRUE(keeper->RecordRound(MakeRound("Cy", "Ann", "Easy", 90, 10), "2026-10-01 09:30:00").ok());
    take(false, "Round 10 of Cy&Ann(Easy)");
    EXPECT_EQ(files(), imported);
    for (bool redo : {false, true, false}) {
        SCOPED_TRACE(redo ? "redone" : "undone");
        take(redo, all);
        EXPECT_EQ(files(), redo ? imported : Files{});
        for (const auto& key : keys) {
            auto st = ReadHistoryState(folder, key);
            ASSERT_TRUE(st.ok()) << st.error().message;
            EXPECT_EQ(st->agreement, Agreement::Agree) << key;
        }
    }
    // Undone, nothing is left to undo; the next run of the program redoes it.
    EXPECT_FALSE(FindUndoOffers(folder).undo.has_value());
    keeper = std::make_unique<Keeper>(folder);
    take(true, all);
    EXPECT_EQ(files(), imported);
}

TEST(Import, ADamagedJournalIsLeftAsItIs) {
    for (const char* bytes : {"", "Tolvek Tourney import\t1\r\n", "Tolvek Tourney import\t1\r\nbegun\r\nset\r\n",
                              "Tolvek Tourney import\t9\r\nbegun\r\n", "Tolvek Tourney import\t1\r\ndone\r\n"}) {
        SCOPED_TRACE(bytes);
        TempFolder tmp;
        auto folder = Prepared(tmp.path());
        std::filesystem::create_directories(HistoryFolder(folder));
        WriteBytes(ImportJournalPath(folder), bytes);
        auto s = FinishCutShortImport(folder);
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.message().find("is damaged"), std::string::npos) << s.message();
        EXPECT_EQ(ReadBytes(ImportJournalPath(folder)), bytes);
        // And no import is started over it.
        auto r = ImportCsv(folder, SampleExport());
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().message.find("cut short"), std::string::npos);
    }
}

}  // namespace
}  // namespace tt::history

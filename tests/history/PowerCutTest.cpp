// A power cut at any moment of any change: the disk keeps only what was
// flushed (PowerCut.h), and the next start must show the folder either as it
// was before the change or, once the change is in, as it is after it, never
// a Round lost, doubled or half-told, and never the change coming back out
// once a cut has shown it in. A cut after the change told its success shows it.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "history/Csv.h"
#include "history/Keeper.h"
#include "support/ChangeCases.h"
#include "support/FolderFiles.h"
#include "support/NextStart.h"
#include "support/PowerCut.h"
#include "support/ProgramFolder.h"
#include "support/Rounds.h"

namespace tt::history {
namespace {

namespace fs = std::filesystem;
using testing_support::Differences;
using testing_support::MakeRound;
using testing_support::PowerCutDisk;
using testing_support::ReadBytes;
using testing_support::TempFolder;

const std::string kWhen = "2026-06-02 12:00:00";
const std::string kLastTyped = "Setup/Listc";

recording::RoundEntry R(int t1, int t2) { return MakeRound("Bob", "Ann", "Easy", t1, t2); }

// Every file of the Data folder but its note of a line dated past the clock (a
// hint written after the change, which the start writes again while a line is
// still ahead of the clock).
std::map<std::string, std::string> Files(const store::DataFolder& folder) {
    auto files = testing_support::FilesUnder(folder.Data());
    files.erase("History/Latest");
    return files;
}

// The next start's view of a Data folder copied from `from`.
std::map<std::string, std::string> StartedFrom(const fs::path& from, const fs::path& where) {
    store::DataFolder f(where);
    fs::create_directories(where);
    fs::copy(from, f.Data(), fs::copy_options::recursive);
    testing_support::NextStart(f);
    return Files(f);
}

// An export of two Player Sets this folder does not have.
std::string ExportOfOthers() {
    TempFolder tmp;
    store::DataFolder other(tmp.path());
    EXPECT_TRUE(other.EnsureFolders().ok() && store::EnsureSetList(other).ok());
    Keeper keeper(other);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(keeper.RecordRound(MakeRound("Gus", "Hal", "Hard", 80 - i, 60), "2026-05-01 10:00:0" + std::to_string(i)).ok());
        EXPECT_TRUE(keeper.RecordRound(MakeRound("Ivy", "Hal", "Hard", 50, 70 + i), "2026-05-01 11:00:0" + std::to_string(i)).ok());
    }
    auto csv = ExportAllCsv(other);
    EXPECT_TRUE(csv.ok());
    return csv.ok() ? *csv : std::string();
}

class PowerCut : public testing_support::ProgramFolderTest {};

TEST_F(PowerCut, EveryChangeCutAtAnyStepIsWhollyThereOrNotAtAllAtTheNextStart) {
    // Seven Rounds decide the Tourney, so the close can be made.
    {
        Keeper setUp(folder);
        for (int i = 0; i < 7; ++i) ASSERT_TRUE(setUp.RecordRound(R(90, 60), kWhen).ok());
    }
    const fs::path base = tmp.path() / "base";
    fs::copy(folder.Data(), base, fs::copy_options::recursive);
    const std::string csv = ExportOfOthers();
    ASSERT_FALSE(csv.empty());

    auto cases = testing_support::EveryKindOfChange(folder, kWhen);
    cases.push_back({"the folder's first history",
                     [&](Keeper& k) { return k.RecordRound(MakeRound("Cy", "Dee", "Hard", 70, 60), kWhen).ok(); },
                     [&] { fs::remove_all(HistoryFolder(folder)); }});
    cases.push_back({"import", [&](Keeper& k) { return ImportCsv(k.Folder(), csv, {}, kWhen).ok(); }});
    cases.push_back({"import into a folder without histories", [&](Keeper& k) { return ImportCsv(k.Folder(), csv, {}, kWhen).ok(); },
                     [&] { fs::remove_all(HistoryFolder(folder)); }});
    std::size_t allCuts = 0;
    int torn = 0;  // cuts that tore an append
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder.Data());
        fs::copy(base, folder.Data(), fs::copy_options::recursive);
        c.prepare();
        const fs::path prepared = tmp.path() / (std::string("prepared ") + c.name);
        fs::copy(folder.Data(), prepared, fs::copy_options::recursive);
        const auto before = StartedFrom(prepared, tmp.path() / (std::string("before ") + c.name));

        // The change made where no power fails: what the folder holds after it.
        std::map<std::string, std::string> after;
        {
            const fs::path whole = tmp.path() / (std::string("whole ") + c.name);
            store::DataFolder wholeFolder(whole);
            fs::create_directories(whole);
            fs::copy(prepared, wholeFolder.Data(), fs::copy_options::recursive);
            Keeper keeper(wholeFolder);
            ASSERT_TRUE(c.change(keeper));
            testing_support::NextStart(wholeFolder);
            after = Files(wholeFolder);
        }
        ASSERT_NE(after, before);

        // The same change watched, a cut kept before every step and after the last.
        PowerCutDisk disk(folder.Data());
        {
            auto watching = disk.Watch();
            Keeper keeper(folder);
            ASSERT_TRUE(c.change(keeper));
        }
        disk.CutNow();
        ASSERT_GT(disk.Steps(), 3u);

        bool in = false;  // a cut so far has shown the change in
        int toldBefore = 0;
        for (std::size_t i = 0; i < disk.Cuts().size(); ++i) {
            const auto& cut = disk.Cuts()[i];
            SCOPED_TRACE("cut after " + std::to_string(cut.step) + " of " + std::to_string(disk.Steps()) + " steps, loss " +
                         std::to_string(static_cast<int>(cut.loss)));
            const fs::path where = tmp.path() / (std::string("cut ") + c.name + " " + std::to_string(i));
            store::DataFolder cutFolder(where);
            cut.image.WriteTo(cutFolder.Data());
            testing_support::NextStart(cutFolder);
            auto now = Files(cutFolder);
            // Listc, the Player Set last typed, is written after the Round is in
            // and may lag behind it; it names the one before or the one after.
            const std::string lastTyped = now[kLastTyped];
            EXPECT_TRUE(lastTyped == before.at(kLastTyped) || lastTyped == after.at(kLastTyped)) << lastTyped;
            now[kLastTyped] = after.at(kLastTyped);
            const bool isAfter = now == after;
            now[kLastTyped] = before.at(kLastTyped);
            EXPECT_TRUE(isAfter || now == before) << "neither before nor after the change; unlike after:" << Differences(now, after)
                                                  << "; unlike before:" << Differences(now, before);
            if (cut.step < disk.Steps()) {
                EXPECT_FALSE(in && !isAfter) << "a change that a cut showed in was taken out by a later cut";
            } else {
                EXPECT_TRUE(isAfter) << "the change was told done, and a cut after it lost it";
            }
            in = in || isAfter;
            toldBefore += !isAfter;
            torn += cut.loss == PowerCutDisk::Loss::TornAppend;
            fs::remove_all(where);
        }
        EXPECT_GT(toldBefore, 0) << "no cut fell before the change was in";
        allCuts += disk.Cuts().size();
        if (HasFailure()) return;
    }
    std::printf("%zu power cuts over %zu changes, %d of them tearing an append\n", allCuts, cases.size(), torn);
    EXPECT_GT(torn, 0);
}

}  // namespace
}  // namespace tt::history

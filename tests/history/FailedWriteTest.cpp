// Whatever write of a change fails, what the person is told is what the next
// start of the program shows: a change told done is there, a change told
// failed is not, and no Round is lost or doubled.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "history/Keeper.h"
#include "store/DurableFile.h"
#include "support/ChangeCases.h"
#include "support/FaultHook.h"
#include "support/FolderFiles.h"
#include "support/NextStart.h"
#include "support/ProgramFolder.h"
#include "support/Rounds.h"

namespace tt::history {
namespace {

namespace fs = std::filesystem;
using testing_support::Differences;
using testing_support::MakeRound;
using testing_support::ReadBytes;

const std::string kKey = "Bob&Ann(Easy)";
const std::string kNewKey = "Cy&Dee(Hard)";
const std::string kImported = "Eve&Fay(Medium)";
const std::string kWhen = "2026-06-02 12:00:00";

recording::RoundEntry R(int t1, int t2) { return MakeRound("Bob", "Ann", "Easy", t1, t2); }

using Hook = testing_support::FaultHook;

// Every file of the Data folder but Listc (the last Player Set typed, which a
// failed list write may leave behind; the warning says so) and the folder's
// note of a line dated past the clock (a hint written after the change, which
// the start writes again while a line is still ahead of the clock), by name.
std::map<std::string, std::string> Files(const fs::path& data) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(data))
        if (e.is_regular_file() && e.path().filename() != "Listc" && e.path() != data / "History" / "Latest")
            files[fs::relative(e.path(), data).string()] = ReadBytes(e.path());
    return files;
}

class FailedWrite : public testing_support::ProgramFolderTest {
protected:
    // What the next start leaves: every change cut short completed, every
    // Player Set left out of the list listed; then the files, and how each
    // history stands to its file.
    std::map<std::string, std::string> NextStart() {
        testing_support::NextStart(folder);
        auto files = Files(folder.Data());
        for (const auto& key : {kKey, kNewKey, kImported}) {
            auto st = ReadHistoryState(folder, key);
            files["agreement of " + key] = st.ok() ? std::to_string(static_cast<int>(st->agreement)) : st.error().message;
        }
        return files;
    }

    void Restore(const fs::path& from) {
        fs::remove_all(folder.Data());
        fs::copy(from, folder.Data(), fs::copy_options::recursive);
    }
};

TEST_F(FailedWrite, WhatIsToldOfEveryChangeWhateverWriteFailsIsWhatTheNextStartShows) {
    // Seven Rounds decide the Tourney, so the close can be made; Eve and Fay
    // have a file whose history an import would write.
    Keeper setUp(folder);
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(setUp.RecordRound(R(90, 60), kWhen).ok());
    const auto eve = MakeRound("Eve", "Fay", "Medium", 80, 64);
    ASSERT_TRUE(recording::RecordRound(folder, eve).ok());
    const fs::path base = tmp.path() / "base";
    fs::copy(folder.Data(), base, fs::copy_options::recursive);

    const auto figures = [&] { return recording::CurrentFiguresOf(**store::LoadPlayerSet(folder, kKey), kKey); };
    auto cases = testing_support::EveryKindOfChange(folder, kWhen);
    cases.push_back({"revert of an early close", [&](Keeper& k) { return k.Revert(kKey, kWhen).ok(); },
                     [&] { ASSERT_TRUE(Keeper(folder).CloseTourneyEarly(figures(), kWhen).ok()); }});
    cases.push_back({"writing a new history", [&](Keeper&) {
                         History h{kImported, std::nullopt, "", {{EventKind::Round, kWhen, eve, 0, {}}}};
                         return WriteNewHistory(folder, h).ok();
                     }});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restore(base);
        c.prepare();
        const fs::path prepared = tmp.path() / (std::string("prepared ") + c.name);
        fs::copy(folder.Data(), prepared, fs::copy_options::recursive);
        const auto before = NextStart();

        // The steps the change takes when nothing fails, and where it leads.
        Restore(prepared);
        std::size_t steps = 0;
        {
            Hook count([&](store::FileStep, const fs::path&) {
                ++steps;
                return 0;
            });
            Keeper keeper(folder);
            ASSERT_TRUE(c.change(keeper));
        }
        const auto after = NextStart();
        ASSERT_NE(after, before);
        ASSERT_GT(steps, 0u);

        for (std::size_t failing = 0; failing < steps; ++failing) {
            SCOPED_TRACE("failing step " + std::to_string(failing) + " of " + std::to_string(steps));
            Restore(prepared);
            bool told = false;
            {
                std::size_t step = 0;
                Hook fail([&](store::FileStep, const fs::path&) { return step++ == failing ? EIO : 0; });
                Keeper keeper(folder);
                told = c.change(keeper);
            }
            const auto expected = told ? after : before;
            const auto now = NextStart();
            EXPECT_TRUE(now == expected) << (told ? "told done" : "told not done") << "; differ:" << Differences(now, expected);
        }
    }
}

// A disk where flushing a folder always fails: the first Round of a new Player
// Set is in place once its history and file are renamed into place, so it is
// told recorded, with the warning, and the next start agrees.
TEST_F(FailedWrite, ANewPlayerSetsFirstRoundIsToldRecordedWhenOnlyTheFolderFlushFails) {
    Keeper keeper(folder);
    Result<recording::RecordedRound> recorded = Error{""};
    {
        Hook fail([](store::FileStep step, const fs::path&) { return step == store::FileStep::FlushFolder ? EIO : 0; });
        recorded = keeper.RecordRound(MakeRound("Cy", "Dee", "Hard", 70, 60), kWhen);
    }
    ASSERT_TRUE(recorded.ok()) << recorded.error().message;
    EXPECT_EQ(recorded->line, recording::ResultLine(MakeRound("Cy", "Dee", "Hard", 70, 60)));
    EXPECT_NE(recorded->warning.find("could not confirm it is safely on disk"), std::string::npos) << recorded->warning;
    EXPECT_NE(recorded->warning.find("Input/output error"), std::string::npos) << recorded->warning;

    Keeper next(folder);
    next.ReconcileAll();
    auto st = ReadHistoryState(folder, kNewKey);
    ASSERT_TRUE(st.ok()) << st.error().message;
    EXPECT_EQ(st->agreement, Agreement::Agree);
    ASSERT_EQ(st->replayed.rounds.size(), 1u);
    EXPECT_EQ(st->replayed.file->roundsPlayed, 1);
}

}  // namespace
}  // namespace tt::history

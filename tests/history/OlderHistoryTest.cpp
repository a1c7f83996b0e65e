// A history of an older version is rewritten with a newer header when it is
// first given a line of a newer kind. The rewriting goes piece by piece (the
// file is never held whole): its bytes must be those of the whole-string
// rewriting (UpgradedWith), a failure or a kill before the rename must leave
// the older history whole, and a failure after it must put the older history
// back byte for byte.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "history/HistoryFile.h"
#include "history/Keeper.h"
#include "store/SetupLists.h"
#include "support/FaultHook.h"
#include "support/KillAtStep.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"

namespace tt::history {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

const std::string kWhen = "2026-09-02 10:00:00";

// More than one of the pieces a file is read in (1 MiB), so that a rewrite
// copies several.
constexpr int kRoundsOverAPiece = 12000;

// Every piece size the rewriting can be fed, the whole included, gives the
// bytes UpgradedWith gives.
TEST(OlderHistory, RewritingPieceByPieceGivesTheWholeStringsBytes) {
    const Event revert{EventKind::Revert, kWhen, {}, 0, {}};
    const std::string header = HeaderLine("Zoë&Ünal(Easy)");
    const std::string round = "round\t2026-09-01 20:00:00\tZoë\tÜnal\tEasy\t9:6 6:9\r\n";
    struct Case {
        const char* name;
        std::string key;
        std::string bytes;
        int version;
    };
    const Case cases[] = {
        {"the header alone", "Bob&Ann(Easy)", HeaderLine("Bob&Ann(Easy)"), kUndoVersion},
        {"lines ended by CR LF, names of several bytes", "Zoë&Ünal(Easy)", header + round + round, kUndoVersion},
        {"a last line cut short", "Zoë&Ünal(Easy)", header + round + "round\t2026-09-01 20:0", kImportVersion},
        {"lines ended by LF alone", "Bob&Ann(Easy)", std::string(kHeaderTitle) + "\t1\tBob&Ann(Easy)\nundo\t2026-09-01 20:00:00\n",
         kUndoVersion},
        {"a header cut short", "Bob&Ann(Easy)", std::string(kHeaderTitle) + "\t1\tBob", kUndoVersion},
        {"nothing", "Bob&Ann(Easy)", "", kUndoVersion},
    };
    for (const auto& c : cases) {
        const std::string whole = UpgradedWith(c.bytes, c.key, c.version, revert);
        for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{40}, c.bytes.size() + 1}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            std::string out;
            std::size_t largest = 0;
            HistoryUpgrade upgrade(c.key, c.version, [&](std::string_view bytes) {
                out.append(bytes);
                if (bytes != HeaderLine(c.key, c.version)) largest = std::max(largest, bytes.size());
                return Status::Ok();
            });
            for (std::size_t at = 0; at < c.bytes.size(); at += piece)
                ASSERT_TRUE(upgrade.Feed(std::string_view(c.bytes).substr(at, piece)).ok());
            ASSERT_TRUE(upgrade.Finish(EventLine(revert)).ok());
            EXPECT_EQ(out, whole);
            // Held back only while the old header's line end is not yet seen.
            if (c.bytes.find('\n') != std::string::npos) {
                EXPECT_LE(largest, std::max(piece, EventLine(revert).size()));
            }
        }
    }
}

TEST(OlderHistory, AWriteThatFailsStopsTheRewriting) {
    int calls = 0;
    HistoryUpgrade upgrade("Bob&Ann(Easy)", kUndoVersion, [&](std::string_view) -> Status {
        ++calls;
        return Error{"disk full"};
    });
    const Status fed = upgrade.Feed(HeaderLine("Bob&Ann(Easy)") + "undo\t2026-09-01 20:00:00\r\n");
    ASSERT_FALSE(fed.ok());
    EXPECT_EQ(fed.message(), "disk full");
    EXPECT_EQ(calls, 1) << "the body was written after the header failed";
}

// A folder whose Player Set has a version 1 history of `rounds` Rounds (as an
// older program wrote it) and the file it replays to.
store::DataFolder OlderFolder(const fs::path& root, const std::string& p1, int rounds) {
    fs::create_directories(root);
    store::DataFolder folder(root);
    EXPECT_TRUE(folder.EnsureFolders().ok() && store::EnsureSetList(folder).ok());
    History h{PlayerSetKey(p1, "Ann", "Easy"), std::nullopt, "", {}};
    for (int i = 0; i < rounds; ++i)
        h.events.push_back({EventKind::Round, "2026-09-01 20:00:00", testing_support::MakeRound(p1, "Ann", "Easy", 60 + i % 30, 70), 0, {}});
    EXPECT_TRUE(WriteNewHistory(folder, h).ok());
    EXPECT_TRUE(recording::RecordRound(folder, h.events.front().entry).ok());
    EXPECT_TRUE(store::ReplacePlayerSet(folder, h.key, *Replay(h)->file).ok());
    EXPECT_EQ(ReadBytes(HistoryPath(folder, h.key)).rfind(HeaderLine(h.key, kFirstVersion), 0), 0u);
    return folder;
}

// Undo and rebuild on older histories write what the whole-string rewriting
// gives for the history as it stood.
TEST(OlderHistory, TheFirstNewerLineRewritesTheHistoryAsTheWholeStringDoes) {
    struct Case {
        const char* name;
        std::string p1;
        int rounds;
        bool torn;     // the history's last line was cut short
        bool rebuild;  // a rebuild (version 3) instead of an undo (version 2)
    };
    const Case cases[] = {
        {"one Round", "Bob", 1, false, false},
        {"a name of several bytes", "Zoë", 3, false, false},
        {"a torn last line, cut off first", "Bob", 3, true, false},
        {"longer than one piece", "Bob", kRoundsOverAPiece, false, false},
        {"a rebuild", "Zoë", 4, false, true},
        {"a rebuild, longer than one piece", "Bob", kRoundsOverAPiece, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        const store::DataFolder folder = OlderFolder(tmp.path(), c.p1, c.rounds);
        const std::string key = PlayerSetKey(c.p1, "Ann", "Easy");
        const auto path = HistoryPath(folder, key);
        const std::string before = ReadBytes(path);
        if (c.torn) WriteBytes(path, before + "round\t2026-09-01 20:0");
        Keeper keeper(folder);
        std::string expected;
        if (c.rebuild) {
            // A file two Rounds behind its history disagrees with it; the rebuild keeps it.
            auto behind = ReadHistoryState(folder, key);
            ASSERT_TRUE(behind.ok());
            behind->history.events.resize(behind->history.events.size() - 2);
            ASSERT_TRUE(store::ReplacePlayerSet(folder, key, *Replay(behind->history)->file).ok());
            const std::string replaced = ReadBytes(folder.PlayerSetPath(key));
            ASSERT_TRUE(keeper.RebuildFromHistory(key, kWhen).ok());
            expected = UpgradedWith(before, key, kImportVersion, {EventKind::Rebuild, kWhen, {}, 0, {}, {}, {}, replaced});
        } else {
            auto undone = keeper.Revert(key, kWhen);
            ASSERT_TRUE(undone.ok()) << undone.error().message;
            expected = UpgradedWith(before, key, kUndoVersion, {EventKind::Revert, kWhen, {}, 0, {}});
        }
        EXPECT_TRUE(ReadBytes(path) == expected) << "the rewritten history differs";
        EXPECT_FALSE(fs::exists(HistoryTemp(folder)));
        auto st = ReadHistoryState(folder, key);
        ASSERT_TRUE(st.ok()) << st.error().message;
        EXPECT_EQ(st->agreement, Agreement::Agree) << st->problem;
    }
}

// A failure before the rename leaves the older history as it was; one after
// it (the player-set file not written) puts it back byte for byte.
TEST(OlderHistory, AFailedUndoLeavesOrPutsBackTheOlderHistory) {
    struct Case {
        const char* name;
        store::FileStep step;
        bool playerSetFile;  // the step on the player-set file, else on the history's temporary or the history
        int nth;             // fails the nth such step
    };
    const Case cases[] = {
        {"the new header not written", store::FileStep::Write, false, 1},
        {"a write in the middle of the copy", store::FileStep::Write, false, 2},
        {"the temporary not flushed", store::FileStep::FlushFile, false, 1},
        {"the rename refused", store::FileStep::Rename, false, 1},
        {"the player-set file not replaced", store::FileStep::Rename, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        const store::DataFolder folder = OlderFolder(tmp.path(), "Bob", kRoundsOverAPiece);
        const std::string key = "Bob&Ann(Easy)";
        const auto path = HistoryPath(folder, key);
        const std::string before = ReadBytes(path), fileBefore = ReadBytes(folder.PlayerSetPath(key));
        int seen = 0, failed = 0;
        {
            testing_support::FaultHook fault([&](store::FileStep step, const fs::path& at) {
                const bool ours = c.playerSetFile ? at == folder.PlayerSetPath(key) : at == HistoryTemp(folder) || at == path;
                if (step != c.step || !ours || ++seen != c.nth) return 0;
                ++failed;
                return EIO;
            });
            Keeper keeper(folder);
            EXPECT_FALSE(keeper.Revert(key, kWhen).ok());
        }
        EXPECT_EQ(failed, 1) << "the step was not reached";
        EXPECT_TRUE(ReadBytes(path) == before) << "the older history was not left whole";
        EXPECT_EQ(ReadBytes(folder.PlayerSetPath(key)), fileBefore);
        EXPECT_FALSE(fs::exists(HistoryTemp(folder)));
    }
}

// A history that grew after it was read is not rewritten from what was read.
TEST(OlderHistory, AHistoryChangedUnderTheUndoIsLeftAsItIs) {
    TempFolder tmp;
    const store::DataFolder folder = OlderFolder(tmp.path(), "Bob", 3);
    const std::string key = "Bob&Ann(Easy)";
    const auto path = HistoryPath(folder, key);
    const std::string grown = ReadBytes(path) + "undo\t2026-09-01 21:00:00\r\n";
    Result<UndoneChange> undone = Error{"not run"};
    {
        // Just as the rewriting begins, someone else appends a line.
        testing_support::FaultHook grow([&](store::FileStep step, const fs::path& at) {
            if (step == store::FileStep::Create && at == HistoryTemp(folder) && ReadBytes(path) != grown) WriteBytes(path, grown);
            return 0;
        });
        Keeper keeper(folder);
        undone = keeper.Revert(key, kWhen);
    }
    ASSERT_FALSE(undone.ok());
    EXPECT_EQ(undone.error().message, "Nothing was undone: the history of Bob&Ann(Easy) has changed.");
    EXPECT_TRUE(ReadBytes(path) == grown);
}

// Killed before any step of the undo, the history is the older one whole or
// the rewritten one whole, and the next operation makes the file agree with it.
TEST(OlderHistory, AKilledUndoLeavesTheOlderHistoryWholeOrTheNewOne) {
    TempFolder base;
    const std::string key = "Bob&Ann(Easy)";
    const store::DataFolder older = OlderFolder(base.path() / "older", "Bob", kRoundsOverAPiece);
    const std::string before = ReadBytes(HistoryPath(older, key));
    const std::string after = UpgradedWith(before, key, kUndoVersion, {EventKind::Revert, kWhen, {}, 0, {}});
    int olderKept = 0, rewritten = 0, copiesCut = 0;
    for (std::size_t step = 1;; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        ASSERT_LT(step, 100u) << "the undo never ended by itself";
        const fs::path root = base.path() / ("run" + std::to_string(step));
        fs::copy(older.ProgramFolder(), root, fs::copy_options::recursive);
        const store::DataFolder folder(root);
        const auto end = testing_support::RunKilledAtStep(step, [&]() -> int {
            Keeper keeper(folder);
            return keeper.Revert(key, kWhen).ok() ? 0 : 1;
        });
        if (!end.killed) {
            EXPECT_EQ(end.exitCode, 0);
            EXPECT_TRUE(ReadBytes(HistoryPath(folder, key)) == after);
            break;
        }
        const std::string now = ReadBytes(HistoryPath(folder, key));
        ASSERT_TRUE(now == before || now == after) << "the history is neither the older one nor the rewritten one";
        if (now == before) {
            ++olderKept;
            // Killed with part of the copy in the temporary.
            const auto temp = HistoryTemp(folder);
            if (fs::exists(temp) && fs::file_size(temp) > HeaderLine(key, kUndoVersion).size() &&
                fs::file_size(temp) < after.size())
                ++copiesCut;
        } else {
            ++rewritten;
        }
        Keeper next(folder);
        ASSERT_TRUE(next.Reconcile(key).ok());
        auto st = ReadHistoryState(folder, key);
        ASSERT_TRUE(st.ok()) << st.error().message;
        EXPECT_EQ(st->agreement, Agreement::Agree) << st->problem;
        fs::remove_all(root);
    }
    EXPECT_GT(olderKept, 0);
    EXPECT_GT(rewritten, 0);
    EXPECT_GT(copiesCut, 0) << "no kill fell in the middle of the copy";
}

}  // namespace
}  // namespace tt::history

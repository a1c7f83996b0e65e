// Reading a history as the program does: piece by piece, keeping only what
// stands. Over random histories its replay, and its replay without the last
// event, equal those of the history read whole (and so does the replay of a
// read that keeps the Rounds alone); errors name the line at fault;
// only plain files are read, without blocking, up to the stated limit.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <random>

#include "history/HistoryReader.h"
#include "history/Replay.h"
#include "history/SameReplay.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"

namespace tt::history {
namespace {

using testing_support::MakeRound;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// A history of `events` random events, each one valid where it stands.
History RandomHistory(unsigned seed, int events) {
    // Tracks, beside the events, how many Rounds stand and the current Player 1 name, so each
    // event appended is one a replay accepts. A Correct or Delete names a standing Round, and a
    // Revert or Redo is chosen only when a change is available. One seed in three (3, 6, 9...)
    // gets a baseline.
    std::mt19937 rng(seed);
    History h{"Bob&Ann(Easy)", std::nullopt, "", {}};
    if (seed % 3 == 0) {
        h.baseline = recording::FirstRoundFile(MakeRound("Bob", "Ann", "Easy", 90, 80));
        h.baselineWhen = "2026-01-01 10:00:00";
    }
    // What each change does (how many Rounds it adds, the name it renames),
    // for the changes that can be reverted (the latest kUndoLimit) and those
    // that can be redone.
    struct Change {
        int adds = 0;
        std::string nameBefore, nameAfter;
    };
    // standing counts the Rounds this history's events leave standing; a Correct or Delete picks a
    // number from 1 to standing.
    int standing = 0;
    std::string player1 = "Bob";
    // revertible is a deque so that the oldest change can be dropped from the front once more than
    // kUndoLimit are held, while reverts take from the back. redoable is a stack filled by
    // reverts.
    std::deque<Change> revertible;
    std::vector<Change> redoable;
    // Seeds 1, 5, 9 and so on start with a block as a merge writes it. Nothing from it is pushed
    // to revertible, because its Rounds and close are not changes, yet its three Rounds stand.
    if (seed % 4 == 1) {
        // A history a merge wrote: its Rounds and close are no changes of their own.
        for (int r = 0; r < 3; ++r) {
            // The time is made by appending r as the last digit, giving 20:00:00 to 20:00:02; this
            // holds only while r is below 10.
            h.events.push_back({EventKind::Round, "2026-02-01 20:00:0" + std::to_string(r), MakeRound("Bob", "Ann", "Easy", 70 + r, 60), 0, {}});
            h.events.back().id = "m" + std::to_string(r);
        }
        h.events.push_back({EventKind::Close, "2026-02-01 21:00:00", {}, 0, {"", "3", 3, 0, 213, 180}});
        h.events.back().id = "m2";
        Event state{EventKind::State, "2026-02-02 08:00:00", {}, 0, {}};
        state.id = "m9";
        state.from = std::string(kStateDeleted);
        state.to = "2026-02-01 20:00:05";
        h.events.push_back(state);
        h.events.push_back({EventKind::Merged, "2026-02-02 08:00:00", {}, 0, {}});
        standing = 3;
    }
    for (int i = 0; i < events; ++i) {
        // Days run from 10 to 27 (10 + i % 18), all valid February dates; i = 20, for example,
        // gives day 12. Dates repeat and do not rise steadily.
        const std::string when = "2026-02-" + std::to_string(10 + i % 18) + " 20:00:00";
        // pick runs from 0 to 18. Picks 0 to 4 and 14 to 15 give a Round, as do 12 and 13 when
        // there is nothing to revert or redo. 5 gives a close, 6 to 7 an undo, 8 to 9 a correct,
        // 10 to 11 a delete, 16 a rename, 17 a rebuild and 18 a join. Any pick from 5 to 11 also
        // becomes a Round while nothing stands.
        const auto pick = rng() % 19;
        Event e{EventKind::Round, when, {}, 0, {}};
        Change change;
        // A Revert takes back the latest revertible change: it subtracts that change's Rounds,
        // restores the name it replaced, and moves it onto redoable. The continue skips the shared
        // bookkeeping below, which would otherwise empty redoable.
        if (pick == 12 && !revertible.empty()) {
            e.kind = EventKind::Revert;
            standing -= revertible.back().adds;
            if (!revertible.back().nameBefore.empty()) player1 = revertible.back().nameBefore;
            redoable.push_back(revertible.back());
            revertible.pop_back();
            h.events.push_back(std::move(e));
            continue;
        }
        // A Redo mirrors the revert: it re-adds the change's Rounds and its new name, and returns
        // the change to revertible.
        if (pick == 13 && !redoable.empty()) {
            e.kind = EventKind::Redo;
            standing += redoable.back().adds;
            if (!redoable.back().nameAfter.empty()) player1 = redoable.back().nameAfter;
            revertible.push_back(redoable.back());
            redoable.pop_back();
            h.events.push_back(std::move(e));
            continue;
        }
        if (pick == 16) {
            e.kind = EventKind::Rename;
            e.round = 1;
            e.from = player1;
            e.to = player1 == "Bob" ? "Rob" : "Bob";
            // A rename adds no Rounds, but it records both names so that a later revert or redo
            // can set player1 back or forward.
            change = {0, e.from, e.to};
            player1 = e.to;
        } else if (pick == 18) {
            // A join takes in a few Rounds of the Player Set the rename
            // makes this one, played on days among this history's.
            e.kind = EventKind::Join;
            e.round = 1;
            e.from = player1;
            e.to = player1 == "Bob" ? "Rob" : "Bob";
            History other{e.to + "&Ann(Easy)", std::nullopt, "", {}};
            const int rounds = 1 + static_cast<int>(rng() % 4);
            for (int r = 0; r < rounds; ++r)
                other.events.push_back({EventKind::Round, "2026-02-" + std::to_string(10 + rng() % 18) + " 19:00:00",
                                        MakeRound(e.to, "Ann", "Easy", 70, 20 + r), 0, {}});
            // The joined history is stored both encoded and parsed. The change adds its 1 to 4
            // Rounds, and Player 1 takes the joined name.
            e.joined = std::make_shared<JoinedHistory>(JoinedHistory{EncodeHistory(other), other});
            change = {rounds, e.from, e.to};
            player1 = e.to;
        } else if (pick == 17) {
            e.kind = EventKind::Rebuild;
            // Half of the rebuilds carry a fileBefore that varies with i. A rebuild adds no
            // Rounds, but it still passes through the bookkeeping below as a change.
            if (rng() % 2) e.fileBefore = std::string("damaged\r\n") + std::to_string(i);
        } else if (pick < 5 || pick >= 12 || standing == 0) {
            e.entry = MakeRound(player1, "Ann", "Easy", 60 + static_cast<int>(rng() % 50), 40 + static_cast<int>(rng() % 50));
            change.adds = 1;
        } else if (pick == 5) {
            e.kind = EventKind::Close;
            e.figures = {"", "3", 2, 1, 200, 150};
        } else if (pick <= 7) {
            e.kind = EventKind::Undo;
            // An undo is reached only when standing is above zero, because when nothing stands the
            // Round branch above is taken.
            change.adds = -1;
        } else if (pick <= 9) {
            e.kind = EventKind::Correct;
            // standing is above zero on this branch, so the modulo never divides by zero.
            e.round = 1 + static_cast<int>(rng() % static_cast<unsigned>(standing));
            e.entry = MakeRound(player1, "Ann", "Easy", 95, 30 + static_cast<int>(rng() % 40));
        } else {
            e.kind = EventKind::Delete;
            e.round = 1 + static_cast<int>(rng() % static_cast<unsigned>(standing));
            change.adds = -1;
        }
        // Every new change becomes revertible, and only the latest kUndoLimit are kept. Any new
        // change also empties redoable, matching the "A new change ends what can be redone" case
        // below.
        standing += change.adds;
        revertible.push_back(change);
        if (revertible.size() > kUndoLimit) revertible.pop_front();
        redoable.clear();
        h.events.push_back(std::move(e));
    }
    return h;
}

// Seeds 41 to 48 build 400 events, so there are more changes than can be reverted. Other seeds
// build 1 + seed * 7 % 90 events; seed 13, for example, gives 91 % 90 = 1, plus one, so 2 events.
TEST(HistoryReader, ReplaysAsTheWholeHistoryWithAndWithoutItsLastEvent) {
    for (unsigned seed = 1; seed <= 48; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Some histories hold more changes than can be reverted.
        const History h = RandomHistory(seed, seed > 40 ? 400 : 1 + static_cast<int>(seed * 7 % 90));
        const std::string bytes = EncodeHistory(h);
        auto whole = ParseHistory(bytes);
        ASSERT_TRUE(whole.ok()) << whole.error().message;
        // ParseHistoryForReplay keeps only part of the events, yet it must keep the same baseline
        // and count every byte as whole.
        auto kept = ParseHistoryForReplay(bytes);
        ASSERT_TRUE(kept.ok()) << kept.error().message;
        EXPECT_EQ(kept->history.baseline, h.baseline);
        EXPECT_EQ(kept->wholeBytes, bytes.size());

        auto all = Replay(whole->history);
        auto allKept = Replay(kept->history);
        ASSERT_TRUE(all.ok() && allKept.ok());
        ExpectSameReplay(*all, *allKept);
        // Replaying without the last event must match too, so the events kept before the last one
        // are enough on their own.
        auto before = Replay(whole->history, whole->history.events.size() - 1);
        auto beforeKept = Replay(kept->history, kept->history.events.size() - 1);
        ASSERT_TRUE(before.ok() && beforeKept.ok());
        ExpectSameReplay(*before, *beforeKept);

        // What is kept: the Rounds and closes that stood before the changes
        // that can be reverted or redone, those changes (a redo's with its
        // revert), and the last event.
        auto standing = ItemsOf(whole->history, whole->history.events.size() - 1);
        ASSERT_TRUE(standing.ok());
        // The bound is the items standing before the last event, plus three events for each
        // revertible change (a change, a redo and its revert), plus the last event.
        EXPECT_LE(kept->history.events.size(), standing->size() + 3 * kUndoLimit + 1);

        // And from a file, read in pieces.
        TempFolder tmp;
        WriteBytes(tmp.path() / "h", bytes);
        // The result holds an optional, which must hold a value here because the file exists.
        // Reading the file in pieces must keep exactly as many events as parsing the same bytes
        // for replay.
        auto read = ReadHistoryFile(tmp.path() / "h");
        ASSERT_TRUE(read.ok()) << read.error().message;
        ASSERT_TRUE(read->has_value());
        ASSERT_EQ((*read)->history.events.size(), kept->history.events.size());
        auto fromFile = Replay((*read)->history);
        ASSERT_TRUE(fromFile.ok());
        ExpectSameReplay(*all, *fromFile);

        // And for its Rounds alone, keeping no event but the last.
        auto rounds = ReadHistoryRounds(tmp.path() / "h");
        ASSERT_TRUE(rounds.ok()) << rounds.error().message;
        ASSERT_TRUE(rounds->has_value());
        const RoundsRead& r = **rounds;
        EXPECT_TRUE(r.parsed.history.events.empty());
        EXPECT_EQ(r.parsed.history.baseline, h.baseline);
        EXPECT_EQ(r.parsed.wholeBytes, bytes.size());
        ASSERT_TRUE(r.last.has_value());
        EXPECT_EQ(r.last->kind, h.events.back().kind);
        EXPECT_EQ(r.last->when, h.events.back().when);
        ExpectSameReplay(*all, FoldHistory(r.parsed.history, r.items, r.undo));
    }
}

// Reverted back to the merge, nothing more can be reverted, however the
// history is read.
TEST(HistoryReader, WhatAMergeWroteIsNoChangeReadInPiecesToo) {
    // Seed 1 is 1 mod 4 and not divisible by 3, and with 0 events the history is the merge block
    // alone, ending in Merged, with no baseline.
    History h = RandomHistory(1, 0);
    ASSERT_EQ(h.events.back().kind, EventKind::Merged);
    // After no tail, and after a Round that was then reverted, only the merge's Rounds stand, and
    // they are no change, so toRevert is empty. Only the lone new Round leaves something to
    // revert.
    for (const char* tail : {"", "round", "round revert"}) {
        SCOPED_TRACE(tail);
        History t = h;
        if (std::string(tail).find("round") != std::string::npos)
            t.events.push_back({EventKind::Round, "2026-02-03 20:00:00", MakeRound("Bob", "Ann", "Easy", 80, 70), 0, {}});
        if (std::string(tail).find("revert") != std::string::npos)
            t.events.push_back({EventKind::Revert, "2026-02-03 20:01:00", {}, 0, {}});
        const std::string bytes = EncodeHistory(t);
        auto whole = Replay(ParseHistory(bytes)->history);
        auto kept = Replay(ParseHistoryForReplay(bytes)->history);
        ASSERT_TRUE(whole.ok() && kept.ok());
        ExpectSameReplay(*whole, *kept);
        EXPECT_EQ(kept->undo.toRevert.has_value(), std::string(tail) == "round");
    }
}

std::string RepeatLines(const std::string& line, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += line;
    return out;
}

// The bytes are a header, 1000 round-and-undo pairs and one final round: 2001 events. Only that
// last Round stands, and at most kUndoLimit + 1 events may be kept.
TEST(HistoryReader, WhatIsKeptFollowsTheRoundsThatStandNotTheEvents) {
    // Two thousand Rounds each taken away again: nothing stands, and only the
    // changes that can still be reverted are kept beside the last event.
    const std::string round = "round\t2026-03-04 20:15:00\tBob\tAnn\tEasy\t9:6 9:6 9:6 0:1 9:6 9:6 9:6 0:1 9:6 9:6 9:6 0:1 9:6 9:6 9:6 0:1\r\n";
    const std::string bytes = "Tolvek Tourney history\t1\tBob&Ann(Easy)\r\n" +
                              RepeatLines(round + "undo\t2026-03-04 20:16:00\r\n", 1000) + round;
    auto kept = ParseHistoryForReplay(bytes);
    ASSERT_TRUE(kept.ok()) << kept.error().message;
    EXPECT_LE(kept->history.events.size(), kUndoLimit + 1);
    auto replayed = Replay(kept->history);
    ASSERT_TRUE(replayed.ok());
    EXPECT_EQ(replayed->rounds.size(), 1u);
}

TEST(HistoryReader, AnEventThatCannotStandNamesItsLine) {
    const std::string head = "Tolvek Tourney history\t1\tBob&Ann(Easy)\r\n";
    const std::string head2 = "Tolvek Tourney history\t2\tBob&Ann(Easy)\r\n";
    const std::string round = "round\t2026-03-04 20:15:00\tBob\tAnn\tEasy\t9:6 9:6 9:6 0:1 9:6 9:6 9:6 0:1 9:6 9:6 9:6 0:1 9:6 9:6 9:6 0:1\r\n";
    const std::string other = "round\t2026-03-04 20:15:00\tCy\tAnn\tEasy\t9:6 9:6 9:6 0:1 9:6 9:6 9:6 0:1 9:6 9:6 9:6 0:1 9:6 9:6 9:6 0:1\r\n";
    const struct {
        std::string bytes, expected;
    } cases[] = {
        {head + "undo\t2026-03-04 20:16:00\r\n", "line 2 of the history: there is no Round to undo"},
        {head + round + "undo\t2026-03-04 20:16:00\r\nundo\t2026-03-04 20:17:00\r\n" + round,
         "line 4 of the history: there is no Round to undo"},
        {head + round + "delete\t2026-03-04 20:16:00\t2\r\n", "line 3 of the history: there is no Round 2"},
        {head + round + "delete\t2026-03-04 20:16:00\t1\r\ncorrect\t2026-03-04 20:17:00\t1\tBob\tAnn\tEasy\t9:6 9:6 9:6 0:1 9:6 9:6 9:6 0:1 9:6 9:6 9:6 0:1 9:6 9:6 9:6 0:1\r\n",
         "line 4 of the history: there is no Round 1"},
        {head + round + other, "line 3 of the history: its Round is not of the Player Set Bob&Ann(Easy)"},
        {head2 + "revert\t2026-03-04 20:16:00\r\n", "line 2 of the history: there is no change to revert"},
        {head2 + round + "redo\t2026-03-04 20:16:00\r\n", "line 3 of the history: there is no change to redo"},
        // A new change ends what can be redone.
        {head2 + round + "revert\t2026-03-04 20:16:00\r\n" + round + "redo\t2026-03-04 20:17:00\r\n",
         "line 5 of the history: there is no change to redo"},
        // Only the latest kUndoLimit changes can be reverted.
        {head2 + RepeatLines(round, kUndoLimit + 1) + RepeatLines("revert\t2026-03-04 20:16:00\r\n", kUndoLimit + 1),
         "line " + std::to_string(2 * kUndoLimit + 3) + " of the history: there is no change to revert"},
    };
    TempFolder tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        auto r = ParseHistoryForReplay(c.bytes);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message, c.expected);
        // The same bytes read from a file through ReadHistoryRounds must fail with the identical
        // message.
        WriteBytes(tmp.path() / "h", c.bytes);
        auto rounds = ReadHistoryRounds(tmp.path() / "h");
        ASSERT_FALSE(rounds.ok());
        EXPECT_EQ(rounds.error().message, c.expected);
    }
}

// The bytes end in "undo\t2026-03" with no line end. The read must keep the one whole Round, count
// only the header and round bytes, and return the partial text unchanged; ReadHistoryRounds must
// report the same.
TEST(HistoryReader, ATornLastLineIsSetAside) {
    const std::string head = "Tolvek Tourney history\t1\tBob&Ann(Easy)\r\n";
    const std::string round = "round\t2026-03-04 20:15:00\tBob\tAnn\tEasy\t9:6 9:6 9:6 0:1 9:6 9:6 9:6 0:1 9:6 9:6 9:6 0:1 9:6 9:6 9:6 0:1\r\n";
    TempFolder tmp;
    WriteBytes(tmp.path() / "h", head + round + "undo\t2026-03");
    auto read = ReadHistoryFile(tmp.path() / "h");
    ASSERT_TRUE(read.ok()) << read.error().message;
    ASSERT_TRUE(read->has_value());
    EXPECT_EQ((*read)->tornLine, std::optional<std::string>("undo\t2026-03"));
    EXPECT_EQ((*read)->wholeBytes, head.size() + round.size());
    EXPECT_EQ((*read)->history.events.size(), 1u);
    auto rounds = ReadHistoryRounds(tmp.path() / "h");
    ASSERT_TRUE(rounds.ok()) << rounds.error().message;
    ASSERT_TRUE(rounds->has_value());
    EXPECT_EQ((*rounds)->parsed.tornLine, std::optional<std::string>("undo\t2026-03"));
    EXPECT_EQ((*rounds)->items.size(), 1u);
}

// A missing path reads without error, while a FIFO, a folder, a device, a symbolic link (even one
// to a good file) and a file one byte past kMaxHistoryBytes are refused. ReadHistoryRounds must
// give exactly the message ReadHistoryFile gives.
TEST(HistoryReader, OnlyAPlainFileWithinTheLimitIsRead) {
    TempFolder tmp;
    const auto dir = tmp.path();
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);  // nobody writes it: opening must not wait
    std::filesystem::create_directory(dir / "folder");
    WriteBytes(dir / "good", "Tolvek Tourney history\t1\tBob&Ann(Easy)\r\n");
    std::filesystem::create_symlink(dir / "good", dir / "link");
    {
        // Sparse: past the limit without filling the disk.
        WriteBytes(dir / "huge", "");
        std::filesystem::resize_file(dir / "huge", kMaxHistoryBytes + 1);
    }
    const struct {
        std::filesystem::path path;
        const char* error;  // nullptr: read
    } cases[] = {
        {dir / "missing", nullptr},
        {dir / "good", nullptr},
        {dir / "pipe", "is a FIFO (named pipe), not a regular file"},
        {dir / "folder", "is a folder, not a regular file"},
        {"/dev/zero", "is a device, not a regular file"},
        {dir / "link", "is a symbolic link"},
        {dir / "huge", "is larger than 512 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        auto r = ReadHistoryFile(c.path);
        auto rounds = ReadHistoryRounds(c.path);
        // For a path expected to read, including the missing one, both readers must succeed.
        if (c.error == nullptr) {
            EXPECT_TRUE(r.ok()) << r.error().message;
            EXPECT_TRUE(rounds.ok()) << rounds.error().message;
            continue;
        }
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().message.find(c.error), std::string::npos) << r.error().message;
        ASSERT_FALSE(rounds.ok());
        EXPECT_EQ(rounds.error().message, r.error().message);
    }
}

}  // namespace
}  // namespace tt::history

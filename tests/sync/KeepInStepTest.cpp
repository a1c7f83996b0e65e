// Machines kept in step through a shared folder: the setup kept in Data/Setup,
// each machine's own file, the files that are left alone, and three machines
// that type, rename and read one another's files in any order and end alike.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <random>
#include <set>

#include "history/Csv.h"
#include "history/Keeper.h"
#include "history/Rename.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "support/FolderFiles.h"
#include "support/KillAtStep.h"
#include "support/NextStart.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"
#include "sync/KeepInStep.h"

namespace tt::sync {
namespace {

namespace fs = std::filesystem;
using testing_support::MakeRound;
using testing_support::ReadBytes;
using testing_support::TempFolder;

// A program folder of its own, and the program's keeper while it runs.
struct Machine {
    TempFolder tmp;
    store::DataFolder data{tmp.path()};
    std::unique_ptr<history::Keeper> running = std::make_unique<history::Keeper>(data);
    // What its writes of its own file read of the histories, kept between them while it runs.
    std::unique_ptr<history::ExportMemory> written = std::make_unique<history::ExportMemory>();
    // What its readings know of its own export, kept between them while it runs (as a Session keeps it).
    std::unique_ptr<OwnExport> own = std::make_unique<OwnExport>();
    history::Keeper& keeper() { return *running; }
    Machine() { EXPECT_TRUE(data.EnsureFolders().ok() && store::EnsureSetList(data).ok()); }
};

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

TEST(KeepInStep, TheSetupIsKeptAndTurnedOffAndAFileNotWrittenByTheProgramIsSaidSo) {
    Machine m;
    auto none = ReadSetup(m.data);
    ASSERT_TRUE(none.ok()) << none.error().message;
    EXPECT_FALSE(none->has_value());
    const SharedFolder setup{"/media/stick/results", "Ann's laptop"};
    ASSERT_TRUE(SaveSetup(m.data, setup).ok());
    auto read = ReadSetup(m.data);
    ASSERT_TRUE(read.ok() && read->has_value());
    EXPECT_EQ(**read, setup);
    ASSERT_TRUE(SaveSetup(m.data, std::nullopt).ok());
    EXPECT_FALSE(fs::exists(SetupPath(m.data)));

    for (const char* bytes : {"folder\trelative/path\r\nmachine\tAnn\r\n", "machine\tAnn\r\nfolder\t/x\r\n",
                              "folder\t/x\r\nmachine\t.hidden\r\n", "folder\t/x\r\n"}) {
        SCOPED_TRACE(bytes);
        WriteFile(SetupPath(m.data), bytes);
        auto damaged = ReadSetup(m.data);
        ASSERT_FALSE(damaged.ok());
        EXPECT_NE(damaged.error().message.find("is not one this program wrote"), std::string::npos) << damaged.error().message;
    }
}

TEST(KeepInStep, AMachineNameIsOneAFileCanCarryInTheSharedFolder) {
    const struct {
        std::string name;
        bool good;
    } cases[] = {
        {"Ann's laptop", true}, {"Zoë-PC", true},  {"", false},           {std::string(65, 'x'), false},
        {".hidden", false},     {" Ann", false},   {"a/b", false},        {"a\\b", false},
        {"tab\tname", false},   {"Ann (conflicted copy)", false}, {"CONFLICT", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!MachineNameFault(c.name).has_value(), c.good);
    }
}

// Each machine writes only its own file, whole, as its export stands, and
// leaves every other file of the folder as it was.
TEST(KeepInStep, ASharedFolderIsAWholePathThatIsThereOutsideData) {
    Machine m;
    TempFolder shared;
    const fs::path stick = shared.path() / "stick";
    fs::create_directory(stick);
    WriteFile(shared.path() / "a file", "x");
    const struct {
        fs::path folder;
        std::string machine;
        const char* fault;  // nullptr: it may be chosen
    } cases[] = {
        {stick, "Ann's laptop", nullptr},
        {stick / ".." / "stick", "Ann's laptop", nullptr},
        {"", "Ann's laptop", "choose the shared folder"},
        {"stick", "Ann's laptop", "whole path"},
        {stick / "gone", "Ann's laptop", "is not there"},
        {shared.path() / "a file", "Ann's laptop", "is not there"},
        {m.data.Data(), "Ann's laptop", "data folder"},
        {m.data.Players(), "Ann's laptop", "data folder"},
        {stick, "", "needs a name"},
        {stick, "Ann/laptop", "cannot hold /"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string() + " as " + c.machine);
        const auto fault = ChoiceFault(m.data, SharedFolder{c.folder, c.machine});
        if (c.fault == nullptr) {
            EXPECT_FALSE(fault) << *fault;
        } else {
            ASSERT_TRUE(fault);
            EXPECT_NE(fault->find(c.fault), std::string::npos) << *fault;
        }
    }
}

TEST(KeepInStep, AMachineWritesItsOwnFileOnlyAsItsExportStands) {
    Machine ann;
    TempFolder shared;
    ASSERT_TRUE(ann.keeper().RecordRound(MakeRound("Bob", "Ann", "Easy", 70, 60), "2026-12-01 10:00:00").ok());
    WriteFile(shared.path() / "Bob's PC.tolvek-tourney.csv", "not touched");
    const SharedFolder setup{shared.path(), "Ann's laptop"};
    ASSERT_TRUE(WriteOwnFile(ann.data, setup).ok());
    EXPECT_EQ(ReadBytes(shared.path() / "Ann's laptop.tolvek-tourney.csv"), *history::ExportAllCsv(ann.data));
    EXPECT_EQ(ReadBytes(shared.path() / "Bob's PC.tolvek-tourney.csv"), "not touched");
    EXPECT_EQ(testing_support::FilesUnder(shared.path()).size(), 2u) << "no temporary is left";

    auto gone = WriteOwnFile(ann.data, SharedFolder{shared.path() / "pulled out", "Ann's laptop"});
    ASSERT_FALSE(gone.ok());
    EXPECT_NE(gone.message().find("is not there"), std::string::npos) << gone.message();
}

// The file is made while nothing in Data/ changes: an export that met a write
// (say the window's thread renaming a player while the writer's thread read
// the histories) is made again, and one that never gets a quiet moment fails
// rather than carry half a change.
TEST(KeepInStep, TheOwnFileNeverCarriesAnExportAWriteCameInto) {
    Machine ann;
    ASSERT_TRUE(ann.keeper().RecordRound(MakeRound("Bob", "Ann", "Easy", 70, 60), "2026-12-01 10:00:00").ok());
    int exports = 0;
    auto once = OwnFileNow(ann.data, nullptr, [&] {
        if (++exports == 1) {
            ASSERT_TRUE(ann.keeper().RecordRound(MakeRound("Bob", "Ann", "Easy", 60, 70), "2026-12-01 10:01:00").ok());
        }
    });
    ASSERT_TRUE(once.ok()) << once.error().message;
    EXPECT_EQ(exports, 2);
    EXPECT_EQ(*once, *history::ExportAllCsv(ann.data)) << "the export after the write, with both Rounds";

    int minute = 2;
    auto never = OwnFileNow(ann.data, nullptr, [&] {
        const std::string when = "2026-12-01 10:" + std::to_string(10 + minute++) + ":00";
        ASSERT_TRUE(ann.keeper().RecordRound(MakeRound("Bob", "Ann", "Easy", 70, 60), when).ok());
    });
    ASSERT_FALSE(never.ok());
    EXPECT_NE(never.error().message.find("kept changing"), std::string::npos) << never.error().message;
}

// What the person is shown of each other machine: when its file was last read
// and what it brought, why it was not read, a machine whose file went no
// longer listed; the shared folder going and coming back is news once each.
TEST(KeepInStep, ASessionKeepsWhatEachMachineCameToAndSaysTheFolderGoingOnce) {
    Machine ann, bob;
    TempFolder shared;
    const fs::path dir = shared.path() / "stick";
    fs::create_directory(dir);
    ASSERT_TRUE(bob.keeper().RecordRound(MakeRound("Bob", "Ann", "Easy", 70, 60), "2026-12-01 10:00:00").ok());
    ASSERT_TRUE(WriteOwnFile(bob.data, SharedFolder{dir, "Bob's PC"}).ok());
    WriteFile(dir / "Eve.tolvek-tourney.csv", "Player Sex\r\n");
    Session session(ann.data, SharedFolder{dir, "Ann"});

    auto first = session.Read("2026-12-01 12:04:00");
    EXPECT_FALSE(first.folderFault || first.folderNews);
    EXPECT_EQ(first.readings.size(), 2u);
    ASSERT_EQ(session.Machines().size(), 2u);
    const MachineState& bobState = session.Machines().at("Bob's PC");
    EXPECT_EQ(bobState.kind, Reading::Kind::Merged);
    EXPECT_EQ(bobState.readAt, "2026-12-01 12:04:00");
    EXPECT_EQ(bobState.rounds, 1);
    const MachineState& eveState = session.Machines().at("Eve");
    EXPECT_EQ(eveState.kind, Reading::Kind::Refused);
    EXPECT_TRUE(eveState.readAt.empty());
    EXPECT_NE(eveState.why.find("line 1"), std::string::npos) << eveState.why;

    // Unchanged files are not read again, unless asked; then there is nothing new.
    EXPECT_TRUE(session.Read("2026-12-01 12:05:00").readings.empty());
    session.ReadAgain("Bob's PC");
    auto again = session.Read("2026-12-01 12:06:00");
    ASSERT_EQ(again.readings.size(), 1u);
    EXPECT_EQ(again.readings[0].kind, Reading::Kind::NothingNew);
    EXPECT_EQ(session.Machines().at("Bob's PC").readAt, "2026-12-01 12:06:00");
    EXPECT_EQ(session.Machines().at("Bob's PC").rounds, 0);

    fs::remove(dir / "Eve.tolvek-tourney.csv");
    (void)session.Read("2026-12-01 12:07:00");
    EXPECT_FALSE(session.Machines().contains("Eve"));

    fs::rename(dir, shared.path() / "pulled");
    for (const bool news : {true, false, false}) {
        auto gone = session.Read("2026-12-01 12:08:00");
        ASSERT_TRUE(gone.folderFault.has_value());
        EXPECT_EQ(gone.folderNews, news);
    }
    EXPECT_TRUE(session.FolderFault().has_value());
    fs::rename(shared.path() / "pulled", dir);
    auto back = session.Read("2026-12-01 12:09:00");
    EXPECT_FALSE(back.folderFault);
    EXPECT_TRUE(back.folderNews);
    EXPECT_FALSE(session.FolderFault());
    EXPECT_FALSE(session.Read("2026-12-01 12:10:00").folderNews);
}

// Every file of a folder's data but the merges' own records, which only say
// what File > Undo may take back.
testing_support::FolderFiles DataFiles(const store::DataFolder& data) {
    auto files = testing_support::FilesUnder(data.Data());
    std::erase_if(files, [](const auto& e) { return e.first.starts_with("History/Merges/"); });
    return files;
}

// A machine killed before any step of merging another machine's file: the
// next start leaves its data as before the merge or as after it, never a mix,
// and the next read brings it to where an uncut read would have; the shared
// folder is untouched by a read.
TEST(KeepInStep, AMachineKilledWhileMergingAnothersFileEndsWhereAnUncutReadWould) {
    Machine ann, bob;
    TempFolder shared;
    ASSERT_TRUE(ann.keeper().RecordRound(MakeRound("Bob", "Ann", "Easy", 60, 70), "2026-12-01 09:00:00").ok());
    ASSERT_TRUE(bob.keeper().RecordRound(MakeRound("Bob", "Ann", "Easy", 70, 60), "2026-12-01 10:00:00").ok());
    ASSERT_TRUE(bob.keeper().RecordRound(MakeRound("Cid", "Dee", "Hard", 70, 60), "2026-12-01 10:01:00").ok());
    const SharedFolder atAnn{shared.path(), "Ann"};
    ASSERT_TRUE(WriteOwnFile(bob.data, SharedFolder{shared.path(), "Bob"}).ok());
    ASSERT_TRUE(WriteOwnFile(ann.data, atAnn).ok());
    const auto folderBefore = testing_support::FilesUnder(shared.path());
    const auto before = DataFiles(ann.data);
    const auto read = [&](const store::DataFolder& data) {
        ReadStamps stamps;
        auto readings = ReadOthers(data, atAnn, stamps, "2026-12-01 11:00:00");
        return readings.ok() && readings->size() == 1 && (*readings)[0].kind == Reading::Kind::Merged;
    };
    TempFolder refTmp;
    fs::copy(ann.data.Data(), refTmp.path() / "Data", fs::copy_options::recursive);
    const store::DataFolder reference(refTmp.path());
    bool merged = false;
    const std::size_t steps = testing_support::StepsOf([&] { merged = read(reference); });
    ASSERT_TRUE(merged);
    const auto after = DataFiles(reference);
    ASSERT_NE(after, before);

    int none = 0, all = 0;
    for (std::size_t step = 1; step <= steps; ++step) {
        SCOPED_TRACE("killed before step " + std::to_string(step));
        TempFolder tmp;
        fs::copy(ann.data.Data(), tmp.path() / "Data", fs::copy_options::recursive);
        const store::DataFolder folder(tmp.path());
        const auto end = testing_support::RunKilledAtStep(step, [&] { return read(folder) ? 0 : 3; });
        ASSERT_TRUE(end.killed) << "the read ended by itself with " << end.exitCode;
        testing_support::NextStart(folder);
        const auto now = DataFiles(folder);
        if (now == before) {
            ++none;
            EXPECT_TRUE(read(folder)) << "the file is merged at the next read";
        } else {
            ASSERT_EQ(now, after) << testing_support::Differences(now, after);
            ++all;
        }
        EXPECT_EQ(DataFiles(folder), after) << testing_support::Differences(DataFiles(folder), after);
        EXPECT_EQ(testing_support::FilesUnder(shared.path()), folderBefore) << "a read writes nothing in the shared folder";
    }
    EXPECT_GT(none, 0);
    EXPECT_GT(all, 0);
}

// A machine killed before any step of writing its own file leaves in the
// shared folder its whole file as it was or as it is now, never a part of
// one; a temporary left behind is hidden (no machine reads it) and goes with
// the next write.
TEST(KeepInStep, AMachineKilledWhileWritingItsFileLeavesTheWholeOldOrNewFile) {
    Machine ann;
    TempFolder shared;
    const SharedFolder setup{shared.path(), "Ann"};
    const fs::path own = shared.path() / FileNameOf("Ann");
    ASSERT_TRUE(ann.keeper().RecordRound(MakeRound("Bob", "Ann", "Easy", 60, 70), "2026-12-01 09:00:00").ok());
    ASSERT_TRUE(WriteOwnFile(ann.data, setup).ok());
    const std::string old = ReadBytes(own);
    ASSERT_TRUE(ann.keeper().RecordRound(MakeRound("Bob", "Ann", "Easy", 70, 60), "2026-12-01 09:01:00").ok());
    const std::string now = *history::ExportAllCsv(ann.data);
    ASSERT_NE(now, old);
    const std::size_t steps = testing_support::StepsOf([&] {
        TempFolder scratch;
        ASSERT_TRUE(WriteOwnFile(ann.data, SharedFolder{scratch.path(), "Ann"}).ok());
    });
    ASSERT_GT(steps, 0u);
    int oldKept = 0, newWhole = 0;
    for (std::size_t step = 1; step <= steps; ++step) {
        SCOPED_TRACE("killed before step " + std::to_string(step));
        ASSERT_TRUE(store::ReplaceFile(own, shared.path() / ".restore", old).ok());
        const auto end = testing_support::RunKilledAtStep(step, [&] { return WriteOwnFile(ann.data, setup).ok() ? 0 : 3; });
        ASSERT_TRUE(end.killed) << "the write ended by itself with " << end.exitCode;
        const std::string left = ReadBytes(own);
        if (left == old) {
            ++oldKept;
        } else {
            ASSERT_EQ(left, now) << "neither the old file nor the new one";
            ++newWhole;
        }
        for (const auto& [name, bytes] : testing_support::FilesUnder(shared.path()))
            EXPECT_TRUE(name == FileNameOf("Ann") || name.starts_with('.')) << name << " is left where a machine reads it";
        Machine bob;
        ReadStamps stamps;
        auto readings = ReadOthers(bob.data, SharedFolder{shared.path(), "Bob"}, stamps, "2026-12-01 10:00:00");
        ASSERT_TRUE(readings.ok());
        for (const Reading& r : *readings) {
            if (r.machine == "Ann") {
                EXPECT_EQ(r.kind, Reading::Kind::Merged) << r.why;
            } else {
                EXPECT_EQ(r.kind, Reading::Kind::Skipped) << r.machine;
            }
        }
    }
    ASSERT_TRUE(WriteOwnFile(ann.data, setup).ok());
    EXPECT_EQ(ReadBytes(own), now);
    EXPECT_GT(oldKept, 0);
    std::printf("%zu kills while writing: %d left the old file, %d the new one\n", steps, oldKept, newWhole);
}

// Files that are not ready or not safe are left alone, each with its reason,
// and read again once they change; the folder's own file is never read.
TEST(KeepInStep, FilesNotReadyOrNotSafeAreLeftAloneAndReadAgainOnceChanged) {
    Machine ann, bob;
    TempFolder shared;
    ASSERT_TRUE(bob.keeper().RecordRound(MakeRound("Bob", "Ann", "Easy", 70, 60), "2026-12-01 10:00:00").ok());
    const std::string whole = *history::ExportAllCsv(bob.data);
    const fs::path dir = shared.path();
    WriteFile(dir / "Ann.tolvek-tourney.csv", "Ann's own file is not read");
    WriteFile(dir / "Bob (conflicted copy).tolvek-tourney.csv", whole);
    WriteFile(dir / ".Bob.tolvek-tourney.csv", whole);
    WriteFile(dir / "Cut.tolvek-tourney.csv", whole.substr(0, whole.size() - 5));
    fs::create_symlink(dir / "Bob (conflicted copy).tolvek-tourney.csv", dir / "Link.tolvek-tourney.csv");
    ASSERT_EQ(::mkfifo((dir / "Pipe.tolvek-tourney.csv").c_str(), 0600), 0);
    WriteFile(dir / "Bad.tolvek-tourney.csv", "Player Sex\r\n");
    WriteFile(dir / "notes.csv", whole);
    WriteFile(dir / "Bob's PC.tolvek-tourney (conflicted copy 2026-12-14).csv", whole);
    WriteFile(dir / ".Bob.tolvek-tourney.csv.tmp", whole);  // a temporary, gone in a moment
    WriteFile(dir / "Bob.tolvek-tourney.txt", whole);

    const SharedFolder setup{dir, "Ann"};
    ReadStamps read;
    auto readings = ReadOthers(ann.data, setup, read, "2026-12-01 11:00:00");
    ASSERT_TRUE(readings.ok()) << readings.error().message;
    const struct {
        const char* machine;
        Reading::Kind kind;
        const char* why;
    } expected[] = {
        {"", Reading::Kind::Skipped, "a hidden file"},
        {"Bad", Reading::Kind::Refused, "line 1: the header row"},
        {"Bob (conflicted copy)", Reading::Kind::Skipped, "a copy a syncing tool made"},
        {"Bob's PC", Reading::Kind::Skipped, "a copy a syncing tool made"},
        {"Bob", Reading::Kind::Skipped, "not the name of a machine's file"},
        {"Cut", Reading::Kind::Skipped, "it is cut short"},
        {"Link", Reading::Kind::Skipped, "link"},
        {"Pipe", Reading::Kind::Skipped, "FIFO"},
    };
    ASSERT_EQ(readings->size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].machine);
        const Reading& r = (*readings)[i];
        if (*expected[i].machine) {
            EXPECT_EQ(r.machine, expected[i].machine);
        }
        EXPECT_EQ(r.kind, expected[i].kind);
        EXPECT_NE(r.why.find(expected[i].why), std::string::npos) << r.why;
    }
    EXPECT_FALSE(fs::exists(ann.data.PlayerSetPath("Bob&Ann(Easy)"))) << "nothing merged in part";

    // Unchanged, nothing is read again; the file cut short, once whole, comes in by itself.
    auto again = ReadOthers(ann.data, setup, read, "2026-12-01 11:01:00");
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again->empty());
    WriteFile(dir / "Cut.tolvek-tourney.csv", whole);
    auto whole_now = ReadOthers(ann.data, setup, read, "2026-12-01 11:02:00");
    ASSERT_TRUE(whole_now.ok());
    ASSERT_EQ(whole_now->size(), 1u);
    EXPECT_EQ((*whole_now)[0].kind, Reading::Kind::Merged);
    EXPECT_EQ((*whole_now)[0].rounds, 1);
    EXPECT_EQ(ReadBytes(ann.data.PlayerSetPath("Bob&Ann(Easy)")), ReadBytes(bob.data.PlayerSetPath("Bob&Ann(Easy)")));

    fs::remove_all(dir);
    auto pulled = ReadOthers(ann.data, setup, read, "2026-12-01 11:03:00");
    ASSERT_FALSE(pulled.ok());
    EXPECT_NE(pulled.error().message.find("is not there"), std::string::npos);
}

// A machine that reads back what another merged of its own Rounds writes its
// history again as the merged block both then hold: merged, but nothing to
// see, and the person is shown nothing new. The other's file written again
// after that, the same bytes as this machine's own export, brings nothing
// until this machine changes something.
TEST(KeepInStep, ReadingBackWhatTheOtherMergedBringsNoNews) {
    Machine ann, bob;
    TempFolder shared;
    const SharedFolder atAnn{shared.path(), "Ann"}, atBob{shared.path(), "Bob"};
    ASSERT_TRUE(ann.keeper().RecordRound(MakeRound("Bob", "Ann", "Easy", 70, 60), "2026-12-01 10:00:00").ok());
    ASSERT_TRUE(WriteOwnFile(ann.data, atAnn).ok());
    Session bobs(bob.data, atBob), anns(ann.data, atAnn);
    auto atBobsPlace = bobs.Read("2026-12-01 10:01:00");
    ASSERT_EQ(atBobsPlace.readings.size(), 1u);
    EXPECT_EQ(atBobsPlace.readings[0].kind, Reading::Kind::Merged);
    EXPECT_TRUE(atBobsPlace.readings[0].news);
    ASSERT_TRUE(WriteOwnFile(bob.data, atBob).ok());
    auto back = anns.Read("2026-12-01 10:02:00");
    ASSERT_EQ(back.readings.size(), 1u);
    EXPECT_EQ(back.readings[0].kind, Reading::Kind::Merged);
    EXPECT_FALSE(back.readings[0].news);
    EXPECT_EQ(back.readings[0].rounds, 0);
    EXPECT_EQ(anns.Machines().at("Bob").kind, Reading::Kind::NothingNew);
    EXPECT_EQ(ReadBytes(history::HistoryPath(ann.data, "Bob&Ann(Easy)")), ReadBytes(history::HistoryPath(bob.data, "Bob&Ann(Easy)")));

    // Bob's file written again, the same bytes as Ann's own export: nothing
    // new, however often; and once Ann types a Round that Bob merges, his
    // file settles her history again rather than pass for known.
    for (int again = 0; again < 2; ++again) {
        ASSERT_TRUE(WriteOwnFile(bob.data, atBob).ok());
        auto same = anns.Read("2026-12-01 10:03:00");
        ASSERT_EQ(same.readings.size(), 1u);
        EXPECT_EQ(same.readings[0].kind, Reading::Kind::NothingNew) << again;
    }
    ASSERT_TRUE(ann.keeper().RecordRound(MakeRound("Bob", "Ann", "Easy", 60, 70), "2026-12-01 10:04:00").ok());
    ASSERT_TRUE(WriteOwnFile(ann.data, atAnn).ok());
    ASSERT_EQ(bobs.Read("2026-12-01 10:05:00").readings.size(), 1u);
    ASSERT_TRUE(WriteOwnFile(bob.data, atBob).ok());
    EXPECT_EQ(ReadBytes(shared.path() / FileNameOf("Bob")), ReadBytes(shared.path() / FileNameOf("Ann")));
    auto settled = anns.Read("2026-12-01 10:06:00");
    ASSERT_EQ(settled.readings.size(), 1u);
    EXPECT_EQ(settled.readings[0].kind, Reading::Kind::Merged);
    EXPECT_FALSE(settled.readings[0].news);
    EXPECT_EQ(ReadBytes(history::HistoryPath(ann.data, "Bob&Ann(Easy)")), ReadBytes(history::HistoryPath(bob.data, "Bob&Ann(Easy)")));
}

// Two corrections of one Round on two machines are for the person to decide:
// the file waits with its plan, and nothing is merged by itself.
TEST(KeepInStep, AConflictWaitsForThePerson) {
    Machine ann, bob;
    TempFolder shared;
    ASSERT_TRUE(bob.keeper().RecordRound(MakeRound("Bob", "Ann", "Easy", 70, 60), "2026-12-01 10:00:00").ok());
    const SharedFolder atAnn{shared.path(), "Ann"}, atBob{shared.path(), "Bob"};
    ReadStamps readByAnn, readByBob;
    ASSERT_TRUE(WriteOwnFile(bob.data, atBob).ok());
    ASSERT_TRUE(ReadOthers(ann.data, atAnn, readByAnn, "2026-12-01 10:01:00").ok());
    ASSERT_TRUE(ann.keeper().CorrectRound("Bob&Ann(Easy)", 1, MakeRound("Bob", "Ann", "Easy", 71, 60), "2026-12-01 10:02:00").ok());
    ASSERT_TRUE(bob.keeper().CorrectRound("Bob&Ann(Easy)", 1, MakeRound("Bob", "Ann", "Easy", 72, 60), "2026-12-01 10:03:00").ok());
    ASSERT_TRUE(WriteOwnFile(bob.data, atBob).ok());
    const auto before = testing_support::FilesUnder(ann.data.Data());
    auto readings = ReadOthers(ann.data, atAnn, readByAnn, "2026-12-01 10:04:00");
    ASSERT_TRUE(readings.ok());
    ASSERT_EQ(readings->size(), 1u);
    EXPECT_EQ((*readings)[0].kind, Reading::Kind::Waiting);
    ASSERT_EQ((*readings)[0].plan.sets.size(), 1u);
    EXPECT_EQ((*readings)[0].plan.sets[0].conflicts.size(), 1u);
    EXPECT_EQ(testing_support::FilesUnder(ann.data.Data()), before);
}

// Three machines with clocks seconds to hours apart, each typing Rounds and
// renaming a player now and then (to a name not used before), closing and
// starting again, each writing its own file after its changes and reading the others'
// in a random order, while a syncing tool now and then brings back an older
// version of a file, leaves one cut short for a while or keeps a conflicted
// copy beside it. Once each has written and read after the last change, all
// three hold the same player-set files and histories, each lists the Player
// Sets it holds, every Round stands once, and no machine ever wrote a file of
// the shared folder but its own.
TEST(KeepInStep, ThreeMachinesEndAlikeWhateverOrderTheirFilesArriveIn) {
    const std::vector<std::string> pool = {"Bob", "Rob", "Robert", "Bert"};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        Machine machines[3];
        TempFolder shared;
        const char* names[3] = {"Ann's laptop", "Bob's PC", "Cy's tablet"};
        ReadStamps read[3];
        std::vector<testing_support::FolderFiles> versions;  // the shared folder after each write
        int clock = 0, typed = 0;
        // Each machine's clock: the second one's seconds, the third's hours apart, either way.
        const int apart[3] = {0, (rng() % 2 ? 1 : -1) * static_cast<int>(1 + rng() % 50),
                              (rng() % 2 ? 1 : -1) * 3600 * static_cast<int>(1 + rng() % 3)};
        int on = 0;  // the machine whose clock `now` reads
        const auto now = [&clock, &apart, &on] {
            const int t = 4 * 3600 + clock + apart[on];
            char at[32];
            std::snprintf(at, sizeof at, "2026-12-01 %02d:%02d:%02d", 6 + t / 3600, t / 60 % 60, t % 60);
            clock += 5;
            return std::string(at);
        };
        const auto setupOf = [&](int m) { return SharedFolder{shared.path(), names[m]}; };
        const auto write = [&](int m) {
            const auto before = testing_support::FilesUnder(shared.path());
            ASSERT_TRUE(WriteOwnFile(machines[m].data, setupOf(m), machines[m].written.get()).ok());
            EXPECT_EQ(ReadBytes(shared.path() / FileNameOf(names[m])), *history::ExportAllCsv(machines[m].data))
                << names[m] << "'s file, written reading on from its last write, is not the export read afresh";
            auto after = testing_support::FilesUnder(shared.path());
            // Its own file, and nothing else, changed or came.
            ASSERT_TRUE(after.count(FileNameOf(names[m])));
            auto others = after;
            others.erase(FileNameOf(names[m]));
            auto was = before;
            was.erase(FileNameOf(names[m]));
            EXPECT_EQ(others, was) << names[m] << " wrote more than its own file";
            versions.push_back(std::move(after));
        };
        const auto readOthers = [&](int m) {
            on = m;
            auto readings = ReadOthers(machines[m].data, setupOf(m), read[m], now(), machines[m].own.get());
            ASSERT_TRUE(readings.ok()) << readings.error().message;
            for (const auto& r : *readings) {
                // A copy or a file cut short, as a syncing tool leaves them, is left alone.
                const bool notReady = r.machine.find("conflicted copy") != std::string::npos || r.why.find("cut short") != std::string::npos;
                ASSERT_TRUE(r.kind == (notReady ? Reading::Kind::Skipped : Reading::Kind::Merged) ||
                            (!notReady && r.kind == Reading::Kind::NothingNew))
                    << r.machine << ": " << r.why;
            }
        };
        const auto player1 = [&](int m) {
            auto keys = store::ReadEntries(machines[m].data, store::SetupList::Keys);
            return keys && !keys->empty() ? SplitPlayerSetKey(keys->front())->player1 : std::string("Bob");
        };
        // They begin from one Player Set that all three have.
        ASSERT_TRUE(machines[0].running->RecordRound(MakeRound("Bob", "Ann", "Easy", 70, 60), now()).ok());
        ++typed;
        write(0);
        readOthers(1);
        readOthers(2);
        for (int step = 0; step < 40 && !HasFailure(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const int m = static_cast<int>(rng() % 3);
            on = m;
            switch (rng() % 8) {
            case 0:
            case 1: {
                // Each Round its own entries: two Rounds alike in every race, of one Player Set and
                // one second, are one Round to the merge (their identity).
                const int p1 = 10 + typed;
                ASSERT_TRUE(machines[m].running->RecordRound(MakeRound(player1(m), "Ann", "Easy", p1, p1 + 3), now()).ok());
                ++typed;
                write(m);
                break;
            }
            case 2: {
                // A name not used before (one given up and then used again for another Player
                // Set before the machines exchanged files is refused: see the history's notes).
                const std::string from = player1(m);
                const std::string to = pool[rng() % pool.size()] + std::to_string(step);
                auto plan = history::PlanRename(machines[m].data, 1, from, to);
                if (!plan) break;  // nothing of that player here yet
                ASSERT_TRUE(machines[m].running->RenamePlayer(*plan, now()).ok());
                write(m);
                break;
            }
            case 3:
                // A syncing tool brings back an older version of another machine's file.
                if (!versions.empty()) {
                    const auto& old = versions[rng() % versions.size()];
                    const std::string other = FileNameOf(names[(m + 1 + rng() % 2) % 3]);
                    if (old.count(other)) WriteFile(shared.path() / other, old.at(other));
                }
                readOthers(m);
                break;
            case 4: {
                // A syncing tool part way through bringing another machine's file, or keeping two
                // versions of it side by side.
                const std::string other = FileNameOf(names[(m + 1 + rng() % 2) % 3]);
                const auto now_there = testing_support::FilesUnder(shared.path());
                if (!now_there.count(other)) break;
                const std::string& bytes = now_there.at(other);
                if (rng() % 2) {
                    WriteFile(shared.path() / (other.substr(0, other.size() - kFileSuffix.size()) + " (conflicted copy)" +
                                               std::string(kFileSuffix)),
                              bytes);
                } else {
                    const std::size_t cut = bytes.size() / 2 + rng() % (bytes.size() / 2);
                    if (bytes[cut - 1] == '\n') break;
                    WriteFile(shared.path() / other, bytes.substr(0, cut));
                    readOthers(m);
                    WriteFile(shared.path() / other, bytes);  // and then whole
                }
                readOthers(m);
                break;
            }
            case 5:
                // The program closed and started again: a keeper of its own, nothing read yet.
                machines[m].running = std::make_unique<history::Keeper>(machines[m].data);
                machines[m].written = std::make_unique<history::ExportMemory>();
                machines[m].own = std::make_unique<OwnExport>();
                read[m].clear();
                readOthers(m);
                write(m);
                break;
            default:
                readOthers(m);
                write(m);
                break;
            }
        }
        if (HasFailure()) return;
        for (int round = 0; round < 2; ++round)
            for (int m = 0; m < 3; ++m) {
                readOthers(m);
                write(m);
            }
        // The player-set files and the histories (each machine's records and notes of its own changes aside).
        const auto results = [](const store::DataFolder& data) {
            auto files = testing_support::FilesUnder(data.Data());
            std::erase_if(files, [](const auto& file) {
                return file.first.starts_with("History/Merges/") || file.first == "History/Latest" ||
                       file.first.starts_with("Setup/");
            });
            return files;
        };
        for (int m = 1; m < 3; ++m)
            EXPECT_EQ(testing_support::Differences(results(machines[0].data), results(machines[m].data)), "") << names[m];
        // Each lists the Player Sets it holds, and those alone.
        for (const auto& machine : machines) {
            auto listed = store::ReadEntries(machine.data, store::SetupList::Keys);
            ASSERT_TRUE(listed.ok());
            std::set<std::string> held;
            for (const auto& [name, bytes] : results(machine.data))
                if (name.starts_with("Players/")) held.insert(name.substr(8));
            EXPECT_EQ(std::set<std::string>(listed->begin(), listed->end()), held);
        }
        auto keys = store::ReadEntries(machines[0].data, store::SetupList::Keys);
        ASSERT_TRUE(keys.ok());
        std::size_t standing = 0;
        for (const auto& key : *keys) {
            auto facts = history::FactsOfHistoryFile(machines[0].data, key);
            ASSERT_TRUE(facts.ok()) << facts.error().message;
            standing += facts->standing.size();
        }
        EXPECT_EQ(standing, static_cast<std::size_t>(typed)) << "every Round once";
    }
}

}  // namespace
}  // namespace tt::sync

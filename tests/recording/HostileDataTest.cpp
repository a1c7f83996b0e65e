// Data as real people leave it: files edited by hand, links planted in Data/,
// two copies of the program, full disks and failing flushes. Nothing written
// through them may be lost, misread or written where it should not be.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "recording/Recording.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "support/ProgramFolder.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"

namespace tt::recording {
namespace {

namespace fs = std::filesystem;
using testing_support::MakeRound;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

class HostileDataTest : public testing_support::ProgramFolderTest {
protected:
    void Record(const std::string& p1, const std::string& p2, int t1, int t2) {
        auto r = RecordRound(folder, MakeRound(p1, p2, "Easy", t1, t2));
        ASSERT_TRUE(r.ok()) << r.error().message;
    }
    store::PlayerSetFile Load(const std::string& key) {
        auto f = store::LoadPlayerSet(folder, key);
        EXPECT_TRUE(f.ok() && f->has_value()) << (f.ok() ? "missing" : f.error().message);
        return f.ok() && f->has_value() ? **f : store::PlayerSetFile{};
    }
    // The five data files a recording of Cid&Dee(Easy) would change, as bytes.
    std::vector<std::string> Snapshot() {
        std::vector<std::string> bytes;
        for (const char* name : {"List", "Lista", "Listb", "Listc"}) bytes.push_back(ReadBytes(folder.SetupFile(name)));
        bytes.push_back(ReadBytes(folder.PlayerSetPath("Bob&Ann(Easy)")));
        return bytes;
    }
};

TEST_F(HostileDataTest, AFailedRecordingLeavesAllFiveDataFilesByteIdentical) {
    Record("Bob", "Ann", 80, 64);
    struct Case {
        const char* what;
        std::function<void()> spoil, mend;
    };
    const Case cases[] = {
        {"Temp cannot be made (a folder of that name)", [&] { fs::create_directory(folder.PlayerSetTemp()); },
         [&] { fs::remove(folder.PlayerSetTemp()); }},
        {"List is damaged", [&] { WriteBytes(folder.SetupFile("List"), "0\r\n0\r\nBob&Ann(Easy)\r\n"); },
         [&] { WriteBytes(folder.SetupFile("List"), "Bob&Ann(Easy)\r\n0\r\n0\r\n"); }},
        {"Lista is a link", [&] { fs::rename(folder.SetupFile("Lista"), tmp.path() / "Lista");
                                  fs::create_symlink(tmp.path() / "Lista", folder.SetupFile("Lista")); },
         [&] { fs::remove(folder.SetupFile("Lista")); fs::rename(tmp.path() / "Lista", folder.SetupFile("Lista")); }},
    };
    for (const auto& c : cases) {
        c.spoil();
        const auto before = Snapshot();
        auto r = RecordRound(folder, MakeRound("Cid", "Dee", "Easy", 90, 64));
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_NE(r.error().message.find("The Round was not recorded: "), std::string::npos) << c.what;
        EXPECT_EQ(Snapshot(), before) << c.what;
        EXPECT_FALSE(fs::exists(folder.PlayerSetPath("Cid&Dee(Easy)"))) << c.what;
        c.mend();
    }
    Record("Cid", "Dee", 90, 64);  // mended, it records
}

TEST_F(HostileDataTest, AByteOrderMarkIsDroppedOnReading) {
    Record("Bob", "Ann", 80, 64);
    const auto path = folder.PlayerSetPath("Bob&Ann(Easy)");
    WriteBytes(path, "\xEF\xBB\xBF" + ReadBytes(path));
    WriteBytes(folder.SetupFile("List"), "\xEF\xBB\xBF" + ReadBytes(folder.SetupFile("List")));
    EXPECT_TRUE(store::CheckList(folder, store::SetupList::Keys).ok());
    EXPECT_EQ(*store::ReadEntries(folder, store::SetupList::Keys), std::vector<std::string>{"Bob&Ann(Easy)"});
    EXPECT_EQ(Load("Bob&Ann(Easy)").player1Name, "Bob");

    Record("Bob", "Ann", 90, 60);  // led by Bob: credited to Bob
    const auto f = Load("Bob&Ann(Easy)");
    EXPECT_EQ(f.round[0].wins, 2);
    EXPECT_EQ(f.slots[1].leaderName, "Bob");
    EXPECT_EQ(ReadBytes(path).substr(0, 5), "Bob\r\n");  // and never written
    // A name that would begin the file with a mark is not written.
    EXPECT_FALSE(store::WriteLinesAtomically(folder.SetupFile("Listc"), folder.SetupFile("Listcc"),
                                             {"\xEF\xBB\xBF" "Bob", "Ann", "Easy"}).ok());
}

TEST_F(HostileDataTest, LinksInDataAreNeverFollowed) {
    Record("Bob", "Ann", 80, 64);
    const fs::path outside = tmp.path() / "outside";
    WriteBytes(outside, "precious\n");
    // Links planted under every temporary's name, and a player-set file that is a link.
    for (const char* temp : {"List1", "Listaa", "Listbb", "Listcc"}) fs::create_symlink(outside, folder.SetupFile(temp));
    fs::create_symlink(outside, folder.PlayerSetTemp());
    Record("Cid", "Dee", 90, 64);
    Record("Bob", "Ann", 70, 64);
    EXPECT_EQ(ReadBytes(outside), "precious\n");
    EXPECT_FALSE(store::IsSymbolicLink(folder.PlayerSetTemp()));

    fs::create_symlink(outside, folder.PlayerSetPath("Eve&Fay(Easy)"));
    auto linked = store::LoadPlayerSet(folder, "Eve&Fay(Easy)");
    ASSERT_FALSE(linked.ok());
    EXPECT_NE(linked.error().message.find("damaged"), std::string::npos);
    EXPECT_FALSE(RecordRound(folder, MakeRound("Eve", "Fay", "Easy", 90, 64)).ok());
    EXPECT_EQ(ReadBytes(outside), "precious\n");
}

TEST_F(HostileDataTest, DamagedListsAreReportedWithTheirLineAndNeverRewritten) {
    struct Case {
        const char* what;
        const char* bytes;
        const char* expected;
    };
    const Case cases[] = {
        {"its \"0\" lines first", "0\r\n0\r\nBob&Ann(Easy)\r\n", "line 3: an entry after the closing"},
        {"an empty entry", "Bob&Ann(Easy)\r\n\r\n0\r\n0\r\n", "line 2: an empty entry"},
        {"garbage", "Bob\x01&Ann\r\n0\r\n0\r\n", "line 1: "},
        {"a slash in a key", "../x\r\n0\r\n0\r\n", "line 1: \"../x\" cannot be an entry"},
        // Found by fuzzing: one mark is dropped on reading, the second stays
        // at the entry's start, where no write may put it back.
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" "B\r\n0\r\n0\r\n", "line 1: "},
    };
    for (const auto& c : cases) {
        WriteBytes(folder.SetupFile("List"), c.bytes);
        Status s = store::CheckList(folder, store::SetupList::Keys);
        ASSERT_FALSE(s.ok()) << c.what;
        EXPECT_NE(s.message().find("Data/Setup/List is damaged ("), std::string::npos) << s.message();
        EXPECT_NE(s.message().find(c.expected), std::string::npos) << c.what << ": " << s.message();
        EXPECT_FALSE(RecordRound(folder, MakeRound("Bob", "Ann", "Easy", 90, 64)).ok()) << c.what;
        EXPECT_FALSE(store::AddEntry(folder, store::SetupList::Keys, "Cid&Dee(Easy)").ok()) << c.what;
        EXPECT_TRUE(store::ListUnlistedPlayerSets(folder).ok());
        EXPECT_EQ(ReadBytes(folder.SetupFile("List")), c.bytes) << c.what;
    }
    // Cut short of its closing "0" lines, as older copies could leave it: still good.
    WriteBytes(folder.SetupFile("List"), "Bob&Ann(Easy)\r\n");
    EXPECT_TRUE(store::CheckList(folder, store::SetupList::Keys).ok());
}

TEST_F(HostileDataTest, AnUnlistedPlayerSetIsListedAtTheNextStartButADamagedOneIsNot) {
    Record("Bob", "Ann", 80, 64);
    Record("Cid", "Dee", 80, 64);
    // As a recording stopped right after the file was written would leave it.
    WriteBytes(folder.SetupFile("List"), "Bob&Ann(Easy)\r\n0\r\n0\r\n");
    WriteBytes(folder.SetupFile("Lista"), "Bob\r\n0\r\n0\r\n");
    WriteBytes(folder.SetupFile("Listb"), "Ann\r\n0\r\n0\r\n");
    WriteBytes(folder.PlayerSetPath("Eve&Fay(Easy)"), "Eve\r\nFay\r\n");  // damaged
    fs::copy_file(folder.PlayerSetPath("Bob&Ann(Easy)"), folder.PlayerSetPath("Copy"));  // not under its own key
    auto listed = store::ListUnlistedPlayerSets(folder);
    ASSERT_TRUE(listed.ok()) << listed.error().message;
    EXPECT_EQ(*listed, std::vector<std::string>{"Cid&Dee(Easy)"});
    EXPECT_EQ(*store::ReadEntries(folder, store::SetupList::Keys), (std::vector<std::string>{"Bob&Ann(Easy)", "Cid&Dee(Easy)"}));
    EXPECT_EQ(*store::ReadEntries(folder, store::SetupList::Player1Names), (std::vector<std::string>{"Bob", "Cid"}));
    EXPECT_EQ(*store::ReadEntries(folder, store::SetupList::Player2Names), (std::vector<std::string>{"Ann", "Dee"}));
    EXPECT_TRUE(store::ListUnlistedPlayerSets(folder)->empty());  // idempotent
}

// Every folder flush fails, as on a disk that reports an error for them.
int FailingFolderFlush(store::FileStep step, const std::filesystem::path&) {
    return step == store::FileStep::FlushFolder ? EIO : 0;
}

TEST_F(HostileDataTest, AFailedFlushAfterTheRenameIsAWarningNotAFailure) {
    Record("Bob", "Ann", 80, 64);
    store::SetFaultForTesting(FailingFolderFlush);
    auto r = RecordRoundReport(folder, MakeRound("Bob", "Ann", "Easy", 90, 60));
    store::SetFaultForTesting(nullptr);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->line, "Bob, 90 points, defeated Ann, 60 points, by 30 points.");
    EXPECT_NE(r->warning.find("could not confirm it is safely on disk"), std::string::npos) << r->warning;
    EXPECT_NE(r->warning.find("Input/output error"), std::string::npos) << r->warning;
    EXPECT_EQ(Load("Bob&Ann(Easy)").roundsPlayed, 2);

    auto clean = RecordRoundReport(folder, MakeRound("Bob", "Ann", "Easy", 90, 60));
    ASSERT_TRUE(clean.ok());
    EXPECT_EQ(clean->warning, "");
}

TEST_F(HostileDataTest, CountsStopAtTheLimitInsteadOfOverflowing) {
    Record("Bob", "Ann", 80, 64);
    auto f = Load("Bob&Ann(Easy)");
    f.roundsPlayed = f.rankRoundsPlayed = store::kMaxCount;
    for (auto& cup : f.cups) {
        cup.played = store::kMaxCount;
        for (std::size_t r = 0; r < 4; ++r) cup.tracks[1][r].raceWins = store::kMaxCount - cup.tracks[0][r].raceWins;
    }
    ASSERT_TRUE(store::ReplacePlayerSet(folder, "Bob&Ann(Easy)", f).ok());
    ASSERT_TRUE(store::LoadPlayerSet(folder, "Bob&Ann(Easy)").ok());
    const std::string before = ReadBytes(folder.PlayerSetPath("Bob&Ann(Easy)"));
    auto r = RecordRound(folder, MakeRound("Bob", "Ann", "Easy", 90, 64));
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("the most Rounds the program keeps (2147483647)"), std::string::npos)
        << r.error().message;
    EXPECT_EQ(ReadBytes(folder.PlayerSetPath("Bob&Ann(Easy)")), before);
}

TEST_F(HostileDataTest, AFileFarBeyondAnyRealSizeIsRefusedUnread) {
    Record("Bob", "Ann", 80, 64);
    const auto path = folder.PlayerSetPath("Bob&Ann(Easy)");
    const std::string good = ReadBytes(path);
    WriteBytes(path, good + std::string(store::kMaxPlayerSetBytes, '\n'));
    auto f = store::LoadPlayerSet(folder, "Bob&Ann(Easy)");
    ASSERT_FALSE(f.ok());
    EXPECT_NE(f.error().message.find("is larger than 64 KiB"), std::string::npos) << f.error().message;
    EXPECT_FALSE(RecordRound(folder, MakeRound("Bob", "Ann", "Easy", 90, 64)).ok());
    EXPECT_EQ(fs::file_size(path), good.size() + store::kMaxPlayerSetBytes);
}

// Two copies of the program on one folder, both trying to record: the one
// that holds the writer lock records every Round, the other is refused. The
// holder keeps the lock until the other copy has ended, however late that
// copy starts; were the lock not exclusive, both would hold it and wait for
// each other, and the test runner's time limit would fail the test.
TEST_F(HostileDataTest, TwoCopiesOnOneFolderOneWritesTheOtherIsRefused) {
    constexpr int kRounds = 40;
    constexpr int kRefused = 10;
    int go[2], release[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t copies[2];
    for (pid_t& copy : copies) {
        copy = ::fork();
        ASSERT_GE(copy, 0);
        if (copy == 0) {
            char c;
            ::close(go[1]);
            ::close(release[1]);
            if (::read(go[0], &c, 1) != 0) ::_exit(2);  // both start together when the pipe closes
            auto lock = store::WriterLock::Take(folder);
            if (!lock) ::_exit(lock.error().message == store::kFolderInUseText ? kRefused : 3);
            for (int i = 0; i < kRounds; ++i)
                if (!RecordRound(folder, MakeRound("Bob", "Ann", "Easy", 80 + i % 3, 64)).ok()) ::_exit(4);
            if (::read(release[0], &c, 1) != 0) ::_exit(5);  // held until the other copy has ended
            ::_exit(0);
        }
    }
    ::close(go[0]);
    ::close(go[1]);
    ::close(release[0]);
    std::vector<int> codes;
    for (int ended = 0; ended < 2; ++ended) {
        int status = 0;
        const pid_t copy = ::waitpid(-1, &status, 0);
        ASSERT_TRUE(copy == copies[0] || copy == copies[1]);
        ASSERT_TRUE(WIFEXITED(status));
        codes.push_back(WEXITSTATUS(status));
        if (ended == 0) ::close(release[1]);  // the holder may now let go
    }
    EXPECT_EQ(codes, (std::vector<int>{kRefused, 0})) << "the refused copy ends first, the holder after it";
    EXPECT_EQ(Load("Bob&Ann(Easy)").roundsPlayed, kRounds);
    EXPECT_EQ(*store::ReadEntries(folder, store::SetupList::Keys), std::vector<std::string>{"Bob&Ann(Easy)"});
    // Once the writer is gone, the folder can be taken again.
    EXPECT_TRUE(store::WriterLock::Take(folder).ok());
}

}  // namespace
}  // namespace tt::recording

// Operations that keep the history: the player-set file stays what the
// ordinary recording writes, an operation cut short is completed, a file
// changed behind the history's back stops everything until it is rebuilt, and
// a failed write leaves the history as it was.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "history/Keeper.h"
#include "history/Typed.h"
#include "store/DurableFile.h"
#include "support/ChangeText.h"
#include "support/ProgramFolder.h"
#include "support/Rounds.h"

namespace tt::history {
namespace {

using testing_support::MakeRound;
using testing_support::ReadBytes;
using testing_support::Typed;
using testing_support::WriteBytes;

const std::string kKey = "Bob&Ann(Easy)";
const std::string kWhen = "2026-06-01 12:00:00";

// Sets a file's modification time (nanoseconds since the epoch).
void SetModified(const std::filesystem::path& path, std::int64_t ns) {
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

recording::RoundEntry R(int t1, int t2) { return MakeRound("Bob", "Ann", "Easy", t1, t2); }

class KeeperTest : public testing_support::ProgramFolderTest {
protected:
    Keeper keeper{folder};
    std::string FileBytes() { return store::FileExists(folder.PlayerSetPath(kKey)) ? ReadBytes(folder.PlayerSetPath(kKey)) : ""; }
    std::string HistoryBytes() { return ReadBytes(HistoryPath(folder, kKey)); }
    void Record(int t1, int t2) { ASSERT_TRUE(keeper.RecordRound(R(t1, t2), kWhen).ok()); }
    Agreement AgreementNow() {
        auto st = ReadHistoryState(folder, kKey);
        EXPECT_TRUE(st.ok());
        return st.ok() ? st->agreement : Agreement::Disagree;
    }
};

TEST_F(KeeperTest, RecordingWritesTheOrdinaryFileListsAndOneHistoryLineEach) {
    testing_support::TempFolder plainTmp;
    store::DataFolder plain(plainTmp.path());
    ASSERT_TRUE(plain.EnsureFolders().ok() && store::EnsureSetList(plain).ok());
    for (auto [a, b] : {std::pair{80, 64}, {64, 80}, {70, 70}}) {
        auto kept = keeper.RecordRound(R(a, b), kWhen);
        auto bare = recording::RecordRound(plain, R(a, b));
        ASSERT_TRUE(kept.ok() && bare.ok());
        EXPECT_EQ(kept->line, *bare);
        EXPECT_EQ(kept->warning, "");
    }
    EXPECT_EQ(FileBytes(), ReadBytes(plain.PlayerSetPath(kKey)));
    for (auto list : {"List", "Lista", "Listb", "Listc"})
        EXPECT_EQ(ReadBytes(folder.SetupFile(list)), ReadBytes(plain.SetupFile(list))) << list;
    const std::string h = HistoryBytes();
    EXPECT_EQ(h.rfind(HeaderLine(kKey), 0), 0u);
    EXPECT_EQ(std::count(h.begin(), h.end(), '\n'), 4);
    EXPECT_EQ(h.find("baseline"), std::string::npos);
    EXPECT_EQ(AgreementNow(), Agreement::Agree);
}

TEST_F(KeeperTest, AFileFromBeforeTheHistoryBecomesItsBaselineAndCorrectionsStopThere) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(recording::RecordRound(folder, R(90, 60)).ok());
    const std::string before = FileBytes();
    EXPECT_EQ(AgreementNow(), Agreement::NoHistory);
    Record(60, 90);
    auto st = ReadHistoryState(folder, kKey);
    ASSERT_TRUE(st.ok());
    ASSERT_TRUE(st->history.baseline.has_value());
    EXPECT_EQ(store::EncodeLines(store::ToLines(*st->history.baseline)), before);
    EXPECT_EQ(st->history.baselineWhen, kWhen);
    ASSERT_EQ(st->replayed.rounds.size(), 1u);
    EXPECT_FALSE(keeper.CorrectRound(kKey, 2, R(10, 20), kWhen).ok());
    ASSERT_TRUE(keeper.UndoLastRound(kKey, kWhen).ok());
    EXPECT_EQ(FileBytes(), before);
    auto undoAgain = keeper.UndoLastRound(kKey, kWhen);
    ASSERT_FALSE(undoAgain.ok());
    EXPECT_NE(undoAgain.error().message.find("no Round of Bob&Ann(Easy) in its history"), std::string::npos);
}

TEST_F(KeeperTest, UndoCorrectionAndDeletionLeaveWhatTypingTheRemainingRoundsLeaves) {
    std::vector<std::pair<int, int>> rounds = {{90, 60}, {90, 60}, {60, 90}, {90, 60}, {90, 60}, {90, 60}, {90, 60}};
    for (auto [a, b] : rounds) Record(a, b);
    auto file = store::LoadPlayerSet(folder, kKey);
    ASSERT_TRUE(keeper.CloseTourneyEarly(recording::CurrentFiguresOf(**file, kKey), kWhen).ok());
    Record(50, 40);
    Record(30, 40);

    auto undone = keeper.UndoLastRound(kKey, kWhen);
    ASSERT_TRUE(undone.ok());
    EXPECT_EQ(*undone, recording::ResultLine(R(30, 40)));
    ASSERT_TRUE(keeper.CorrectRound(kKey, 3, R(91, 60), kWhen).ok());
    ASSERT_TRUE(keeper.DeleteRound(kKey, 1, kWhen).ok());

    std::vector<Typed> typed;
    for (std::size_t i = 1; i < rounds.size(); ++i) typed.push_back({false, i == 2 ? R(91, 60) : R(rounds[i].first, rounds[i].second)});
    typed.push_back({true, {}});
    typed.push_back({false, R(50, 40)});
    EXPECT_EQ(FileBytes(), testing_support::TypedFileBytes(kKey, typed));
    EXPECT_EQ(AgreementNow(), Agreement::Agree);

    EXPECT_FALSE(keeper.CorrectRound(kKey, 1, MakeRound("Bob", "Ann", "Hard", 80, 64), kWhen).ok());
    EXPECT_FALSE(keeper.DeleteRound(kKey, 9, kWhen).ok());
}

TEST_F(KeeperTest, AStaleEarlyCloseIsRefusedBeforeTheHistoryHearsOfIt) {
    for (int i = 0; i < 7; ++i) Record(90, 60);
    auto file = store::LoadPlayerSet(folder, kKey);
    auto fig = recording::CurrentFiguresOf(**file, kKey);
    Record(90, 60);
    const std::string history = HistoryBytes();
    EXPECT_FALSE(keeper.CloseTourneyEarly(fig, kWhen).ok());
    EXPECT_EQ(HistoryBytes(), history);
}

// The history line went in but the program died before the file was written.
TEST_F(KeeperTest, AnOperationCutShortAfterItsHistoryLineIsCompletedNextTime) {
    Record(80, 64);
    struct Case {
        const char* name;
        Event event;
        std::vector<Typed> expected;
    };
    const std::vector<Case> cases = {
        {"round", {EventKind::Round, kWhen, R(64, 80), 0, {}}, {{false, R(80, 64)}, {false, R(64, 80)}}},
        {"correct", {EventKind::Correct, kWhen, R(100, 20), 2, {}}, {{false, R(80, 64)}, {false, R(100, 20)}}},
        {"undo", {EventKind::Undo, kWhen, {}, 0, {}}, {{false, R(80, 64)}}},
        {"delete", {EventKind::Delete, kWhen, {}, 1, {}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fileBefore = FileBytes();
        WriteBytes(HistoryPath(folder, kKey), HistoryBytes() + EventLine(c.event));
        EXPECT_EQ(AgreementNow(), Agreement::Pending);
        EXPECT_EQ(FileBytes(), fileBefore);
        ASSERT_TRUE(keeper.Reconcile(kKey).ok());
        EXPECT_EQ(AgreementNow(), Agreement::Agree);
        EXPECT_EQ(FileBytes(), testing_support::TypedFileBytes(kKey, c.expected));
    }
    // The first Round of a Player Set: its history exists, its file not yet.
    WriteBytes(HistoryPath(folder, "Cy&Dee(Hard)"),
               HeaderLine("Cy&Dee(Hard)") + EventLine({EventKind::Round, kWhen, MakeRound("Cy", "Dee", "Hard", 80, 64), 0, {}}));
    ASSERT_TRUE(keeper.RecordRound(MakeRound("Cy", "Dee", "Hard", 70, 60), kWhen).ok());
    EXPECT_EQ(ReadBytes(folder.PlayerSetPath("Cy&Dee(Hard)")),
              testing_support::TypedFileBytes("Cy&Dee(Hard)", {{false, MakeRound("Cy", "Dee", "Hard", 80, 64)},
                                                               {false, MakeRound("Cy", "Dee", "Hard", 70, 60)}}));
    EXPECT_NE(ReadBytes(folder.SetupFile("List")).find("Cy&Dee(Hard)"), std::string::npos);
}

TEST_F(KeeperTest, StartUpCompletesWhatACrashCutShortAndLeavesTheRestAlone) {
    Record(80, 64);
    ASSERT_TRUE(keeper.RecordRound(MakeRound("Cy", "Dee", "Hard", 70, 60), kWhen).ok());
    const std::string other = ReadBytes(folder.PlayerSetPath("Cy&Dee(Hard)"));
    WriteBytes(HistoryPath(folder, kKey), HistoryBytes() + EventLine({EventKind::Round, kWhen, R(64, 80), 0, {}}));
    keeper.ReconcileAll();
    EXPECT_EQ(FileBytes(), testing_support::TypedFileBytes(kKey, {{false, R(80, 64)}, {false, R(64, 80)}}));
    EXPECT_EQ(ReadBytes(folder.PlayerSetPath("Cy&Dee(Hard)")), other);
    EXPECT_EQ(AgreementNow(), Agreement::Agree);
}

TEST_F(KeeperTest, ATornLastLineIsReportedThenCutOffBeforeTheNextLine) {
    Record(80, 64);
    const std::string whole = HistoryBytes();
    WriteBytes(HistoryPath(folder, kKey), whole + "round\t2026-06-01 12:0");
    auto st = ReadHistoryState(folder, kKey);
    ASSERT_TRUE(st.ok());
    EXPECT_EQ(st->tornLine, "round\t2026-06-01 12:0");
    EXPECT_EQ(st->agreement, Agreement::Agree);
    Record(64, 80);
    EXPECT_EQ(HistoryBytes(), whole + EventLine({EventKind::Round, kWhen, R(64, 80), 0, {}}));
}

TEST_F(KeeperTest, AFileChangedOrDamagedBehindTheHistoryStopsEverythingUntilRebuilt) {
    Record(80, 64);
    Record(64, 80);
    const std::string good = FileBytes();
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // nothing: the file is gone
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"recorded without the history", "", "disagrees with its history"},
        {"damaged", good.substr(0, good.size() / 2), "is damaged"},
        {"removed", std::nullopt, "is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string history = HistoryBytes();  // each rebuild adds its line
        if (!c.bytes)
            std::filesystem::remove(folder.PlayerSetPath(kKey));
        else if (c.bytes->empty())
            ASSERT_TRUE(recording::RecordRound(folder, R(10, 20)).ok());
        else
            WriteBytes(folder.PlayerSetPath(kKey), *c.bytes);
        const std::string fileNow = FileBytes();
        EXPECT_EQ(AgreementNow(), Agreement::Disagree);
        auto r = keeper.RecordRound(R(90, 10), kWhen);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().message.find(c.expected), std::string::npos) << r.error().message;
        EXPECT_NE(r.error().message.find("rebuilt from its history (File > History...)."), std::string::npos);
        EXPECT_NE(r.error().message.substr(r.error().message.size() - 2), "..");
        EXPECT_FALSE(keeper.UndoLastRound(kKey, kWhen).ok());
        EXPECT_EQ(HistoryBytes(), history);
        EXPECT_EQ(FileBytes(), fileNow);
        ASSERT_TRUE(keeper.RebuildFromHistory(kKey).ok());
        EXPECT_EQ(FileBytes(), good);
        EXPECT_EQ(AgreementNow(), Agreement::Agree);
    }
}

// A rebuild keeps the file it replaced in the history: File > Undo puts that
// file back as it was (gone, if it was gone), and Redo rebuilds it again, in
// a later run of the program too. Until then the Player Set takes no change.
TEST_F(KeeperTest, ARebuildIsUndoneToTheFileItReplacedAndRedone) {
    Record(80, 64);
    Record(64, 90);
    const std::string good = FileBytes();
    const struct {
        const char* name;
        std::optional<std::string> bytes;  // nothing: the file is gone
    } cases[] = {
        {"damaged", good.substr(0, good.size() / 3)},
        {"not a player-set file at all", std::string("\x00\xff\r\n\t\\", 7)},
        {"removed", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes)
            WriteBytes(folder.PlayerSetPath(kKey), *c.bytes);
        else
            std::filesystem::remove(folder.PlayerSetPath(kKey));
        const auto present = [&] { return store::FileExists(folder.PlayerSetPath(kKey)); };
        ASSERT_TRUE(keeper.RebuildFromHistory(kKey, kWhen).ok());
        EXPECT_EQ(FileBytes(), good);
        for (bool redo : {false, true, false, true}) {
            SCOPED_TRACE(redo ? "redone" : "undone");
            Keeper run(folder);  // each as a new run of the program
            auto offers = FindUndoOffers(folder);
            const auto& offer = redo ? offers.redo : offers.undo;
            ASSERT_TRUE(offer.has_value());
            EXPECT_EQ(testing_support::ChangeText(offer->description), "Rebuild of the file of Bob&Ann(Easy)");
            auto done = run.TakeOffer(*offer, kWhen, redo);
            ASSERT_TRUE(done.ok()) << done.error().message;
            if (redo) {
                EXPECT_EQ(FileBytes(), good);
                EXPECT_EQ(AgreementNow(), Agreement::Agree);
                continue;
            }
            EXPECT_EQ(present(), c.bytes.has_value());
            if (c.bytes) {
                EXPECT_EQ(FileBytes(), *c.bytes);
            }
            auto st = ReadHistoryState(folder, kKey);
            ASSERT_TRUE(st.ok());
            EXPECT_EQ(st->agreement, Agreement::Disagree);
            EXPECT_TRUE(st->unrebuilt) << st->problem;
            EXPECT_FALSE(run.RecordRound(R(90, 10), kWhen).ok());
        }
    }
}

// The program remembers the state it left a Player Set in; a file changed in
// place since, even to the same length, must not be taken for it.
TEST_F(KeeperTest, AFileChangedInPlaceSinceTheLastChangeIsNotTakenForWhatWasWritten) {
    Record(80, 64);
    Record(64, 80);
    std::string bytes = FileBytes();
    // Player1's average on the first track (line 66), one digit, becomes
    // another digit: the file stays sound and keeps its length.
    std::size_t at = 0;
    for (int line = 1; line < 66; ++line) at = bytes.find("\r\n", at) + 2;
    ASSERT_EQ(bytes.substr(at + 1, 2), "\r\n");
    bytes[at] = bytes[at] == '9' ? '8' : '9';
    // Written in place a second after the keeper's write, as a person's edit
    // would be (the clock need not have moved in this test).
    const auto written = store::StampOf(folder.PlayerSetPath(kKey));
    WriteBytes(folder.PlayerSetPath(kKey), bytes);
    SetModified(folder.PlayerSetPath(kKey), written.mtime + 1'000'000'000);
    auto r = keeper.RecordRound(R(90, 10), kWhen);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("disagrees with its history"), std::string::npos) << r.error().message;
}

// Undo's Round comes from the histories: Listc, which a crash can leave
// unwritten, is not asked.
// A keeper knows the steps of the changes it made; a change made before it
// (an earlier run of the program) is reverted and redone by a replay, and the
// two stay in line.
TEST_F(KeeperTest, ChangesOfAnEarlierRunAreUndoneAndRedoneInTheirPlace) {
    for (auto [a, b] : {std::pair{90, 60}, {60, 90}, {90, 60}}) Record(a, b);
    ASSERT_TRUE(Keeper(folder).CorrectRound(kKey, 1, R(10, 20), kWhen).ok());  // the earlier run
    const auto typed = [&](recording::RoundEntry first, recording::RoundEntry second) {
        return testing_support::TypedFileBytes(kKey, {{false, first}, {false, second}, {false, R(90, 60)}});
    };
    Keeper now(folder);
    ASSERT_TRUE(now.CorrectRound(kKey, 2, R(30, 40), kWhen).ok());
    const struct {
        bool redo;
        std::string title, file;
    } steps[] = {
        {false, "Correction of Round 2 of Bob&Ann(Easy)", typed(R(10, 20), R(60, 90))},
        {false, "Correction of Round 1 of Bob&Ann(Easy)", typed(R(90, 60), R(60, 90))},
        {true, "Correction of Round 1 of Bob&Ann(Easy)", typed(R(10, 20), R(60, 90))},
        {true, "Correction of Round 2 of Bob&Ann(Easy)", typed(R(10, 20), R(30, 40))},
        {false, "Correction of Round 2 of Bob&Ann(Easy)", typed(R(10, 20), R(60, 90))},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.title + (step.redo ? " redone" : " undone"));
        auto done = step.redo ? now.Redo(kKey, kWhen) : now.Revert(kKey, kWhen);
        ASSERT_TRUE(done.ok()) << done.error().message;
        EXPECT_EQ(testing_support::ChangeText(done->description), step.title);
        EXPECT_EQ(FileBytes(), step.file);
    }
}

TEST_F(KeeperTest, UndoOffersTheLatestChangeOfAnyHistoryAndRedoTheLatestRevertUntilANewChange) {
    // Asked afresh, and through a cache that reads again only what changed: the same answer.
    UndoOfferCache cache;
    const auto offered = [&](bool redo) -> std::string {
        const UndoOffers offers = FindUndoOffers(folder);
        const UndoOffers cached = FindUndoOffers(folder, &cache);
        const auto& o = redo ? offers.redo : offers.undo;
        const auto& c = redo ? cached.redo : cached.undo;
        EXPECT_EQ(o.has_value(), c.has_value());
        if (o && c) {
            EXPECT_TRUE(o->description == c->description && o->key == c->key);
        }
        return o ? testing_support::ChangeText(o->description) : "none";
    };
    EXPECT_EQ(offered(false), "none");
    const std::string zoeKey = "Zoë&Ann(Easy)";
    const auto zoe = [](int t1, int t2) { return MakeRound("Zoë", "Ann", "Easy", t1, t2); };
    ASSERT_TRUE(keeper.RecordRound(R(90, 54), "2026-06-01 12:00:00").ok());
    ASSERT_TRUE(keeper.RecordRound(zoe(90, 54), "2026-06-01 12:05:00").ok());
    std::filesystem::remove(folder.SetupFile("Listc"));  // as a cut between List and Listc leaves it
    EXPECT_EQ(offered(false), "Round 1 of Zoë&Ann(Easy)");
    ASSERT_TRUE(keeper.RecordRound(R(54, 90), "2026-06-01 12:10:00").ok());
    ASSERT_TRUE(keeper.CorrectRound(zoeKey, 1, zoe(91, 54), "2026-06-01 12:11:00").ok());
    EXPECT_EQ(offered(false), "Correction of Round 1 of Zoë&Ann(Easy)");
    // Reverted, the Player Set's change before it is older than the other's.
    ASSERT_TRUE(keeper.Revert(zoeKey, "2026-06-01 12:12:00").ok());
    EXPECT_EQ(offered(false), "Round 2 of Bob&Ann(Easy)");
    EXPECT_EQ(offered(true), "Correction of Round 1 of Zoë&Ann(Easy)");
    ASSERT_TRUE(keeper.Revert(kKey, "2026-06-01 12:13:00").ok());
    EXPECT_EQ(offered(false), "Round 1 of Zoë&Ann(Easy)");
    EXPECT_EQ(offered(true), "Round 2 of Bob&Ann(Easy)");  // reverted last, redone first
    ASSERT_TRUE(keeper.Redo(kKey, "2026-06-01 12:14:00").ok());
    EXPECT_EQ(offered(true), "Correction of Round 1 of Zoë&Ann(Easy)");
    // A new change anywhere ends what can be redone everywhere.
    ASSERT_TRUE(keeper.DeleteRound(kKey, 1, "2026-06-01 12:15:00").ok());
    EXPECT_EQ(offered(true), "none");
    EXPECT_EQ(offered(false), "Deletion of Round 1 of Bob&Ann(Easy)");
    // The same date and time: the history written last.
    ASSERT_TRUE(keeper.RecordRound(zoe(70, 71), "2026-06-01 12:15:00").ok());
    SetModified(HistoryPath(folder, kKey), 1'000'000'000LL * 1'800'000'001);
    SetModified(HistoryPath(folder, zoeKey), 1'000'000'000LL * 1'800'000'000);
    EXPECT_EQ(offered(false), "Deletion of Round 1 of Bob&Ann(Easy)");
    // A history that cannot be read is passed over.
    WriteBytes(HistoryPath(folder, kKey), "damaged\r\n");
    EXPECT_EQ(offered(false), "Round 2 of Zoë&Ann(Easy)");
}

// Each kind of change taken back, made again and taken back once more: the
// file is each time the one the Rounds then standing leave when typed, and the
// menu names the change the same way each time.
TEST_F(KeeperTest, EveryKindOfChangeIsRevertedRedoneAndRevertedAgain) {
    const std::vector<std::pair<int, int>> seven = {{90, 60}, {90, 60}, {60, 90}, {90, 60}, {90, 60}, {90, 60}, {90, 60}};
    std::vector<Typed> standing;
    for (auto [a, b] : seven) standing.push_back({false, R(a, b)});
    const auto without = [&](std::size_t at) {
        auto t = standing;
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(at));
        return t;
    };
    auto corrected = standing;
    corrected[1] = {false, R(10, 20)};
    auto closed = standing;
    closed.push_back({true, {}});
    auto eight = standing;
    eight.push_back({false, R(50, 40)});
    const struct Case {
        const char* title;
        std::function<Status()> change;
        std::vector<Typed> after;
        std::string resultLine;
    } cases[] = {
        {"Round 8 of Bob&Ann(Easy)", [&] { return Status(keeper.RecordRound(R(50, 40), kWhen).ok() ? Status::Ok() : Error{"not recorded"}); },
         eight, recording::ResultLine(R(50, 40))},
        {"Early Close of Tourney 1 of Bob&Ann(Easy)",
         [&] { return keeper.CloseTourneyEarly(recording::CurrentFiguresOf(**store::LoadPlayerSet(folder, kKey), kKey), kWhen); },
         closed, ""},
        {"Correction of Round 2 of Bob&Ann(Easy)", [&] { return keeper.CorrectRound(kKey, 2, R(10, 20), kWhen); }, corrected,
         recording::ResultLine(R(90, 60))},
        {"Deletion of Round 3 of Bob&Ann(Easy)", [&] { return keeper.DeleteRound(kKey, 3, kWhen); }, without(2),
         recording::ResultLine(R(60, 90))},
        {"Removal of Round 7 of Bob&Ann(Easy)",
         [&] { return keeper.UndoLastRound(kKey, kWhen).ok() ? Status::Ok() : Status(Error{"not undone"}); }, without(6),
         recording::ResultLine(R(90, 60))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::filesystem::remove_all(folder.Data());
        ASSERT_TRUE(folder.EnsureFolders().ok() && store::EnsureSetList(folder).ok());
        for (auto [a, b] : seven) Record(a, b);
        const Status made = c.change();
        ASSERT_TRUE(made.ok()) << made.message();
        const std::string before = testing_support::TypedFileBytes(kKey, standing);
        const std::string after = testing_support::TypedFileBytes(kKey, c.after);
        EXPECT_EQ(FileBytes(), after);
        for (const bool redo : {false, true, false}) {
            auto done = redo ? keeper.Redo(kKey, kWhen) : keeper.Revert(kKey, kWhen);
            ASSERT_TRUE(done.ok()) << done.error().message;
            EXPECT_EQ(testing_support::ChangeText(done->description), c.title);
            // The Round concerned, as the undo or redo leaves it.
            if (std::string(c.title).rfind("Correction", 0) == 0)
                EXPECT_EQ(done->resultLine, recording::ResultLine(redo ? R(10, 20) : R(90, 60)));
            else
                EXPECT_EQ(done->resultLine, c.resultLine);
            EXPECT_EQ(FileBytes(), redo ? after : before);
            EXPECT_EQ(AgreementNow(), Agreement::Agree);
            // The history read afresh (as the next start reads it) replays to the file.
            EXPECT_EQ(ReadHistoryState(folder, kKey)->replayed.file, *store::LoadPlayerSet(folder, kKey));
        }
        EXPECT_EQ(HistoryBytes().rfind(HeaderLine(kKey, 2), 0), 0u);
    }
}

TEST_F(KeeperTest, AFailedFileWriteTakesTheHistoryLineBackOut) {
    Record(80, 64);
    Record(64, 80);
    const std::string history = HistoryBytes();
    const std::string file = FileBytes();
    // A folder where the temporary goes makes every rewrite of the file fail.
    std::filesystem::create_directory(folder.PlayerSetTemp());
    EXPECT_FALSE(keeper.RecordRound(R(90, 10), kWhen).ok());
    EXPECT_FALSE(keeper.UndoLastRound(kKey, kWhen).ok());
    EXPECT_FALSE(keeper.CorrectRound(kKey, 1, R(90, 10), kWhen).ok());
    EXPECT_FALSE(keeper.DeleteRound(kKey, 1, kWhen).ok());
    EXPECT_EQ(HistoryBytes(), history);
    EXPECT_EQ(FileBytes(), file);
    std::filesystem::remove(folder.PlayerSetTemp());
    EXPECT_EQ(AgreementNow(), Agreement::Agree);
}

}  // namespace
}  // namespace tt::history

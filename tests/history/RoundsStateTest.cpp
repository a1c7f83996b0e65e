// A Player Set read for its Rounds alone (what the Rivalry screen reads):
// in every state its file and history can be in, it is told as the whole
// read tells it, and where the file agrees no event of the history is kept.

#include <gtest/gtest.h>

#include <functional>

#include "history/Keeper.h"
#include "history/RoundsState.h"
#include "history/SameReplay.h"
#include "support/ProgramFolder.h"
#include "support/Rounds.h"

namespace tt::history {
namespace {

using testing_support::MakeRound;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

const std::string kWhen = "2026-06-01 12:00:00";

void ExpectSameState(const HistoryState& a, const HistoryState& b) {
    EXPECT_EQ(a.agreement, b.agreement);
    EXPECT_EQ(a.problem, b.problem);
    EXPECT_EQ(a.unrebuilt, b.unrebuilt);
    EXPECT_EQ(a.tornLine, b.tornLine);
    EXPECT_EQ(a.history.key, b.history.key);
    EXPECT_EQ(a.history.baseline, b.history.baseline);
    EXPECT_EQ(a.history.baselineWhen, b.history.baselineWhen);
    ExpectSameReplay(a.replayed, b.replayed);
}

class RoundsStateTest : public testing_support::ProgramFolderTest {
protected:
    Keeper keeper{folder};
};

TEST_F(RoundsStateTest, EveryStateIsToldAsTheWholeReadTellsIt) {
    // Each case is a Player Set of its own, Bob and a partner of its own.
    const auto R = [](const std::string& p2, int t1, int t2) { return MakeRound("Bob", p2, "Easy", t1, t2); };
    const auto Key = [](const std::string& p2) { return "Bob&" + p2 + "(Easy)"; };
    const auto Record = [&](const std::string& p2, int t1, int t2) {
        auto done = keeper.RecordRound(R(p2, t1, t2), kWhen);
        ASSERT_TRUE(done.ok()) << done.error().message;
    };
    const auto File = [&](const std::string& p2) { return folder.PlayerSetPath(Key(p2)); };
    const auto Rebuild = [&](const std::string& p2, const std::string& damage) {
        Record(p2, 80, 60);
        WriteBytes(File(p2), damage);
        ASSERT_TRUE(keeper.RebuildFromHistory(Key(p2), kWhen).ok());
    };
    const std::string damage = "not a player-set file\r\n";
    const struct {
        const char* partner;
        std::function<void()> make;
        std::optional<Agreement> expected;  // nothing: the history cannot be read
        bool eventsKept = true;              // false: read for its Rounds alone, no event kept
    } cases[] = {
        {"Amy", [&] {
             // Ten Rounds make a Tourney; a correction, a deletion, a revert and a redo.
             for (int i = 0; i < 12; ++i) Record("Amy", 70 + i, 60);
             ASSERT_TRUE(keeper.CorrectRound(Key("Amy"), 2, R("Amy", 10, 90), kWhen).ok());
             ASSERT_TRUE(keeper.DeleteRound(Key("Amy"), 5, kWhen).ok());
             ASSERT_TRUE(keeper.Revert(Key("Amy"), kWhen).ok());
             ASSERT_TRUE(keeper.Revert(Key("Amy"), kWhen).ok());
             ASSERT_TRUE(keeper.Redo(Key("Amy"), kWhen).ok());
         }, Agreement::Agree, false},
        {"Cat", [&] {
             // A Round's line went in, the program died before the file was written.
             Record("Cat", 80, 60);
             const std::string before = ReadBytes(File("Cat"));
             Record("Cat", 60, 80);
             WriteBytes(File("Cat"), before);
         }, Agreement::Pending},
        {"Dot", [&] {
             // Changed behind the history's back.
             Record("Dot", 80, 60);
             const std::string first = ReadBytes(File("Dot"));
             Record("Dot", 60, 80);
             Record("Dot", 70, 80);
             WriteBytes(File("Dot"), first);
         }, Agreement::Disagree},
        {"Eve", [&] {
             // Lost (after its first Round the file's absence would be that Round cut short).
             Record("Eve", 80, 60);
             Record("Eve", 60, 80);
             std::filesystem::remove(File("Eve"));
         }, Agreement::Disagree},
        {"Fay", [&] {
             Record("Fay", 80, 60);
             WriteBytes(File("Fay"), damage);
         }, Agreement::Disagree},
        {"Gus", [&] {
             // A history with no Round yet, and no file: nothing to disagree on.
             WriteBytes(HistoryPath(folder, Key("Gus")), HeaderLine(Key("Gus")));
         }, Agreement::Agree, false},
        {"Hal", [&] {
             // A rebuild that went in as the history's last line, its file not yet written.
             Rebuild("Hal", damage);
             WriteBytes(File("Hal"), damage);
         }, Agreement::Pending},
        // A rebuild last is told apart by the whole read (the file may be the one it replaced).
        {"Ida", [&] { Rebuild("Ida", damage); }, Agreement::Agree},
        {"Ivy", [&] {
             // A rebuild line naming the file as it is: the rebuild was cut short.
             Rebuild("Ivy", damage);
             Event again{EventKind::Rebuild, kWhen, {}, 0, {}};
             again.fileBefore = ReadBytes(File("Ivy"));
             const auto h = HistoryPath(folder, Key("Ivy"));
             WriteBytes(h, ReadBytes(h) + EventLine(again));
         }, Agreement::Pending},
        {"Jay", [&] {
             // A rebuild undone: the file is as it was before it.
             Rebuild("Jay", damage);
             ASSERT_TRUE(keeper.Revert(Key("Jay"), kWhen).ok());
         }, Agreement::Disagree},
        {"Joe", [&] {
             // The same undo cut short: its line went in, the file was not put back yet.
             Rebuild("Joe", damage);
             const auto h = HistoryPath(folder, Key("Joe"));
             WriteBytes(h, ReadBytes(h) + EventLine({EventKind::Revert, kWhen, {}, 0, {}}));
         }, Agreement::Pending},
        {"Kim", [&] {
             Record("Kim", 80, 60);
             const auto h = HistoryPath(folder, Key("Kim"));
             WriteBytes(h, ReadBytes(h) + "undo\t2026-06");  // a last line cut short
         }, Agreement::Agree, false},
        {"Lou", [&] { ASSERT_TRUE(recording::RecordRound(folder, R("Lou", 80, 60)).ok()); }, Agreement::NoHistory},
        {"Max", [&] {
             Record("Max", 80, 60);
             WriteBytes(HistoryPath(folder, Key("Max")), ReadBytes(HistoryPath(folder, Key("Max"))) + "undo\tnever\r\n");
         }, std::nullopt},
        {"Ned", [&] {
             // The history of another Player Set under this one's name.
             Record("Ned", 80, 60);
             Record("Oz", 80, 60);
             WriteBytes(HistoryPath(folder, Key("Ned")), ReadBytes(HistoryPath(folder, Key("Oz"))));
         }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partner);
        c.make();
        const std::string key = Key(c.partner);
        auto whole = ReadHistoryState(folder, key);
        auto rounds = ReadHistoryStateOfRounds(folder, key);
        ASSERT_EQ(rounds.ok(), whole.ok());
        if (!whole.ok()) {
            EXPECT_FALSE(c.expected.has_value()) << whole.error().message;
            EXPECT_EQ(rounds.error().message, whole.error().message);
            continue;
        }
        ASSERT_TRUE(c.expected.has_value());
        EXPECT_EQ(whole->agreement, *c.expected) << whole->problem;
        ExpectSameState(*rounds, *whole);
        EXPECT_EQ(rounds->history.events.empty(), !c.eventsKept || whole->history.events.empty());
    }
}

}  // namespace
}  // namespace tt::history

// Renaming a player: the files and lists end as if the Rounds had been typed
// with the new name (a folder where they were typed so is the model), the
// rename is one change that File > Undo and Redo take back and make again,
// refusals say why and change nothing, and a kill at any moment leaves the
// whole rename or none of it after the next start.

#include <gtest/gtest.h>

#include <functional>

#include "history/Csv.h"
#include "history/Keeper.h"
#include "history/Rename.h"
#include "recording/Recording.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "support/ChangeText.h"
#include "support/ExportOf.h"
#include "support/FolderFiles.h"
#include "support/KillAtStep.h"
#include "support/NextStart.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"

namespace tt::history {
namespace {

using testing_support::FilesUnder;
using testing_support::FolderFiles;
using testing_support::MakeRound;
using testing_support::TempFolder;

const std::string kWhen = "2026-11-20 21:00:00";

struct Typed {
    std::string p1, p2, difficulty;
    int t1, t2;
};

// Rounds of five Player Sets, Bob's in three of them, one a day; Bob&Dee(Medium)'s
// first two were recorded before the program kept histories. Renamed Zoë,
// Bob would join Bob&Ann(Easy) with Zoë&Ann(Easy), and Bob&Dee(Medium) with
// Zoë&Dee(Medium).
const std::vector<Typed> kRounds = {
    {"Bob", "Dee", "Medium", 90, 60}, {"Bob", "Dee", "Medium", 60, 95}, {"Bob", "Ann", "Easy", 80, 64},
    {"Zoë", "Ann", "Easy", 70, 71},   {"Bob", "Cy", "Hard", 99, 20},    {"Bob", "Ann", "Easy", 64, 80},
    {"Bob", "Dee", "Medium", 75, 74}, {"Zoë", "Dee", "Medium", 88, 12}, {"Zoë", "Ann", "Easy", 50, 90},
    {"Bob", "Ann", "Easy", 85, 40},   {"Zoë", "Dee", "Medium", 40, 41},
};
constexpr std::size_t kBeforeHistories = 2;

std::string With(const std::string& name, const std::string& from, const std::string& to) { return name == from ? to : name; }

store::DataFolder Folder(const std::filesystem::path& where) {
    store::DataFolder f(where);
    EXPECT_TRUE(f.EnsureFolders().ok() && store::EnsureSetList(f).ok());
    return f;
}

// The Rounds recorded by the program, the first ones before it kept histories.
void Record(const store::DataFolder& folder) {
    Keeper keeper(folder);
    for (std::size_t i = 0; i < kRounds.size(); ++i) {
        const Typed& t = kRounds[i];
        const auto entry = MakeRound(t.p1, t.p2, t.difficulty, t.t1, t.t2);
        if (i < kBeforeHistories) {
            ASSERT_TRUE(recording::RecordRound(folder, entry).ok());
        } else {
            ASSERT_TRUE(keeper.RecordRound(entry, "2026-11-" + std::string(i < 10 ? "0" : "") + std::to_string(i) + " 20:00:00").ok());
        }
    }
}

// The player-set files and lists of a folder where the same Rounds were typed
// with Player 1 `from` called `to` (histories aside).
FolderFiles TypedAs(const std::string& from, const std::string& to) {
    TempFolder tmp;
    auto folder = Folder(tmp.path());
    for (const Typed& t : kRounds)
        EXPECT_TRUE(recording::RecordRound(folder, MakeRound(With(t.p1, from, to), t.p2, t.difficulty, t.t1, t.t2)).ok());
    return FilesUnder(folder.Data());
}

// The player-set files and lists (not the histories).
FolderFiles FilesAndLists(const store::DataFolder& folder) {
    FolderFiles files;
    for (auto& [path, bytes] : FilesUnder(folder.Data()))
        if (path.rfind("History/", 0) != 0) files.emplace(path, std::move(bytes));
    return files;
}

// The rename of three Player Sets is one step for Undo and Redo, in a run of
// the program after the rename too: undone, redone, undone and redone again,
// the files and lists are those of the folder before or after it; `undone`
// checks more after each undo.
void UndoAndRedoTwice(const store::DataFolder& folder, const std::string& title, const FolderFiles& before,
                      const FolderFiles& after, const std::function<void()>& undone = [] {}) {
    for (bool redo : {false, true, false, true}) {
        SCOPED_TRACE(redo ? "redone" : "undone");
        Keeper keeper(folder);
        auto offers = FindUndoOffers(folder);
        const auto& offer = redo ? offers.redo : offers.undo;
        ASSERT_TRUE(offer.has_value());
        EXPECT_EQ(testing_support::ChangeText(offer->description), title);
        EXPECT_EQ(offer->others.size(), 2u);
        auto taken = keeper.TakeOffer(*offer, kWhen, redo);
        ASSERT_TRUE(taken.ok()) << taken.error().message;
        EXPECT_EQ(testing_support::ChangeText(taken->description), title);
        EXPECT_EQ(testing_support::Differences(FilesAndLists(folder), redo ? after : before), "");
        if (!redo) undone();
    }
}

class RenameTest : public ::testing::Test {
protected:
    void SetUp() override { Record(folder); }
    TempFolder tmp;
    store::DataFolder folder = Folder(tmp.path());
};

TEST_F(RenameTest, RefusedRenamesSayWhyAndChangeNothing) {
    const struct {
        int role;
        std::string from, to, reason;
    } cases[] = {
        {1, "Bob", "", "cannot be a name"},
        {1, "Bob", "Rob&Co", "cannot be a name"},
        {1, "Bob", "Bob", "is the name already"},
        {1, "Bob", "Ann", "Ann is a Player 2 name already; a player cannot be both Player 1 and Player 2."},
        {2, "Ann", "Zoë", "Zoë is a Player 1 name already"},
        {1, "Eve", "Rob", "No Player Set has Eve as Player 1."},
        {2, "Bob", "Rob", "No Player Set has Bob as Player 2."},
        // Bob&Eve(Medium), recorded before the histories as Bob&Dee(Medium) was, would join it.
        {2, "Eve", "Dee",
         "would join Bob&Eve(Medium) and Bob&Dee(Medium), which both began before their histories; their Rounds "
         "cannot be put in order."},
    };
    ASSERT_TRUE(recording::RecordRound(folder, MakeRound("Bob", "Eve", "Medium", 50, 50)).ok());
    const FolderFiles before = FilesUnder(folder.Data());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from + " to " + c.to);
        auto plan = PlanRename(folder, c.role, c.from, c.to);
        ASSERT_FALSE(plan.ok());
        EXPECT_NE(plan.error().message.find(c.reason), std::string::npos) << plan.error().message;
    }
    EXPECT_EQ(FilesUnder(folder.Data()), before);
}

TEST_F(RenameTest, ARenameIsAsIfTypedWithTheNewNameAndIsUndoneAndRedoneWhole) {
    const FolderFiles original = FilesAndLists(folder);
    const FolderFiles renamed = TypedAs("Bob", "Rob");
    ASSERT_EQ(FilesAndLists(folder), TypedAs("Bob", "Bob")) << "the model does not type what the program records";

    auto plan = PlanRename(folder, 1, "Bob", "Rob");
    ASSERT_TRUE(plan.ok()) << plan.error().message;
    EXPECT_FALSE(plan->joinsNames);
    const std::vector<std::pair<std::string, std::string>> sets = {
        {"Bob&Dee(Medium)", "Rob&Dee(Medium)"}, {"Bob&Ann(Easy)", "Rob&Ann(Easy)"}, {"Bob&Cy(Hard)", "Rob&Cy(Hard)"}};
    EXPECT_EQ(plan->sets, sets);
    auto done = Keeper(folder).RenamePlayer(*plan, kWhen);
    ASSERT_TRUE(done.ok()) << done.error().message;
    EXPECT_EQ(testing_support::ChangeText(done->description), "Rename of Bob to Rob");
    EXPECT_EQ(done->playerSets, 3);
    EXPECT_EQ(done->warning, "");
    EXPECT_EQ(testing_support::Differences(FilesAndLists(folder), renamed), "");
    for (const auto& [before, after] : sets) {
        EXPECT_FALSE(store::FileExists(HistoryPath(folder, before))) << before;
        auto st = ReadHistoryState(folder, after);
        ASSERT_TRUE(st.ok()) << st.error().message;
        EXPECT_EQ(st->agreement, Agreement::Agree) << after;
    }

    UndoAndRedoTwice(folder, "Rename of Bob to Rob", original, renamed);

    // Renamed, the Player Set goes on under its new key: a Round recorded and
    // an earlier one corrected, as typed with the new name from the start.
    Keeper keeper(folder);
    ASSERT_TRUE(keeper.RecordRound(MakeRound("Rob", "Ann", "Easy", 91, 30), kWhen).ok());
    ASSERT_TRUE(keeper.CorrectRound("Rob&Ann(Easy)", 1, MakeRound("Rob", "Ann", "Easy", 30, 91), kWhen).ok());
    TempFolder typedTmp;
    auto typed = Folder(typedTmp.path());
    for (const auto& [t1, t2] : {std::pair{30, 91}, {64, 80}, {85, 40}, {91, 30}})
        ASSERT_TRUE(recording::RecordRound(typed, MakeRound("Rob", "Ann", "Easy", t1, t2)).ok());
    EXPECT_EQ(testing_support::ReadBytes(folder.PlayerSetPath("Rob&Ann(Easy)")),
              testing_support::ReadBytes(typed.PlayerSetPath("Rob&Ann(Easy)")));
    // An export names the new name on every row.
    auto csv = ExportCsv(folder, {"Rob&Dee(Medium)"});
    ASSERT_TRUE(csv.ok()) << csv.error().message;
    EXPECT_EQ(csv->find("Bob"), std::string::npos) << *csv;
}

TEST_F(RenameTest, ARenameToANameInUseJoinsTheNamesAfterSayingSo) {
    // Cy (a Player 2) to Ann: Bob&Cy(Hard) becomes Bob&Ann(Hard), and Ann
    // names two players' Player Sets from then on.
    auto plan = PlanRename(folder, 2, "Cy", "Ann");
    ASSERT_TRUE(plan.ok()) << plan.error().message;
    EXPECT_TRUE(plan->joinsNames);
    EXPECT_EQ(plan->sets, (std::vector<std::pair<std::string, std::string>>{{"Bob&Cy(Hard)", "Bob&Ann(Hard)"}}));
    const FolderFiles original = FilesAndLists(folder);
    ASSERT_TRUE(Keeper(folder).RenamePlayer(*plan, kWhen).ok());
    auto p2 = store::ReadEntries(folder, store::SetupList::Player2Names);
    ASSERT_TRUE(p2.ok());
    EXPECT_EQ(*p2, (std::vector<std::string>{"Dee", "Ann"}));
    auto offer = FindUndoOffers(folder).undo;
    ASSERT_TRUE(offer.has_value());
    ASSERT_TRUE(Keeper(folder).TakeOffer(*offer, kWhen, false).ok());
    EXPECT_EQ(testing_support::Differences(FilesAndLists(folder), original), "");
}

TEST_F(RenameTest, ARenameThatJoinsTwoPlayerSetsTakesTheirRoundsInTheOrderPlayedAndIsUndoneWhole) {
    const FolderFiles original = FilesAndLists(folder);
    const FolderFiles joined = TypedAs("Bob", "Zoë");
    // The histories taken into others by the joins: Bob&Ann(Easy)'s into
    // Zoë&Ann(Easy)'s; Zoë&Dee(Medium)'s into Bob&Dee(Medium)'s, which stays
    // because it began before its history.
    const std::string bobAnn = testing_support::ReadBytes(HistoryPath(folder, "Bob&Ann(Easy)"));
    const std::string zoeDee = testing_support::ReadBytes(HistoryPath(folder, "Zoë&Dee(Medium)"));

    auto plan = PlanRename(folder, 1, "Bob", "Zoë");
    ASSERT_TRUE(plan.ok()) << plan.error().message;
    EXPECT_TRUE(plan->joinsNames);
    EXPECT_EQ(plan->joins, (std::vector<std::string>{"Bob&Dee(Medium)", "Bob&Ann(Easy)"}));
    auto done = Keeper(folder).RenamePlayer(*plan, kWhen);
    ASSERT_TRUE(done.ok()) << done.error().message;
    EXPECT_EQ(done->warning, "");
    EXPECT_EQ(testing_support::Differences(FilesAndLists(folder), joined), "");
    for (const char* key : {"Bob&Dee(Medium)", "Bob&Ann(Easy)", "Bob&Cy(Hard)"})
        EXPECT_FALSE(store::FileExists(HistoryPath(folder, key))) << key;
    for (const char* key : {"Zoë&Dee(Medium)", "Zoë&Ann(Easy)", "Zoë&Cy(Hard)"}) {
        auto st = ReadHistoryState(folder, key);
        ASSERT_TRUE(st.ok()) << st.error().message;
        EXPECT_EQ(st->agreement, Agreement::Agree) << key;
    }

    UndoAndRedoTwice(folder, "Rename of Bob to Zoë", original, joined, [&] {
        // The histories taken in are given back as they were.
        EXPECT_EQ(testing_support::ReadBytes(HistoryPath(folder, "Bob&Ann(Easy)")), bobAnn);
        EXPECT_EQ(testing_support::ReadBytes(HistoryPath(folder, "Zoë&Dee(Medium)")), zoeDee);
    });

    // Joined, Zoë&Ann(Easy) goes on as one Player Set: its second Round
    // (Zoë's own first) corrected and a Round recorded, as if all had been
    // typed so, in the order played.
    Keeper keeper(folder);
    ASSERT_TRUE(keeper.CorrectRound("Zoë&Ann(Easy)", 2, MakeRound("Zoë", "Ann", "Easy", 10, 90), kWhen).ok());
    ASSERT_TRUE(keeper.RecordRound(MakeRound("Zoë", "Ann", "Easy", 91, 30), kWhen).ok());
    TempFolder typedTmp;
    auto typed = Folder(typedTmp.path());
    for (const auto& [t1, t2] : {std::pair{80, 64}, {10, 90}, {64, 80}, {50, 90}, {85, 40}, {91, 30}})
        ASSERT_TRUE(recording::RecordRound(typed, MakeRound("Zoë", "Ann", "Easy", t1, t2)).ok());
    EXPECT_EQ(testing_support::ReadBytes(folder.PlayerSetPath("Zoë&Ann(Easy)")),
              testing_support::ReadBytes(typed.PlayerSetPath("Zoë&Ann(Easy)")));
}

// A redo of a join offered before the history it held changed: refused
// before anything is written, the rename's record included.
TEST_F(RenameTest, ARedoOfAJoinWhoseOtherHistoryChangedIsRefusedAndWritesNothing) {
    auto plan = PlanRename(folder, 1, "Bob", "Zoë");
    ASSERT_TRUE(plan.ok()) << plan.error().message;
    ASSERT_TRUE(Keeper(folder).RenamePlayer(*plan, kWhen).ok());
    auto undo = FindUndoOffers(folder).undo;
    ASSERT_TRUE(undo.has_value());
    ASSERT_TRUE(Keeper(folder).TakeOffer(*undo, kWhen, false).ok());
    const auto redo = FindUndoOffers(folder).redo;
    ASSERT_TRUE(redo.has_value());
    // Bob&Ann(Easy), given back by the undo, goes on.
    ASSERT_TRUE(Keeper(folder).RecordRound(MakeRound("Bob", "Ann", "Easy", 30, 90), "2026-11-21 20:00:00").ok());
    const FolderFiles before = FilesUnder(folder.Data());
    auto done = Keeper(folder).TakeOffer(*redo, kWhen, true);
    ASSERT_FALSE(done.ok());
    EXPECT_NE(done.error().message.find("has changed since the join was undone"), std::string::npos) << done.error().message;
    EXPECT_EQ(testing_support::Differences(FilesUnder(folder.Data()), before), "");
}

// Killed at any moment, the next start leaves the rename (and its undo) whole or absent.
TEST_F(RenameTest, KilledAtAnyMomentTheNextStartHasAllOfItOrNone) {
    const FolderFiles original = FilesAndLists(folder);
    const FolderFiles renamed = TypedAs("Bob", "Rob");
    const FolderFiles joined = TypedAs("Bob", "Zoë");
    // The rename from the folder as recorded, then its undo from the folder
    // renamed; the same for a rename that joins Player Sets.
    const auto renameTo = [](const std::string& to) {
        return [to](const store::DataFolder& f) {
            auto plan = PlanRename(f, 1, "Bob", to);
            if (!plan) return plan.error().message;
            auto done = Keeper(f).RenamePlayer(*plan, kWhen);
            return done ? std::string() : done.error().message;
        };
    };
    const auto rename = renameTo("Rob"), join = renameTo("Zoë");
    const auto take = [](bool redo) {
        return [redo](const store::DataFolder& f) {
            auto offers = FindUndoOffers(f);
            const auto& offer = redo ? offers.redo : offers.undo;
            if (!offer) return std::string("nothing to take");
            auto done = Keeper(f).TakeOffer(*offer, kWhen, redo);
            return done ? std::string() : done.error().message;
        };
    };
    const auto undo = take(false), redo = take(true);
    TempFolder renamedTmp;
    store::DataFolder renamedFolder(renamedTmp.path());
    std::filesystem::copy(folder.Data(), renamedFolder.Data(), std::filesystem::copy_options::recursive);
    ASSERT_EQ(rename(renamedFolder), "");
    TempFolder joinedTmp;
    store::DataFolder joinedFolder(joinedTmp.path());
    std::filesystem::copy(folder.Data(), joinedFolder.Data(), std::filesystem::copy_options::recursive);
    ASSERT_EQ(join(joinedFolder), "");
    TempFolder unjoinedTmp;
    store::DataFolder unjoinedFolder(unjoinedTmp.path());
    std::filesystem::copy(joinedFolder.Data(), unjoinedFolder.Data(), std::filesystem::copy_options::recursive);
    ASSERT_EQ(undo(unjoinedFolder), "");
    const struct {
        const char* name;
        const store::DataFolder& from;
        std::function<std::string(const store::DataFolder&)> change;
        const FolderFiles &before, &after;
    } cases[] = {{"rename", folder, rename, original, renamed},
                 {"undo of the rename", renamedFolder, undo, renamed, original},
                 {"rename that joins", folder, join, original, joined},
                 {"undo of the join", joinedFolder, undo, joined, original},
                 {"redo of the join", unjoinedFolder, redo, original, joined}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The steps the change takes here; it is killed before each in turn.
        std::size_t steps = 0;
        {
            TempFolder tmp2;
            store::DataFolder f(tmp2.path());
            std::filesystem::copy(c.from.Data(), f.Data(), std::filesystem::copy_options::recursive);
            steps = testing_support::StepsOf([&] { ASSERT_EQ(c.change(f), ""); });
        }
        int none = 0, whole = 0, finished = 0;
        const int runs = static_cast<int>(steps);
        for (std::size_t step = 1; step <= steps; ++step) {
            SCOPED_TRACE("killed before step " + std::to_string(step));
            TempFolder tmp2;
            store::DataFolder f(tmp2.path());
            std::filesystem::copy(c.from.Data(), f.Data(), std::filesystem::copy_options::recursive);
            const auto end = testing_support::RunKilledAtStep(step, [&] {
                const std::string why = c.change(f);
                if (!why.empty()) std::fprintf(stderr, "%s\n", why.c_str());
                return why.empty() ? 0 : 3;
            });
            ASSERT_TRUE(end.killed) << "the change ended by itself with " << end.exitCode;
            finished += store::FileExists(RenameJournalPath(f));
            testing_support::NextStart(f);
            EXPECT_FALSE(store::FileExists(RenameJournalPath(f)));
            const FolderFiles now = FilesAndLists(f);
            if (now == c.before) {
                ++none;
            } else {
                ASSERT_EQ(testing_support::Differences(now, c.after), "") << "neither before nor after it";
                ++whole;
            }
        }
        std::printf("%s, %d kills: %d left nothing, %d all of it (%d finished at the next start)\n", c.name, runs, none,
                    whole, finished);
        EXPECT_GT(none, 0);
        EXPECT_GT(finished, 0);
    }
}

// While a rename cut short is not finished (its record is there), no change
// is made: Player Sets may stand half under their old keys.
TEST_F(RenameTest, NothingChangesWhileARenameIsUnfinished) {
    const std::string csv = testing_support::ExportOf({MakeRound("Eve", "Fay", "Hard", 70, 60)}, kWhen);  // a new Player Set
    testing_support::WriteBytes(RenameJournalPath(folder), "Tolvek Tourney rename\t1\r\n");
    const FolderFiles before = FilesUnder(folder.Data());
    Keeper keeper(folder);
    const std::vector<std::pair<const char*, std::string>> told = {
        {"record", keeper.RecordRound(MakeRound("Bob", "Ann", "Easy", 90, 10), kWhen).error().message},
        {"correct", keeper.CorrectRound("Bob&Ann(Easy)", 1, MakeRound("Bob", "Ann", "Easy", 90, 10), kWhen).message()},
        {"delete", keeper.DeleteRound("Bob&Ann(Easy)", 1, kWhen).message()},
        {"rename", [&] {
             auto plan = PlanRename(folder, 1, "Zoë", "Zed");
             return plan ? keeper.RenamePlayer(*plan, kWhen).error().message : plan.error().message;
         }()},
        {"import", ImportCsv(folder, csv).error().message},
    };
    for (const auto& [what, message] : told) {
        SCOPED_TRACE(what);
        EXPECT_NE(message.find("a rename of a player was cut short"), std::string::npos) << message;
    }
    EXPECT_EQ(FilesUnder(folder.Data()), before);
}

TEST(RenameRecord, ADamagedRecordIsLeftAsItIsAndNamed) {
    for (const char* bytes : {"", "Tolvek Tourney rename\t1\r\n", "Tolvek Tourney rename\t1\r\nrename\t2026-11-20 21:00:00\t3\tBob\tRob\r\n",
                              "Tolvek Tourney rename\t1\r\nrename\t2026-11-20 21:00:00\t1\tBob\tRob\r\nset\tBob&Ann(Easy)\r\n"}) {
        SCOPED_TRACE(bytes);
        TempFolder tmp;
        auto folder = Folder(tmp.path());
        std::filesystem::create_directories(HistoryFolder(folder));
        testing_support::WriteBytes(RenameJournalPath(folder), bytes);
        auto s = FinishCutShortRename(folder);
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.message().find("is damaged"), std::string::npos) << s.message();
        EXPECT_EQ(testing_support::ReadBytes(RenameJournalPath(folder)), bytes);
    }
}

}  // namespace
}  // namespace tt::history

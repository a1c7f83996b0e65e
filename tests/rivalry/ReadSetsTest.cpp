// What the Rivalry screen reads from a data folder: the Player Sets the key
// list names, in its order, each from its history alone.

#include <gtest/gtest.h>

#include "history/Keeper.h"
#include "rivalry/ReadSets.h"
#include "store/SetupLists.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"

namespace tt::rivalry {
namespace {

using testing_support::MakeRound;

class ReadSetsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(data.EnsureFolders().ok()); }

    void List(const std::string& key) { ASSERT_TRUE(store::AddEntry(data, store::SetupList::Keys, key).ok()); }

    // The key listed, its history written and its file as the history replays it.
    void Write(const history::History& h) {
        auto replayed = history::Replay(h);
        ASSERT_TRUE(replayed.ok()) << replayed.error().message;
        ASSERT_TRUE(store::ReplacePlayerSet(data, h.key, *replayed->file).ok());
        List(h.key);
        ASSERT_TRUE(history::WriteNewHistory(data, h).ok());
    }

    static history::History Rounds(const std::string& p1, const std::string& p2, int count) {
        history::History h{p1 + "&" + p2 + "(Hard)", std::nullopt, "", {}};
        for (int i = 0; i < count; ++i)
            h.events.push_back({history::EventKind::Round, "2026-05-0" + std::to_string(i + 1) + " 20:00:00",
                                MakeRound(p1, p2, "Hard", 130 - i, 100 + i), 0, {}});
        return h;
    }

    testing_support::TempFolder folder;
    store::DataFolder data{folder.path()};
};

TEST_F(ReadSetsTest, NoKeyListGivesNoSets) { EXPECT_TRUE(ReadSets(data).empty()); }

TEST_F(ReadSetsTest, EveryListedSetWithAHistoryInTheListsOrder) {
    // Listed first, though its key sorts last.
    history::History zed = Rounds("Zed", "Amy", 1);
    zed.baseline = recording::FirstRoundFile(MakeRound("Zed", "Amy", "Hard", 100, 90));
    zed.baselineWhen = "2026-04-01 19:00:00";
    Write(zed);
    List("Nobody&Else(Easy)");  // listed, no history: a set from before histories were kept
    const history::History bob = Rounds("Bob", "Ann", 3);
    Write(bob);
    List("Cat&Dan(Hard)");
    testing_support::WriteBytes(history::HistoryPath(data, "Cat&Dan(Hard)"), "not a history\n");  // damaged: left out
    const history::History eve = Rounds("Eve", "Fay", 2);
    Write(eve);
    std::filesystem::remove(data.PlayerSetPath(eve.key));  // the file lost: the history still tells the Rounds

    std::vector<std::string> problems;
    const std::vector<SetRounds> sets = ReadSets(data, &problems);
    ASSERT_EQ(sets.size(), 3u);
    // Neither the damaged history nor the lost file goes by without a word.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].rfind("The history of Cat&Dan(Hard) is damaged", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find("left out"), std::string::npos) << problems[0];
    EXPECT_EQ(problems[1], "The file of Eve&Fay(Hard) is missing. It can be rebuilt from its history (File > History...).");
    EXPECT_EQ(sets[0].key, zed.key);
    EXPECT_TRUE(sets[0].baseline.has_value());
    EXPECT_EQ(sets[0].baselineWhen, "2026-04-01 19:00:00");
    EXPECT_EQ(sets[0].rounds.size(), 1u);
    EXPECT_EQ(sets[1].key, bob.key);
    EXPECT_EQ(sets[1].player1, "Bob");
    EXPECT_EQ(sets[1].player2, "Ann");
    EXPECT_EQ(sets[1].difficulty, "Hard");
    ASSERT_EQ(sets[1].rounds.size(), 3u);
    EXPECT_FALSE(sets[1].baseline.has_value());
    EXPECT_EQ(sets[1].rounds[2].when, "2026-05-03 20:00:00");
    EXPECT_EQ(sets[2].key, eve.key);
    EXPECT_EQ(sets[2].rounds.size(), 2u);
}

}  // namespace
}  // namespace tt::rivalry

// The statistics screen's state and decisions, without any window: what "Go"
// and the arrows do, what a draw leaves behind, and the early close.

#include <gtest/gtest.h>

#include "history/Keeper.h"
#include "store/PlayerSetFile.h"
#include "store/TextFiles.h"
#include "support/ProgramFolder.h"
#include "support/Rounds.h"
#include "viewer/StatisticsViewer.h"

namespace tt::viewer {
namespace {

using testing_support::MakeRound;

// The key that Record's Rounds land under: the two players and the level given to MakeRound,
// joined as name&name(level).
const std::string kSet = "Ashley&Brooke(Easy)";

// gtest builds a fresh fixture for each test, so each test's viewer starts with nothing drawn and
// no early close pending.
class StatisticsViewerTest : public testing_support::ProgramFolderTest {
protected:
    // Works on the same folder as the viewer; CloseEarly writes the closed Tourney through it.
    history::Keeper keeper{folder};
    // Records one Round of Ashley against Brooke; the first total is Ashley's, so Record(90, 50)
    // is a Round Ashley wins.
    void Record(int total1, int total2) {
        auto line = recording::RecordRound(folder, MakeRound("Ashley", "Brooke", "Easy", total1, total2));
        ASSERT_TRUE(line.ok()) << line.error().message;
    }
    // The page's texts in drawing order, so a whole page can be compared with one vector.
    std::vector<std::string> Texts(const records::PageDrawing& page) {
        std::vector<std::string> texts;
        for (const auto& line : page.lines) texts.push_back(line.text);
        return texts;
    }
    // An exact match against a single line of the page, not a search within a line.
    bool Has(const records::PageDrawing& page, const std::string& text) {
        for (const auto& line : page.lines)
            if (line.text == text) return true;
        return false;
    }

    StatisticsViewer viewer;
};

// Go answers Draw only for "Round" or "Ranking" spelled exactly, and only when the list says the
// Player Set is listed.
TEST_F(StatisticsViewerTest, GoDrawsAKnownRecordSetOfAListedPlayerSetOnly) {
    int asked = 0;
    // The comma operator counts each call and still answers true.
    const auto listed = [&] { return ++asked, true; };
    const auto unlisted = [] { return false; };
    struct Case {
        const char* recordSet;
        bool listed;
        GoAction action;
    };
    for (const Case& c : {Case{"Round", true, GoAction::Draw}, Case{"Ranking", true, GoAction::Draw},
                          Case{"Round", false, GoAction::Nothing}, Case{"round", true, GoAction::Nothing},
                          Case{"Record Set", true, GoAction::Nothing}, Case{"", true, GoAction::Nothing}})
        EXPECT_EQ(viewer.Go(c.recordSet, c.listed ? std::function<bool()>(listed) : unlisted), c.action)
            << c.recordSet << " " << c.listed;
    // Only the two known names with a listed set call `listed`. "round", "Record Set" and ""
    // return Nothing without asking, and the unlisted case uses a separate callback that is not
    // counted.
    EXPECT_EQ(asked, 2) << "the list is read only for a known record set";
}

// Ashley wins both Rounds, so the Ranking page leaves figures with her rank score ahead, and the
// trophy is placed at her block.
TEST_F(StatisticsViewerTest, GoOverTheRankingPagePlacesTheTrophyUntilTheScreenIsOpenedOrLeft) {
    Record(90, 50);
    Record(100, 40);
    const records::PageDrawing page = viewer.Draw(folder, "Ranking", kSet);
    ASSERT_TRUE(page.rankingShown);
    ASSERT_TRUE(viewer.RankingShown());
    ASSERT_TRUE(page.ranking.has_value());
    EXPECT_EQ(viewer.Ranking(), *page.ranking) << "the figures the page left";
    EXPECT_GT(viewer.Ranking().p1RankScore, viewer.Ranking().p2RankScore) << "Ashley won both Rounds";
    EXPECT_TRUE(viewer.Trophy().shown);
    EXPECT_EQ(viewer.Trophy().y, 1600) << "beside Ashley's block";
    const auto never = [] { return false; };
    // `never` would make a Draw answer Nothing. PlaceTrophy therefore shows that, while the
    // Ranking page is up, the list is not consulted.
    EXPECT_EQ(viewer.Go("Ranking", never), GoAction::PlaceTrophy);
    EXPECT_EQ(viewer.Go("Round", never), GoAction::Nothing);

    viewer.LeavePage();
    // With the page left, Go falls back to the plain rule, and the unlisted set gives Nothing.
    EXPECT_EQ(viewer.Go("Ranking", never), GoAction::Nothing);

    (void)viewer.Draw(folder, "Ranking", kSet);
    // Open resets the figures and the trophy to their defaults, even right after a Ranking draw.
    viewer.Open();
    EXPECT_FALSE(viewer.RankingShown());
    EXPECT_EQ(viewer.Ranking(), records::RankingFigures{});
    EXPECT_FALSE(viewer.Trophy().shown);

    // Any other page takes the Ranking page away.
    (void)viewer.Draw(folder, "Ranking", kSet);
    (void)viewer.Draw(folder, "Round", kSet);
    EXPECT_FALSE(viewer.RankingShown());
}

// Record sets are numbered 1 to 8. Previous and Next return the new index and move to it, or
// return nothing at either end.
TEST_F(StatisticsViewerTest, TheArrowsMoveFromTheLastRecordSetDrawnWithinOneToEight) {
    EXPECT_EQ(viewer.Previous(), std::nullopt);
    EXPECT_EQ(viewer.Next(), 1) << "nothing drawn yet: the first record set";
    Record(90, 50);
    (void)viewer.Draw(folder, "Tolvek", kSet);
    // "Tolvek" is set 8, the last, so Next has nowhere to go, and Previous steps to 7 and then 6.
    EXPECT_EQ(viewer.RecordSetIndex(), 8);
    EXPECT_EQ(viewer.Next(), std::nullopt);
    EXPECT_EQ(viewer.Previous(), 7);
    EXPECT_EQ(viewer.Previous(), 6);
    (void)viewer.Draw(folder, "Ranking", kSet);
    EXPECT_EQ(viewer.Previous(), std::nullopt);
    // "Ranking" is set 1, the first, so Previous stops there.
    EXPECT_EQ(viewer.RecordSetIndex(), 1);
    viewer.Activate();
    EXPECT_EQ(viewer.RecordSetIndex(), 0);
}

// Drawing "Wumpa" sets the index to 5 before any of the refused keys are tried.
TEST_F(StatisticsViewerTest, ADrawOpensOnlyAPlainFileInsidePlayersAndAFrameKeepsTheIndex) {
    Record(90, 50);
    (void)viewer.Draw(folder, "Wumpa", kSet);
    ASSERT_EQ(viewer.RecordSetIndex(), 5);
    // Keys that climb out of Players, are empty or dot-only, carry a folder prefix, or name no
    // file.
    for (const std::string& key :
         std::vector<std::string>{"../Setup/List", "..", ".", "", "Players/" + kSet, "Nobody&Here(Easy)"}) {
        const records::PageDrawing page = viewer.Draw(folder, "Round", key);
        EXPECT_EQ(Texts(page), std::vector<std::string>{"Select Record & Player Sets..."}) << key;
        EXPECT_EQ(page.recordSetIndex, 0) << key;
        // Each refused draw still records its key, and its page reports index 0, while the viewer
        // keeps 5.
        EXPECT_EQ(viewer.DrawnSetKey(), key);
        EXPECT_EQ(viewer.RecordSetIndex(), 5) << key;
    }
}

TEST_F(StatisticsViewerTest, ADamagedFileGivesTheDamagedPageAndItsReason) {
    Record(90, 50);
    // A non-number where a figure belongs marks the file as damaged.
    testing_support::WriteBytes(folder.PlayerSetPath(kSet), "Ashley\nBrooke\nnot a number\n");
    const records::PageDrawing page = viewer.Draw(folder, "Round", kSet);
    EXPECT_TRUE(Has(page, std::string(records::kDamagedFileText)));
    EXPECT_EQ(page.lines.size(), 3u) << "the frame, the damage and its reason";
}

TEST_F(StatisticsViewerTest, NamesToShortenAreThePagesNamesTheLongerFirst) {
    // The second name is longer, so it is listed first.
    auto line = recording::RecordRound(folder, MakeRound("Al", "Bartholomew", "Easy", 90, 50));
    ASSERT_TRUE(line.ok());
    const records::PageDrawing page = viewer.Draw(folder, "Round", "Al&Bartholomew(Easy)");
    EXPECT_EQ(viewer.NamesToShorten(page), (std::vector<std::string>{"Bartholomew", "Al"}));
    EXPECT_TRUE(viewer.NamesToShorten(viewer.Draw(folder, "Round", "Nobody&Here(Easy)")).empty());
}

// Six Rounds won by Ashley, 540 to 300 points: decided with four to play.
class EarlyCloseViewerTest : public StatisticsViewerTest {
protected:
    // 6 × 90 = 540 and 6 × 50 = 300, and this Current page offers the restart.
    void SetUp() override {
        StatisticsViewerTest::SetUp();
        for (int i = 0; i < 6; ++i) Record(90, 50);
        const records::PageDrawing page = viewer.Draw(folder, "Current", kSet);
        ASSERT_EQ(page.picture10, records::RestartPicture::OfferRestart);
    }
};

TEST_F(EarlyCloseViewerTest, TheCurrentPageLeavesItsFiguresAndTheCloseUsesThem) {
    EXPECT_EQ(viewer.Current(), (records::CurrentFigures{"6", 6, 0, 540, 300}));
    EXPECT_FALSE(viewer.AfterEarlyClose());
    // The interval doubles to 2 while an early close is pending, and a Current draw returns it to
    // 1.
    EXPECT_EQ(viewer.DrawInterval(), 1);

    // An empty blocking message lets the close write.
    ASSERT_TRUE(viewer.CloseEarly(keeper, "").ok());
    EXPECT_TRUE(viewer.AfterEarlyClose());
    EXPECT_EQ(viewer.DrawInterval(), 2);
    auto file = store::LoadPlayerSet(folder, kSet);
    ASSERT_TRUE(file.ok() && file->has_value());
    // The file shows one Tourney played and won by player 1, with its Rounds cleared.
    EXPECT_EQ((*file)->tourneysPlayed, 1);
    EXPECT_EQ((*file)->p1TourneyWins, 1);
    EXPECT_EQ((*file)->currentRounds, 0);

    // The next draw of the Current page carries the note and ends the state.
    const records::PageDrawing after = viewer.Draw(folder, "Current", kSet);
    EXPECT_TRUE(Has(after, "by 10."));
    EXPECT_EQ(after.picture10, records::RestartPicture::ShowSuccess);
    EXPECT_FALSE(viewer.AfterEarlyClose());
    EXPECT_EQ(viewer.DrawInterval(), 1);
    // The note is shown only once: the draw above ended the state, so a second Current draw lacks
    // it.
    EXPECT_FALSE(Has(viewer.Draw(folder, "Current", kSet), "by 10."));
}

TEST_F(EarlyCloseViewerTest, AnotherPageAfterTheCloseKeepsTheNoticeAndTheNoteForTheCurrentPage) {
    ASSERT_TRUE(viewer.CloseEarly(keeper, "").ok());
    const records::PageDrawing round = viewer.Draw(folder, "Round", kSet);
    EXPECT_EQ(round.picture10, records::RestartPicture::ShowSuccess);
    // A Round page shows the success picture but leaves the state pending, so the note waits for
    // the Current page.
    EXPECT_TRUE(viewer.AfterEarlyClose()) << "only the Current page hands the state back";
    EXPECT_TRUE(Has(viewer.Draw(folder, "Current", kSet), "by 10."));
}

TEST_F(EarlyCloseViewerTest, ACloseThatFailsOrMayNotWriteChangesNothing) {
    const auto before = testing_support::ReadBytes(folder.PlayerSetPath(kSet));
    struct Case {
        const char* name;
        std::string blocked;
        std::string message;
    };
    const Case cases[] = {
        {"may not write", "another copy of Tolvek Tourney is using this Data folder.",
         "The Tourney was not closed: another copy of Tolvek Tourney is using this Data folder."},
        {"figures gone", "", "The Tourney was not closed: it has changed since the page was drawn."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters. The first case keeps SetUp's figures, so it fails only because of the
        // block; the second forgets the figures first.
        if (c.blocked.empty()) viewer.Open();  // the page's figures are forgotten
        const Status closed = viewer.CloseEarly(keeper, c.blocked);
        ASSERT_FALSE(closed.ok());
        EXPECT_EQ(closed.message(), c.message);
        EXPECT_FALSE(viewer.AfterEarlyClose());
        // A failed close leaves the Player Set file byte for byte as it was.
        EXPECT_EQ(testing_support::ReadBytes(folder.PlayerSetPath(kSet)), before);
    }
}

}  // namespace
}  // namespace tt::viewer

// File > Export's steps without the screens: the file holds what was chosen
// (one Player Set or all, everything or what changed since a day or since the
// last export to that name), the export is remembered by the file's name, and
// a failure to write the file or to remember it is told.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "history/Csv.h"
#include "history/ExportModel.h"
#include "history/Keeper.h"
#include "store/SetupLists.h"
#include "support/FaultHook.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"

namespace tt::history {
namespace {

using testing_support::MakeRound;
using testing_support::ReadBytes;
using testing_support::TempFolder;

store::DataFolder Prepared(const TempFolder& tmp) {
    store::DataFolder f(tmp.path());
    EXPECT_TRUE(f.EnsureFolders().ok() && store::EnsureSetList(f).ok());
    return f;
}

// The Player Set of each Round row of an exported file, in order.
std::vector<std::string> RoundsOf(const std::string& path) {
    auto records = ParseCsv(ReadBytes(path));
    EXPECT_TRUE(records.ok());
    std::vector<std::string> keys;
    if (records)
        for (std::size_t i = 1; i < records->size(); ++i) keys.push_back((*records)[i].cells[0] + " " + (*records)[i].cells[1]);
    return keys;
}

class ExportModelTest : public testing::Test {
protected:
    void SetUp() override {
        Keeper keeper(folder);
        ASSERT_TRUE(keeper.RecordRound(MakeRound("Bob", "Ann", "Easy", 80, 64), "2026-11-01 20:10:00").ok());
        ASSERT_TRUE(keeper.RecordRound(MakeRound("Cy", "Ann", "Hard", 64, 90), "2026-11-01 20:11:00").ok());
        ASSERT_TRUE(keeper.RecordRound(MakeRound("Bob", "Ann", "Easy", 70, 61), "2026-11-05 19:00:00").ok());
    }
    std::string PathOf(const std::string& name) const { return (out.path() / name).string(); }

    TempFolder tmp, out;
    store::DataFolder folder = Prepared(tmp);
    ExportModel model{folder};
};

TEST_F(ExportModelTest, WritesWhatWasChosen) {
    EXPECT_EQ(model.PlayerSets(), (std::vector<std::string>{"Bob&Ann(Easy)", "Cy&Ann(Hard)"}));
    // (These Player Sets never travelled: one with nothing new since is left out.)
    struct Case {
        std::optional<std::string> key;
        std::string since;
        std::vector<std::string> rounds;
        std::size_t counted;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "",
         {"Bob&Ann(Easy) 2026-11-01 20:10:00", "Cy&Ann(Hard) 2026-11-01 20:11:00", "Bob&Ann(Easy) 2026-11-05 19:00:00"},
         3},
        {"Bob&Ann(Easy)", "", {"Bob&Ann(Easy) 2026-11-01 20:10:00", "Bob&Ann(Easy) 2026-11-05 19:00:00"}, 2},
        // With what changed, a Player Set's first Round, by which the other side knows it (not counted).
        {std::nullopt, SinceDay(2026, 11, 3), {"Bob&Ann(Easy) 2026-11-01 20:10:00", "Bob&Ann(Easy) 2026-11-05 19:00:00"}, 1},
        {"Cy&Ann(Hard)", SinceDay(2026, 11, 1), {"Cy&Ann(Hard) 2026-11-01 20:11:00"}, 1},
        {"Cy&Ann(Hard)", SinceDay(2026, 11, 2), {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.value_or("all") + " since " + c.since);
        const std::string path = PathOf("results.csv");
        auto done = model.Export({c.key, path, c.since});
        ASSERT_TRUE(done.ok()) << done.error().message;
        EXPECT_EQ(done->notNoted, "");
        EXPECT_EQ(RoundsOf(path), c.rounds);
        EXPECT_EQ(done->rounds, c.counted);
        // The bytes are the export's own.
        auto expected = c.key ? ExportCsv(folder, {*c.key}, c.since) : ExportAllCsv(folder, c.since);
        ASSERT_TRUE(expected.ok());
        EXPECT_EQ(ReadBytes(path), *expected);
    }
}

TEST_F(ExportModelTest, RemembersTheExportByTheFileNameSoTheNextKeepsOnlyWhatChangedSince) {
    EXPECT_EQ(model.LastExportTo(PathOf("results.csv")), "");
    const std::string before = NowLocal();
    ASSERT_TRUE(model.Export({std::nullopt, PathOf("results.csv"), ""}).ok());
    const std::string noted = model.LastExportTo(PathOf("results.csv"));
    EXPECT_GE(noted, before);
    EXPECT_LE(noted, NowLocal());
    // By its name alone: the same name in another folder is the same file to the record.
    TempFolder elsewhere;
    EXPECT_EQ(model.LastExportTo((elsewhere.path() / "results.csv").string()), noted);
    EXPECT_EQ(model.LastExportTo(PathOf("other.csv")), "");

    // A Round typed later than any date the record can hold: it alone is new
    // since, and comes with its Player Set's first Round.
    ASSERT_TRUE(Keeper(folder).RecordRound(MakeRound("Cy", "Ann", "Hard", 50, 66), "2999-01-01 10:00:00").ok());
    auto done = model.Export({std::nullopt, PathOf("results.csv"), noted});
    ASSERT_TRUE(done.ok()) << done.error().message;
    EXPECT_EQ(done->rounds, 1u);
    EXPECT_EQ(RoundsOf(PathOf("results.csv")),
              (std::vector<std::string>{"Cy&Ann(Hard) 2026-11-01 20:11:00", "Cy&Ann(Hard) 2999-01-01 10:00:00"}));
}

TEST_F(ExportModelTest, AFileThatCannotBeWrittenIsToldAndNotRemembered) {
    const std::string path = (out.path() / "missing" / "results.csv").string();
    auto done = model.Export({std::nullopt, path, ""});
    EXPECT_FALSE(done.ok());
    EXPECT_EQ(model.LastExportTo(path), "");
}

TEST_F(ExportModelTest, AnExportThatCannotBeRememberedIsWrittenAndSaysWhy) {
    const std::string path = PathOf("results.csv");
    {
        // Every write under Data/History fails; the chosen file is elsewhere.
        testing_support::FaultHook fail([&](store::FileStep, const std::filesystem::path& p) {
            return p.string().find("/History/") != std::string::npos ? EIO : 0;
        });
        auto done = model.Export({std::nullopt, path, ""});
        ASSERT_TRUE(done.ok()) << done.error().message;
        EXPECT_NE(done->notNoted, "");
    }
    EXPECT_EQ(RoundsOf(path).size(), 3u);
    EXPECT_EQ(model.LastExportTo(path), "");
}

TEST(SinceDay, IsTheDaysMidnight) {
    struct Case {
        int year, month, day;
        std::string since;
    };
    for (const auto& c : std::vector<Case>{{2026, 11, 3, "2026-11-03 00:00:00"},
                                           {2026, 1, 31, "2026-01-31 00:00:00"},
                                           {1999, 12, 9, "1999-12-09 00:00:00"},
                                           {987, 6, 5, "0987-06-05 00:00:00"}}) {
        EXPECT_EQ(SinceDay(c.year, c.month, c.day), c.since);
        EXPECT_TRUE(IsDateTime(c.since));
    }
}

}  // namespace
}  // namespace tt::history

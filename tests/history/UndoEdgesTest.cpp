// File > Undo at its edges: how far back it reaches, which lines it takes
// back as one change, and what stands after an early close is taken back by
// the keeper that made it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "history/Csv.h"
#include "history/Keeper.h"
#include "history/Typed.h"
#include "recording/Recording.h"
#include "store/TextFiles.h"
#include "support/ChangeText.h"
#include "support/ExportOf.h"
#include "support/ProgramFolder.h"
#include "support/Rounds.h"

namespace tt::history {
namespace {

using testing_support::MakeRound;
using testing_support::ReadBytes;
using testing_support::Typed;

const std::string kKey = "Bob&Ann(Easy)";

recording::RoundEntry Round(int p1, int p2) { return MakeRound("Bob", "Ann", "Easy", p1, p2); }

std::string TypedFile(const std::vector<recording::RoundEntry>& rounds) {
    std::vector<Typed> steps;
    for (const auto& r : rounds) steps.push_back({false, r});
    return testing_support::TypedFileBytes(kKey, steps);
}

using UndoEdges = testing_support::ProgramFolderTest;

// The last 100 changes can be taken back, and not one more; each of them can
// be made again.
TEST_F(UndoEdges, TheLast100ChangesCanBeUndoneAndNoMore) {
    Keeper keeper(folder);
    std::vector<recording::RoundEntry> typed;
    for (int i = 0; i < 101; ++i) {
        typed.push_back(Round(40 + i % 50, 60));
        ASSERT_TRUE(keeper.RecordRound(typed.back(), "2026-06-01 12:00:00").ok()) << i;
    }
    int undone = 0;
    while (keeper.Revert(kKey, "2026-06-01 13:00:00").ok()) ++undone;
    EXPECT_EQ(undone, 100);
    EXPECT_EQ(ReadBytes(folder.PlayerSetPath(kKey)), TypedFile({typed.front()}));
    EXPECT_FALSE(FindUndoOffers(folder).undo.has_value());
    int redone = 0;
    while (keeper.Redo(kKey, "2026-06-01 14:00:00").ok()) ++redone;
    EXPECT_EQ(redone, 100);
    EXPECT_EQ(ReadBytes(folder.PlayerSetPath(kKey)), TypedFile(typed));
}

// Two files without identities, imported one after the other (a day apart,
// or within one second by the clock): each import is its own change, and
// File > Undo takes back the later one alone.
TEST_F(UndoEdges, TwoImportsWithoutIdentitiesAreUndoneOneAtATime) {
    const auto fileOf = [](const std::string& p1, int rounds) {
        std::vector<recording::RoundEntry> r;
        for (int i = 0; i < rounds; ++i) r.push_back(MakeRound(p1, "Ann", "Easy", 60 + 10 * i, 70));
        return testing_support::WithoutIdentities(testing_support::ExportOf(r, "2026-07-01 20:00:00"));
    };
    struct Case {
        const char* name;
        const char *first, *second;
    };
    for (const Case& c : {Case{"a day apart", "2026-07-02 20:00:00", "2026-07-03 20:00:00"},
                          Case{"in one second", "2026-07-02 20:00:00", "2026-07-02 20:00:00"}}) {
        SCOPED_TRACE(c.name);
        testing_support::OwnProgramFolder own;
        const store::DataFolder& here = own.data;
        ASSERT_TRUE(ImportCsv(here, fileOf("Cy", 3), {}, c.first).ok());
        ASSERT_TRUE(ImportCsv(here, fileOf("Dee", 2), {}, c.second).ok());
        const auto cy = here.PlayerSetPath("Cy&Ann(Easy)"), dee = here.PlayerSetPath("Dee&Ann(Easy)");
        Keeper keeper(here);

        struct Step {
            const char* title;
            bool cyStays, deeStays;
        };
        for (const Step& step : {Step{"Import of 2 Rounds", true, false}, Step{"Import of 3 Rounds", false, false}}) {
            SCOPED_TRACE(step.title);
            const auto offer = FindUndoOffers(here).undo;
            ASSERT_TRUE(offer.has_value());
            EXPECT_EQ(testing_support::ChangeText(offer->description), step.title);
            EXPECT_TRUE(offer->others.empty());
            ASSERT_TRUE(keeper.TakeOffer(*offer, "2026-07-04 20:00:00", false).ok());
            EXPECT_EQ(store::FileExists(cy), step.cyStays);
            EXPECT_EQ(store::FileExists(dee), step.deeStays);
        }
        EXPECT_FALSE(FindUndoOffers(here).undo.has_value());
    }
}

// An early close taken back by the keeper that made it leaves every Round
// standing: the Round the close followed can be corrected or deleted next.
TEST_F(UndoEdges, AfterAnEarlyCloseIsUndoneItsLastRoundCanBeChanged) {
    struct Case {
        const char* name;
        bool deleteIt;
    };
    for (const Case& c : {Case{"corrected", false}, Case{"deleted", true}}) {
        SCOPED_TRACE(c.name);
        testing_support::OwnProgramFolder own;
        const store::DataFolder& here = own.data;
        Keeper keeper(here);
        std::vector<recording::RoundEntry> typed(7, Round(80, 60));
        for (const auto& r : typed) ASSERT_TRUE(keeper.RecordRound(r, "2026-06-01 12:00:00").ok());
        const auto file = store::LoadPlayerSet(here, kKey);
        ASSERT_TRUE(keeper.CloseTourneyEarly(recording::CurrentFiguresOf(**file, kKey), "2026-06-01 12:01:00").ok());
        ASSERT_TRUE(keeper.Revert(kKey, "2026-06-01 12:02:00").ok());

        if (c.deleteIt) {
            const Status s = keeper.DeleteRound(kKey, 7, "2026-06-01 12:03:00");
            ASSERT_TRUE(s.ok()) << s.message();
            typed.pop_back();
        } else {
            const Status s = keeper.CorrectRound(kKey, 7, Round(60, 80), "2026-06-01 12:03:00");
            ASSERT_TRUE(s.ok()) << s.message();
            typed.back() = Round(60, 80);
        }
        EXPECT_EQ(ReadBytes(here.PlayerSetPath(kKey)), TypedFile(typed));
        auto st = ReadHistoryState(here, kKey);
        ASSERT_TRUE(st.ok());
        EXPECT_EQ(st->agreement, Agreement::Agree);
    }
}

// A change ends what can be redone, and still does once its Player Set's file
// is deleted by hand (the History screen offers to rebuild it).
TEST_F(UndoEdges, AChangeOfAPlayerSetWhoseFileWasDeletedStillEndsRedo) {
    Keeper keeper(folder);
    const std::string zoeKey = "Zoe&Ann(Easy)";
    ASSERT_TRUE(keeper.RecordRound(Round(80, 64), "2026-06-01 12:00:00").ok());
    ASSERT_TRUE(keeper.Revert(kKey, "2026-06-01 12:01:00").ok());
    ASSERT_TRUE(FindUndoOffers(folder).redo.has_value());
    // Two Rounds: a file gone after one would look like a first Round cut short.
    ASSERT_TRUE(keeper.RecordRound(MakeRound("Zoe", "Ann", "Easy", 70, 71), "2026-06-01 12:02:00").ok());
    ASSERT_TRUE(keeper.RecordRound(MakeRound("Zoe", "Ann", "Easy", 71, 70), "2026-06-01 12:02:30").ok());
    ASSERT_FALSE(FindUndoOffers(folder).redo.has_value());
    std::filesystem::remove(folder.PlayerSetPath(zoeKey));
    EXPECT_FALSE(FindUndoOffers(folder).redo.has_value()) << "the deleted file brought the Redo back";
}

// Data/History/Latest, the folder's note of a line ahead of this clock, dates
// a change after it; one edited by hand, cut short or not a file is passed
// over, and the change keeps the time it was made at.
TEST_F(UndoEdges, TheFoldersNoteOfItsLatestLineDatesAChangeUnlessItIsDamaged) {
    enum class Stands { File, Folder, Pipe };
    struct Case {
        const char* name;
        std::string note;
        const char* dated;
        Stands stands = Stands::File;
    };
    for (const Case& c : {Case{"ahead of the clock", "2026-06-01 13:00:00\r\n", "2026-06-01 13:00:01"},
                          Case{"behind the clock", "2026-06-01 11:00:00\r\n", "2026-06-01 12:00:00"},
                          Case{"not a time", "soon\r\n", "2026-06-01 12:00:00"},
                          Case{"a day that is not", "2026-06-31 13:00:00\r\n", "2026-06-01 12:00:00"},
                          Case{"two lines", "2026-06-01 13:00:00\r\n2026-06-01 14:00:00\r\n", "2026-06-01 12:00:00"},
                          Case{"a folder", "", "2026-06-01 12:00:00", Stands::Folder},
                          Case{"a pipe", "", "2026-06-01 12:00:00", Stands::Pipe}}) {
        SCOPED_TRACE(c.name);
        testing_support::OwnProgramFolder own;
        const store::DataFolder& here = own.data;
        std::filesystem::create_directories(HistoryFolder(here));
        const auto note = HistoryFolder(here) / "Latest";
        if (c.stands == Stands::File) testing_support::WriteBytes(note, c.note);
        if (c.stands == Stands::Folder) std::filesystem::create_directory(note);
        if (c.stands == Stands::Pipe) {
            ASSERT_EQ(::mkfifo(note.c_str(), 0600), 0);
        }
        ASSERT_TRUE(Keeper(here).RecordRound(Round(60, 50), "2026-06-01 12:00:00").ok());
        const std::string history = ReadBytes(HistoryPath(here, kKey));
        EXPECT_NE(history.find(std::string("\r\nround\t") + c.dated + "\t"), std::string::npos) << history;
    }
}

// A folder whose histories hold a line later than the clock but no note of it
// (kept by an older program, or the note lost to a crash): once the start has
// read what Undo and Redo offer, the note is made, and the next change is
// dated after that line. Lines no later than the clock leave no note.
TEST_F(UndoEdges, TheStartNotesALineAheadOfTheClockThatTheFolderHadNoNoteOf) {
    struct Case {
        const char* name;
        const char* otherRound;  // when the Round of Bob and Cy was typed
        const char* dated;       // when a Round of Bob and Ann typed at 12:00 is dated
    };
    for (const Case& c : {Case{"a line ahead", "2026-06-01 13:00:00", "2026-06-01 13:00:01"},
                          Case{"no line ahead", "2026-06-01 11:00:00", "2026-06-01 12:00:00"}}) {
        SCOPED_TRACE(c.name);
        testing_support::OwnProgramFolder own;
        const store::DataFolder& here = own.data;
        ASSERT_TRUE(Keeper(here).RecordRound(MakeRound("Bob", "Cy", "Easy", 60, 50), c.otherRound).ok());
        ASSERT_FALSE(store::FileExists(HistoryFolder(here) / "Latest"));
        UndoOfferCache read;
        (void)FindUndoOffers(here, &read);
        NoteLinesAhead(here, read, "2026-06-01 12:00:00");
        ASSERT_TRUE(Keeper(here).RecordRound(Round(60, 50), "2026-06-01 12:00:00").ok());
        const std::string history = ReadBytes(HistoryPath(here, kKey));
        EXPECT_NE(history.find(std::string("\r\nround\t") + c.dated + "\t"), std::string::npos) << history;
    }
}

}  // namespace
}  // namespace tt::history

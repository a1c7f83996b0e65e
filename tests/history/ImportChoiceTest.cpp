// File > Import's choice, made once without the screens: an import of new
// Player Sets, a merge with its plan, nothing new, or a refusal with its
// reason; planning writes nothing, and the import written from the choice is
// the import ImportCsv writes, byte for byte.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "history/Csv.h"
#include "history/ImportChoice.h"
#include "history/Keeper.h"
#include "store/SetupLists.h"
#include "support/ExportOf.h"
#include "support/FolderFiles.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"

namespace tt::history {
namespace {

using testing_support::ExportOf;
using testing_support::FilesUnder;
using testing_support::MakeRound;
using testing_support::TempFolder;
using testing_support::WithoutIdentities;

const std::string kWhen = "2026-10-01 09:00:00";

store::DataFolder Prepared(const TempFolder& tmp) {
    store::DataFolder f(tmp.path());
    EXPECT_TRUE(f.EnsureFolders().ok() && store::EnsureSetList(f).ok());
    return f;
}

std::string Exported(const store::DataFolder& f) {
    auto csv = ExportAllCsv(f);
    EXPECT_TRUE(csv.ok()) << csv.error().message;
    return csv.ok() ? *csv : std::string();
}

// The file with one cell of its first Round's row (line 2) replaced.
std::string WithCell(const std::string& csv, std::size_t cell, const std::string& text) {
    auto records = ParseCsv(csv);
    EXPECT_TRUE(records.ok());
    std::string out;
    for (auto& r : *records) {
        if (r.line == 2) r.cells.at(cell) = text;
        out += CsvRow(r.cells);
    }
    return out;
}

// Bob&Ann(Easy) with two Rounds, typed on a third machine and imported here
// and there, where a third Round was typed; this folder's own export, and
// the one from there.
struct Folders {
    TempFolder typedTmp, hereTmp, thereTmp;
    store::DataFolder typed = Prepared(typedTmp);
    store::DataFolder here = Prepared(hereTmp);
    store::DataFolder there = Prepared(thereTmp);
    std::string ownExport, withAThird;
    Folders() {
        Keeper keeper(typed);
        EXPECT_TRUE(keeper.RecordRound(MakeRound("Bob", "Ann", "Easy", 80, 64), "2026-09-01 20:00:00").ok());
        EXPECT_TRUE(keeper.RecordRound(MakeRound("Bob", "Ann", "Easy", 60, 74), "2026-09-01 20:10:00").ok());
        const std::string typedExport = Exported(typed);
        EXPECT_TRUE(ImportCsv(here, typedExport, {}, kWhen).ok());
        EXPECT_TRUE(ImportCsv(there, typedExport, {}, kWhen).ok());
        EXPECT_TRUE(Keeper(there).RecordRound(MakeRound("Bob", "Ann", "Easy", 90, 40), "2026-09-02 20:00:00").ok());
        ownExport = Exported(here);
        withAThird = Exported(there);
    }
};

TEST(ImportChoice, SaysWhatTheFileWouldDoAndWritesNothing) {
    Folders f;
    const std::string newSets = ExportOf({MakeRound("Cy", "Dee", "Hard", 70, 50), MakeRound("Cy", "Dee", "Hard", 40, 60)},
                                         "2026-09-05 18:00:00");
    struct Case {
        std::string name, csv;
        ImportKind kind;
        std::string reason;    // the start of the reason, for a refusal
        bool folded = false;   // a new Player Set brought by the import's own folding
        int setsInPlan = 0;
    };
    const std::vector<Case> cases = {
        {"new Player Set, with identities", newSets, ImportKind::NewPlayerSets, "", false, 1},
        {"new Player Set, older file", WithoutIdentities(newSets), ImportKind::NewPlayerSets, "", true, 1},
        {"a Round more for Bob&Ann", f.withAThird, ImportKind::Merge, "", false, 1},
        {"its own export back", f.ownExport, ImportKind::NothingNew, "", false, 1},
        {"a row cut short", f.ownExport + "Bob&Ann(Easy),2026-09-03 20:00:00\r\n", ImportKind::Refused,
         "The file was not imported: line 4: ", false, 0},
        {"no header", "Player Set\r\n", ImportKind::Refused,
         "The file was not imported: line 1: the header row is not the one an export writes", false, 0},
        // Only the import's folding checks the Tourneys: refused in its words.
        {"older file, a Tourney out of turn", WithCell(WithoutIdentities(newSets), csv::kTourney, "2"),
         ImportKind::Refused, "The file was not imported: line 2: the Tourney is not 1", false, 0},
    };
    const auto before = FilesUnder(f.here.Data());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportChoice choice = ChooseImport(f.here, c.csv);
        EXPECT_EQ(choice.kind, c.kind) << choice.reason;
        EXPECT_EQ(choice.reason.substr(0, c.reason.size()), c.reason);
        EXPECT_EQ(choice.reason.empty(), c.kind != ImportKind::Refused);
        EXPECT_EQ(choice.import.has_value(), c.folded);
        EXPECT_EQ(choice.merge.sets.size(), static_cast<std::size_t>(c.setsInPlan));
        if (c.kind == ImportKind::Merge) {
            EXPECT_EQ(choice.merge.Added(), 1);
        }
        EXPECT_EQ(choice.merge.Changes(), c.kind == ImportKind::Merge || c.kind == ImportKind::NewPlayerSets);
        EXPECT_EQ(FilesUnder(f.here.Data()), before) << "planning wrote something";
        // Only an import of new Player Sets is written from a choice.
        if (c.kind != ImportKind::NewPlayerSets) {
            EXPECT_FALSE(WriteChosenImport(f.here, choice, {}, kWhen).ok());
            EXPECT_EQ(FilesUnder(f.here.Data()), before);
        }
    }
}

TEST(ImportChoice, CancelledIsARefusalThatSaysSo) {
    Folders f;
    std::atomic<bool> cancel = true;
    const ImportChoice choice = ChooseImport(f.here, f.withAThird, ImportControl{{}, &cancel});
    EXPECT_EQ(choice.kind, ImportKind::Refused);
    EXPECT_EQ(choice.reason, kImportCancelled);
}

TEST(ImportChoice, WritesTheSameFilesAsTheImport) {
    const std::string csv = ExportOf({MakeRound("Cy", "Dee", "Hard", 70, 50), MakeRound("Cy", "Dee", "Hard", 40, 60),
                                      MakeRound("Eve", "Dee", "Easy", 55, 65)},
                                     "2026-09-05 18:00:00");
    for (const std::string& file : {csv, WithoutIdentities(csv)}) {
        SCOPED_TRACE(file == csv ? "with identities" : "without identities");
        TempFolder byImportTmp, byChoiceTmp;
        auto byImport = Prepared(byImportTmp);
        auto byChoice = Prepared(byChoiceTmp);
        auto imported = ImportCsv(byImport, file, {}, kWhen);
        ASSERT_TRUE(imported.ok()) << imported.error().message;
        ImportChoice choice = ChooseImport(byChoice, file);
        ASSERT_EQ(choice.kind, ImportKind::NewPlayerSets) << choice.reason;
        auto written = WriteChosenImport(byChoice, std::move(choice), {}, kWhen);
        ASSERT_TRUE(written.ok()) << written.error().message;
        EXPECT_EQ(written->rounds, 3);
        EXPECT_EQ(written->playerSets, 2);
        EXPECT_EQ(written->rounds, imported->rounds);
        const auto a = FilesUnder(byImport.Data());
        const auto b = FilesUnder(byChoice.Data());
        EXPECT_EQ(a, b) << "differ:" << testing_support::Differences(a, b);
    }
}

}  // namespace
}  // namespace tt::history

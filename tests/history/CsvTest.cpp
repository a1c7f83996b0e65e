// Export and import: the CSV's cells, RFC 4180 quoting, random sessions that
// export and import into an empty folder with identical files and lists, and
// malformed files refused with their line and reason, changing nothing.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "history/Csv.h"
#include "support/ExportOf.h"
#include "history/Keeper.h"
#include "history/Rename.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "support/ProgramFolder.h"
#include "support/Rounds.h"
#include "support/SameExport.h"

namespace tt::history {
namespace {

using testing_support::MakeRound;
using testing_support::ReadBytes;
using testing_support::TempFolder;

// Every file under Data/, by its path, with its bytes.
std::map<std::string, std::string> Snapshot(const store::DataFolder& f) {
    std::map<std::string, std::string> all;
    // An absent Data folder yields an empty map, since the recursive directory iterator would
    // otherwise throw on a missing directory.
    if (!std::filesystem::exists(f.Data())) return all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(f.Data()))
        if (e.is_regular_file()) all[std::filesystem::relative(e.path(), f.Data()).string()] = ReadBytes(e.path());
    return all;
}

// Makes the folders and the set list a test folder needs. EXPECT is used, not ASSERT, because
// gtest's ASSERT cannot return from a function with a value; a failure is recorded and the folder
// is still returned.
store::DataFolder Prepared(const TempFolder& tmp) {
    store::DataFolder f(tmp.path());
    EXPECT_TRUE(f.EnsureFolders().ok() && store::EnsureSetList(f).ok());
    return f;
}

TEST(Csv, QuotingFollowsRfc4180BothWays) {
    // One cell for each case quoting must handle: comma, double quote, line feed, bare carriage
    // return, empty, leading and trailing spaces, and non-ASCII bytes.
    const std::vector<std::string> cells = {"plain", "with, comma", "with \"quotes\"", "two\nlines", "", " padded ", "Zoë", "bare\rCR"};
    const std::string row = CsvRow(cells);
    // Only cells holding a comma, quote, LF, CR or an outer space are quoted, inner quotes are
    // doubled, empty and "Zoë" stay bare, and each row ends in CRLF.
    EXPECT_EQ(row, "plain,\"with, comma\",\"with \"\"quotes\"\"\",\"two\nlines\",,\" padded \",Zoë,\"bare\rCR\"\r\n");
    // The parser also takes a row ended by a bare LF and a last row with no line ending at all.
    auto parsed = ParseCsv(row + "a,b\n" + "\"last\"");
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    ASSERT_EQ(parsed->size(), 3u);
    EXPECT_EQ((*parsed)[0].cells, cells);
    EXPECT_EQ((*parsed)[1].line, 3);  // the quoted line break moves the count on
    EXPECT_EQ((*parsed)[2].cells, std::vector<std::string>{"last"});
}

TEST(Csv, ATextCellThatASpreadsheetWouldRunIsMarkedWithOneQuote) {
    struct Case {
        std::string text, cell;
    };
    // Text beginning with = + - @ tab or CR gains one leading apostrophe, and text already
    // beginning with an apostrophe gains one more ("''" becomes "'''"). A risky character anywhere
    // but first, as in "a=b" or " =x", leaves the text as it is.
    const std::vector<Case> cases = {
        {"=1+2", "'=1+2"}, {"+1", "'+1"},     {"-3", "'-3"},     {"@now", "'@now"}, {"\tx", "'\tx"},
        {"\rx", "'\rx"},   {"'Tis", "''Tis"}, {"''", "'''"},     {"'", "''"},       {"", ""},
        {"Bob", "Bob"},    {"a=b", "a=b"},    {"Tis'", "Tis'"}, {"1-2", "1-2"},    {" =x", " =x"},
    };
    // Each case is checked both ways, so TextOfCell must undo exactly one added apostrophe.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextCell(c.text), c.cell);
        EXPECT_EQ(TextOfCell(c.cell), c.text);
    }
    // A cell written by hand without the mark reads as it stands.
    EXPECT_EQ(TextOfCell("=1+2"), "=1+2");
}

TEST(Csv, ARoundRowHoldsItsEntriesTotalsWinnerTourneyAndEarlyClose) {
    TempFolder tmp;
    auto folder = Prepared(tmp);
    Keeper keeper(folder);
    // Seven Rounds one second apart; the seconds stay two digits only because i stays below 10.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(keeper.RecordRound(MakeRound("Bob", "Ann, Jr", "Easy", 90, 54), "2026-10-01 20:00:0" + std::to_string(i)).ok());
    // The comma in this key makes its cell need quoting, which the check at the end of the test
    // relies on.
    auto file = store::LoadPlayerSet(folder, "Bob&Ann, Jr(Easy)");
    // The early close is taken on the current figures after the seventh Round, so its time lands
    // in the last row's close cell.
    ASSERT_TRUE(keeper.CloseTourneyEarly(recording::CurrentFiguresOf(**file, "Bob&Ann, Jr(Easy)"), "2026-10-01 20:05:00").ok());
    auto csv = ExportCsv(folder, {"Bob&Ann, Jr(Easy)"});
    ASSERT_TRUE(csv.ok()) << csv.error().message;
    auto records = ParseCsv(*csv);
    ASSERT_TRUE(records.ok());
    // The header plus one row for each of the seven Rounds.
    ASSERT_EQ(records->size(), 8u);
    const auto& header = (*records)[0].cells;
    // Column layout: 0 key, 1 date, 2 to 4 names and difficulty, 5 to 36 two entries per race, 37
    // and 38 totals, 39 winner, 40 Tourney, 41 early close, 42 baseline, then 43 to 47 as checked
    // below.
    ASSERT_EQ(header.size(), 48u);
    EXPECT_EQ(std::vector<std::string>(header.begin() + 43, header.end()),
              (std::vector<std::string>{"Id", "Changed", "Deleted", "Early close taken back", "Named"}));
    EXPECT_EQ(header[5], std::string(TrackName(1)) + " Player1");
    EXPECT_EQ(header[6], std::string(TrackName(1)) + " Player2");
    EXPECT_EQ(header[36], std::string(TrackName(16)) + " Player2");
    const auto& last = (*records)[7].cells;
    const auto entry = MakeRound("Bob", "Ann, Jr", "Easy", 90, 54);
    EXPECT_EQ(last[0], "Bob&Ann, Jr(Easy)");
    EXPECT_EQ(last[1], "2026-10-01 20:00:06");
    EXPECT_EQ(last[3], "Ann, Jr");
    // The entries sit in racePoints by box, found with BoxOf, not by column. For race 3 the
    // Player1 entry goes to column 9 and the Player2 entry to column 10.
    for (int race = 1; race <= kRaces; ++race) {
        EXPECT_EQ(last[5 + 2 * (race - 1)], std::to_string(entry.racePoints[static_cast<std::size_t>(BoxOf(Player::One, race) - 1)]));
        EXPECT_EQ(last[6 + 2 * (race - 1)], std::to_string(entry.racePoints[static_cast<std::size_t>(BoxOf(Player::Two, race) - 1)]));
    }
    // Totals 90 and 54, winner Bob, Tourney 1, the close time, and an empty baseline cell, since
    // every Round here went through the Keeper.
    EXPECT_EQ(std::vector<std::string>(last.begin() + 37, last.begin() + 43),
              (std::vector<std::string>{"90", "54", "Bob", "1", "2026-10-01 20:05:00", ""}));
    // Its identity, no decision made about it since it was typed, and a Player Set never renamed.
    EXPECT_TRUE(IsRoundId(last[43])) << last[43];
    // Each Round gets its own identity, even when typed alike a second apart.
    EXPECT_NE(last[43], (*records)[6].cells[43]);
    // Changed, Deleted, Early close taken back and Named are all empty for a Round never changed
    // in a Player Set never renamed.
    EXPECT_EQ(std::vector<std::string>(last.begin() + 44, last.end()), (std::vector<std::string>{"", "", "", ""}));
    // The close is written only on the row it follows; the Round before it carries none.
    EXPECT_EQ((*records)[6].cells[41], "");
    EXPECT_NE(csv->find("\"Bob&Ann, Jr(Easy)\""), std::string::npos);
}

// Random sessions on three Player Sets, the first with Rounds from before its
// history; each Player Set's first Round stays, so no name or key entered the
// lists only through a Round that is gone.
TEST(Csv, ExportThenImportIntoAnEmptyFolderGivesIdenticalFilesAndLists) {
    // Six fixed seeds keep every session reproducible; the trace names the seed that failed.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempFolder fromTmp, toTmp;
        auto from = Prepared(fromTmp);
        Keeper fromKeeper(from);
        std::mt19937 rng(seed);
        // Names with a comma, embedded quotes and a non-ASCII letter put quoting through keys,
        // names and winners.
        const std::vector<std::array<const char*, 3>> players = {{"Bob", "Ann", "Hard"}, {"Zoë", "Ann", "Easy"}, {"Cy, Jr", "Dee \"D\"", "Easy"}};
        auto randomRound = [&](std::size_t p) {
            // Each race gets two different entries from the first five values of kPointsScale.
            // When the streak flag is set, a race Player2 would win is swapped to Player1 half the
            // time, tilting those Rounds toward Player1.
            std::array<std::pair<int, int>, kRaces> races{};
            const bool streak = rng() % 2;
            for (auto& race : races) {
                do {
                    race = {kPointsScale[rng() % 5], kPointsScale[rng() % 5]};
                    if (streak && race.first < race.second && rng() % 2) std::swap(race.first, race.second);
                } while (race.first == race.second);
            }
            return MakeRound(players[p][0], players[p][1], players[p][2], races);
        };
        // Between 1 and 12 Rounds are recorded around the Keeper, so the first Player Set has
        // results older than its history and exports a baseline.
        for (int i = 0, n = 1 + static_cast<int>(rng() % 12); i < n; ++i)
            ASSERT_TRUE(recording::RecordRound(from, randomRound(0)).ok());
        int clock = 0;
        std::string lastTyped;
        // Each call moves the clock one second and formats it, so every change in the session has
        // a later date than the one before.
        auto when = [&] {
            ++clock;
            char buf[32];
            std::snprintf(buf, sizeof buf, "2026-10-%02d %02d:%02d:%02d", 1 + clock / 86400, clock / 3600 % 24, clock / 60 % 60, clock % 60);
            return std::string(buf);
        };
        for (int step = 0; step < 80; ++step) {
            const std::size_t p = rng() % players.size();
            const std::string key = PlayerSetKey(players[p][0], players[p][1], players[p][2]);
            auto st = ReadHistoryState(from, key);
            ASSERT_TRUE(st.ok());
            const auto rounds = st->replayed.rounds.size();
            const auto pick = rng() % 10;
            // A Player Set with fewer than two Rounds always records, because the delete branch
            // draws from rounds - 1 and must keep Round 1.
            if (pick < 6 || rounds < 2) {
                lastTyped = when();
                ASSERT_TRUE(fromKeeper.RecordRound(randomRound(p), lastTyped).ok());
            } else if (pick == 6) {
                const auto& f = *st->replayed.file;
                const auto fig = recording::CurrentFiguresOf(f, key);
                // An early close is tried only when IsDecidedEarly reports the open Tourney as
                // decided; otherwise the step does nothing.
                if (IsDecidedEarly(static_cast<int>(fig.p1Wins), static_cast<int>(fig.p2Wins), static_cast<int>(f.currentRounds))) {
                    ASSERT_TRUE(fromKeeper.CloseTourneyEarly(fig, when()).ok());
                }
            } else if (pick == 7) {
                // With at least two Rounds standing, undoing the last one still leaves Round 1.
                ASSERT_TRUE(fromKeeper.UndoLastRound(key, when()).ok());
            } else if (pick == 8) {
                // Any Round from 1 to rounds may be corrected.
                ASSERT_TRUE(fromKeeper.CorrectRound(key, 1 + static_cast<int>(rng() % rounds), randomRound(p), when()).ok());
            } else {
                // Deletion draws from 2 up to rounds, so Round 1 is never deleted and no name or
                // key entered the lists only through a Round that is gone.
                ASSERT_TRUE(fromKeeper.DeleteRound(key, 2 + static_cast<int>(rng() % (rounds - 1)), when()).ok());
            }
        }
        auto csv = ExportAllCsv(from);
        ASSERT_TRUE(csv.ok()) << csv.error().message;
        auto to = Prepared(toTmp);
        auto imported = ImportCsv(to, *csv);
        ASSERT_TRUE(imported.ok()) << imported.error().message;
        // The import reports one count per Player Set in the file.
        EXPECT_EQ(imported->playerSets, 3);

        for (const auto& p : players) {
            const std::string key = PlayerSetKey(p[0], p[1], p[2]);
            EXPECT_EQ(ReadBytes(to.PlayerSetPath(key)), ReadBytes(from.PlayerSetPath(key))) << key;
        }
        // The three lists must match byte for byte; Listc is handled apart below, because undo or
        // delete can make it name another Player Set.
        for (auto list : {"List", "Lista", "Listb"})
            EXPECT_EQ(ReadBytes(to.SetupFile(list)), ReadBytes(from.SetupFile(list))) << list;
        // Listc names the Player Set of the last Round; as before when that is the Round typed last.
        const auto last = ParseCsv(*csv)->back().cells;
        // Marks are removed with TextOfCell, because the lists hold the names as typed, not as
        // exported.
        EXPECT_EQ(store::ReadLastSet(to)->value(), (store::LastSet{TextOfCell(last[2]), TextOfCell(last[3]), TextOfCell(last[4])}));
        // Listc matches byte for byte only when the file's last row is also the change typed last.
        if (last[1] == lastTyped) {
            EXPECT_EQ(ReadBytes(to.SetupFile("Listc")), ReadBytes(from.SetupFile("Listc")));
        }
        auto again = ExportAllCsv(to);
        ASSERT_TRUE(again.ok());
        // Exporting the imported folder must give the same text, so identities, dates and change
        // marks all survive the import.
        EXPECT_EQ(*again, *csv);
        // Stops after the first failing seed so a single fault does not repeat six times.
        if (::testing::Test::HasFailure()) return;
    }
}

// Names a spreadsheet would take for formulas, or that begin with the mark
// itself, in keys, names, winners and a baseline, export marked and import back
// as they were.
// The Named cell carries when a Player Set took its names, and an import
// keeps it; a file written before that cell (its header one shorter) imports
// as it did, named never.
TEST(Csv, WhenAPlayerSetWasNamedTravelsAndAFileWithoutItStillImports) {
    TempFolder fromTmp;
    auto from = Prepared(fromTmp);
    Keeper keeper(from);
    ASSERT_TRUE(keeper.RecordRound(MakeRound("Bob", "Ann", "Easy", 80, 60), "2026-10-01 09:00:00").ok());
    // Plans renaming Player 1 Bob to Rob; the rename's time is what the Named cell should carry.
    auto plan = PlanRename(from, 1, "Bob", "Rob");
    ASSERT_TRUE(plan.ok()) << plan.error().message;
    ASSERT_TRUE(keeper.RenamePlayer(*plan, "2026-10-01 09:30:00").ok());
    auto csv = ExportAllCsv(from);
    ASSERT_TRUE(csv.ok()) << csv.error().message;
    auto rows = *ParseCsv(*csv);
    ASSERT_EQ(rows.size(), 2u);
    // The Named cell is the last one of the Round row.
    EXPECT_EQ(rows[1].cells.back(), "2026-10-01 09:30:00");
    // Dropping the last cell from every row, header included, gives a 47-column file in the shape
    // written before the Named cell.
    std::string older;
    for (auto& r : rows) {
        r.cells.pop_back();
        older += CsvRow(r.cells);
    }
    // Both files must give the same Player Set file; only the named time they leave differs, the
    // older file giving an empty one.
    for (const auto& [file, named] : {std::pair{*csv, "2026-10-01 09:30:00"}, std::pair{older, ""}}) {
        TempFolder toTmp;
        auto to = Prepared(toTmp);
        auto imported = ImportCsv(to, file);
        ASSERT_TRUE(imported.ok()) << imported.error().message;
        EXPECT_EQ(ReadBytes(to.PlayerSetPath("Rob&Ann(Easy)")), ReadBytes(from.PlayerSetPath("Rob&Ann(Easy)")));
        auto facts = FactsOfHistoryFile(to, "Rob&Ann(Easy)");
        ASSERT_TRUE(facts.ok()) << facts.error().message;
        EXPECT_EQ(facts->named, named);
    }
}

// The export written after every change reads a history on from where the
// last one left it only while the history has grown by whole lines since;
// whatever else became of it (rewritten, dated again at the same length,
// damaged, cut short, gone, its file at odds with it) is read afresh, and
// gives or refuses what the export read afresh gives or refuses.
TEST(Csv, AnExportThatReadsOnGivesWhatAnExportReadAfreshGives) {
    const std::string key = PlayerSetKey("Bob", "Ann", "Easy");
    // Entries 40 + n and 50 - n always differ, so every Round here is valid.
    const auto round = [](int n) { return MakeRound("Bob", "Ann", "Easy", 40 + n, 50 - n); };
    const auto historyOf = [&](const store::DataFolder& f) { return HistoryPath(f, key); };
    // Rewrites a file in place through a temporary file. An ASSERT inside this lambda leaves only
    // the lambda, not the test.
    const auto edit = [](const std::filesystem::path& path, const std::function<void(std::string&)>& how) {
        std::string bytes = ReadBytes(path);
        how(bytes);
        ASSERT_TRUE(store::ReplaceFile(path, path.string() + ".tmp", bytes).ok());
    };
    const struct {
        const char* what;
        std::function<void(const store::DataFolder&, Keeper&)> change;
        // The shared ExportMemory and an export read afresh must refuse alike, with the same
        // message.
        bool refused;  // both exports refuse, saying the same
    } cases[] = {
        {"a Round typed", [&](const auto&, Keeper& k) { ASSERT_TRUE(k.RecordRound(round(3), "2026-07-01 10:03:00").ok()); }, false},
        {"a Round deleted and the deletion undone",
         [&](const auto& f, Keeper& k) {
             // Deletes Round 1, then takes the undo offer, not a redo, so the history grows by two
             // whole lines.
             ASSERT_TRUE(k.DeleteRound(key, 1, "2026-07-01 10:03:00").ok());
             const auto offers = FindUndoOffers(f);
             ASSERT_TRUE(offers.undo.has_value());
             ASSERT_TRUE(k.TakeOffer(*offers.undo, "2026-07-01 10:04:00", false).ok());
         },
         false},
        {"a Round dated a second later, the history no longer",
         [&](const auto& f, Keeper&) {
             // Redates the second Round by one second, which leaves the history the same length
             // but no longer the one the memory read.
             edit(historyOf(f), [](std::string& b) {
                 const auto at = b.find("10:01:00");
                 ASSERT_NE(at, std::string::npos);
                 b.replace(at, 8, "10:01:01");
             });
         },
         false},
        {"a damaged line added by hand",
         [&](const auto& f, Keeper&) { edit(historyOf(f), [](std::string& b) { b += "round\tnot a round\n"; }); }, true},
        {"a last line cut short",
         [&](const auto& f, Keeper& k) {
             // A fourth Round is recorded, then its history line is cut short by ten bytes,
             // leaving a damaged tail.
             ASSERT_TRUE(k.RecordRound(round(3), "2026-07-01 10:03:00").ok());
             edit(historyOf(f), [](std::string& b) { b.resize(b.size() - 10); });
         },
         true},
        {"a Round's line written and its file not yet (a change cut short)",
         [&](const auto& f, Keeper& k) {
             // The file is saved before the Round and put back after it, so the history is one
             // Round ahead of the file.
             const std::string file = ReadBytes(f.PlayerSetPath(key));
             ASSERT_TRUE(k.RecordRound(round(3), "2026-07-01 10:03:00").ok());
             edit(f.PlayerSetPath(key), [&](std::string& b) { b = file; });
         },
         false},
        {"the history gone", [&](const auto& f, Keeper&) { std::filesystem::remove(historyOf(f)); }, false},
        {"the Player Set's file at odds with its history",
         [&](const auto& f, Keeper&) {
             // recording::RecordRound changes the file with no history line, so the file and
             // history disagree.
             ASSERT_TRUE(recording::RecordRound(f, round(9)).ok());  // typed around the history
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        const auto f = Prepared(tmp);
        Keeper keeper(f);
        // The memory lives across the three Rounds and every export of one case, so later exports
        // read on from what earlier ones kept.
        ExportMemory written;
        // Each Round is followed by an export through the memory, so the memory holds the history
        // before the change is made.
        for (int n = 0; n < 3; ++n) {
            char when[32];
            std::snprintf(when, sizeof when, "2026-07-01 10:%02d:00", n);
            ASSERT_TRUE(keeper.RecordRound(round(n), when).ok());
            // Each export through the memory must equal one read afresh before any change is made.
            ASSERT_TRUE(testing_support::SameAsReadAfresh(f, written));
        }
        c.change(f, keeper);
        EXPECT_TRUE(testing_support::SameAsReadAfresh(f, written));
        // Only the cases marked refused may make a plain export fail.
        EXPECT_EQ(!ExportAllCsv(f).ok(), c.refused);
        // And again, with what this export read kept.
        EXPECT_TRUE(testing_support::SameAsReadAfresh(f, written));
    }
}

TEST(Csv, NamesThatLookLikeFormulasRoundTripMarked) {
    TempFolder fromTmp, toTmp;
    auto from = Prepared(fromTmp);
    // Before the history: a Round of the first Player Set, so it exports a
    // baseline, dated when its history began.
    ASSERT_TRUE(recording::RecordRound(from, MakeRound("=1+2", "@now", "Easy", 80, 64)).ok());
    // Each temporary Keeper works on the same folder, so these Rounds add to one history.
    ASSERT_TRUE(Keeper(from).RecordRound(MakeRound("=1+2", "@now", "Easy", 64, 80), "2026-10-01 10:00:00").ok());
    ASSERT_TRUE(Keeper(from).RecordRound(MakeRound("-3", "'Tis", "Hard", 90, 54), "2026-10-01 10:01:00").ok());
    ASSERT_TRUE(Keeper(from).RecordRound(MakeRound("''", "@now", "Medium", 54, 90), "2026-10-01 10:02:00").ok());
    ASSERT_TRUE(Keeper(from).RecordRound(MakeRound("-3", "'Tis", "Hard", 54, 90), "2026-10-01 10:03:00").ok());
    auto csv = ExportAllCsv(from);
    ASSERT_TRUE(csv.ok()) << csv.error().message;
    auto records = ParseCsv(*csv);
    ASSERT_TRUE(records.ok());
    // The header, one baseline row and four Round rows: the baseline is counted as a row but not
    // as a Round.
    ASSERT_EQ(records->size(), 6u);
    // No cell begins with what a spreadsheet would run.
    for (const auto& r : *records)
        for (const auto& cell : r.cells)
            EXPECT_TRUE(cell.empty() || std::string_view("=+-@\t\r").find(cell.front()) == std::string_view::npos)
                << "line " << r.line << ": " << cell;
    // The baseline row comes first, dated when the history began, with its key and names marked.
    const auto& base = (*records)[1].cells;
    EXPECT_EQ(std::vector<std::string>(base.begin(), base.begin() + 5),
              (std::vector<std::string>{"'=1+2&@now(Easy)", "2026-10-01 10:00:00", "'=1+2", "'@now", "Easy"}));
    // The baseline is a single cell with lines joined by LF. Only its first character is checked
    // for marking, so "'=1+2" is marked and "@now" on the next line stays bare.
    EXPECT_EQ(base[42].substr(0, 13), "'=1+2\n@now\n0\n");
    // Entries 64 against 80 give the Round to Player2, so the winner cell is the marked "@now".
    EXPECT_EQ((*records)[2].cells[39], "'@now");
    const auto& tis = (*records)[3].cells;
    EXPECT_EQ(std::vector<std::string>(tis.begin(), tis.begin() + 5),
              (std::vector<std::string>{"'-3&'Tis(Hard)", "2026-10-01 10:01:00", "'-3", "''Tis", "Hard"}));
    // Totals 90 and 54, winner "-3" marked, Tourney 1.
    EXPECT_EQ(std::vector<std::string>(tis.begin() + 37, tis.begin() + 41), (std::vector<std::string>{"90", "54", "'-3", "1"}));
    // "''" gains one apostrophe as a key and as a name.
    EXPECT_EQ((*records)[4].cells[0], "'''&@now(Medium)");
    EXPECT_EQ((*records)[4].cells[2], "'''");
    // Entries 54 against 90 make "'Tis" the winner, its apostrophe doubled.
    EXPECT_EQ((*records)[5].cells[39], "''Tis");

    auto to = Prepared(toTmp);
    auto imported = ImportCsv(to, *csv);
    ASSERT_TRUE(imported.ok()) << imported.error().message;
    EXPECT_EQ(imported->playerSets, 3);
    // Four Rounds: the baseline row carries the earlier results, not a Round.
    EXPECT_EQ(imported->rounds, 4);
    for (const char* key : {"=1+2&@now(Easy)", "-3&'Tis(Hard)", "''&@now(Medium)"})
        EXPECT_EQ(ReadBytes(to.PlayerSetPath(key)), ReadBytes(from.PlayerSetPath(key))) << key;
    // Listc is compared too, because the last row here is the Round typed last.
    for (auto list : {"List", "Lista", "Listb", "Listc"})
        EXPECT_EQ(ReadBytes(to.SetupFile(list)), ReadBytes(from.SetupFile(list))) << list;
    auto again = ExportAllCsv(to);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, *csv);
}

// Listc after an import names the Player Set of the file's last Round: the one
// typed last, unless that Round was undone or deleted. The other lists and the
// files come out as they were.
TEST(Csv, AfterAnImportListcNamesThePlayerSetOfTheLastRound) {
    const auto bobAnn = MakeRound("Bob", "Ann", "Easy", 80, 64);
    const auto cyAnn = MakeRound("Cy", "Ann", "Hard", 64, 80);
    // Bob&Ann, Cy&Ann and then `third`, a minute apart.
    auto threeRounds = [&](const store::DataFolder& f, const recording::RoundEntry& third) {
        ASSERT_TRUE(Keeper(f).RecordRound(bobAnn, "2026-10-01 10:00:00").ok());
        ASSERT_TRUE(Keeper(f).RecordRound(cyAnn, "2026-10-01 10:01:00").ok());
        ASSERT_TRUE(Keeper(f).RecordRound(third, "2026-10-01 10:02:00").ok());
    };
    const std::string later = "2026-10-01 10:03:00";
    struct Case {
        const char* name;
        std::function<void(const store::DataFolder&)> session;
        // std::nullopt means the imported folder ends with no Listc entry at all.
        std::optional<store::LastSet> listc;  // in the folder imported into
        // Whether the imported folder's Listc matches the source's byte for byte.
        bool sameAsBefore;
    };
    const std::vector<Case> cases = {
        {"the last Round typed stays", [&](const store::DataFolder& f) { threeRounds(f, bobAnn); },
         store::LastSet{"Bob", "Ann", "Easy"}, true},
        {"the last Round typed is undone",
         [&](const store::DataFolder& f) {
             threeRounds(f, bobAnn);
             // Undoing Bob&Ann's second Round, typed last, leaves Cy&Ann's Round as the file's
             // last.
             ASSERT_TRUE(Keeper(f).UndoLastRound("Bob&Ann(Easy)", later).ok());
         },
         store::LastSet{"Cy", "Ann", "Hard"}, false},
        {"the last Round typed is deleted",
         [&](const store::DataFolder& f) {
             threeRounds(f, bobAnn);
             // Round 2 of Bob&Ann is the Round typed third, so deleting it leaves the same outcome
             // as the undo.
             ASSERT_TRUE(Keeper(f).DeleteRound("Bob&Ann(Easy)", 2, later).ok());
         },
         store::LastSet{"Cy", "Ann", "Hard"}, false},
        {"an earlier Round is deleted",
         [&](const store::DataFolder& f) {
             // With Cy&Ann typed last, deleting its first Round leaves the last Round where it
             // was, and Listc matches the source.
             threeRounds(f, cyAnn);
             ASSERT_TRUE(Keeper(f).DeleteRound("Cy&Ann(Hard)", 1, later).ok());
         },
         store::LastSet{"Cy", "Ann", "Hard"}, true},
        {"only Rounds from before the history",
         [&](const store::DataFolder& f) {
             // Without a Keeper there are no dated Rounds, only baselines, so the import leaves
             // Listc empty.
             ASSERT_TRUE(recording::RecordRound(f, cyAnn).ok());
             ASSERT_TRUE(recording::RecordRound(f, bobAnn).ok());
         },
         std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder fromTmp, toTmp;
        auto from = Prepared(fromTmp);
        c.session(from);
        // A fatal failure inside the session lambda does not end the test, so it is checked here
        // before exporting.
        if (::testing::Test::HasFatalFailure()) return;
        auto csv = ExportAllCsv(from);
        ASSERT_TRUE(csv.ok()) << csv.error().message;
        auto to = Prepared(toTmp);
        auto imported = ImportCsv(to, *csv);
        ASSERT_TRUE(imported.ok()) << imported.error().message;
        for (const char* key : {"Bob&Ann(Easy)", "Cy&Ann(Hard)"})
            EXPECT_EQ(ReadBytes(to.PlayerSetPath(key)), ReadBytes(from.PlayerSetPath(key))) << key;
        for (auto list : {"List", "Lista", "Listb"}) EXPECT_EQ(ReadBytes(to.SetupFile(list)), ReadBytes(from.SetupFile(list))) << list;
        auto listc = store::ReadLastSet(to);
        ASSERT_TRUE(listc.ok());
        EXPECT_EQ(*listc, c.listc);
        // Compares the byte comparison to the expected flag, so both same and different are
        // checked.
        EXPECT_EQ(ReadBytes(to.SetupFile("Listc")) == ReadBytes(from.SetupFile("Listc")), c.sameAsBefore);
    }
}

class CsvImport : public testing_support::ProgramFolderTest {
protected:
    // Built from the fixture's folder, which the base class sets up before this member is made.
    Keeper keeper{folder};
};

TEST_F(CsvImport, AMalformedFileIsRefusedWithItsLineAndReasonChangingNothing) {
    // The file to spoil: two Rounds of a new Player Set, the second closing early is impossible.
    TempFolder srcTmp;
    auto src = Prepared(srcTmp);
    Keeper srcKeeper(src);
    ASSERT_TRUE(srcKeeper.RecordRound(MakeRound("Cy", "Dee", "Medium", 80, 64), "2026-10-02 10:00:00").ok());
    ASSERT_TRUE(srcKeeper.RecordRound(MakeRound("Cy", "Dee", "Medium", 64, 80), "2026-10-02 10:01:00").ok());
    // Header, and one row for each of the two Rounds.
    const std::string good = *ExportAllCsv(src);
    const auto rows = *ParseCsv(good);

    // This folder has results of its own.
    ASSERT_TRUE(keeper.RecordRound(MakeRound("Bob", "Ann", "Easy", 80, 64), "2026-10-01 10:00:00").ok());
    // Each refused import is compared against this snapshot, so nothing under Data may change, the
    // folder's own results included.
    const auto before = Snapshot(folder);

    // Copies the good rows, puts each value into the given cell of one row, and writes them all
    // back as CSV.
    auto with = [&](std::size_t row, const std::vector<std::pair<std::size_t, std::string>>& changes) {
        auto copy = rows;
        for (const auto& [cell, value] : changes) copy[row].cells[cell] = value;
        std::string out;
        for (const auto& r : copy) out += CsvRow(r.cells);
        return out;
    };
    // A baseline row first, holding the given file.
    auto withBaseline = [&](const store::PlayerSetFile& file) {
        // The baseline row is dated an hour before the first Round, and its cell 42 holds the
        // file's lines joined by LF; cells beyond the first five stay empty.
        std::vector<std::string> cells{"Cy&Dee(Medium)", "2026-10-02 09:00:00", "Cy", "Dee", "Medium"};
        cells.resize(CsvHeader().size());
        for (const auto& l : store::ToLines(file)) cells[42] += (cells[42].empty() ? "" : "\n") + l;
        std::string out = CsvRow(rows[0].cells) + CsvRow(cells);
        for (std::size_t r = 1; r < rows.size(); ++r) out += CsvRow(rows[r].cells);
        return out;
    };
    // 300 bytes plus "&Dee(Medium)", 12 bytes, gives the 312 in the expected message.
    const std::string longName(300, 'x');
    std::string swappedHeader = good;
    // The first ten bytes are the first header cell, so one letter changed is enough to spoil the
    // header.
    swappedHeader.replace(0, 10, "Player Sex");
    struct Case {
        std::string csv;
        std::string expected;
    };
    // Each file's expected text is matched as part of the message, not as all of it.
    const std::vector<Case> cases = {
        {"", "line 1: the header row"},
        {swappedHeader, "line 1: the header row"},
        {good + "Cy&Dee(Medium),2026-10-02 10:02:00\r\n", "line 4: 48 cells expected, 2 found"},
        {with(2, {{7, "2"}}), "line 3: the entries of " + std::string(TrackName(2)) + " are not 0, 1, 3, 6 or 9"},
        {with(1, {{5, rows[1].cells[6]}}), "line 2: the two entries of " + std::string(TrackName(1)) + " are equal"},
        {with(1, {{37, "81"}}), "line 2: the totals"},
        {with(1, {{39, "Dee"}}), "line 2: the winner"},
        {with(1, {{47, "yesterday"}}), "line 2: the date and time the Player Set was named"},
        // A file with identities may hold only what changed since a date: its
        // Tourney numbers are not checked, as the merge works them out again.
        {testing_support::WithoutIdentities(with(2, {{40, "2"}})), "line 3: the Tourney is not 1"},
        {with(1, {{1, "2026-10-02 25:00:00"}}), "line 2: the date and time names no time of day (25:00:00)"},
        {with(1, {{1, "2025-02-30 10:00:00"}}), "line 2: the date and time names no day of the calendar (2025-02-30)"},
        {with(1, {{1, "2026-10-00 10:00:00"}}), "line 2: the date and time names no day of the calendar (2026-10-00)"},
        {with(1, {{1, "2026-10-02"}}), "line 2: the date and time is not written YYYY-MM-DD HH:MM:SS"},
        {with(2, {{4, "Hard"}}), "line 3: the Player Set is not the names and difficulty"},
        {with(2, {{0, "Cy&Dee(Hard)"}}), "line 3: the Player Set is not"},
        {with(1, {{41, "yesterday"}}), "line 2: the early close is not written YYYY-MM-DD HH:MM:SS"},
        {with(1, {{41, "2026-02-31 10:00:00"}}), "line 2: the early close names no day of the calendar (2026-02-31)"},
        {testing_support::WithoutIdentities(with(1, {{40, "01"}})), "line 2: the Tourney is not 1"},
        {good + "\"Cy&Dee(Medium)\"x,2026\r\n", "line 4: a quoted cell goes on after its closing quote"},
        {withBaseline(recording::FirstRoundFile(MakeRound("Eve", "Fay", "Medium", 80, 64))), "line 2: the baseline holds other names"},
        {good + "\"Cy&Dee(Medium),2026", "line 4: a quoted cell is not closed"},
        {good + "Cy&Dee\"(Medium)\r\n", "line 4: a quote inside an unquoted cell"},
        {with(2, {{42, "not a baseline"}}), "line 3: a baseline row comes before"},
        {with(1, {{0, "Ann&Dee(Medium)"}, {2, "Ann"}}), "line 2: Player1 Ann is a Player2 already"},
        {with(1, {{0, "Cy&Bob(Medium)"}, {3, "Bob"}}), "line 2: Player2 Bob is a Player1 already"},
        {with(1, {{3, "Cy"}}), "line 2: Player1 and Player2 are the same name"},
        {with(1, {{0, longName + "&Dee(Medium)"}, {2, longName}}),
         "line 2: the names are too long: the Player Set's name, Player1&Player2(Difficulty), comes to 312 bytes, and it may have at most 255"},
        {with(1, {{0, "&Dee(Medium)"}, {2, ""}}), "line 2: Player1 is empty"},
        {with(1, {{0, "Cy&(Medium)"}, {3, ""}}), "line 2: Player2 is empty"},
        {with(1, {{0, "Player1&Dee(Medium)"}, {2, "Player1"}}), "line 2: Player1 is \"Player1\", which stands for an empty box"},
        {with(1, {{0, "Cy&Player2(Medium)"}, {3, "Player2"}}), "line 2: Player2 is \"Player2\", which stands for an empty box"},
        {with(1, {{0, "C/y&Dee(Medium)"}, {2, "C/y"}}), "line 2: Player1 may not be 0, . or .., or hold / \\ & ( ) or a control character"},
        {with(1, {{0, "Cy&0(Medium)"}, {3, "0"}}), "line 2: Player2 may not be 0"},
        {with(1, {{0, "Cy&Dee(Brutal)"}, {4, "Brutal"}}), "line 2: the difficulty is not Easy, Medium or Hard"},
    };
    // Every import here must fail, say the expected reason, and leave the snapshot unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        auto r = ImportCsv(folder, c.csv);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().message.find(c.expected), std::string::npos) << r.error().message;
        EXPECT_EQ(Snapshot(folder), before);
    }
    // Importing the same results twice is refused the second time.
    ASSERT_TRUE(ImportCsv(folder, good).ok());
    const auto after = Snapshot(folder);
    auto twice = ImportCsv(folder, good);
    ASSERT_FALSE(twice.ok());
    EXPECT_NE(twice.error().message.find("line 2: the Player Set Cy&Dee(Medium) has results in this folder already"), std::string::npos);
    EXPECT_EQ(Snapshot(folder), after);
}

TEST_F(CsvImport, AnEarlyCloseStandsOnlyWhereATourneyIsOpen) {
    // Cy takes the even Rounds 80 to 64 and Dee the odd ones 80 to 84, so the Tourney stays
    // undecided longest.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(keeper.RecordRound(MakeRound("Cy", "Dee", "Medium", 80, 64 + i % 2 * 20), "2026-10-02 10:00:0" + std::to_string(i)).ok());
    const auto rows = *ParseCsv(*ExportAllCsv(folder));
    // Puts a close time on the given row and moves every later row into Tourney 2.
    auto closedAfter = [&](std::size_t row) {
        auto copy = rows;
        copy[row].cells[41] = "2026-10-02 11:00:00";
        std::string text;
        for (std::size_t r = 0; r < copy.size(); ++r) {
            // The Rounds after a close belong to the next Tourney.
            if (r > row) copy[r].cells[40] = "2";
            text += CsvRow(copy[r].cells);
        }
        return text;
    };
    // After the third Round, a close is the person's decision, decided or not.
    TempFolder okTmp;
    auto ok = Prepared(okTmp);
    // A close after the third Round leaves seven Rounds in the open Tourney and counts one Tourney
    // played.
    auto imported = ImportCsv(ok, closedAfter(3));
    ASSERT_TRUE(imported.ok()) << imported.error().message;
    const auto file = store::LoadPlayerSet(ok, "Cy&Dee(Medium)")->value();
    EXPECT_EQ(file.tourneysPlayed, 1);
    EXPECT_EQ(file.currentRounds, 7);
    // After the tenth Round the Tourney is closed already: a file without
    // identities that says otherwise is refused.
    TempFolder badTmp;
    auto bad = Prepared(badTmp);
    // A close after the tenth Round, on the last row, which the existing comment says closes the
    // Tourney already.
    auto withoutIds = *ParseCsv(closedAfter(10));
    std::string older;
    for (auto& r : withoutIds) {
        // Cutting every row to the header without identities gives a file whose Tourney numbers
        // and close are checked.
        r.cells.resize(CsvHeaderWithoutIds().size());
        older += CsvRow(r.cells);
    }
    auto refused = ImportCsv(bad, older);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find("line 11: no Tourney is open for the early close"), std::string::npos)
        << refused.error().message;
    // A refused import must leave no file for the Player Set.
    EXPECT_FALSE(store::FileExists(bad.PlayerSetPath("Cy&Dee(Medium)")));
    // A file with identities may come from a folder where a merge left a close
    // where no Tourney is open any more: it is kept, and lapses here too.
    TempFolder lapsedTmp;
    auto lapsed = Prepared(lapsedTmp);
    // The same close in a file with identities is accepted, and the file it leaves equals the
    // source, where no close was made.
    ASSERT_TRUE(ImportCsv(lapsed, closedAfter(10)).ok());
    EXPECT_EQ(ReadBytes(lapsed.PlayerSetPath("Cy&Dee(Medium)")), ReadBytes(folder.PlayerSetPath("Cy&Dee(Medium)")));
}

}  // namespace
}  // namespace tt::history

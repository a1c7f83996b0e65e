// The history file: what its lines look like, reading them back, a last line
// cut short, and damaged lines named by number and reason.

#include <gtest/gtest.h>

#include "history/HistoryFile.h"
#include "support/Rounds.h"

namespace tt::history {
namespace {

using testing_support::MakeRound;

// Builds one history with a baseline and seven events of seven kinds (round, close, undo, correct,
// delete, revert, redo), with player names holding a non-ASCII letter, a comma and a space, so
// that encoding and parsing are tried on text beyond plain letters.
History Sample() {
    History h;
    h.key = PlayerSetKey("Zoë", "Ann, Jr.", "Hard");
    // The baseline begins as the file one Round would give, and its Tourney fields are then
    // overwritten, so the round trip has to carry values that no single Round produces.
    store::PlayerSetFile base = recording::FirstRoundFile(MakeRound("Zoë", "Ann, Jr.", "Hard", 80, 64));
    // Two Tourneys closed before the history began, the second one early.
    base.tourneysPlayed = 2;
    base.p1TourneyWins = 2;
    // Each tourney slot takes four values, one of them a Decimal; 850.5 has a fractional part, so
    // the test would catch a decimal that loses its fraction on the way through the file.
    base.tourney[0] = {100, *Decimal::Parse("850.5"), 900, 801};
    base.tourney[1] = {0, *Decimal::Parse("550"), 600, 500};
    h.baseline = base;
    h.baselineWhen = "2026-01-02 03:04:05";
    h.events.push_back({EventKind::Round, "2026-01-02 03:05:00", MakeRound("Zoë", "Ann, Jr.", "Hard", 120, 100), 0, {}});
    h.events.push_back({EventKind::Close, "2026-01-02 03:06:00", {}, 0, {"", "7", 6, 1, 700, 500}});
    h.events.push_back({EventKind::Undo, "2026-01-02 03:07:00", {}, 0, {}});
    h.events.push_back({EventKind::Correct, "2026-01-02 03:08:00", MakeRound("Zoë", "Ann, Jr.", "Hard", 90, 90), 3, {}});
    // The Delete falls on the last second of one year and the Revert on the first second of the
    // next, so date-times on both sides of a year's end are written and read back.
    h.events.push_back({EventKind::Delete, "2026-12-31 23:59:59", {}, 0, {}});
    // ParseHistory is expected to accept a Delete of Round 12 and a Correct of Round 3 even though
    // neither Round stands; this test checks only how lines are written. Whether an event can
    // stand is checked by the replay reader in HistoryReaderTest.
    h.events.back().round = 12;
    h.events.push_back({EventKind::Revert, "2027-01-01 00:00:01", {}, 0, {}});
    h.events.push_back({EventKind::Redo, "2027-01-01 00:00:02", {}, 0, {}});
    return h;
}

// Encodes Sample, parses it, and expects no torn line and every byte counted as whole. It then
// compares the events field by field and encodes the parsed history again, which must give the
// same bytes.
TEST(HistoryFile, EveryKindOfLineReadsBackAsWritten) {
    const History h = Sample();
    const std::string bytes = EncodeHistory(h);
    auto parsed = ParseHistory(bytes);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_FALSE(parsed->tornLine);
    // wholeBytes equal to the encoded length means every byte belonged to complete lines; the
    // torn-line test below covers the case where the two differ.
    EXPECT_EQ(parsed->wholeBytes, bytes.size());
    const History& back = parsed->history;
    EXPECT_EQ(back.key, h.key);
    EXPECT_EQ(back.baseline, h.baseline);
    EXPECT_EQ(back.baselineWhen, h.baselineWhen);
    ASSERT_EQ(back.events.size(), h.events.size());
    for (std::size_t i = 0; i < h.events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.events[i].kind, h.events[i].kind);
        EXPECT_EQ(back.events[i].when, h.events[i].when);
        EXPECT_EQ(back.events[i].round, h.events[i].round);
        EXPECT_EQ(back.events[i].entry.player1, h.events[i].entry.player1);
        EXPECT_EQ(back.events[i].entry.difficulty, h.events[i].entry.difficulty);
        EXPECT_EQ(back.events[i].entry.racePoints, h.events[i].entry.racePoints);
        EXPECT_EQ(back.events[i].figures.currentRounds, h.events[i].figures.currentRounds);
        EXPECT_EQ(back.events[i].figures.p2Points, h.events[i].figures.p2Points);
    }
    // The byte-for-byte re-encoding covers fields the loop does not compare, such as player2 and
    // the other close figures.
    EXPECT_EQ(EncodeHistory(back), bytes);
    // Reverts and redos need version 2; without them the file stays as version 1 wrote it.
    EXPECT_EQ(back.version, 2);
    // rfind(prefix, 0) == 0 is a prefix test: the encoding must start with the header line, whose
    // second tab-separated field is the version.
    EXPECT_EQ(bytes.rfind("Tolvek Tourney history\t2\t", 0), 0u);
    History older = h;
    // Dropping the last two events removes exactly the Revert and the Redo, the only events in
    // Sample that need version 2, so the encoder is expected to fall back to version 1.
    older.events.resize(older.events.size() - 2);
    EXPECT_EQ(EncodeHistory(older).rfind("Tolvek Tourney history\t1\t", 0), 0u);
}

// Ids, a State event and a Merged event are what push this history to version 5; the damaged-line
// cases below show that a version 6 header is refused.
TEST(HistoryFile, AMergedBlockKeepsItsIdentitiesStatesAndMarkAndIsVersion5) {
    History h;
    h.key = "Bob&Ann(Easy)";
    h.events.push_back({EventKind::Close, "2026-01-02 03:04:00", {}, 0, {"", "0", 0, 0, 0, 0}});
    // The first Close takes kBeforeEveryRound as its id instead of a Round's id, and the round
    // trip must keep that mark unchanged.
    h.events.back().id = std::string(kBeforeEveryRound);
    h.events.push_back({EventKind::Round, "2026-01-02 03:05:00", MakeRound("Bob", "Ann", "Easy", 120, 100), 0, {}});
    h.events.back().id = "a1-B_9";
    h.events.push_back({EventKind::Close, "2026-01-02 03:06:00", {}, 0, {"", "1", 1, 0, 120, 100}});
    h.events.back().id = "a1-B_9";
    Event state{EventKind::State, "2026-01-03 00:00:00", {}, 0, {}};
    state.id = "gone7";
    state.from = std::string(kStateDeleted);
    state.to = "2026-01-02 03:04:30";
    h.events.push_back(state);
    h.events.push_back({EventKind::Merged, "2026-01-03 00:00:00", {}, 0, {}});
    const std::string bytes = EncodeHistory(h);
    EXPECT_EQ(bytes.rfind("Tolvek Tourney history\t5\t", 0), 0u);
    // The close's figures are written as five space-separated numbers, and the leading empty
    // string is not written. The id then follows after one more tab, just before the line end.
    EXPECT_NE(bytes.find("\t1 1 0 120 100\ta1-B_9\r\n"), std::string::npos);
    // A state line is written as kind, time, id, state and the Round's date-time, separated by
    // tabs.
    EXPECT_NE(bytes.find("state\t2026-01-03 00:00:00\tgone7\tdeleted\t2026-01-02 03:04:30\r\n"), std::string::npos);
    auto parsed = ParseHistory(bytes);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    ASSERT_EQ(parsed->history.events.size(), h.events.size());
    for (std::size_t i = 0; i < h.events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(parsed->history.events[i].kind, h.events[i].kind);
        EXPECT_EQ(parsed->history.events[i].id, h.events[i].id);
        EXPECT_EQ(parsed->history.events[i].from, h.events[i].from);
        EXPECT_EQ(parsed->history.events[i].to, h.events[i].to);
    }
    EXPECT_EQ(EncodeHistory(parsed->history), bytes);
}

// Pins the exact bytes of a round line, a close line and a header line. Fields are separated by
// tabs, every line ends in \r\n, and the races are written as sixteen "p1:p2" pairs separated by
// single spaces.
TEST(HistoryFile, LinesAreTabSeparatedTextWithRacesAsPairs) {
    recording::RoundEntry e{"Bob", "Ann", "Easy", {}};
    // Player1 wins every race 9 to 6, except Player2's 1 to 0 in the last race of each cup.
    for (int race = 1; race <= kRaces; ++race) {
        const bool last = RaceInCup(race) == 4;
        // BoxOf gives a 1-based box in racePoints for each player and race, so one is subtracted
        // to index the array. The expected line shows the 1-to-0 race at every fourth pair, with
        // Player 1's points before the colon.
        e.racePoints[static_cast<std::size_t>(BoxOf(Player::One, race) - 1)] = last ? 0 : 9;
        e.racePoints[static_cast<std::size_t>(BoxOf(Player::Two, race) - 1)] = last ? 1 : 6;
    }
    EXPECT_EQ(EventLine({EventKind::Round, "2026-03-04 20:15:00", e, 0, {}}),
              "round\t2026-03-04 20:15:00\tBob\tAnn\tEasy\t"
              "9:6 9:6 9:6 0:1 9:6 9:6 9:6 0:1 9:6 9:6 9:6 0:1 9:6 9:6 9:6 0:1\r\n");
    // The close's first figure, the empty string, does not appear on the line; the five numbers
    // follow in order.
    EXPECT_EQ(EventLine({EventKind::Close, "2026-03-04 20:16:00", {}, 0, {"", "6", 6, 0, 540, 300}}),
              "close\t2026-03-04 20:16:00\t6 6 0 540 300\r\n");
    // HeaderLine with no version argument writes version 1.
    EXPECT_EQ(HeaderLine("Bob&Ann(Easy)"), "Tolvek Tourney history\t1\tBob&Ann(Easy)\r\n");
}

// Appends part of one more event line to a whole history. The cuts run from one byte up to one
// short of the full line, and that last cut drops only the final \n, so a line counts as torn
// until its \n is present. Each time, the whole events must be kept, the partial bytes returned as
// tornLine, and only the whole bytes counted.
TEST(HistoryFile, ALastLineCutShortIsReportedAndIgnored) {
    const History h = Sample();
    const std::string whole = EncodeHistory(h);
    const std::string next = EventLine(h.events[0]);
    for (std::size_t cut : {std::size_t{1}, std::size_t{6}, next.size() / 2, next.size() - 1}) {
        SCOPED_TRACE(cut);
        auto parsed = ParseHistory(whole + next.substr(0, cut));
        ASSERT_TRUE(parsed.ok()) << parsed.error().message;
        ASSERT_TRUE(parsed->tornLine.has_value());
        EXPECT_EQ(*parsed->tornLine, next.substr(0, cut));
        EXPECT_EQ(parsed->wholeBytes, whole.size());
        EXPECT_EQ(parsed->history.events.size(), h.events.size());
    }
}

TEST(HistoryFile, DamagedLinesAreNamedWithTheirReason) {
    const std::string head = HeaderLine("Bob&Ann(Easy)");
    const std::string head2 = HeaderLine("Bob&Ann(Easy)", 2);
    const std::string good = EventLine({EventKind::Round, "2026-03-04 20:15:00", MakeRound("Bob", "Ann", "Easy", 80, 64), 0, {}});
    struct Case {
        std::string bytes;
        std::string expected;
    };
    // The versions a line kind needs are 2 for revert and redo, 3 for import, 4 for join, and 5
    // for ids, state and merged; 0 and 6 are unknown. Sixty-three spaces have the length of
    // sixteen single-digit pairs but hold none. A header cut short with no line end gives "cut
    // short". A joined history sits escaped inside one field, and a backslash before an ordinary
    // letter is badly written.
    const std::vector<Case> cases = {
        {"", "line 1 of the history: the file is empty"},
        {"Tolvek Tourney hist", "cut short"},
        {"something else\r\n", "line 1 of the history: it is not a history file"},
        {"Tolvek Tourney history\t6\tBob&Ann(Easy)\r\n", "version 6 is not known"},
        {"Tolvek Tourney history\t0\tBob&Ann(Easy)\r\n", "version 0 is not known"},
        {head + good + "round\t2026-13-04 20:15:00\tBob\tAnn\tEasy\t9:6\r\n",
         "line 3 of the history: the date and time names no day of the calendar (2026-13-04)"},
        {head + "undo\t2026-02-31 20:15:00\r\n", "line 2 of the history: the date and time names no day of the calendar"},
        {head + "undo\t2026-03-04 20:15\r\n", "line 2 of the history: the date and time is not written YYYY-MM-DD HH:MM:SS"},
        {head + "undo\r\n", "line 2 of the history: no date and time where one belongs"},
        {head + "round\t2026-03-04 20:15:00\tBob\tAnn\tEasy\t9:6\r\n", "line 2 of the history: the race entries"},
        {head + "round\t2026-03-04 20:15:00\tBob\tAnn\tEasy\t" + std::string(16 * 4 - 1, ' ') + "\r\n", "race entries"},
        {head + "round\t2026-03-04 20:15:00\tBob\tAnn\tBrutal\t9:6\r\n", "difficulty"},
        {head + "round\t2026-03-04 20:15:00\tBob\tBob\tEasy\t9:6\r\n", "names"},
        {head + "close\t2026-03-04 20:15:00\t6 6 0 540\r\n", "a close holds 5 figures"},
        {head + "close\t2026-03-04 20:15:00\t6 6 x 540 300\r\n", "not numbers"},
        {head + "delete\t2026-03-04 20:15:00\t0\r\n", "Round number"},
        {head + "redo\t2026-03-04 20:15:00\r\n", "line 2 of the history: a redo line needs version 2 of the history"},
        {head + "revert\t2026-03-04 20:15:00\r\n", "a revert line needs version 2 of the history"},
        {head2 + "revert\t2026-03-04 20:15:00\t1\r\n", "a revert line holds 2 fields"},
        {head2 + "redo\t2026-03-04 20:15\r\n", "the date and time is not written"},
        {head2 + "rewind\t2026-03-04 20:15:00\r\n", "unknown event \"rewind\""},
        {head2 + "import\t2026-03-04 20:15:00\r\n", "an import line needs version 3 of the history"},
        {HeaderLine("Bob&Ann(Easy)", 3) + "import\t2026-03-04 20:15:00\t2\r\n", "an import line holds 2 fields"},
        {head + "undo\t2026-03-04 20:15:00\textra\r\n", "an undo line holds 2 fields"},
        {HeaderLine("Bob&Ann(Easy)", 3) + "join\t2026-03-04 20:15:00\t1\tRob\tBob\t" + head + "\r\n",
         "a join line needs version 4 of the history"},
        {HeaderLine("Bob&Ann(Easy)", 4) + "join\t2026-03-04 20:15:00\t1\tRob\tBob\r\n", "a join line holds 6 fields"},
        {HeaderLine("Bob&Ann(Easy)", 4) + "join\t2026-03-04 20:15:00\t3\tRob\tBob\tx\r\n", "a join names Player 1 or 2"},
        // The history it holds is read like any other, its line ends written \r\n.
        {HeaderLine("Bob&Ann(Easy)", 4) + "join\t2026-03-04 20:15:00\t1\tRob\tBob\tTolvek Tourney history\\t1\\tRob&Ann(Easy)\\r\\nundo\\r\\n\r\n",
         "the joined history is damaged: line 2 of the history: no date and time"},
        {HeaderLine("Bob&Ann(Easy)", 4) + "join\t2026-03-04 20:15:00\t1\tRob\tBob\tTolvek Tourney history\\t1\\tRob&Ann(Easy)\\r\\nundo\r\n",
         "the joined history is cut short"},
        // Identities, state and merged lines belong to version 5.
        {head + good.substr(0, good.size() - 2) + "\tr1\r\n", "a round line holds 6 fields"},
        {HeaderLine("Bob&Ann(Easy)", 5) + good.substr(0, good.size() - 2) + "\tr 1\r\n", "the Round's identity is badly written"},
        {HeaderLine("Bob&Ann(Easy)", 5) + good.substr(0, good.size() - 2) + "\t-\r\n", "the Round's identity is badly written"},
        {head + "close\t2026-03-04 20:15:00\t6 6 0 540 300\tr1\r\n", "a close line holds 3 fields"},
        {HeaderLine("Bob&Ann(Easy)", 5) + "close\t2026-03-04 20:15:00\t6 6 0 540 300\tr/1\r\n", "the close follows is badly written"},
        {HeaderLine("Bob&Ann(Easy)", 4) + "state\t2026-03-04 20:15:00\tr1\tdeleted\t2026-03-04 20:15:00\r\n", "a state line needs version 5"},
        {HeaderLine("Bob&Ann(Easy)", 5) + "state\t2026-03-04 20:15:00\tr1\tgone\t2026-03-04 20:15:00\r\n", "a state is corrected, deleted, open or named"},
        {HeaderLine("Bob&Ann(Easy)", 5) + "state\t2026-03-04 20:15:00\tr1\tnamed\t2026-03-04 20:15:00\r\n", "a named state belongs to the Player Set"},
        {HeaderLine("Bob&Ann(Easy)", 5) + "state\t2026-03-04 20:15:00\tr1\tdeleted\t2026-03-04\r\n", "the Round's date and time is not written"},
        {HeaderLine("Bob&Ann(Easy)", 5) + "state\t2026-03-04 20:15:00\tr1\tdeleted\r\n", "a state line holds 5 fields"},
        {HeaderLine("Bob&Ann(Easy)", 4) + "merged\t2026-03-04 20:15:00\r\n", "a merged line needs version 5"},
        {HeaderLine("Bob&Ann(Easy)", 5) + "merged\t2026-03-04 20:15:00\tx\r\n", "a merged line holds 2 fields"},
        {head + good + "baseline\t2026-03-04 20:15:00\t1\r\n", "line 3 of the history: a baseline stands only before"},
        {head + "baseline\t2026-03-04 20:15:00\t1\r\n", "a baseline holds 136 values"},
        {head + "round\t2026-03-04 20:15:00\tB\\ob\tAnn\tEasy\t9:6\r\n", "badly written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        auto parsed = ParseHistory(c.bytes);
        // ASSERT_FALSE stops the case when parsing succeeds, so error() is only read after a
        // failed parse.
        ASSERT_FALSE(parsed.ok());
        EXPECT_NE(parsed.error().message.find(c.expected), std::string::npos) << parsed.error().message;
    }
}

// DateTimeFault returns the reason as an optional, empty for a valid text, and IsDateTime must
// agree with it. The cases cover the leap-year rules (2024 and 2000 accepted, 1900 and 2025
// refused), a leap second of 60 accepted and 61 refused, and hour 24 refused. They also cover
// wrong layouts: a one-digit month, a 'T' separator, a trailing space and an empty text.
TEST(HistoryFile, DateTimesAreDaysOfTheCalendarAndTimesOfDay) {
    struct Case {
        const char* text;
        const char* fault;  // "" when it is a date-time
    };
    const std::vector<Case> cases = {
        {"2026-03-04 20:15:00", ""},
        {"2026-12-31 23:59:59", ""},
        {"2026-01-01 00:00:00", ""},
        {"2016-12-31 23:59:60", ""},  // a leap second
        {"2024-02-29 12:00:00", ""},  // divisible by 4
        {"2000-02-29 12:00:00", ""},  // by 400
        {"2025-02-29 12:00:00", "names no day of the calendar (2025-02-29)"},
        {"1900-02-29 12:00:00", "names no day of the calendar (1900-02-29)"},  // by 100, not 400
        {"2025-02-28 12:00:00", ""},
        {"2025-02-30 10:00:00", "names no day of the calendar (2025-02-30)"},
        {"2026-02-31 10:00:00", "names no day of the calendar (2026-02-31)"},
        {"2026-04-30 10:00:00", ""},
        {"2026-04-31 10:00:00", "names no day of the calendar (2026-04-31)"},
        {"2026-01-32 10:00:00", "names no day of the calendar (2026-01-32)"},
        {"2026-03-00 10:00:00", "names no day of the calendar (2026-03-00)"},
        {"2026-00-10 10:00:00", "names no day of the calendar (2026-00-10)"},
        {"2026-13-10 10:00:00", "names no day of the calendar (2026-13-10)"},
        {"2026-03-04 24:00:00", "names no time of day (24:00:00)"},
        {"2026-03-04 23:60:00", "names no time of day (23:60:00)"},
        {"2026-03-04 23:59:61", "names no time of day (23:59:61)"},
        {"2026-3-04 20:15:00", "is not written YYYY-MM-DD HH:MM:SS"},
        {"2026-03-04T20:15:00", "is not written YYYY-MM-DD HH:MM:SS"},
        {"2026-03-04 20:15:0x", "is not written YYYY-MM-DD HH:MM:SS"},
        {"2026-03-04 20:15:00 ", "is not written YYYY-MM-DD HH:MM:SS"},
        {"", "is not written YYYY-MM-DD HH:MM:SS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // value_or("") turns "no fault" into the empty string the table uses for valid texts.
        EXPECT_EQ(DateTimeFault(c.text).value_or(""), c.fault);
        EXPECT_EQ(IsDateTime(c.text), std::string_view(c.fault).empty());
    }
}

}  // namespace
}  // namespace tt::history

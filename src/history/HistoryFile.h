#pragma once
// A Player Set's history: every Round as typed, every early close, and every
// undo, correction and deletion, one event a line in Data/History/<key>. The
// player-set file only keeps running summaries; the history keeps what they
// were made of, so the file can be rebuilt from it byte for byte.
//
// The file is UTF-8 text, one line per event, fields separated by a tab,
// lines ended by CR LF:
//
//   Tolvek Tourney history<TAB>1<TAB><key>
//   baseline<TAB><date-time><TAB><136 values of the player-set file>
//   round<TAB><date-time><TAB><Player1><TAB><Player2><TAB><Difficulty><TAB><entries>
//   close<TAB><date-time><TAB><CurrentRounds> <P1 wins> <P2 wins> <P1 points> <P2 points>
//   undo<TAB><date-time>
//   correct<TAB><date-time><TAB><n><TAB><Player1><TAB><Player2><TAB><Difficulty><TAB><entries>
//   delete<TAB><date-time><TAB><n>
//   revert<TAB><date-time>                                   (version 2)
//   redo<TAB><date-time>                                     (version 2)
//   import<TAB><date-time>                                   (version 3)
//   rename<TAB><date-time><TAB><1 or 2><TAB><name><TAB><new name>   (version 3)
//   rebuild<TAB><date-time><TAB><the file's bytes before, in hex, or ->  (version 3)
//   join<TAB><date-time><TAB><1 or 2><TAB><name><TAB><new name><TAB><the other history>   (version 4)
//   round<TAB>...<TAB><entries><TAB><id>                      (version 5)
//   close<TAB><date-time><TAB><figures><TAB><id of the Round it follows, or ->   (version 5)
//   state<TAB><date-time><TAB><id><TAB>corrected|deleted|open|named<TAB><the Round's date-time>   (version 5)
//   merged<TAB><date-time>                                   (version 5)
//
// The first line names the file's version and its Player Set. Version 1 knows
// the first six kinds of line; version 2 adds revert and redo, and a file is
// written as version 1 until it holds one of them (a version 1 file is
// rewritten as version 2 before its first revert is appended). Version 3 adds
// import: a history that an import wrote whole ends its imported lines with
// one, so that the import is one change that can be reverted. A baseline line
// follows only for a Player Set whose file existed before its history began:
// it is a snapshot of that file. <entries> are the 16 races in order, each as
// "<Player1 entry>:<Player2 entry>", separated by blanks. <n> counts the Rounds
// of the history from 1 (a baseline's Rounds are not among them). Date-times
// are local, "YYYY-MM-DD HH:MM:SS". A close line keeps the figures the page
// showed when the close was made; where it stands among the Rounds is the point
// at which it was made. An undo takes away the last Round and an early close
// made after it. An import line says that the baseline and every event before
// it came in with one import. Round, close, correct, delete, undo, import,
// rename and rebuild lines are changes (the lines an import line closes are not changes of their
// own): a
// revert takes back the latest change that still stands, and a redo makes the
// latest change reverted again, as long as no new change came after it; the
// last kUndoLimit changes can be taken back. In a field, "\" is written "\\",
// a tab "\t", CR "\r" and
// LF "\n".
//
// Version 5 is written by a merge (history/Merge.h), which writes the whole
// history anew as a merged block: the baseline, every Round that stands with
// its identity (ids are given to Rounds that have none from their line: see
// RoundId), each early close with the identity of the Round it was made after
// ("-": before the first), then state lines, and a merged line. A state line
// keeps what a Round went through that the Rounds themselves no longer show:
// when it was last corrected, when it was deleted (with its own date and
// time, so that its place is known), or when the early close made after it
// was taken back. State lines and the merged line are not changes: what
// stands before a merged line cannot be reverted from the history (the merge
// keeps its own record to undo it).
//
// Lines are only ever appended, except by a merge. A last line without its line end was cut short
// by a crash while it was being written: it is reported and ignored.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/Result.h"
#include "recording/Recording.h"
#include "store/PlayerSetFile.h"

namespace tt::history {

inline constexpr std::string_view kHeaderTitle = "Tolvek Tourney history";
inline constexpr int kFirstVersion = 1;
inline constexpr int kUndoVersion = 2;    // the first with revert and redo lines
inline constexpr int kImportVersion = 3;  // the first with import, rename and rebuild lines
inline constexpr int kJoinVersion = 4;    // the first with join lines
inline constexpr int kMergeVersion = 5;   // the first with identities, state and merged lines
inline constexpr int kFormatVersion = 5;  // the newest this program reads and writes

// How many of a Player Set's latest changes can be reverted.
inline constexpr std::size_t kUndoLimit = 100;

enum class EventKind { Round, Close, Undo, Correct, Delete, Revert, Redo, Import, Rename, Rebuild, Join, State, Merged };

// A rename of a player, or a rename that joined two Player Sets.
inline bool IsRenaming(EventKind kind) { return kind == EventKind::Rename || kind == EventKind::Join; }

struct JoinedHistory;

// A revert or a redo (not a change of its own).
inline bool IsUndoRedo(EventKind kind) { return kind == EventKind::Revert || kind == EventKind::Redo; }

struct Event {
    EventKind kind = EventKind::Round;
    std::string when;                         // local "YYYY-MM-DD HH:MM:SS"
    recording::RoundEntry entry;              // Round, Correct
    int round = 0;                            // Correct, Delete: the Round's number, from 1; Rename: 1 or 2
    recording::EarlyCloseFigures figures;     // Close: what the page showed (key left empty)
    std::string from{}, to{};                 // Rename: the name before and after
    std::optional<std::string> fileBefore{};  // Rebuild: the file's bytes it replaced (nothing: there was none)
    std::shared_ptr<const JoinedHistory> joined{};  // Join: the other Player Set's history
    // Round: its identity where the line gives it; Close: the identity of the
    // Round it was made after ("-": before every Round) where the line gives
    // it; State: the Round's. `from` is then what the state says
    // ("corrected", "deleted" or "open") and `to` the Round's date-time.
    std::string id{};
};

// What a state line says of a Round.
inline constexpr std::string_view kStateCorrected = "corrected";
inline constexpr std::string_view kStateDeleted = "deleted";
inline constexpr std::string_view kStateOpen = "open";
// What a merge knows of the Player Set itself: when it took the names its key
// has (a rename, a join, or an undo or redo of one), with the identity "-".
inline constexpr std::string_view kStateNamed = "named";
// The identity a close made before every Round names.
inline constexpr std::string_view kBeforeEveryRound = "-";

// The largest file a rebuild keeps in its line; a larger one is replaced
// without a line, and cannot be put back.
inline constexpr std::size_t kMaxRebuildKept = std::size_t{256} << 10;

struct History {
    std::string key;
    std::optional<store::PlayerSetFile> baseline;
    std::string baselineWhen;
    std::vector<Event> events;
    int version = kFirstVersion;  // as the header says
    // The latest date-time any line of the file carries (as read; a history
    // built in memory leaves it empty). A new line is never dated before it.
    std::string latestWhen{};
};

// The history a join took in: its bytes as they were in its own file, and
// what they hold.
struct JoinedHistory {
    std::string bytes;
    History history;
};

struct ParsedHistory {
    History history;
    // The text of a last line that was cut short, when there is one; it is
    // not part of the history.
    std::optional<std::string> tornLine;
    std::size_t wholeBytes = 0;  // the bytes up to the end of the last whole line
};

// Reads a history file's bytes. A damaged line other than a torn last one is an
// error naming its line number and what is wrong.
Result<ParsedHistory> ParseHistory(std::string_view bytes);

// The same reading piece by piece, so that a long history is never held whole:
// each event goes to `each` as soon as its line is complete (with its number
// from 1 among the events); what `each` answers, when it is an error, stops the
// reading. Finish gives the header, the baseline, a torn last line and the
// whole lines' size, with the events that `each` did not keep.
class HistoryParser {
public:
    using EventSink = std::function<std::optional<std::string>(Event&& event, std::size_t number)>;
    explicit HistoryParser(EventSink each);
    Status Feed(std::string_view bytes);
    Result<ParsedHistory> Finish();
    // The Player Set the header names (empty until it is read).
    const std::string& Key() const { return parsed_.history.key; }
    // What the lines read so far say besides their events: the header and
    // baseline (the events went to the sink).
    const History& Head() const { return parsed_.history; }

private:
    Status Line(std::string_view line);

    EventSink each_;
    ParsedHistory parsed_;
    History scratch_;      // one line's event, its storage kept from line to line
    std::string partial_;  // a line begun in one piece and not yet ended
    std::vector<std::string_view> fields_;  // one line's fields, their storage kept from line to line
    std::size_t lineNo_ = 0;
    std::size_t events_ = 0;
    std::size_t read_ = 0;
    bool header_ = false;
};

// The version a history needs: 5 when it holds an identity, a state or a merged line, 4 when it holds a join, 3 when it holds an import, a rename or a rebuild, 2 when
// it holds a revert or a redo, else the one it has.
int VersionNeeded(const History& history);

// Whether `text` can be a Round's identity: 1 to 64 letters, digits, '-' or
// '_', and not "-" alone.
bool IsRoundId(std::string_view text);

// A field as a history writes it ("\\" for \, "\t", "\r", "\n") and back;
// false for a field badly written.
std::string EscapeField(std::string_view text);
bool UnescapeField(std::string_view field, std::string& text);

// A line's fields, as they stand between its tabs.
std::vector<std::string_view> SplitTabs(std::string_view line);

// An older history's bytes rewritten for a newer version: its header line
// replaced by that of `version`, every line after it kept as it is, and `e`
// appended.
std::string UpgradedWith(std::string_view bytes, std::string_view key, int version, const Event& e);

// The same rewriting piece by piece, so that a long history is never held
// whole: the older bytes are fed in pieces of any size, and the rewritten ones
// go to `out` as they are made, each no larger than the piece fed (the new
// header aside). Finish ends them with `tail` (UpgradedWith's is the event's
// line). What `out` answers, when it is an error, is given back.
class HistoryUpgrade {
public:
    using Sink = std::function<Status(std::string_view bytes)>;
    HistoryUpgrade(std::string_view key, int version, Sink out);
    Status Feed(std::string_view bytes);
    Status Finish(std::string_view tail);

private:
    Sink out_;
    std::string header_;  // the new header line
    std::string held_;    // the old header line read so far, its line end not yet seen
    bool pastHeader_ = false;
};

// One line with its CR LF.
std::string HeaderLine(std::string_view key, int version = kFirstVersion);
std::string BaselineLine(const store::PlayerSetFile& file, std::string_view when);
std::string EventLine(const Event& event);
// The whole file.
std::string EncodeHistory(const History& history);

// A Round's 32 entries as "9:6 6:9 ..." (race by race) and back.
std::string EntriesText(const recording::RoundEntry& entry);
bool ParseEntriesText(std::string_view text, recording::RoundEntry& entry);

// A date-time as written in the history: "YYYY-MM-DD HH:MM:SS", a day of the
// Gregorian calendar (2024-02-29 is one, 2025-02-29 and day 00 are not) and a
// time of day (a leap second :60 allowed). DateTimeFault says what is wrong,
// worded to follow "the date and time"; nothing when the text is one.
std::optional<std::string> DateTimeFault(std::string_view text);
bool IsDateTime(std::string_view text);

}  // namespace tt::history

/*
 * Turns a Player Set's file, a fixed list of text lines, into a PlayerSetFile and back, and loads
 * or replaces that file in Data/Players. ParsePlayerSet runs the section readers in turn through
 * one Checker, which keeps only the first broken rule. Readers go on storing values after a fault,
 * and later rules still run; messages are built only for the first fault. Several rules compare
 * against fields read by an earlier reader (wins against Rounds played, cup counts against
 * Rounds), so the readers must run in their order. ToLines lays the fields out as lines again.
 */
#include "store/PlayerSetFile.h"

#include <type_traits>

#include "domain/Game.h"
#include "store/TextFiles.h"

namespace tt::store {

namespace {

constexpr Count kMaxTourneyPoints = 10 * kMaxRoundTotal;  // 1440
// The upper bound for each cup track's race average.
constexpr Count kMaxRaceAverage = 9;
constexpr Count kMaxPercent = 100;

// A number as written in the file: optional blanks around it, an optional
// minus sign, digits, and an optional "." followed by digits.
struct NumberText {
    bool negative = false;
    std::string_view whole;     // without leading zeros ("" for zero)
    std::string_view fraction;  // without trailing zeros ("" when whole)
};

// Examples: " 007.50 " gives whole "7" and fraction "5". "-0" gives negative with whole "". "",
// "-", ".5", "1.", "+1" and "1e3" give nothing.
std::optional<NumberText> SplitNumber(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    NumberText n;
    if (!t.empty() && t.front() == '-') {
        n.negative = true;
        t.remove_prefix(1);
    }
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    while (i < t.size() && isDigit(t[i])) ++i;
    // No digit before the point, as in ".5" or a lone "-", is refused.
    if (i == 0) return std::nullopt;
    n.whole = t.substr(0, i);
    if (i < t.size()) {
        if (t[i] != '.') return std::nullopt;
        std::size_t j = i + 1;
        while (j < t.size() && isDigit(t[j])) ++j;
        // A point with no digit after it ("1.") or trailing text after the digits ("1.5x") is
        // refused.
        if (j == i + 1 || j != t.size()) return std::nullopt;
        n.fraction = t.substr(i + 1);
    }
    while (!n.whole.empty() && n.whole.front() == '0') n.whole.remove_prefix(1);
    while (!n.fraction.empty() && n.fraction.back() == '0') n.fraction.remove_suffix(1);
    return n;
}

// The whole part's value, or nothing when it is beyond kMaxCount.
std::optional<Count> WholeValue(std::string_view digits) {
    // The length is checked before the loop multiplies anything out. Leading zeros were already
    // dropped by SplitNumber, so "0000000000001" still passes.
    if (digits.size() > 10) return std::nullopt;
    Count v = 0;
    // An empty digit string, which is how zero arrives, gives 0.
    for (char c : digits) v = v * 10 + (c - '0');
    if (v > kMaxCount) return std::nullopt;
    return v;
}

std::string Str(Count n) { return std::to_string(n); }

// Reads the file's lines by number and checks each against its rule; keeps
// the first fault, naming its line.
class Checker {
public:
    explicit Checker(const std::vector<std::string>& lines) : lines_(lines) {}

    // Lines count from 1. ParsePlayerSet has already checked the size, so every line up to
    // kPlayerSetLines can be read.
    const std::string& Text(int line) const { return lines_[static_cast<std::size_t>(line - 1)]; }

    // A whole number from 0 to max.
    Count Whole(int line, Count max, std::string_view what) {
        // "2.0" passes as 2, since its fraction was stripped to "". "2.5" is not whole. On any
        // fault the value returned is 0.
        const auto n = SplitNumber(Text(line));
        if (!n) return Fail(line, "\"" + Text(line) + "\" is not a number");
        if (!n->fraction.empty()) return Fail(line, Text(line) + " is not a whole number (" + std::string(what) + ")");
        const auto v = WholeValue(n->whole);
        // "-0" and "-000" pass as 0. An over-long negative has no value, compares unequal to 0,
        // and is reported as below 0.
        if (n->negative && v != 0) return Fail(line, Text(line) + " is below 0 (" + std::string(what) + ")");
        if (!v || *v > max)
            return Fail(line, Text(line) + " is above " + Str(max) + " (" + std::string(what) + ")");
        return *v;
    }

    // A Tourney average: a number from 0 to 1440, a fraction allowed.
    Decimal Average(int line, std::string_view what) {
        // The text is taken apart twice, once for the range check and once for the value, and both
        // must accept it. After a range fault the parsed value is still returned.
        const auto n = SplitNumber(Text(line));
        auto value = Decimal::Parse(Text(line));
        if (!n || !value) {
            Fail(line, "\"" + Text(line) + "\" is not a number");
            return Decimal();
        }
        const auto whole = WholeValue(n->whole);
        // "-0.0" passes, since its fraction strips to ""; "-0.5" is below 0.
        if (n->negative && (whole != 0 || !n->fraction.empty())) {
            Fail(line, Text(line) + " is below 0 (" + std::string(what) + ")");
        } else if (!whole || *whole > kMaxTourneyPoints || (*whole == kMaxTourneyPoints && !n->fraction.empty())) {
            Fail(line, Text(line) + " is above " + Str(kMaxTourneyPoints) + " (" + std::string(what) + ")");
        }
        return *value;
    }

    // Whether the average on `line` lies from low to high.
    void AverageWithin(int line, Count low, Count high, std::string_view what) {
        // A malformed line returns quietly here, because Average has already recorded that fault.
        // With low 300 and high 400, "400.0" fits, "400.2" is above, and "299.9" is below because
        // its whole part 299 is under 300.
        const auto n = SplitNumber(Text(line));
        if (!n) return;
        const auto whole = WholeValue(n->whole);
        if (!whole) return;
        const bool below = *whole < low;
        const bool above = *whole > high || (*whole == high && !n->fraction.empty());
        if (below || above)
            Fail(line, Text(line) + " is not between the low " + Str(low) + " and the high " + Str(high) + " (" +
                           std::string(what) + ")");
    }

    // `why` says what is wrong when the rule does not hold: a text, or a
    // function that puts it together, called only then (a good file, the
    // usual case, builds no message).
    template <class Why>
    void Rule(bool holds, int line, Why&& why) {
        if (holds) return;
        // A lambda is called to get the message; a string literal is copied into one.
        if constexpr (std::is_invocable_v<Why>)
            Fail(line, why());
        else
            Fail(line, std::string(why));
    }

    std::optional<Error> fault() const { return fault_; }

private:
    Count Fail(int line, const std::string& why) {
        // Only the first fault is kept. Returning 0 lets Whole hand back Fail's result as the
        // value it read.
        if (!fault_) fault_ = Error{"line " + std::to_string(line) + ": " + why};
        return 0;
    }

    // A reference: a Checker must not outlive the lines it was given.
    const std::vector<std::string>& lines_;
    std::optional<Error> fault_;
};

void CheckName(Checker& in, int line, std::string_view what) {
    const std::string& name = in.Text(line);
    // Both rules can fail on the same line; only the first is recorded.
    in.Rule(!name.empty() && name != kEmptyMark, line, [&] { return std::string(what) + " is missing"; });
    in.Rule(IsPlayerName(name), line,
            [&] { return std::string(what) + " \"" + name + "\" cannot be a player's name"; });
}

// A Round record's four lines from `first` on, in a Tourney of `f`'s players.
RoundRecord ReadRecord(Checker& in, int first, const PlayerSetFile& f, bool filled) {
    // The two totals are read and range-checked before the slot is known to be filled or empty.
    RoundRecord r;
    r.leaderName = in.Text(first);
    r.leaderPoints = in.Whole(first + 1, kMaxRoundTotal, "a Round total");
    r.otherName = in.Text(first + 2);
    r.otherPoints = in.Whole(first + 3, kMaxRoundTotal, "a Round total");
    // Slot k is read at RoundRecord(k + 1), so the first slot is named "Round record 1".
    const auto round = [&] { return "Round record " + std::to_string((first - layout::RoundRecord(0)) / 4); };
    // A slot past CurrentRounds must hold the empty mark twice and two zero totals.
    if (!filled) {
        in.Rule(r.leaderName == kEmptyMark && r.otherName == kEmptyMark && r.leaderPoints == 0 && r.otherPoints == 0,
                first, [&] { return round() + " lies past CurrentRounds and must be empty (four \"0\" lines)"; });
        return r;
    }
    // Matching on Player1 first decides which name the other line must hold.
    const bool leaderIsP1 = r.leaderName == f.player1Name;
    in.Rule(leaderIsP1 || r.leaderName == f.player2Name, first,
            [&] { return round() + " names \"" + r.leaderName + "\", who is neither player"; });
    in.Rule(r.otherName == (leaderIsP1 ? f.player2Name : f.player1Name), first + 2,
            [&] { return round() + " must name the other player"; });
    in.Rule(r.leaderPoints >= r.otherPoints, first + 1, [&] { return round() + " puts the lower total first"; });
    // With equal totals, only Player1 may come first, so each drawn record has one spelling.
    in.Rule(r.leaderPoints != r.otherPoints || leaderIsP1, first, [&] { return round() + " is drawn and must name Player1 first"; });
    return r;
}

}  // namespace

// Refuses &, ( and ) on top of everything IsPlainFileName refuses.
bool IsPlayerName(std::string_view name) {
    // A byte-order mark at its start would be taken off the file's first line on reading.
    return name != kEmptyMark && IsPlainFileName(name) && name.find_first_of("&()") == std::string_view::npos &&
           !name.starts_with("\xEF\xBB\xBF");
}

// The checks run in a fixed order and the first that fits gives the reason. A name that fails
// IsPlayerName but none of the checks above is reported as not UTF-8 text.
std::optional<std::string> PlayerNameFault(std::string_view name) {
    if (IsPlayerName(name)) return std::nullopt;
    if (name.empty()) return "a name may not be empty";
    if (name == kEmptyMark || name == "." || name == "..") return "a name may not be " + std::string(name);
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes below 0x20 and DEL count as control characters; bytes above 0x7F are left for the
        // UTF-8 rule.
        if (c < 0x20 || c == 0x7F) return "a name may not hold a control character";
        if (ch == '/' || ch == '\\' || ch == '&' || ch == '(' || ch == ')') return std::string("a name may not hold ") + ch;
    }
    if (name.size() > kLongestFileName)
        return "a name may not be longer than " + std::to_string(kLongestFileName) + " bytes";
    if (name.starts_with("\xEF\xBB\xBF")) return "a name may not begin with a byte-order mark";
    return "a name must be UTF-8 text";
}

namespace {

// The names (lines 1-2).
void ReadNames(Checker& in, PlayerSetFile& f) {
    f.player1Name = in.Text(layout::kPlayer1Name);
    f.player2Name = in.Text(layout::kPlayer2Name);
    CheckName(in, layout::kPlayer1Name, "Player1's name");
    CheckName(in, layout::kPlayer2Name, "Player2's name");
    // Equal names are refused and reported on Player2's line.
    in.Rule(f.player1Name != f.player2Name, layout::kPlayer2Name, "Player2's name is Player1's name");
}

// Tourneys closed (lines 3-13).
void ReadTourneys(Checker& in, PlayerSetFile& f) {
    f.tourneysPlayed = in.Whole(layout::kTourneysPlayed, kMaxCount, "Tourneys played");
    // The cap is the count read just before it; if that line failed, the cap is 0.
    f.p1TourneyWins = in.Whole(layout::kP1TourneyWins, f.tourneysPlayed, "Tourneys won by Player1, at most the Tourneys played");
    f.p2TourneyWins = in.Whole(layout::kP2TourneyWins, f.tourneysPlayed, "Tourneys won by Player2, at most the Tourneys played");
    // Each count may fit on its own while the sum does not: with 5 played, 3 and 3 fail here.
    in.Rule(f.p1TourneyWins + f.p2TourneyWins <= f.tourneysPlayed, layout::kP2TourneyWins,
            "the two players won more Tourneys than were played");
    for (int p = 0; p < 2; ++p) {
        const int first = layout::TourneyFigure(p, 0);
        auto& t = f.tourney[static_cast<std::size_t>(p)];
        t.winPct = in.Whole(first, kMaxPercent, "a percentage");
        t.average = in.Average(first + 1, "a Tourney average");
        t.high = in.Whole(first + 2, kMaxTourneyPoints, "a Tourney's points");
        t.low = in.Whole(first + 3, kMaxTourneyPoints, "a Tourney's points");
        in.Rule(t.low <= t.high, first + 3, [&] { return "the low " + Str(t.low) + " is above the high " + Str(t.high); });
        // The average must also lie between the low and high just read.
        in.AverageWithin(first + 1, t.low, t.high, "a Tourney average");
    }
}

// The Tourney in progress (lines 14-54).
void ReadCurrentTourney(Checker& in, PlayerSetFile& f) {
    // CurrentRounds decides how many slots must be filled; the remaining slots must be empty.
    f.currentRounds = in.Whole(layout::kCurrentRounds, kRoundsPerTourney, "Rounds of the current Tourney");
    for (int k = 0; k < kCurrentSlots; ++k)
        f.slots[static_cast<std::size_t>(k)] = ReadRecord(in, layout::RoundRecord(k + 1), f, k < f.currentRounds);
}

// Rounds ever played (lines 55-63).
void ReadRounds(Checker& in, PlayerSetFile& f) {
    f.roundsPlayed = in.Whole(layout::kRoundsPlayed, kMaxCount, "Rounds played");
    // A file with zero Rounds is refused.
    in.Rule(f.roundsPlayed >= 1, layout::kRoundsPlayed, "a Player Set's file holds at least one Round");
    // CurrentRounds was read earlier, but this rule can only run now that Rounds played is known;
    // it is reported on the CurrentRounds line.
    in.Rule(f.currentRounds <= f.roundsPlayed, layout::kCurrentRounds, "more Rounds in the current Tourney than were ever played");
    for (int p = 0; p < 2; ++p) {
        const int first = layout::RoundFigure(p, 0);
        auto& r = f.round[static_cast<std::size_t>(p)];
        r.wins = in.Whole(first, f.roundsPlayed, "Rounds won, at most the Rounds played");
        r.average = in.Whole(first + 1, kMaxRoundTotal, "a Round average");
        r.high = in.Whole(first + 2, kMaxRoundTotal, "a Round total");
        r.low = in.Whole(first + 3, kMaxRoundTotal, "a Round total");
        // The Round average must lie from the low to the high total, ends included.
        in.Rule(r.low <= r.average && r.average <= r.high, first + 1,
                [&] {
                    return "the average " + Str(r.average) + " is not between the low " + Str(r.low) +
                           " and the high " + Str(r.high);
                });
    }
    in.Rule(f.round[0].wins + f.round[1].wins <= f.roundsPlayed, layout::RoundFigure(1, 0),
            "the two players won more Rounds than were played");
}

// The cups (lines 64-131).
void ReadCups(Checker& in, PlayerSetFile& f) {
    for (int c = 0; c < 4; ++c) {
        const int base = layout::CupPlayed(c + 1);
        auto& cup = f.cups[static_cast<std::size_t>(c)];
        cup.played = in.Whole(base, kMaxCount, "times the cup was played");
        // Every cup must have been played exactly as many times as there were Rounds.
        in.Rule(cup.played == f.roundsPlayed, base, [&] {
            return "the cup was played " + Str(cup.played) + " times, but " + Str(f.roundsPlayed) + " Rounds were played";
        });
        for (int p = 0; p < 2; ++p)
            for (int r = 0; r < 4; ++r) {
                const int line = layout::RaceWins(c + 1, p, r + 1);
                auto& track = cup.tracks[static_cast<std::size_t>(p)][static_cast<std::size_t>(r)];
                track.raceWins = in.Whole(line, cup.played, "race wins, at most the times the cup was played");
                track.raceAvg = in.Whole(line + 1, kMaxRaceAverage, "a race average");
            }
        for (int r = 0; r < 4; ++r) {
            const auto i = static_cast<std::size_t>(r);
            // For each race, the two players' wins must add up to the times the cup was played, so
            // every race had exactly one winner.
            in.Rule(cup.tracks[0][i].raceWins + cup.tracks[1][i].raceWins == cup.played, layout::RaceWins(c + 1, 1, r + 1),
                    "the race wins of the two players do not add up to the times the cup was played");
        }
    }
}

// The ranking (lines 132-136).
void ReadRanking(Checker& in, PlayerSetFile& f) {
    f.rankRoundsPlayed = in.Whole(layout::kRankRoundsPlayed, kMaxCount, "Rounds played");
    // The ranking block repeats figures read earlier and must agree with them. The line numbers in
    // these messages are fixed text.
    in.Rule(f.rankRoundsPlayed == f.roundsPlayed, layout::kRankRoundsPlayed, "differs from the Rounds played on line 55");
    f.p1RankWins = in.Whole(layout::kP1RankWins, kMaxCount, "Rounds won");
    in.Rule(f.p1RankWins == f.round[0].wins, layout::kP1RankWins, "differs from Player1's Rounds won on line 56");
    f.p1PointsShare = in.Whole(layout::kP1PointsShare, kMaxPercent, "a percentage");
    f.p2RankWins = in.Whole(layout::kP2RankWins, kMaxCount, "Rounds won");
    in.Rule(f.p2RankWins == f.round[1].wins, layout::kP2RankWins, "differs from Player2's Rounds won on line 60");
    f.p2PointsShare = in.Whole(layout::kP2PointsShare, kMaxPercent, "a percentage");
}

}  // namespace

Result<PlayerSetFile> ParsePlayerSet(const std::vector<std::string>& lines) {
    // Too few lines are refused outright. Extra lines are allowed only when empty, such as a blank
    // line at the end.
    if (lines.size() < static_cast<std::size_t>(kPlayerSetLines))
        return Error{"the file has " + std::to_string(lines.size()) + " lines instead of " +
                     std::to_string(kPlayerSetLines)};
    for (std::size_t i = kPlayerSetLines; i < lines.size(); ++i)
        if (!lines[i].empty())
            return Error{"line " + std::to_string(i + 1) + ": the file goes on past its " +
                         std::to_string(kPlayerSetLines) + " lines"};
    Checker in(lines);
    PlayerSetFile f;
    ReadNames(in, f);
    ReadTourneys(in, f);
    ReadCurrentTourney(in, f);
    ReadRounds(in, f);
    ReadCups(in, f);
    ReadRanking(in, f);
    // Every reader has run by now; the first fault any of them hit is the error.
    if (auto fault = in.fault()) return *fault;
    return f;
}

// Nothing is checked here. Numbers are rewritten through Str, so "007" read in comes out as "7",
// and the average is written by Decimal::ToString.
std::vector<std::string> ToLines(const PlayerSetFile& f) {
    std::vector<std::string> out;
    out.reserve(kPlayerSetLines);
    out.push_back(f.player1Name);
    out.push_back(f.player2Name);
    out.push_back(Str(f.tourneysPlayed));
    out.push_back(Str(f.p1TourneyWins));
    out.push_back(Str(f.p2TourneyWins));
    for (const auto& t : f.tourney) {
        out.push_back(Str(t.winPct));
        out.push_back(t.average.ToString());
        out.push_back(Str(t.high));
        out.push_back(Str(t.low));
    }
    out.push_back(Str(f.currentRounds));
    for (const auto& slot : f.slots) {
        out.push_back(slot.leaderName);
        out.push_back(Str(slot.leaderPoints));
        out.push_back(slot.otherName);
        out.push_back(Str(slot.otherPoints));
    }
    out.push_back(Str(f.roundsPlayed));
    for (const auto& r : f.round) {
        out.push_back(Str(r.wins));
        out.push_back(Str(r.average));
        out.push_back(Str(r.high));
        out.push_back(Str(r.low));
    }
    for (const auto& cup : f.cups) {
        out.push_back(Str(cup.played));
        for (const auto& player : cup.tracks)
            for (const auto& track : player) {
                out.push_back(Str(track.raceWins));
                out.push_back(Str(track.raceAvg));
            }
    }
    out.push_back(Str(f.rankRoundsPlayed));
    out.push_back(Str(f.p1RankWins));
    out.push_back(Str(f.p1PointsShare));
    out.push_back(Str(f.p2RankWins));
    out.push_back(Str(f.p2PointsShare));
    return out;
}

Result<std::optional<PlayerSetFile>> LoadPlayerSet(const DataFolder& folder, std::string_view key) {
    // The key is checked before any path is built from it.
    if (!IsPlainFileName(key)) return Error{"\"" + std::string(key) + "\" cannot be a file name"};
    const auto path = folder.PlayerSetPath(key);
    auto lines = ReadLinesIfFile(path, kMaxPlayerSetBytes);
    // When reading fails and the path is a symbolic link, the link is named as the cause.
    if (!lines && IsSymbolicLink(path))
        return Error{"The file of " + std::string(key) + " is damaged (it is a symbolic link, which is never followed)"};
    if (!lines) return Error{"The file of " + std::string(key) + " is damaged (" + lines.error().message + ")"};
    // A missing file gives an empty optional, not an error.
    if (!lines->has_value()) return std::optional<PlayerSetFile>{};
    auto file = ParsePlayerSet(**lines);
    if (!file) return Error{"The file of " + std::string(key) + " is damaged (" + file.error().message + ")"};
    return std::optional<PlayerSetFile>{std::move(file).value()};
}

Status CreatePlayerSet(const DataFolder& folder, std::string_view key, const PlayerSetFile& file) {
    // Creating a file and replacing it take the same path.
    return ReplacePlayerSet(folder, key, file);
}

Status ReplacePlayerSet(const DataFolder& folder, std::string_view key, const PlayerSetFile& file,
                        std::string* syncWarning) {
    return ReplacePlayerSetLines(folder, key, ToLines(file), syncWarning);
}

Status ReplacePlayerSetLines(const DataFolder& folder, std::string_view key, const std::vector<std::string>& lines,
                             std::string* syncWarning) {
    // "Temp" is refused because it is the temporary's own name (PlayerSetTemp). A set under that
    // name would be written over by every other set's write.
    if (!IsPlainFileName(key) || key == "Temp")
        return Error{"\"" + std::string(key) + "\" cannot be a file name"};
    return KeepWarning(WriteLinesAtomically(folder.PlayerSetPath(key), folder.PlayerSetTemp(), lines), syncWarning);
}

}  // namespace tt::store

#include "store/PlayerSetFile.h"

#include "store/TextFiles.h"

namespace tt::store {

namespace {

// Reads the lines in order, remembering the first fault.
class LineReader {
public:
    explicit LineReader(const std::vector<std::string>& lines) : lines_(lines) {}

    std::string Text() { return next_ < lines_.size() ? lines_[next_++] : (++next_, std::string()); }

    Decimal Number() {
        const std::size_t lineNo = next_ + 1;
        const std::string text = Text();
        auto value = Decimal::Parse(text);
        if (!value) {
            Fail(lineNo, "\"" + text + "\" is not a number");
            return Decimal();
        }
        return *value;
    }

    Count Whole() { return Number().Whole(); }

    std::optional<Error> fault() const { return fault_; }

private:
    void Fail(std::size_t lineNo, const std::string& why) {
        if (!fault_) fault_ = Error{"line " + std::to_string(lineNo) + ": " + why};
    }

    const std::vector<std::string>& lines_;
    std::size_t next_ = 0;
    std::optional<Error> fault_;
};

std::string Str(Count n) { return std::to_string(n); }

}  // namespace

Result<PlayerSetFile> ParsePlayerSet(const std::vector<std::string>& lines) {
    if (lines.size() < static_cast<std::size_t>(kPlayerSetLines))
        return Error{"the file has " + std::to_string(lines.size()) + " lines instead of " +
                     std::to_string(kPlayerSetLines)};
    LineReader in(lines);
    PlayerSetFile f;
    f.player1Name = in.Text();
    f.player2Name = in.Text();
    f.tourneysPlayed = in.Whole();
    f.p1TourneyWins = in.Whole();
    f.p2TourneyWins = in.Whole();
    for (auto& t : f.tourney) {
        t.winPct = in.Whole();
        t.average = in.Number();
        t.high = in.Whole();
        t.low = in.Whole();
    }
    f.currentRounds = in.Whole();
    for (auto& slot : f.slots) {
        slot.leaderName = in.Text();
        slot.leaderPoints = in.Whole();
        slot.otherName = in.Text();
        slot.otherPoints = in.Whole();
    }
    f.roundsPlayed = in.Whole();
    for (auto& r : f.round) {
        r.wins = in.Whole();
        r.average = in.Whole();
        r.high = in.Whole();
        r.low = in.Whole();
    }
    for (auto& cup : f.cups) {
        cup.played = in.Whole();
        for (auto& player : cup.tracks)
            for (auto& track : player) {
                track.raceWins = in.Whole();
                track.raceAvg = in.Whole();
            }
    }
    f.rankRoundsPlayed = in.Whole();
    f.p1RankWins = in.Whole();
    f.p1PointsShare = in.Whole();
    f.p2RankWins = in.Whole();
    f.p2PointsShare = in.Whole();
    if (auto fault = in.fault()) return *fault;
    return f;
}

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
    if (!IsPlainFileName(key)) return Error{"\"" + std::string(key) + "\" cannot be a file name"};
    const auto path = folder.PlayerSetPath(key);
    if (!FileExists(path)) return std::optional<PlayerSetFile>{};
    auto lines = ReadLines(path);
    if (!lines) return lines.error();
    auto file = ParsePlayerSet(*lines);
    if (!file) return Error{"The file of " + std::string(key) + " is damaged (" + file.error().message + ")"};
    return std::optional<PlayerSetFile>{std::move(file).value()};
}

Status CreatePlayerSet(const DataFolder& folder, std::string_view key, const PlayerSetFile& file) {
    return ReplacePlayerSet(folder, key, file);
}

Status ReplacePlayerSet(const DataFolder& folder, std::string_view key, const PlayerSetFile& file) {
    if (!IsPlainFileName(key) || key == "Temp")
        return Error{"\"" + std::string(key) + "\" cannot be a file name"};
    return WriteLinesAtomically(folder.PlayerSetPath(key), folder.PlayerSetTemp(), ToLines(file));
}

}  // namespace tt::store

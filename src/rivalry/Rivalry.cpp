/*
 * Turns a Player Set's replayed Rounds into rivalry figures and rates people across sets. Analysis
 * walks the Rounds once: each Round is split into race and cup points, and chosen Rounds feed the
 * wins, tracks, cups and records. Every Round feeds its Tourney, then Tourneys whose last Round
 * was not chosen are dropped and streaks and means are worked out. HeadToHeadOf folds the analysed
 * sets of one pair of names by difficulty, and Ratings runs the chosen Rounds of all sets through
 * Elo in date order.
 */
#include "rivalry/Rivalry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace tt::rivalry {

namespace {

// Each player's points in each race of a Round, [player][race - 1], in each
// cup, [player][cup - 1], and the two totals: read once a Round from the entry boxes.
struct RacePoints {
    std::array<std::array<int, kRaces>, 2> points{};
    std::array<std::array<int, kCups>, 2> cups{};
    std::array<int, 2> total{};
};

// Spreads the entry's flat racePoints into per-player race, cup and total sums, through a box
// table built once.
RacePoints PointsOf(const recording::RoundEntry& e) {
    // The entry box of each player's race and the cup of each race, looked up once.
    struct Boxes {
        std::array<std::array<std::size_t, kRaces>, 2> box{};
        std::array<std::size_t, kRaces> cup{};
    };
    // A constexpr lambda, so BoxOf and CupOfRace are evaluated at compile time and each call only
    // indexes; both give 1-based places, hence the -1.
    static constexpr Boxes kBoxes = [] {
        Boxes b;
        for (int race = 1; race <= kRaces; ++race) {
            const auto i = static_cast<std::size_t>(race - 1);
            b.box[0][i] = static_cast<std::size_t>(BoxOf(Player::One, race) - 1);
            b.box[1][i] = static_cast<std::size_t>(BoxOf(Player::Two, race) - 1);
            b.cup[i] = static_cast<std::size_t>(CupOfRace(race) - 1);
        }
        return b;
    }();
    RacePoints r;
    for (std::size_t p = 0; p < 2; ++p)
        for (std::size_t race = 0; race < static_cast<std::size_t>(kRaces); ++race) {
            const int points = e.racePoints[kBoxes.box[p][race]];
            r.points[p][race] = points;
            r.cups[p][kBoxes.cup[race]] += points;
            r.total[p] += points;
        }
    return r;
}

// Keeps the mark when `better` says the new value beats it (earlier wins ties).
template <typename Better>
void Offer(RoundMark& mark, int value, int player, const history::RoundRow& row, int cup, Better better) {
    // An unset mark takes any value; a set one yields only to a strictly better value, so on a tie
    // the earlier Round keeps it.
    if (mark.set && !better(value, mark.value)) return;
    mark = {true, player, value, row.number, cup, row.when};
}

const auto kHigher = [](int a, int b) { return a > b; };
const auto kLower = [](int a, int b) { return a < b; };

int Index(Outcome o) { return o == Outcome::Player1 ? 0 : o == Outcome::Player2 ? 1 : -1; }

// A streak as it is counted, its dates those of its items (copied once, at the end).
struct Run {
    int length = 0;
    // Points at date strings owned by the Rounds or Tourneys being counted; StreakOf copies the
    // text out, so they need only last until then.
    const std::string* from = nullptr;
    const std::string* to = nullptr;
};

// A winner extends their own current run and resets the other's, and a draw (winner -1) resets
// both. Only a strictly longer run replaces the longest, so equal runs keep the earlier. For
// example, winners 0, 0, -1, 0 leave player 0 with current 1 and longest 2.
void CountStreak(std::array<Run, 2>& current, std::array<Run, 2>& longest, int winner, const std::string& when) {
    for (int p = 0; p < 2; ++p) {
        Run& c = current[static_cast<std::size_t>(p)];
        if (p != winner) {
            c = {};
            continue;
        }
        if (c.length == 0) c.from = &when;
        ++c.length;
        c.to = &when;
        Run& l = longest[static_cast<std::size_t>(p)];
        if (c.length > l.length) l = c;
    }
}

// A zero-length run holds null dates, so it becomes an empty Streak instead of being dereferenced.
Streak StreakOf(const Run& r) { return r.length == 0 ? Streak{} : Streak{r.length, *r.from, *r.to}; }

void FinishTourney(TourneyResult& t, bool early) {
    t.finished = true;
    t.early = early;
    // An early close goes to TourneyWinnerEarly on wins alone; a Tourney played to the end goes to
    // TourneyWinnerAtTen with wins and points.
    t.winner = early ? TourneyWinnerEarly(t.wins1, t.wins2)
                     : TourneyWinnerAtTen(static_cast<int>(t.wins1), static_cast<int>(t.wins2), t.points1, t.points2);
}

// The Tourney in progress at the baseline, as the file held it.
void TakeBaseline(TourneyResult& t, const SetRounds& set) {
    // The wins and points the file held for the open Tourney seed it, so the history's Rounds add
    // to them and the Tourney is judged on all of its Rounds.
    const auto fig = recording::CurrentFiguresOf(*set.baseline, set.key);
    t.roundsBefore = static_cast<int>(set.baseline->currentRounds);
    t.wins1 = fig.p1Wins;
    t.wins2 = fig.p2Wins;
    t.points1 = fig.p1Points;
    t.points2 = fig.p2Points;
}

}  // namespace

SetRounds FromHistory(const history::History& history, history::Replayed replayed) {
    SetRounds s;
    // An empty key from the replay falls back to the history's own key.
    s.key = replayed.undo.key.empty() ? history.key : replayed.undo.key;  // as its renames leave it
    if (const auto* baseline = history::StandingBaseline(history, replayed)) {
        s.baseline = *baseline;
        s.baselineWhen = history.baselineWhen;
    }
    s.closedAfterBaseline = std::move(replayed.closedAfterBaseline);
    s.rounds = std::move(replayed.rounds);
    // The first Round names the players and difficulty. Without Rounds the key is split, and a
    // baseline's names then override the key's, while the difficulty stays the key's.
    if (!s.rounds.empty()) {
        const auto& e = s.rounds.front().entry;
        s.player1 = e.player1;
        s.player2 = e.player2;
        s.difficulty = e.difficulty;
    } else {
        if (auto parts = SplitPlayerSetKey(s.key)) {
            s.player1 = std::move(parts->player1);
            s.player2 = std::move(parts->player2);
            s.difficulty = std::move(parts->difficulty);
        }
        if (s.baseline) {
            s.player1 = s.baseline->player1Name;
            s.player2 = s.baseline->player2Name;
        }
    }
    return s;
}

double EloExpected(double ratingA, double ratingB) {
    // With a lead of 400 the denominator is 1 + 10^-1, giving about 0.909, ten to one.
    return 1.0 / (1.0 + std::pow(10.0, (ratingB - ratingA) / kEloScale));
}

namespace {

// The figures of one Player Set worked out Round by Round.
class Analysis {
public:
    // The baseline Tourney is carried only when no early close came before the first Round and the
    // baseline sits partway through a Tourney: 3 Rounds played carries, 0 does not.
    Analysis(const SetRounds& set, const std::vector<bool>& chosen)
        : set_(set),
          chosen_(chosen),
          // A Tourney in progress at the baseline goes on with the history's first Round.
          carried_(set.baseline && set.closedAfterBaseline.empty() && set.baseline->currentRounds >= 1 &&
                   set.baseline->currentRounds < kRoundsPerTourney) {
        out_.rounds.reserve(set.rounds.size());
    }

    SetRivalry Figures() {
        // Runs before the loop, so a baseline Tourney closed early stands first in out_.tourneys.
        CloseBeforeFirstRound();
        for (std::size_t index = 0; index < set_.rounds.size(); ++index) {
            const history::RoundRow& row = set_.rounds[index];
            const RacePoints race = PointsOf(row.entry);
            const int w = Index(RoundWinner(race.total[0], race.total[1]));
            if (IsChosen(index)) TakeChosen(row, race, w);
            // Every Round, chosen or not, goes to its Tourney.
            Tally(index, row, race.total[0], race.total[1], w);
        }
        KeepChosenTourneys();
        Finish();
        return std::move(out_);
    }

private:
    // An empty flag list chooses every Round; indices past its end count as not chosen.
    bool IsChosen(std::size_t i) const { return chosen_.empty() || (i < chosen_.size() && chosen_[i]); }

    void StartTourney(std::int64_t number) {
        TourneyResult& t = out_.tourneys.emplace_back();
        t.number = number;
        // The baseline figures join only the first Tourney started, and only if its number follows
        // the file's played count, so a history that opens a new Tourney does not inherit them.
        if (carried_ && out_.tourneys.size() == 1 && number == set_.baseline->tourneysPlayed + 1) TakeBaseline(t, set_);
        open_ = &t;
    }

    // A Tourney in progress at the baseline and closed early before the
    // history's first Round is finished with the figures the file held for it.
    void CloseBeforeFirstRound() {
        // Needs a baseline and an early-close date made before the first Round. carried_ is false
        // here, so StartTourney leaves the figures to the TakeBaseline below.
        if (!set_.baseline || set_.closedAfterBaseline.empty()) return;
        StartTourney(set_.baseline->tourneysPlayed + 1);
        TakeBaseline(*open_, set_);
        open_->when = set_.closedAfterBaseline;
        FinishTourney(*open_, true);
        open_ = nullptr;
    }

    void Tally(std::size_t index, const history::RoundRow& row, int total1, int total2, int w) {
        // A new Tourney opens when none is open or the Round carries another number, so
        // consecutive Rounds with equal numbers share one.
        if (!open_ || open_->number != row.tourney) StartTourney(row.tourney);
        ++open_->rounds;
        open_->points1 += total1;
        open_->points2 += total2;
        if (w == 0) ++open_->wins1;
        if (w == 1) ++open_->wins2;
        open_->when = row.when;
        open_->lastRound = static_cast<int>(index);
        // Rounds before the baseline count toward the end: with 10 a Tourney and 6 before, the
        // fourth history Round finishes it. Otherwise an early close after this Round ends it with
        // the close's date.
        if (open_->roundsBefore + open_->rounds == kRoundsPerTourney) {
            FinishTourney(*open_, false);
            open_ = nullptr;
        } else if (!row.closedAfter.empty()) {
            open_->when = row.closedAfter;
            FinishTourney(*open_, true);
            open_ = nullptr;
        }
    }

    // A chosen Round's share of the wins, tracks, cups and records.
    void TakeChosen(const history::RoundRow& row, const RacePoints& race, int w) {
        const int total1 = race.total[0], total2 = race.total[1];
        if (w == 0) ++out_.wins1;
        if (w == 1) ++out_.wins2;
        if (w < 0) ++out_.draws;
        // n includes this Round, so the shares are percentages of chosen Rounds so far: 2 wins in
        // 3 Rounds gives share1 of about 66.7.
        const double n = static_cast<double>(out_.rounds.size() + 1);
        out_.rounds.push_back({row.number, row.when, total1, total2, RoundWinner(total1, total2),
                               100.0 * out_.wins1 / n, 100.0 * out_.wins2 / n});
        TakeTracks(race);
        TakeRecords(row, race, w);
    }

    void TakeTracks(const RacePoints& race) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(kRaces); ++i) {
            const int a = race.points[0][i], b = race.points[1][i];
            auto& tr = out_.tracks[i];
            // Both counts added to, so that the random winner costs no jump.
            const int first = RaceWinner(a, b) == Player::One ? 1 : 0;
            tr.wins1 += first;
            tr.wins2 += 1 - first;
            racePoints_[0][i] += a;
            racePoints_[1][i] += b;
        }
    }

    void TakeRecords(const history::RoundRow& row, const RacePoints& race, int w) {
        Records& rec = out_.records;
        for (int p = 0; p < 2; ++p) {
            PlayerRecords& pr = rec.players[static_cast<std::size_t>(p)];
            const int t = race.total[static_cast<std::size_t>(p)];
            // Each total is offered to the player's own highest and lowest marks, then to the
            // overall marks, under the same rule that the earlier Round wins ties.
            Offer(pr.highest, t, p, row, 0, kHigher);
            Offer(pr.lowest, t, p, row, 0, kLower);
            for (int cup = 1; cup <= kCups; ++cup) {
                const int c = race.cups[static_cast<std::size_t>(p)][static_cast<std::size_t>(cup - 1)];
                cupPoints_[static_cast<std::size_t>(p)][static_cast<std::size_t>(cup - 1)] += c;
                Offer(pr.bestCup, c, p, row, cup, kHigher);
            }
            Offer(rec.highest, t, p, row, 0, kHigher);
            Offer(rec.lowest, t, p, row, 0, kLower);
        }
        const int margin = std::abs(race.total[0] - race.total[1]);
        // Only won Rounds can hold the biggest margin, while closest also takes drawn Rounds with
        // player -1; once a draw sets it at 0, no later Round can beat it.
        if (w >= 0) Offer(rec.biggestMargin, margin, w, row, 0, kHigher);
        Offer(rec.closest, margin, w, row, 0, kLower);
        CountStreak(currentRounds_, longestRounds_, w, row.when);
    }

    // A Tourney counts when the Rounds chosen hold its last one.
    void KeepChosenTourneys() {
        const bool every = chosen_.empty() || std::find(chosen_.begin(), chosen_.end(), false) == chosen_.end();
        std::erase_if(out_.tourneys, [&](const TourneyResult& t) {
            // A Tourney with lastRound -1 can only come from CloseBeforeFirstRound, and it is kept
            // only when every Round is chosen (no false flag, or an empty list). Any other Tourney
            // is kept when its last Round is chosen.
            return t.lastRound < 0 ? !every : !IsChosen(static_cast<std::size_t>(t.lastRound));
        });
    }

    // The streaks and the means per Round.
    void Finish() {
        Records& rec = out_.records;
        std::array<Run, 2> currentTourneys{}, longestTourneys{};
        // Tourney streaks run over the kept finished Tourneys in order, each dated by its end; a
        // drawn Tourney breaks both runs.
        for (const TourneyResult& t : out_.tourneys)
            if (t.finished) CountStreak(currentTourneys, longestTourneys, Index(t.winner), t.when);
        for (std::size_t p = 0; p < 2; ++p) {
            rec.players[p].longestRounds = StreakOf(longestRounds_[p]);
            rec.players[p].currentRounds = StreakOf(currentRounds_[p]);
            rec.players[p].longestTourneys = StreakOf(longestTourneys[p]);
            rec.players[p].currentTourneys = StreakOf(currentTourneys[p]);
        }
        const double n = static_cast<double>(out_.rounds.size());
        // With no chosen Round the means are 0 rather than a division by zero.
        const auto mean = [n](long long sum) { return n > 0 ? static_cast<double>(sum) / n : 0.0; };
        for (std::size_t i = 0; i < static_cast<std::size_t>(kRaces); ++i) {
            auto& tr = out_.tracks[i];
            tr.race = static_cast<int>(i) + 1;
            tr.mean1 = mean(racePoints_[0][i]);
            tr.mean2 = mean(racePoints_[1][i]);
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(kCups); ++i) {
            auto& c = out_.cups[i];
            c.cup = static_cast<int>(i) + 1;
            c.mean1 = mean(cupPoints_[0][i]);
            c.mean2 = mean(cupPoints_[1][i]);
        }
    }

    const SetRounds& set_;
    const std::vector<bool>& chosen_;
    const bool carried_;
    SetRivalry out_;
    TourneyResult* open_ = nullptr;
    std::array<std::array<long long, kRaces>, 2> racePoints_{};
    std::array<std::array<long long, kCups>, 2> cupPoints_{};
    std::array<Run, 2> currentRounds_{}, longestRounds_{};
};

}  // namespace

SetRivalry Analyse(const SetRounds& set, const std::vector<bool>& chosen) { return Analysis(set, chosen).Figures(); }

HeadToHead HeadToHeadOf(const std::vector<SetRounds>& sets, const std::string& nameA, const std::string& nameB,
                        const ChosenRounds& chosen) {
    SetRivalry r;
    return HeadToHeadOf(sets, nameA, nameB, [&](std::size_t i) -> const SetRivalry& {
        // Each call overwrites the one SetRivalry, which the other overload reads before asking
        // for the next; sets past the end of chosen get every Round.
        r = Analyse(sets[i], i < chosen.size() ? chosen[i] : std::vector<bool>{});
        return r;
    });
}

HeadToHead HeadToHeadOf(const std::vector<SetRounds>& sets, const std::string& nameA, const std::string& nameB,
                        const AnalysedSet& analysed) {
    HeadToHead h;
    h.nameA = nameA;
    h.nameB = nameB;
    std::map<std::string, PairFigures> byDifficulty;
    std::map<std::string, std::array<double, 2>> points;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const SetRounds& s = sets[i];
        bool swapped = false;
        // Names match exactly, in either role; swapped means nameA plays as Player2, so that set's
        // figures are read mirrored.
        if (s.player1 == nameA && s.player2 == nameB)
            swapped = false;
        else if (s.player1 == nameB && s.player2 == nameA)
            swapped = true;
        else
            continue;
        const SetRivalry& r = analysed(i);
        PairFigures& f = byDifficulty[s.difficulty];
        f.difficulty = s.difficulty;
        auto& pts = points[s.difficulty];
        f.rounds += static_cast<int>(r.rounds.size());
        f.draws += r.draws;
        f.winsA += swapped ? r.wins2 : r.wins1;
        f.winsB += swapped ? r.wins1 : r.wins2;
        for (const RoundPoint& p : r.rounds) {
            pts[0] += swapped ? p.total2 : p.total1;
            pts[1] += swapped ? p.total1 : p.total2;
        }
        for (const TourneyResult& t : r.tourneys) {
            if (!t.finished || t.winner == Outcome::Drawn) continue;
            const bool firstWon = t.winner == Outcome::Player1;
            // firstWon != swapped holds when nameA's side won: Player1 winning unswapped, or
            // Player2 winning swapped. Drawn Tourneys were skipped above.
            ++(firstWon != swapped ? f.tourneysA : f.tourneysB);
        }
    }
    std::array<double, 2> all{};
    auto rank = [](const std::string& d) {
        const auto it = std::find(kDifficulties.begin(), kDifficulties.end(), d);
        // A difficulty missing from kDifficulties ranks past every known one, and the stable sort
        // keeps such difficulties in the map's alphabetical order.
        return static_cast<std::size_t>(it - kDifficulties.begin());
    };
    std::vector<std::string> order;
    for (const auto& [d, f] : byDifficulty) order.push_back(d);
    std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    for (const std::string& d : order) {
        PairFigures f = byDifficulty[d];
        const auto& pts = points[d];
        all[0] += pts[0];
        all[1] += pts[1];
        if (f.rounds > 0) {
            f.meanA = pts[0] / f.rounds;
            f.meanB = pts[1] / f.rounds;
        }
        h.together.rounds += f.rounds;
        h.together.winsA += f.winsA;
        h.together.winsB += f.winsB;
        h.together.draws += f.draws;
        h.together.tourneysA += f.tourneysA;
        h.together.tourneysB += f.tourneysB;
        h.byDifficulty.push_back(f);
    }
    if (h.together.rounds > 0) {
        // Points over all Rounds, so each difficulty weighs by its Round count rather than its
        // mean being averaged in.
        h.together.meanA = all[0] / h.together.rounds;
        h.together.meanB = all[1] / h.together.rounds;
    }
    return h;
}

namespace {

// A "YYYY-MM-DD hh:mm:ss" date-time as the number YYYYMMDDhhmmss, which orders
// as the text does; -1 for text of another shape.
std::int64_t WhenNumber(const std::string& when) {
    // Each '0' in the shape takes a digit and every other position must match exactly; a string of
    // another length, or with a letter where a digit belongs, gives -1.
    constexpr std::string_view kShape = "0000-00-00 00:00:00";
    if (when.size() != kShape.size()) return -1;
    std::int64_t n = 0;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const char c = when[i];
        if (kShape[i] == '0') {
            if (c < '0' || c > '9') return -1;
            n = n * 10 + (c - '0');
        } else if (c != kShape[i]) {
            return -1;
        }
    }
    return n;
}

}  // namespace

std::vector<PersonRating> Ratings(const std::vector<SetRounds>& sets, const ChosenRounds& chosen) {
    struct Ref {
        std::int64_t when;  // WhenNumber of the Round's date-time
        std::uint32_t set;
        std::uint32_t round;
    };
    std::vector<Ref> order;
    bool numbered = true;
    for (std::size_t s = 0; s < sets.size(); ++s)
        for (std::size_t r = 0; r < sets[s].rounds.size(); ++r)
            if (s >= chosen.size() || chosen[s].empty() || chosen[s][r]) {
                const std::int64_t when = WhenNumber(sets[s].rounds[r].when);
                numbered = numbered && when >= 0;
                order.push_back({when, static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(r)});
            }
    // Ordered by the numbers where every date-time has its usual shape (a
    // tenth of the time of ordering the text), else by the text.
    const auto text = [&](const Ref& x) -> const std::string& { return sets[x.set].rounds[x.round].when; };
    if (numbered)
        std::stable_sort(order.begin(), order.end(), [](const Ref& a, const Ref& b) { return a.when < b.when; });
    else
        std::stable_sort(order.begin(), order.end(), [&](const Ref& a, const Ref& b) { return text(a) < text(b); });

    std::map<std::string, PersonRating> people;
    auto person = [&](const std::string& name) -> PersonRating& {
        auto [it, added] = people.try_emplace(name);
        if (added) it->second.name = name;
        return it->second;
    };
    // Neighbouring Rounds are mostly of the same two people: found once for them.
    const std::string* lastNames[2] = {nullptr, nullptr};
    PersonRating* lastPeople[2] = {nullptr, nullptr};
    auto personOf = [&](const std::string& name, int side) -> PersonRating& {
        // Compared by text, not by pointer, so the same name from another set reuses the cached
        // person; references into std::map stay valid as people are added.
        if (lastNames[side] == nullptr || *lastNames[side] != name) {
            lastNames[side] = &name;
            lastPeople[side] = &person(name);
        }
        return *lastPeople[side];
    };
    for (const Ref& ref : order) {
        const history::RoundRow& row = sets[ref.set].rounds[ref.round];
        PersonRating& a = personOf(row.entry.player1, 0);
        PersonRating& b = personOf(row.entry.player2, 1);
        const RacePoints points = PointsOf(row.entry);
        const Outcome winner = RoundWinner(points.total[0], points.total[1]);
        const double score = winner == Outcome::Player1 ? 1.0 : winner == Outcome::Player2 ? 0.0 : 0.5;
        const double expected = EloExpected(a.rating, b.rating);
        // What a gains, b loses. Equal ratings expect 0.5, so a win moves each by 24 × 0.5 = 12.
        const double change = kEloK * (score - expected);
        a.rating += change;
        b.rating -= change;
        for (PersonRating* p : {&a, &b}) ++p->rounds;
        if (score == 1.0) {
            ++a.wins;
            ++b.losses;
        } else if (score == 0.0) {
            ++a.losses;
            ++b.wins;
        } else {
            ++a.draws;
            ++b.draws;
        }
        a.trend.push_back({ref.set, ref.round, a.rating});
        b.trend.push_back({ref.set, ref.round, b.rating});
    }
    std::vector<PersonRating> out;
    out.reserve(people.size());
    for (auto& [name, p] : people) out.push_back(std::move(p));
    // The stable sort keeps equal ratings in the map's name order.
    std::stable_sort(out.begin(), out.end(), [](const PersonRating& x, const PersonRating& y) { return x.rating > y.rating; });
    return out;
}

}  // namespace tt::rivalry

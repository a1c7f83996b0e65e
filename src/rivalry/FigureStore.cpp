/*
 * Keeps each Player Set's analysis, the ratings and the head-to-head figures, keyed by the Rounds
 * chosen, and works out the parts that are missing. Ask fills a Figures with hits for the set and
 * its pair sets. WorkOut fills the gaps, possibly on another thread, and Keep stores what it
 * found. Each kept list runs oldest first: a hit is rotated to the back, and Add trims from the
 * front past kept_, so the least recently used entry goes first. Shared pointers let a Figures
 * keep using an entry after the store has dropped it.
 */
#include "rivalry/FigureStore.h"

#include <algorithm>
#include <atomic>
#include <future>

namespace tt::rivalry {

namespace {

// Moves the entry `at` to the back (the latest) and returns it there.
template <typename T>
T& Refresh(std::vector<T>& kept, typename std::vector<T>::iterator at) {
    // Moves *at to the end and shifts the later entries forward by one, keeping their order.
    std::rotate(at, at + 1, kept.end());
    return kept.back();
}

template <typename T>
void Add(std::vector<T>& kept, T entry, std::size_t most) {
    kept.push_back(std::move(entry));
    // Drops the oldest entries from the front, leaving the newest `most`. With `most` 0 the new
    // entry is dropped too.
    if (kept.size() > most) kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(most));
}

const std::vector<bool>& ChosenOf(const ChosenRounds& chosen, std::size_t set) {
    // Sets beyond the size of `chosen` all get this one empty vector and so share one key. It is
    // static so that the returned reference outlives the call.
    static const std::vector<bool> every;
    return set < chosen.size() ? chosen[set] : every;
}

}  // namespace

std::vector<std::size_t> PairSets(const Sets& sets, std::size_t set) {
    std::vector<std::size_t> out;
    // A set out of range has no pairs. Otherwise the result is in ascending order and includes
    // `set` itself.
    if (set >= sets.size()) return out;
    const SetRounds& s = sets[set];
    for (std::size_t i = 0; i < sets.size(); ++i)
        if ((sets[i].player1 == s.player1 && sets[i].player2 == s.player2) ||
            (sets[i].player1 == s.player2 && sets[i].player2 == s.player1))
            out.push_back(i);
    return out;
}

bool Figures::Complete() const {
    // Only the shown set's analysis is checked here, not the other pair sets'.
    return set < analysed.size() && analysed[set] && ratings && headToHead;
}

Figures WorkOut(const Sets& sets, Figures wanted, const std::atomic<bool>* stop) {
    const auto stopped = [stop] { return stop != nullptr && stop->load(); };
    if (wanted.set >= sets.size() || stopped()) return wanted;
    wanted.analysed.resize(sets.size());
    // The ratings read every set's Rounds; the set's own figures are worked
    // out beside them.
    std::future<std::vector<PersonRating>> ratings;
    // Ratings run on another thread, reading `sets` and wanted.chosen while this thread writes
    // only wanted.analysed and wanted.headToHead. `stop` is not passed to Ratings.
    if (!wanted.ratings) ratings = std::async(std::launch::async, [&sets, &wanted] { return Ratings(sets, wanted.chosen); });
    const std::vector<std::size_t> pairs = PairSets(sets, wanted.set);
    for (std::size_t i : pairs) {
        if (stopped()) break;
        if (!wanted.analysed[i]) wanted.analysed[i] = std::make_shared<const SetRivalry>(Analyse(sets[i], ChosenOf(wanted.chosen, i)));
    }
    // Head to head needs every pair set analysed, so a stop that broke the loop above leaves it
    // empty.
    const bool analysed = std::all_of(pairs.begin(), pairs.end(), [&](std::size_t i) { return wanted.analysed[i] != nullptr; });
    if (!wanted.headToHead && analysed && !stopped()) {
        const SetRounds& s = sets[wanted.set];
        wanted.headToHead = std::make_shared<const HeadToHead>(HeadToHeadOf(
            sets, s.player1, s.player2, [&wanted](std::size_t i) -> const SetRivalry& { return *wanted.analysed[i]; }));
    }
    // get waits for the ratings even after a stop, so started ratings are always delivered.
    if (ratings.valid()) wanted.ratings = std::make_shared<const std::vector<PersonRating>>(ratings.get());
    return wanted;
}

Figures FigureStore::Ask(const Sets& sets, std::size_t set, ChosenRounds chosen) {
    Figures f;
    f.set = set;
    f.chosen = std::move(chosen);
    f.analysed.resize(sets.size());
    sets_.resize(sets.size());
    // Each pair set is matched by its own flags alone, so a period that changes only other sets'
    // Rounds still hits. Ratings and head to head are matched by the whole choice, and head to
    // head also by the set.
    for (std::size_t i : PairSets(sets, set)) {
        auto& kept = sets_[i];
        const auto at = std::find_if(kept.begin(), kept.end(), [&](const KeptSet& k) { return k.chosen == ChosenOf(f.chosen, i); });
        if (at != kept.end()) f.analysed[i] = Refresh(kept, at).figures;
    }
    const auto r = std::find_if(ratings_.begin(), ratings_.end(), [&](const KeptRatings& k) { return k.chosen == f.chosen; });
    if (r != ratings_.end()) f.ratings = Refresh(ratings_, r).ratings;
    const auto p = std::find_if(pairs_.begin(), pairs_.end(), [&](const KeptPair& k) { return k.set == set && k.chosen == f.chosen; });
    if (p != pairs_.end()) f.headToHead = Refresh(pairs_, p).headToHead;
    return f;
}

// Adds only what is not already kept. A part that is already there is neither replaced nor
// refreshed.
void FigureStore::Keep(const Figures& found) {
    sets_.resize(std::max(sets_.size(), found.analysed.size()));
    for (std::size_t i = 0; i < found.analysed.size(); ++i) {
        if (!found.analysed[i]) continue;
        auto& kept = sets_[i];
        const std::vector<bool>& chosen = ChosenOf(found.chosen, i);
        const auto at = std::find_if(kept.begin(), kept.end(), [&](const KeptSet& k) { return k.chosen == chosen; });
        if (at == kept.end()) Add(kept, KeptSet{chosen, found.analysed[i]}, kept_);
    }
    if (found.ratings && std::none_of(ratings_.begin(), ratings_.end(), [&](const KeptRatings& k) { return k.chosen == found.chosen; }))
        Add(ratings_, KeptRatings{found.chosen, found.ratings}, kept_);
    if (found.headToHead &&
        std::none_of(pairs_.begin(), pairs_.end(), [&](const KeptPair& k) { return k.set == found.set && k.chosen == found.chosen; }))
        Add(pairs_, KeptPair{found.chosen, found.set, found.headToHead}, kept_);
}

}  // namespace tt::rivalry

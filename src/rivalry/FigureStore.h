#pragma once
// The figures the Rivalry screen shows for a Player Set in a period, each
// worked out once and kept: a Player Set's figures by the Rounds the period
// chooses of it, the ratings by the Rounds it chooses of every set. A period
// that chooses the same Rounds as one worked out before (the last 12 months
// holding every Round, or going back to a period seen a moment ago) is given
// what was kept, and only what is missing is worked out.
//
// Asking (Ask) and keeping (Keep) are for one thread, the screen's; working
// out (WorkOut) only reads the Rounds and what Ask handed it, so it may run
// on any other while the store is asked again.

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "rivalry/Rivalry.h"

namespace tt::rivalry {

using Sets = std::vector<SetRounds>;

// What is wanted for Player Set `set`, with what the store kept of it; a
// part left empty is still to be worked out.
struct Figures {
    std::size_t set = 0;
    ChosenRounds chosen;  // every set's Rounds in the period
    // Of the sets the figures need (`set` and every other set of the same two
    // people, for head to head), by their place in the sets; the others empty.
    std::vector<std::shared_ptr<const SetRivalry>> analysed;
    std::shared_ptr<const std::vector<PersonRating>> ratings;
    std::shared_ptr<const HeadToHead> headToHead;

    bool Complete() const;
    const SetRivalry& Shown() const { return *analysed[set]; }
};

// Works out every part `wanted` lacks (the set's figures and the ratings side
// by side on two cores). `stop`, once true, ends the work early with the
// parts left incomplete.
Figures WorkOut(const Sets& sets, Figures wanted, const std::atomic<bool>* stop = nullptr);

class FigureStore {
public:
    // Each set keeps the figures of its last `kept` choices of Rounds; the
    // ratings likewise.
    explicit FigureStore(std::size_t kept = 4) : kept_(kept) {}

    // What is kept for Player Set `set` with each set's Rounds `chosen`.
    Figures Ask(const Sets& sets, std::size_t set, ChosenRounds chosen);
    // Keeps what was worked out (complete or not).
    void Keep(const Figures& found);

private:
    struct KeptSet {
        std::vector<bool> chosen;
        std::shared_ptr<const SetRivalry> figures;
    };
    struct KeptRatings {
        ChosenRounds chosen;
        std::shared_ptr<const std::vector<PersonRating>> ratings;
    };
    struct KeptPair {
        ChosenRounds chosen;
        std::size_t set = 0;
        std::shared_ptr<const HeadToHead> headToHead;
    };
    std::size_t kept_;
    std::vector<std::vector<KeptSet>> sets_;  // by set, the latest last
    std::vector<KeptRatings> ratings_;
    std::vector<KeptPair> pairs_;
};

// Which sets are of the same two people as sets[set], in either role (`set` included).
std::vector<std::size_t> PairSets(const Sets& sets, std::size_t set);

}  // namespace tt::rivalry

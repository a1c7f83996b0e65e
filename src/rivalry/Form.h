#pragma once
// Form at a glance: each player's last results, oldest first, and the run of
// the same result they are on now.

#include <string>

#include "rivalry/Rivalry.h"

namespace tt::rivalry {

enum class Result { Won, Drawn, Lost };

struct Form {
    std::vector<Result> last;  // up to kFormRounds, the latest last
    Result current = Result::Drawn;  // the result of the run they are on (none: length 0)
    int run = 0;                     // how many Rounds it has lasted
};

inline constexpr int kFormRounds = 10;

// player: 0 Player1, 1 Player2.
Form FormOf(const SetRivalry& r, int player, int rounds = kFormRounds);

}  // namespace tt::rivalry

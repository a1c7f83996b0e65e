/*
 * Reads a rivalry's Rounds from one player's side, giving their last `rounds` results oldest first
 * and the streak they are on, counted back from the latest Round.
 */
#include "rivalry/Form.h"

namespace tt::rivalry {

namespace {

Result ResultOf(const RoundPoint& p, int player) {
    if (p.winner == Outcome::Drawn) return Result::Drawn;
    const bool first = p.winner == Outcome::Player1;
    // Player2's win with player 1: first is false, player == 0 is false, so the result is Won.
    return first == (player == 0) ? Result::Won : Result::Lost;
}

}  // namespace

Form FormOf(const SetRivalry& r, int player, int rounds) {
    Form f;
    const std::size_t n = r.rounds.size();
    const std::size_t from = n > static_cast<std::size_t>(rounds) ? n - static_cast<std::size_t>(rounds) : 0;
    for (std::size_t i = from; i < n; ++i) f.last.push_back(ResultOf(r.rounds[i], player));
    // The walk stops at the first result that differs from the latest. With no Rounds, run stays
    // 0.
    for (std::size_t i = n; i-- > 0;) {
        const Result res = ResultOf(r.rounds[i], player);
        if (f.run > 0 && res != f.current) break;
        f.current = res;
        ++f.run;
    }
    return f;
}

}  // namespace tt::rivalry

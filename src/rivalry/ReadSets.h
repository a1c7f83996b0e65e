#pragma once
// The Rivalry screen's material read from a data folder: every Player Set the
// key list names that has a history, with the Rounds its history replays to.

#include <string>
#include <vector>

#include "rivalry/Rivalry.h"
#include "store/DataFolder.h"

namespace tt::rivalry {

// In the key list's order. A Player Set without a history, or whose history
// cannot be read, is left out; no list gives no sets. Nothing is written.
// `problems`, when given, gets one line for every Player Set whose history is
// damaged (left out) or whose file disagrees with its history (drawn from the
// history, which the file can be rebuilt from), naming the Player Set. Each
// history is read for its Rounds alone (history/RoundsState.h): its events are
// not kept.
std::vector<SetRounds> ReadSets(const store::DataFolder& data, std::vector<std::string>* problems = nullptr);

}  // namespace tt::rivalry

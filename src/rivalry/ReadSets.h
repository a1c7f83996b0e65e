#pragma once
// The Rivalry screen's material read from a data folder: every Player Set the
// key list names that has a history, with the Rounds its history replays to.

#include <vector>

#include "rivalry/Rivalry.h"
#include "store/DataFolder.h"

namespace tt::rivalry {

// In the key list's order. A Player Set without a history, or whose history
// cannot be read, is left out; no list gives no sets. Nothing is written.
std::vector<SetRounds> ReadSets(const store::DataFolder& data);

}  // namespace tt::rivalry

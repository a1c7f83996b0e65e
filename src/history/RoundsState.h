#pragma once
// A Player Set's file and history read for the Rounds that stand alone: what
// a screen that draws them needs, without the events a change to the history
// would need.

#include <string_view>

#include "history/Keeper.h"

namespace tt::history {

// What ReadHistoryState gives (the same agreement, problem, replay and what
// can be reverted and redone), except that the history holds no events.
// Where the file agrees with the history, the history's events are never
// kept; anything else is read as ReadHistoryState reads it.
Result<HistoryState> ReadHistoryStateOfRounds(const store::DataFolder& folder, std::string_view key);

}  // namespace tt::history

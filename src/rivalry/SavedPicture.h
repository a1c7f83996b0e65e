#pragma once
// What a saved picture of the Rivalry screen says about itself: its default
// file name and the period its header names.

#include <string>
#include <vector>

#include "rivalry/Period.h"
#include "rivalry/Rivalry.h"

namespace tt::rivalry {

// `name` with every character a file name may not hold, or that a file
// manager takes for something else (/ \ : * ? " < > | and control
// characters), turned into '_'; "_" when nothing is left.
std::string SafeFileName(const std::string& name);

// "<Player Set> - <tab>.<suffix>", made safe: "Bob&Ann(Easy) - Ratings.png".
std::string SavedFileName(const std::string& key, const std::string& tab, const std::string& suffix);

// The Rounds a Player Set's figures cover: "All 300 Rounds, 2026-01-01 to
// 2026-03-04", "1 Round, 2026-05-01", "No Rounds yet".
std::string PeriodOf(const SetRounds& set, CountWriter count = PlainCount);
// The Rounds `chosen` of `period` as of `today`, after the period's name
// (PeriodName): "The last 50 Rounds: 50 Rounds, 2026-03-01 to 2026-03-04",
// "2027-01-01 to 2027-01-31: no Rounds"; the Rounds' first and last days are
// left out where the name gives those days already ("2026-03-01 to
// 2026-03-31: 40 Rounds"). For all of them as above.
std::string PeriodOf(const SetRounds& set, const std::vector<bool>& chosen, const Period& period, Date today,
                     CountWriter count = PlainCount);

}  // namespace tt::rivalry

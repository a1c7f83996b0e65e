#pragma once
// The pieces that several kinds of history line hold, read and written one way.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/HistoryFile.h"

namespace tt::history {

// A whole number, and one from 0 to a billion (a Round's number, a version).
bool ParseWhole(std::string_view text, std::int64_t& value);
bool ParseCount(std::string_view text, int& value);

// An identity: 1 to 64 letters, digits, '-' or '_' (none other needs escaping).
bool ParseId(std::string_view text, std::string& id);

// The names, difficulty and entries of a round or correct line, from field `at` on.
std::optional<std::string> ReadRoundFields(const std::vector<std::string_view>& f, std::size_t at,
                                           recording::RoundEntry& entry);
void WriteRoundFields(const recording::RoundEntry& entry, std::vector<std::string>& fields);

// The role and the two names of a rename or join line (`what`: "a rename").
std::optional<std::string> ReadRenameFields(const std::vector<std::string_view>& f, const std::string& what, Event& e);
void WriteRenameFields(const Event& e, std::vector<std::string>& fields);

}  // namespace tt::history

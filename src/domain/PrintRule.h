#pragma once
// How one printed line is composed: the items follow one another with nothing
// between them; a text item prints as it stands, an integer item as a blank
// (a minus sign when negative), its digits and a blank. The pages and the
// recording's result line are worded around this spacing.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tt {

using PrintItem = std::variant<std::string, std::int64_t>;

std::string PrintInteger(std::int64_t value);  // 52 -> " 52 ", -3 -> "-3 "
std::string ComposeLine(const std::vector<PrintItem>& items);

}  // namespace tt

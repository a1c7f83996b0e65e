/*
 * Composes a printed line from text and integer items, each integer framed by blanks or led by its
 * minus sign.
 */
#include "domain/PrintRule.h"

namespace tt {

std::string PrintInteger(std::int64_t value) {
    // The minus sign takes the place of the leading blank, so -3 prints as "-3 ".
    if (value < 0) return "-" + std::to_string(-value) + " ";
    return " " + std::to_string(value) + " ";
}

std::string ComposeLine(const std::vector<PrintItem>& items) {
    std::string line;
    for (const auto& item : items) {
        if (const auto* text = std::get_if<std::string>(&item))
            line += *text;
        else
            line += PrintInteger(std::get<std::int64_t>(item));
    }
    return line;
}

}  // namespace tt

#pragma once
// The logic's text (UTF-8 in std::string and std::string_view) as the screens
// show it.

#include <QString>
#include <string_view>

namespace tt::ui {

inline QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace tt::ui

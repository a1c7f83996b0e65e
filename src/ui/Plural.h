#pragma once
// A count with its noun, as English says it: "0 Rounds", "1 Round", "2 Rounds";
// "by 1 point". Every count the newer screens and messages print goes through
// here. Header only: the Rivalry module uses it too.

#include <QString>

namespace tt::ui {

inline QString Counted(long long n, const QString& one, const QString& many) {
    return QString::number(n) + QLatin1Char(' ') + (n == 1 || n == -1 ? one : many);
}

// The same for a noun made plural by an "s": "Round", "Player Set", "point".
inline QString Counted(long long n, const QString& one) { return Counted(n, one, one + QLatin1Char('s')); }

}  // namespace tt::ui

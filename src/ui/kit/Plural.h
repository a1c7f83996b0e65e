#pragma once
// Counts with their nouns, as English says them: "0 Rounds", "1 Round",
// "2 Rounds", "100,000 Rounds"; "by 1 point". Every count the newer screens and messages print
// goes through Counted, Qt's "%Ln" forms, which the program's English
// translation (resources/i18n, loaded by LoadEnglishCounts) turns into one
// or many. The phrases are inline so that the Rivalry module uses them too.

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <array>
#include <string>

namespace tt::ui {

inline constexpr const char* kCountsContext = "Counts";
inline constexpr const char* kRounds = QT_TRANSLATE_NOOP("Counts", "%Ln Round(s)");
inline constexpr const char* kPlayerSets = QT_TRANSLATE_NOOP("Counts", "%Ln Player Set(s)");
inline constexpr const char* kTourneys = QT_TRANSLATE_NOOP("Counts", "%Ln Tourney(s)");
inline constexpr const char* kPoints = QT_TRANSLATE_NOOP("Counts", "%Ln point(s)");
inline constexpr const char* kEarlyCloses = QT_TRANSLATE_NOOP("Counts", "%Ln early close(s)");
inline constexpr std::array kCountPhrases{kRounds, kPlayerSets, kTourneys, kPoints, kEarlyCloses};

inline QString Counted(long long n, const char* phrase) {
    return QCoreApplication::translate(kCountsContext, phrase, nullptr, static_cast<int>(n));
}

// A count alone, its digits grouped as the locale groups them: "100,000".
inline std::string LocaleCount(long long n) { return QLocale().toString(n).toStdString(); }

// Installs the program's English translation on the application; false when
// it cannot be read (the counts then print as "1 Round(s)"). The digits of a
// count are grouped as the person's locale groups them ("100,000 Rounds",
// "100.000 Rounds"); under the C locale, which groups none, as English does.
bool LoadEnglishCounts();

}  // namespace tt::ui

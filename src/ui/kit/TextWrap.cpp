/*
 * Breaks the text greedily at blanks, measuring each widened line with TextWidth, then, with
 * breakWords, cuts any line still too wide between characters.
 */
#include "ui/kit/TextWrap.h"

namespace tt::ui {

QStringList WrapText(const TextFont& font, const QString& text, int room, WrapBlanks blanks, bool breakWords) {
    const QStringList words =
        text.split(QLatin1Char(' '), blanks == WrapBlanks::AsTyped ? Qt::KeepEmptyParts : Qt::SkipEmptyParts);
    QStringList byWords;
    QString line;
    bool first = true;
    for (const QString& word : words) {
        const QString longer = first ? word : line + QLatin1Char(' ') + word;
        // The first word always opens a line, however wide; with AsTyped an empty part between two
        // blanks still adds a blank here, so typed spacing survives.
        if (first || TextWidth(font, longer) <= room) {
            line = longer;
        } else {
            byWords << line;
            line = word;
        }
        first = false;
    }
    if (!first) byWords << line;
    if (!breakWords) return byWords;

    QStringList lines;
    for (const QString& candidate : byWords) {
        QString rest = candidate;
        while (TextWidth(font, rest) > room && rest.size() > 1) {
            // The cut shrinks until the piece fits, but never below one character, so each pass
            // shortens the rest and the loop ends.
            qsizetype cut = rest.size() - 1;
            while (cut > 1 && TextWidth(font, rest.left(cut)) > room) --cut;
            lines << rest.left(cut);
            rest = rest.mid(cut);
        }
        lines << rest;
    }
    return lines;
}

}  // namespace tt::ui

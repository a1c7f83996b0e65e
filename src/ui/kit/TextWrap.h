#pragma once
// The screens' one word wrap: a text broken at blanks into lines that fit a
// width in pixels when printed in a font.

#include <QString>
#include <QStringList>

#include "ui/kit/Fonts.h"

namespace tt::ui {

enum class WrapBlanks {
    AsTyped,  // the blanks between two words on one line stay as they were typed; at least one line
    Single,   // runs of blanks count as one; a text without words gives no line
};

// Lines no wider than `room` pixels in `font`, words kept in order and broken
// only at blanks. A word wider than the room on its own gets a line of its
// own, and with breakWords is broken between characters over as many lines
// as it takes.
QStringList WrapText(const TextFont& font, const QString& text, int room, WrapBlanks blanks, bool breakWords);

}  // namespace tt::ui

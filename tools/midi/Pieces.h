#pragma once
// Our two pieces of background music.

#include "Score.h"

namespace tt::midi {

// Piece 1, for the title and the main window: lively, a race in A minor at 150 beats a minute.
Piece RacingPiece();

// Piece 2, for the result entry screen: calm, easy to type to, in F major at 96 beats a minute.
Piece TypingPiece();

}  // namespace tt::midi

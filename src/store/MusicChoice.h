#pragma once
// Whether the background music plays: the user's choice from File > "Music",
// kept for the next runs in Data/Setup/Music as one line, "On" or "Off". The
// music is on when the file is missing or says anything else.

#include "domain/Result.h"
#include "store/DataFolder.h"

namespace tt::store {

bool ReadMusicOn(const DataFolder& folder);

// Rewrites Data/Setup/Music through the temporary Data/Setup/Music1.
Status WriteMusicOn(const DataFolder& folder, bool on);

}  // namespace tt::store

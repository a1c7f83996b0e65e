/*
 * Keeps the music setting as a one-line file. A read that fails or is empty, or a first line other
 * than "Off", means music on. A write makes the Setup folders first and drops any folder-flush
 * warning.
 */
#include "store/MusicChoice.h"

#include "store/TextFiles.h"

namespace tt::store {

bool ReadMusicOn(const DataFolder& folder) {
    const auto lines = ReadLines(folder.SetupFile("Music"), kMaxPlayerSetBytes);
    return !(lines.ok() && !lines->empty() && lines->front() == "Off");
}

Status WriteMusicOn(const DataFolder& folder, bool on) {
    if (Status made = folder.EnsureFolders(); !made) return made;
    return KeepWarning(WriteLinesAtomically(folder.SetupFile("Music"), folder.SetupFile("Music1"), {on ? "On" : "Off"}),
                       nullptr);
}

}  // namespace tt::store

#pragma once
// Where the program finds its music and keeps its data, decided once at start.
//
// Two layouts:
//   - a program folder of its own (what ./run.sh makes): the executable with
//     Mid/ beside it. Data/ lives beside the executable when that folder is
//     writable, so the folder can be carried around whole.
//   - an installed program: the executable in <prefix>/bin with the music in
//     <prefix>/share/tolvek-tourney/Mid. Its folder belongs to the system, so
//     its data always lives in the user's folder.
// Wherever Data/ does not live beside the executable, it lives in
// $XDG_DATA_HOME/tolvek-tourney/Data ($HOME/.local/share/tolvek-tourney/Data
// when XDG_DATA_HOME is unset, empty or not an absolute path).

#include <filesystem>
#include <string>

namespace tt::store {

struct DataLocation {
    std::filesystem::path programFiles;  // the folder holding Mid/
    std::filesystem::path data;          // Data/ itself
    bool beside = false;                 // Data/ is beside the executable
};

// What the choice depends on, gathered from the system by LocateData.
struct LocationFacts {
    bool installed = false;         // no Mid/ beside the executable, but <prefix>/share/tolvek-tourney/Mid
    bool programWritable = false;   // the executable's folder may be written to
    std::string xdgDataHome;        // $XDG_DATA_HOME, empty when unset
    std::string home;               // the user's home folder
};

// The installed music folder that belongs to an executable in `programFolder`.
std::filesystem::path InstalledProgramFiles(const std::filesystem::path& programFolder);

DataLocation ChooseDataLocation(const std::filesystem::path& programFolder, const LocationFacts& facts);

// Looks at the folders and the environment, then chooses.
DataLocation LocateData(const std::filesystem::path& programFolder);

// Creates the folders above a Data/ in the user's folder
// (~/.local/share/tolvek-tourney); Data/ itself is left to DataFolder. A
// failure shows when Data/ cannot be created, with the system's reason.
void CreateFoldersAboveData(const DataLocation& where);

}  // namespace tt::store

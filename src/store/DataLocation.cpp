/*
 * Decides where Mid/ and Data/ live from a few facts about the system. LocateData gathers the
 * facts from the disk and environment. ChooseDataLocation turns them into paths without touching
 * the disk, so the choice can be tried with facts made up by hand. CreateFoldersAboveData then
 * makes the parents of a Data/ kept in the user's folder.
 */
#include "store/DataLocation.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace tt::store {

namespace fs = std::filesystem;

fs::path InstalledProgramFiles(const fs::path& programFolder) {
    // For an executable in /usr/bin this gives /usr/share/tolvek-tourney; lexically_normal folds
    // the "..".
    return (programFolder / ".." / "share" / "tolvek-tourney").lexically_normal();
}

DataLocation ChooseDataLocation(const fs::path& programFolder, const LocationFacts& facts) {
    DataLocation where;
    where.programFiles = facts.installed ? InstalledProgramFiles(programFolder) : programFolder;
    // An installed program never keeps its data beside itself, even when that folder is writable.
    if (!facts.installed && facts.programWritable) {
        where.data = programFolder / "Data";
        where.beside = true;
        return where;
    }
    const fs::path xdg(facts.xdgDataHome);
    // An empty or relative XDG_DATA_HOME is ignored; "data" falls back to $HOME/.local/share.
    const fs::path base = xdg.is_absolute() ? xdg : fs::path(facts.home) / ".local" / "share";
    where.data = base / "tolvek-tourney" / "Data";
    return where;
}

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    // When HOME is unset or empty, the account's home from the password database is used; failing
    // both, the result is empty.
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) return user->pw_dir;
    return home;
}

}  // namespace

DataLocation LocateData(const fs::path& programFolder) {
    std::error_code error;
    LocationFacts facts;
    // A Mid/ beside the executable wins: the program counts as installed only when it is missing
    // there and present under share. A folder that cannot be read counts as missing.
    facts.installed = !fs::is_directory(programFolder / "Mid", error) &&
                      fs::is_directory(InstalledProgramFiles(programFolder) / "Mid", error);
    facts.programWritable = ::access(programFolder.c_str(), W_OK | X_OK) == 0;
    facts.xdgDataHome = Environment("XDG_DATA_HOME");
    facts.home = HomeFolder();
    return ChooseDataLocation(programFolder, facts);
}

void CreateFoldersAboveData(const DataLocation& where) {
    // Data beside the executable needs no parents made, since the program folder exists. The
    // error_code form throws nothing, and its error is not reported here.
    if (where.beside || !where.data.has_parent_path()) return;
    std::error_code error;
    fs::create_directories(where.data.parent_path(), error);
}

}  // namespace tt::store

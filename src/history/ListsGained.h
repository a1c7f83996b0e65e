#pragma once
// What an import or a merge adds to the setup lists, as its record names it
// and as it is written after the moment it happens: the Player Sets (List),
// the Player 1 and Player 2 names (Lista, Listb) and, where it says so, the
// Player Set the entry screen starts with (Listc).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/Result.h"
#include "store/SetupLists.h"

namespace tt::history {

struct ListsGained {
    // Indexed as kGainedLists: the keys, the Player 1 names, the Player 2 names.
    std::vector<std::string> listed[3];
    std::optional<store::LastSet> last;

    ListsGained() = default;
    ListsGained(std::vector<std::string> keys, std::vector<std::string> player1Names,
                std::vector<std::string> player2Names, std::optional<store::LastSet> lastSet = std::nullopt);

    // The record's lines that name them (without line ends): an entry as
    // "<list>\t<entry>", list by list, then "Listc\t<Player1>\t<Player2>\t<Difficulty>";
    // fields escaped (history/HistoryFile.h) in a record that escapes its fields.
    std::vector<std::string> Lines(bool escaped) const;

    // Takes a record's line (`fields`, split at its tabs) that names one of
    // them: Entry when it does, Damaged when it would but is badly written,
    // NotOne when it names none of them.
    enum class Read { NotOne, Entry, Damaged };
    Read ReadLine(const std::vector<std::string_view>& fields, bool escaped);

    // Adds them where they are not yet: the names before the keys, as a
    // recording adds them, then Listc.
    Status AddTo(const store::DataFolder& folder, std::string* syncWarning) const;
};

// The lists ListsGained adds to, in its order.
inline constexpr store::SetupList kGainedLists[3] = {store::SetupList::Keys, store::SetupList::Player1Names,
                                                     store::SetupList::Player2Names};

}  // namespace tt::history

#pragma once
// The setup lists under Data/Setup: List (the Player Set keys), Lista (every
// name recorded as Player1), Listb (every name recorded as Player2), each its
// entries followed by two "0" lines; and Listc, the last recorded Player Set in
// three lines. A list that lacks its closing "0" lines reads as the lines it has.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/Result.h"
#include "store/DataFolder.h"

namespace tt::store {

enum class SetupList { Keys, Player1Names, Player2Names };  // List, Lista, Listb

std::string_view FileNameOf(SetupList list);  // "List", "Lista", "Listb"
std::string_view TempNameOf(SetupList list);  // "List1", "Listaa", "Listbb"

struct LastSet {
    std::string player1;
    std::string player2;
    std::string difficulty;
    friend bool operator==(const LastSet&, const LastSet&) = default;
};

// Creates List as the empty list when it is missing; tells whether it existed.
Result<bool> EnsureSetList(const DataFolder& folder);

// The entries: the lines before the first "0". A missing list has none.
Result<std::vector<std::string>> ReadEntries(const DataFolder& folder, SetupList list);

// Whether `text` equals one of the entries exactly. A missing list holds nothing.
Result<bool> ContainsEntry(const DataFolder& folder, SetupList list, std::string_view text);

// Appends `text` as the last entry (a missing list is created as text, "0",
// "0"), without looking whether it is there already. A folder flush that
// fails after the list is in place goes to syncWarning when given.
Status AppendEntry(const DataFolder& folder, SetupList list, std::string_view text,
                   std::string* syncWarning = nullptr);

// Appends `text` only when it is not yet an entry. A folder flush that fails
// after the list is in place goes to syncWarning when given.
Status AddEntry(const DataFolder& folder, SetupList list, std::string_view text, std::string* syncWarning = nullptr);

// Appends every text of `texts` that is not yet an entry, in their order, with
// one write of the list (none when nothing is missing): the list ends as
// AddEntry for each text in turn would leave it.
Status AddEntries(const DataFolder& folder, SetupList list, const std::vector<std::string>& texts,
                  std::string* syncWarning = nullptr);

// Writes the list as exactly these entries, in one write (a rename of a
// player or a Player Set rewrites entries in their places).
Status ReplaceEntries(const DataFolder& folder, SetupList list, const std::vector<std::string>& entries,
                      std::string* syncWarning = nullptr);

// Whether the list is as the program writes it: its entries (each a plain
// file name), then only "0" lines (a list cut short of its closing "0" lines
// passes). A missing list passes. A list that fails (entries after a "0",
// an empty entry, a control character; or a list that cannot be read, is a
// link, or is larger than kMaxListBytes) is damaged, and the program does not
// rewrite it until it is mended: the error names the file, the line and why.
Status CheckList(const DataFolder& folder, SetupList list);

// The entries of a list that passes CheckList, from one reading of it; the
// error CheckList gives when it does not.
Result<std::vector<std::string>> ReadCheckedEntries(const DataFolder& folder, SetupList list);

// Lists every Player Set whose file is in Data/Players but whose key is not
// in List (a recording stopped between its writes leaves one so): its key is
// added to List and its names to Lista and Listb where missing. Only good
// files under their own key (Player1&Player2(Difficulty) of the names they
// hold) count; damaged lists are left as they are. Gives the keys it listed.
Result<std::vector<std::string>> ListUnlistedPlayerSets(const DataFolder& folder);

// Removes the temporaries a write cut short by a crash can leave beside the
// lists and the player-set files (List1, Listaa, Listbb, Listcc, Players/Temp).
// Only while this program is the folder's one writer.
void RemoveLeftoverTemporaries(const DataFolder& folder);

// The three lines of Listc, or nothing when it is missing or shorter.
Result<std::optional<LastSet>> ReadLastSet(const DataFolder& folder);

// Writes Listc unless it already holds exactly these three lines.
Status SaveLastSet(const DataFolder& folder, const LastSet& set, std::string* syncWarning = nullptr);

}  // namespace tt::store

#pragma once
// The two rules a Round's names and difficulty follow wherever they come from
// (the entry screen, a CSV file, a rename): that they make a Player Set, and
// the role rule, that a name recorded as Player1 is never a Player2 and the
// reverse. Each caller words what the rules find in its own way.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "domain/Game.h"
#include "domain/Result.h"

namespace tt::recording {

// What a Round's names and difficulty have against making a Player Set,
// every check made.
struct PlayerSetCheck {
    struct Name {
        bool empty = false;
        bool placeholder = false;          // it still reads its box's placeholder
        bool tooLong = false;              // longer than a file name may be
        std::optional<std::string> fault;  // why it is no player name (store::PlayerNameFault); not for an empty one
    };
    std::array<Name, 2> names;  // Player1, Player2
    bool sameNames = false;
    bool difficulty = false;  // Easy, Medium or Hard
    // With a right difficulty, the Player Set's name Player1&Player2(Difficulty):
    std::size_t keyLength = 0;
    bool keyIsFileName = false;

    const Name& Of(Player p) const { return names[p == Player::One ? 0 : 1]; }
    // Whether they make a Player Set.
    bool Makes() const;
};
PlayerSetCheck CheckPlayerSet(std::string_view player1, std::string_view player2, std::string_view difficulty);

// The role rule broken by a Round's names: Player1's name is looked at first.
enum class RoleClash { None, Player1IsAPlayer2, Player2IsAPlayer1 };
// Whether a name is known in a role, wherever the names are kept; reading
// them may fail.
using KnownAs = std::function<Result<bool>(Player role, const std::string& name)>;
// Whether `name` is known in the other role than `role`, so cannot take it.
Result<bool> InOtherRole(Player role, const std::string& name, const KnownAs& known);
// The clash of a Round's names with the names known; `known` is asked about
// Player1's name first and about Player2's only when that passed.
Result<RoleClash> CheckRoles(const std::string& player1, const std::string& player2, const KnownAs& known);

// The names known in each role, held in memory.
class RoleNames {
public:
    void Add(Player role, const std::string& name);
    bool Known(Player role, const std::string& name) const;
    // The clash of a Round's names; when there is none, they are added.
    RoleClash Take(const std::string& player1, const std::string& player2);

private:
    std::array<std::set<std::string, std::less<>>, 2> names_;
};

}  // namespace tt::recording

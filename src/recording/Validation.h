#pragma once
// The checks a typed Round must pass before it is recorded: names, difficulty,
// every race entry, the two entries of each race, and the role rule (a name
// recorded as Player1 is never a Player2, and the reverse). Every check runs,
// whatever the earlier ones found; the outcome is which fields turn red and the
// one line the entry screen prints.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "domain/Game.h"
#include "domain/Result.h"
#include "store/DataFolder.h"

namespace tt::recording {

// What the entry screen holds when UpDate is clicked.
struct EntryForm {
    std::string player1;                      // comboa
    std::string player2;                      // Combob
    std::string difficulty;                   // Comboc
    std::array<std::string, kEntries> boxes;  // Combo1..Combo32, as typed ("?" once rejected)
    std::array<int, kEntries> racePoints{};   // RacePoints: the accepted value of each box, else 0
};

enum class NameState { Pass = 0, Player1IsAPlayer2 = 1, Player2IsAPlayer1 = 2, SameNames = 3 };

// A field's red mark: why the checks turned it red, each check that found
// fault with it adding its reason once, in the order the checks run. A field
// with no reason is not red.
struct RedMark {
    std::vector<std::string> reasons;

    explicit operator bool() const { return !reasons.empty(); }
    void Add(std::string reason);
    // The reasons as one line, for the field's tooltip; empty when not red.
    std::string Why() const;
};

struct Validation {
    bool entryValid = true;
    NameState nameState = NameState::Pass;
    RedMark player1Red;
    RedMark player2Red;
    RedMark difficultyRed;
    std::array<RedMark, kRaces> trackRed{};  // Label1..Label16
    std::string message;                  // the line to print; empty when valid
};

inline constexpr const char* kRedFieldsLine = "Red Fields indicate invalid data entry. Please re-enter these fields.";
inline constexpr const char* kPlayer1IsAPlayer2Line = "Player1 already exists as a Player2 value. Please change names.";
inline constexpr const char* kPlayer2IsAPlayer1Line = "Player2 already exists as a Player1 value. Please change names.";
inline constexpr const char* kSameNamesLine = "Player1 value is the same as Player2 value. Please alter names.";
inline constexpr const char* kUnsafeNameLine =
    "A Player name may not be 0, . or .., hold / \\ & ( ) or control characters, or be too long.";

// Runs every check in order. Reading the name lists can fail; that failure is
// returned as an error rather than guessed around.
Result<Validation> Validate(const store::DataFolder& folder, const EntryForm& form);

}  // namespace tt::recording

/*
 * Applies the Player Set rule and the role rule to a Round's names. CheckPlayerSet records every
 * finding instead of stopping at the first, and PlayerSetCheck::Makes reduces the findings to yes
 * or no. CheckRoles asks a caller-supplied lookup about each name in the opposite role, and
 * RoleNames gives that lookup a set of names held in memory.
 */
#include "recording/NameRules.h"

#include <tuple>

#include "store/PlayerSetFile.h"
#include "store/TextFiles.h"

namespace tt::recording {

namespace {

std::size_t Index(Player p) { return p == Player::One ? 0 : 1; }

}  // namespace

bool PlayerSetCheck::Makes() const {
    for (const Name& n : names)
        if (n.empty || n.placeholder || n.fault) return false;
    // keyIsFileName is set only when the difficulty is valid, so a bad difficulty fails both of
    // the last two tests.
    return !sameNames && difficulty && keyIsFileName;
}

PlayerSetCheck CheckPlayerSet(std::string_view player1, std::string_view player2, std::string_view difficulty) {
    PlayerSetCheck c;
    // Each tuple pairs a name with its box's placeholder and the Name it fills.
    for (const auto& [name, placeholder, n] : {std::tuple{player1, kPlayer1Placeholder, &c.names[0]},
                                              std::tuple{player2, kPlayer2Placeholder, &c.names[1]}}) {
        n->empty = name.empty();
        n->placeholder = name == placeholder;
        n->tooLong = name.size() > store::kLongestFileName;
        // The fault is asked for only when the name is non-empty, so an empty name reports only
        // `empty`.
        if (!name.empty()) n->fault = store::PlayerNameFault(name);
    }
    c.sameNames = player1 == player2;
    c.difficulty = IsDifficulty(difficulty);
    if (c.difficulty) {
        // The key is built only with a valid difficulty; otherwise keyLength stays 0.
        const std::string key = PlayerSetKey(player1, player2, difficulty);
        c.keyLength = key.size();
        c.keyIsFileName = store::IsPlainFileName(key);
    }
    return c;
}

Result<bool> InOtherRole(Player role, const std::string& name, const KnownAs& known) {
    // A name is checked against the opposite role.
    return known(role == Player::One ? Player::Two : Player::One, name);
}

Result<RoleClash> CheckRoles(const std::string& player1, const std::string& player2, const KnownAs& known) {
    for (const auto& [role, name, clash] : {std::tuple{Player::One, &player1, RoleClash::Player1IsAPlayer2},
                                            std::tuple{Player::Two, &player2, RoleClash::Player2IsAPlayer1}}) {
        auto other = InOtherRole(role, *name, known);
        // A failed lookup is returned at once, and Player2's name is then not asked about.
        if (!other) return other.error();
        if (*other) return clash;
    }
    return RoleClash::None;
}

void RoleNames::Add(Player role, const std::string& name) { names_[Index(role)].insert(name); }

bool RoleNames::Known(Player role, const std::string& name) const { return names_[Index(role)].count(name) > 0; }

RoleClash RoleNames::Take(const std::string& player1, const std::string& player2) {
    // Known cannot fail, so `clash` always holds a value when it is dereferenced below.
    auto clash = CheckRoles(player1, player2, [this](Player role, const std::string& name) -> Result<bool> {
        return Known(role, name);
    });
    // The names are added only when neither one clashes.
    if (*clash != RoleClash::None) return *clash;
    Add(Player::One, player1);
    Add(Player::Two, player2);
    return RoleClash::None;
}

}  // namespace tt::recording

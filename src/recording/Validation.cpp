#include "recording/Validation.h"

#include <algorithm>
#include <tuple>

#include "recording/NameRules.h"

#include "store/PlayerSetFile.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"

namespace tt::recording {

namespace {

// Why a name or the difficulty is no entry: it is empty or still reads its placeholder.
std::string Unfilled(const std::string& text, std::string_view placeholder) {
    if (text.empty()) return "empty";
    if (text == placeholder) return "still reads " + std::string(placeholder);
    return {};
}

std::string PlayerLabel(Player player) { return player == Player::One ? "Player 1" : "Player 2"; }

}  // namespace

void RedMark::Add(std::string reason) {
    if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end()) reasons.push_back(std::move(reason));
}

std::string RedMark::Why() const {
    std::string line;
    for (const std::string& reason : reasons) line += (line.empty() ? "" : "; ") + reason;
    return line;
}

namespace {

// Marks the names and the difficulty that cannot make a Player Set; gives
// whether a name could not stand in a file name or a list.
bool MarkNames(const PlayerSetCheck& check, const EntryForm& form, Validation& v) {
    for (const auto& [name, text, placeholder, mark] :
         {std::tuple{&check.names[0], &form.player1, kPlayer1Placeholder, &v.player1Red},
          std::tuple{&check.names[1], &form.player2, kPlayer2Placeholder, &v.player2Red}}) {
        if (name->empty || name->placeholder) {
            v.entryValid = false;
            mark->Add(Unfilled(*text, placeholder));
        }
    }
    if (!check.difficulty) {
        v.entryValid = false;
        const std::string unfilled = Unfilled(form.difficulty, kDifficultyPlaceholder);
        v.difficultyRed.Add(unfilled.empty() ? "not Easy, Medium or Hard" : unfilled);
    }
    if (check.sameNames) {
        v.entryValid = false;
        v.player1Red.Add("the same name as Player 2");
        v.player2Red.Add("the same name as Player 1");
    }
    // Names that could not stand in a file name or a list.
    bool unsafe = false;
    for (const auto& [name, mark] : {std::pair{&check.names[0], &v.player1Red}, std::pair{&check.names[1], &v.player2Red}}) {
        if (name->fault) {
            unsafe = true;
            mark->Add(*name->fault);
        }
    }
    // The key names the Player Set's file: it must be a plain file name (not
    // too long, valid UTF-8). Only a real difficulty forms a key; any other
    // text is already red on its own.
    if (!unsafe && check.difficulty && !check.keyIsFileName) {
        unsafe = true;
        const std::string why = check.keyLength > store::kLongestFileName ? "the names are too long together for a file name"
                                                                           : "the names are not valid UTF-8 text";
        v.player1Red.Add(why);
        v.player2Red.Add(why);
    }
    return unsafe;
}

// Marks the tracks whose boxes are untouched or rejected, then those whose two entries are equal.
void MarkRaces(const EntryForm& form, Validation& v) {
    for (int box = 1; box <= kEntries; ++box) {
        const std::string& text = form.boxes[static_cast<std::size_t>(box - 1)];
        if (text.empty() || text == "?") {
            v.entryValid = false;
            v.trackRed[static_cast<std::size_t>(RaceOfBox(box) - 1)].Add(
                PlayerLabel(PlayerOfBox(box)) + (text.empty() ? ": empty (counts 0)" : ": ? (only 0, 1, 3, 6 or 9)"));
        }
    }
    for (int race = 1; race <= kRaces; ++race) {
        const int e1 = form.racePoints[static_cast<std::size_t>(BoxOf(Player::One, race) - 1)];
        const int e2 = form.racePoints[static_cast<std::size_t>(BoxOf(Player::Two, race) - 1)];
        if (e1 == e2) {
            v.entryValid = false;
            v.trackRed[static_cast<std::size_t>(race - 1)].Add(std::to_string(e1) + " twice in one race");
        }
    }
}

// The role rule against the name lists.
Status MarkRoles(const store::DataFolder& folder, const PlayerSetCheck& check, const EntryForm& form, Validation& v) {
    if (check.sameNames) {
        v.nameState = NameState::SameNames;
    } else {
        auto clash = CheckRoles(form.player1, form.player2, [&folder](Player role, const std::string& name) {
            return store::ContainsEntry(folder, role == Player::One ? store::SetupList::Player1Names : store::SetupList::Player2Names,
                                        name);
        });
        if (!clash) return clash.error();
        if (*clash == RoleClash::Player1IsAPlayer2) {
            v.entryValid = false;
            v.nameState = NameState::Player1IsAPlayer2;
            v.player1Red.Add("already recorded as a Player 2 name");
        } else if (*clash == RoleClash::Player2IsAPlayer1) {
            v.entryValid = false;
            v.nameState = NameState::Player2IsAPlayer1;
            v.player2Red.Add("already recorded as a Player 1 name");
        }
    }
    return Status::Ok();
}

}  // namespace

Result<Validation> Validate(const store::DataFolder& folder, const EntryForm& form) {
    Validation v;
    const PlayerSetCheck check = CheckPlayerSet(form.player1, form.player2, form.difficulty);
    const bool unsafe = MarkNames(check, form, v);
    if (unsafe) v.entryValid = false;
    MarkRaces(form, v);
    if (Status s = MarkRoles(folder, check, form, v); !s) return Error{s.message()};

    switch (v.nameState) {
        case NameState::Player1IsAPlayer2: v.message = kPlayer1IsAPlayer2Line; break;
        case NameState::Player2IsAPlayer1: v.message = kPlayer2IsAPlayer1Line; break;
        case NameState::SameNames: v.message = kSameNamesLine; break;
        case NameState::Pass:
            if (unsafe)
                v.message = kUnsafeNameLine;
            else if (!v.entryValid)
                v.message = kRedFieldsLine;
            break;
    }
    return v;
}

}  // namespace tt::recording

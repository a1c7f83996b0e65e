#include "recording/Validation.h"

#include "store/PlayerSetFile.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"

namespace tt::recording {

namespace {

bool IsEmptyOrPlaceholder(const std::string& text, std::string_view placeholder) {
    return text.empty() || text == placeholder;
}

}  // namespace

Result<Validation> Validate(const store::DataFolder& folder, const EntryForm& form) {
    Validation v;
    // Names and difficulty.
    if (IsEmptyOrPlaceholder(form.player1, kPlayer1Placeholder)) {
        v.entryValid = false;
        v.player1Red = true;
    }
    if (IsEmptyOrPlaceholder(form.player2, kPlayer2Placeholder)) {
        v.entryValid = false;
        v.player2Red = true;
    }
    if (!IsDifficulty(form.difficulty)) {
        v.entryValid = false;
        v.difficultyRed = true;
    }
    if (form.player1 == form.player2) {
        v.entryValid = false;
        v.player1Red = v.player2Red = true;
    }
    // Names that could not stand in a file name or a list.
    bool unsafe = false;
    if (!form.player1.empty() && !store::IsPlayerName(form.player1)) {
        unsafe = true;
        v.player1Red = true;
    }
    if (!form.player2.empty() && !store::IsPlayerName(form.player2)) {
        unsafe = true;
        v.player2Red = true;
    }
    // The key names the Player Set's file: it must be a plain file name (not
    // too long, valid UTF-8). Only a real difficulty forms a key; any other
    // text is already red on its own.
    if (!unsafe && IsDifficulty(form.difficulty) &&
        !store::IsPlainFileName(PlayerSetKey(form.player1, form.player2, form.difficulty))) {
        unsafe = true;
        v.player1Red = v.player2Red = true;
    }
    if (unsafe) v.entryValid = false;

    // Race entries: untouched or rejected boxes, then equal entries of one race.
    for (int box = 1; box <= kEntries; ++box) {
        const std::string& text = form.boxes[static_cast<std::size_t>(box - 1)];
        if (text.empty() || text == "?") {
            v.entryValid = false;
            v.trackRed[static_cast<std::size_t>(RaceOfBox(box) - 1)] = true;
        }
    }
    for (int race = 1; race <= kRaces; ++race) {
        const int e1 = form.racePoints[static_cast<std::size_t>(BoxOf(Player::One, race) - 1)];
        const int e2 = form.racePoints[static_cast<std::size_t>(BoxOf(Player::Two, race) - 1)];
        if (e1 == e2) {
            v.entryValid = false;
            v.trackRed[static_cast<std::size_t>(race - 1)] = true;
        }
    }

    // The role rule against the name lists.
    if (form.player1 == form.player2) {
        v.nameState = NameState::SameNames;
    } else {
        auto p1IsPlayer2 = store::ContainsEntry(folder, store::SetupList::Player2Names, form.player1);
        if (!p1IsPlayer2) return p1IsPlayer2.error();
        if (*p1IsPlayer2) {
            v.entryValid = false;
            v.nameState = NameState::Player1IsAPlayer2;
            v.player1Red = true;
        } else {
            auto p2IsPlayer1 = store::ContainsEntry(folder, store::SetupList::Player1Names, form.player2);
            if (!p2IsPlayer1) return p2IsPlayer1.error();
            if (*p2IsPlayer1) {
                v.entryValid = false;
                v.nameState = NameState::Player2IsAPlayer1;
                v.player2Red = true;
            }
        }
    }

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

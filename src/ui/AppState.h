#pragma once
// The screens' own variables. A form's variables outlive the form's window:
// the main window is unloaded for the entry screen and loaded afresh when the
// user comes back, yet ViewState, RecordSetIndex, DrawnSetKey, the page figures
// and the race state carry on, and the splash's Mid is read by the main window
// after the splash is gone. So they live here, in one object the ScreenManager
// owns for the whole run, and never in the widgets. All start at 0 / empty.

#include <string>

#include "recording/Recording.h"

namespace tt::ui {

struct AppState {
    // Splash (Form1): 1 right after it started the music; the main window's
    // activation reads it and sets it back to 0.
    int Mid = 0;

    // Main window (Form3).
    int ViewState = 0;  // 0 home page, 1 welcome page or arrowed page, 2 inside the Instructions click, 3 statistics
    int Page = 0;       // welcome page up: 0 none, 1, 2

    // Statistics screen.
    int RecordSetIndex = 0;  // 1..8: the record set drawn last; 0 none since the last activation
    bool RankingShown = false;
    std::string DrawnSetKey;
    std::string Player1Name;
    std::string Player2Name;
    int P1RankScore = 0;  // left by the Ranking page for the trophy
    int P2RankScore = 0;
    std::string CurrentRounds;  // left by the Current page for the early close
    int P1CurrentWins = 0;
    int P2CurrentWins = 0;
    int P1CurrentPoints = 0;
    int P2CurrentPoints = 0;

    // Race animation on the home page.
    int Pos1 = 0;
    int Pos2 = 0;
    int Stride = 0;
    int Leg1 = 0;
    int Leg2 = 0;
    int Cross1 = 0;
    int Cross2 = 0;

    // The message about a data folder that cannot be written is shown once a run.
    bool StoreProblemShown = false;
    // Why this copy records nothing (another copy writes the same Data folder,
    // or the folder cannot be written); empty when it may record.
    std::string RecordingBlocked;

    // A Round of the history to correct on the entry screen (the History
    // screen's "Correct..."): its number from 1, 0 when the entry screen
    // records a new Round; and the Round as it was typed.
    int CorrectingRound = 0;
    recording::RoundEntry Correcting;
};

}  // namespace tt::ui

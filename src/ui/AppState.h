#pragma once
// What the screens share for the whole run, beyond any one window: the
// splash's Mid is read by the main window after the splash is gone, and the
// data folder's state is found once at start. The ScreenManager owns it. The
// statistics screen's own state is viewer::StatisticsViewer's, one per loaded
// main window; the race's is race::RaceModel's. All start at 0 / empty.

#include <string>

namespace tt::ui {

struct AppState {
    // Splash (Form1): 1 right after it started the music; the main window's
    // activation reads it and sets it back to 0.
    int Mid = 0;

    // Main window (Form3).
    int ViewState = 0;  // 0 home page, 1 welcome page or arrowed page, 2 inside the Instructions click, 3 statistics
    int Page = 0;       // welcome page up: 0 none, 1, 2

    // The message about a data folder that cannot be written is shown once a run.
    bool StoreProblemShown = false;
    // Why this copy records nothing (another copy writes the same Data folder,
    // or the folder cannot be written); empty when it may record.
    std::string RecordingBlocked;
};

}  // namespace tt::ui

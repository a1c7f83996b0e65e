#pragma once
// What the screens share for the whole run, beyond any one window: the
// splash's Mid is read by the main window after the splash is gone, and the
// data folder's state is found once at start. The ScreenManager owns it. What
// a window keeps for itself lives with the window: the main window's view and
// welcome page in Form3, the statistics screen's state in its
// viewer::StatisticsViewer, the race's in its race::RaceModel, the entry
// screen's (a Round being corrected included) in its entry::EntryModel. All
// start at 0 / empty.

#include <string>

namespace tt::ui {

struct AppState {
    // Splash (Form1): 1 right after it started the music; the main window's
    // activation reads it and sets it back to 0.
    int Mid = 0;

    // The message about a data folder that cannot be written is shown once a run.
    bool StoreProblemShown = false;
    // Why this copy records nothing (another copy writes the same Data folder,
    // or the folder cannot be written); empty when it may record.
    std::string RecordingBlocked;
};

}  // namespace tt::ui

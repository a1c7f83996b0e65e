#pragma once
// The parts of the main window that live in their own files, and the few
// widgets each of them is handed: they see those and nothing else of Form3,
// so the main window knows its parts and no part knows the main window.
//
// RaceAnimation: the two cars on the home page (Race.h). The main window calls
// SetUp() in its load step, Stop() when the statistics screen opens, and
// Restart() on the return to the home page; the welcome pages call Stop() too.
//
// WelcomePages: PageStep() runs on each tick of Form3's Timer2 (started by the
// Instructions click and by a click on Picture6) and prints the next page
// (Welcome.h).

#include <array>

class QLabel;

namespace tt::ui {

class Form;
class PictureBox;
class Timer;

class RaceAnimation {
public:
    virtual ~RaceAnimation() = default;
    virtual void SetUp() = 0;
    virtual void Stop() = 0;
    virtual void Restart() = 0;
};

class WelcomePages {
public:
    virtual ~WelcomePages() = default;
    virtual void PageStep() = 0;
};

// What the race moves on the home page.
struct RaceWidgets {
    std::array<PictureBox*, 2> cars{};     // Picture101, Picture102
    std::array<QLabel*, 2> counters{};     // Label101, Label102: each car's wins
    std::array<Timer*, 5> steps{};         // Timer4..Timer8: the step timers
    Timer* idle = nullptr;                 // Timer9: never started
    Timer* controller = nullptr;           // Timer10: between races
};

// What the welcome pages print on and show.
struct WelcomeWidgets {
    Form* surface = nullptr;       // the main window, printed on directly
    PictureBox* turn = nullptr;    // Picture6: "PROCEED" on page 1, "RETURN" on page 2
    PictureBox* sheet = nullptr;   // Picture7: the sample score sheet of page 2
    PictureBox* home = nullptr;    // Picture9: "START" while a page is up
    PictureBox* restart = nullptr; // Picture10: kept hidden on the pages
    Timer* step = nullptr;         // Timer2: the page step, one shot
};

}  // namespace tt::ui

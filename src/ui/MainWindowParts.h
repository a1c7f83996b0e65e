#pragma once
// The pieces of the main window that are plugged in from their own files.
//
// RaceAnimation: the two cars on the home page. The main window calls SetUp()
// in its load step, Stop() when the statistics screen opens, and Restart() on
// the return to the home page; the welcome pages call Stop() too. An
// implementation drives Form3's Picture101, Picture102, Label101, Label102 and
// Timer4..Timer10 (connect to their Tick signals in the constructor) and keeps
// its variables in AppState (Pos1, Pos2, Stride, Leg1, Leg2, Cross1, Cross2).
//
// WelcomePages: PageStep() runs on each tick of Form3's Timer2 (started by the
// Instructions click and by a click on Picture6) and prints the next page,
// using Picture6, Picture7, Picture9 and AppState::Page.
//
// Both are made per loaded main window by the factories in Screens.h. The
// defaults below keep the home page still and the pages blank.

#include "ui/AppState.h"

namespace tt::ui {

class Form3;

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

// Both cars at the start with both counters at "0", standing still.
class StillRace : public RaceAnimation {
public:
    StillRace(Form3& form, AppState& state) : form_(form), state_(state) {}
    void SetUp() override;
    void Stop() override;
    void Restart() override;

private:
    Form3& form_;
    AppState& state_;
};

// Clears the surface and hides the race; prints nothing.
class BlankWelcome : public WelcomePages {
public:
    BlankWelcome(Form3& form, AppState& state) : form_(form), state_(state) {}
    void PageStep() override;

private:
    Form3& form_;
    AppState& state_;
};

}  // namespace tt::ui

#pragma once
// What a run of the program may choose about its screens. The ScreenManager
// builds every window from these; DefaultScreens() (Screens.cpp) is the
// program's own choice.
//
//   splash    Form1; when empty, Start() opens the main window directly.
//   raceDraw  the race's random choice of car, 1..10 (RaceModel::Draw); when
//             empty, a generator seeded from the clock.
//   clock     what every window's timers run on (Clock.h); when null, the
//             real one, Qt's event loop (QtClock). Not owned.

#include <functional>
#include <memory>

namespace tt::ui {

class Clock;
class Form;
class ScreenManager;

struct Screens {
    std::function<std::unique_ptr<Form>(ScreenManager&)> splash;
    std::function<int()> raceDraw;
    Clock* clock = nullptr;
};

Screens DefaultScreens();

}  // namespace tt::ui

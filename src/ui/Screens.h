#pragma once
// What a run of the program may choose about its screens. The ScreenManager
// builds every window from these; DefaultScreens() (Screens.cpp) is the
// program's own choice.
//
//   splash    Form1; when empty, Start() opens the main window directly.
//   raceDraw  the race's random choice of car, 1..10 (RaceModel::Draw); when
//             empty, a generator seeded from the clock.

#include <functional>
#include <memory>

namespace tt::ui {

class Form;
class ScreenManager;

struct Screens {
    std::function<std::unique_ptr<Form>(ScreenManager&)> splash;
    std::function<int()> raceDraw;
};

Screens DefaultScreens();

}  // namespace tt::ui

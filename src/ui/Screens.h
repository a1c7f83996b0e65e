#pragma once
// Where the screens are plugged in. The ScreenManager builds every window
// through these factories; DefaultScreens() (Screens.cpp) is the one place
// that names the program's real screens.
//
//   splash   Form1; when empty, Start() opens the main window directly.
//   entry    Form2, the result entry screen; when empty, File > "UpDate" does
//            nothing.
//   race     the home page's race on a freshly built main window.
//   welcome  the welcome pages on a freshly built main window.

#include <functional>
#include <memory>

namespace tt::ui {

class Form;
class Form3;
class ScreenManager;
class RaceAnimation;
class WelcomePages;

struct Screens {
    std::function<std::unique_ptr<Form>(ScreenManager&)> splash;
    std::function<std::unique_ptr<Form>(ScreenManager&)> entry;
    std::function<std::unique_ptr<RaceAnimation>(Form3&, ScreenManager&)> race;
    std::function<std::unique_ptr<WelcomePages>(Form3&, ScreenManager&)> welcome;
};

Screens DefaultScreens();

}  // namespace tt::ui

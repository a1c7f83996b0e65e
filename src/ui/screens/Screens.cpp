#include "ui/screens/Screens.h"

#include "ui/kit/Form.h"
#include "ui/screens/Form1.h"
#include "ui/screens/ScreenManager.h"

namespace tt::ui {

// The program's screens: the splash first, the race drawn from the clock.
Screens DefaultScreens() {
    Screens screens;
    screens.splash = [](ScreenManager& m) -> std::unique_ptr<Form> { return std::make_unique<Form1>(m); };
    return screens;
}

}  // namespace tt::ui

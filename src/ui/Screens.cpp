/*
 * Builds the program's own Screens by setting each factory to a lambda that makes a new screen
 * tied to the ScreenManager. raceDraw is not set here, so it stays empty.
 */
#include "ui/Screens.h"

#include "ui/Form.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/MainWindowParts.h"
#include "ui/Race.h"
#include "ui/ScreenManager.h"
#include "ui/Welcome.h"

namespace tt::ui {

// The program's screens. A factory left empty keeps the built-in behaviour
// described in Screens.h.
Screens DefaultScreens() {
    Screens screens;
    screens.entry = [](ScreenManager& m) -> std::unique_ptr<Form> { return std::make_unique<Form2>(m); };
    screens.splash = [](ScreenManager& m) -> std::unique_ptr<Form> { return std::make_unique<Form1>(m); };
    // The race and welcome factories take the Form3 they draw on and hand the new object the
    // manager's State(); Welcome keeps both as references.
    screens.race = [](Form3& f, ScreenManager& m) -> std::unique_ptr<RaceAnimation> {
        return std::make_unique<Race>(f, m.State());
    };
    screens.welcome = [](Form3& f, ScreenManager& m) -> std::unique_ptr<WelcomePages> {
        return std::make_unique<Welcome>(f, m.State());
    };
    return screens;
}

}  // namespace tt::ui

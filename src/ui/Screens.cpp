#include "ui/Screens.h"

#include "ui/Form.h"
#include "ui/Form2.h"
#include "ui/Form3Parts.h"

namespace tt::ui {

// The program's screens. A factory left empty keeps the built-in behaviour
// described in Screens.h.
Screens DefaultScreens() {
    Screens screens;
    screens.entry = [](ScreenManager& m) -> std::unique_ptr<Form> { return std::make_unique<Form2>(m); };
    return screens;
}

}  // namespace tt::ui

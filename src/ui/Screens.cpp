#include "ui/Screens.h"

#include "ui/Form.h"
#include "ui/Form3Parts.h"

namespace tt::ui {

// The program's screens. A factory left empty keeps the built-in behaviour
// described in Screens.h.
Screens DefaultScreens() {
    Screens screens;
    return screens;
}

}  // namespace tt::ui

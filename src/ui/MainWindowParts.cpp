/*
 * Resets and hides the StillRace widgets and timers on form_, and switches the BlankWelcome page
 * between 1 and 2.
 */
#include "ui/MainWindowParts.h"

#include "ui/Form3.h"

namespace tt::ui {

// Zeroes both labels, places both pictures at fixed positions with their starting pictures, and
// stops Timer4 through Timer10. Nothing is shown here.
void StillRace::SetUp() {
    form_.Label101->setText(QStringLiteral("0"));
    form_.Label102->setText(QStringLiteral("0"));
    form_.Picture101->Move(2050, 4280);
    form_.Picture101->SetPicture(QStringLiteral("1A"));
    form_.Picture102->Move(3070, 4410);
    form_.Picture102->SetPicture(QStringLiteral("2A"));
    for (Timer* t : {form_.Timer4, form_.Timer5, form_.Timer6, form_.Timer7, form_.Timer8, form_.Timer9,
                     form_.Timer10})
        t->Stop();
}

// Stops the same seven timers, and also hides and disables the four widgets.
void StillRace::Stop() {
    for (QWidget* w : std::initializer_list<QWidget*>{form_.Picture101, form_.Picture102, form_.Label101,
                                                      form_.Label102}) {
        w->hide();
        w->setEnabled(false);
    }
    for (Timer* t : {form_.Timer4, form_.Timer5, form_.Timer6, form_.Timer7, form_.Timer8, form_.Timer9,
                     form_.Timer10})
        t->Stop();
}

// SetUp runs first, so the widgets appear already reset.
void StillRace::Restart() {
    SetUp();
    for (QWidget* w : std::initializer_list<QWidget*>{form_.Picture101, form_.Picture102, form_.Label101,
                                                      form_.Label102}) {
        w->show();
        w->setEnabled(true);
    }
}

void BlankWelcome::PageStep() {
    form_.Race().Stop();
    // Page 1 becomes 2, and any other value becomes 1; e.g. 2 → 1 and 0 → 1.
    state_.Page = state_.Page == 1 ? 2 : 1;
    form_.Cls();
    form_.SetPicture(QString());
    form_.Timer2->Stop();
}

}  // namespace tt::ui

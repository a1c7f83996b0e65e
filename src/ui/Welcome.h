#pragma once
// The two welcome pages of the main window, printed straight onto its
// surface by each tick of Form3's Timer2 (started by the Instructions click
// and by Picture6): page 1, the welcome, always comes first from the home
// page; Picture6 then turns between page 1 ("PROCEED") and page 2 ("RETURN",
// with the sample score sheet Picture7). The race is stopped and hidden while
// a page is up.

#include <QString>

#include "ui/AppState.h"
#include "ui/MainWindowParts.h"

namespace tt::ui {

class Form3;

class Welcome : public WelcomePages {
public:
    // The authors' address on the last line of page 2.
    static QString ContactAddress();

    Welcome(Form3& form, AppState& state) : form_(form), state_(state) {}

    void PageStep() override;

private:
    void PrintPage1();
    void PrintPage2();

    Form3& form_;
    AppState& state_;
};

}  // namespace tt::ui

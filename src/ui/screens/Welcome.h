#pragma once
// The two welcome pages of the main window, printed straight onto its
// surface by each tick of the main window's Timer2 (started by the Instructions click
// and by Picture6): page 1, the welcome, always comes first from the home
// page; Picture6 then turns between page 1 ("PROCEED") and page 2 ("RETURN",
// with the sample score sheet Picture7). The race is stopped and hidden while
// a page is up.

#include <QString>

#include "ui/screens/MainWindowParts.h"

namespace tt::ui {

class Welcome : public WelcomePages {
public:
    // The authors' address on the last line of page 2.
    static QString ContactAddress();

    // `page` is the page up: 0 none, 1 or 2 (the main window's Page()).
    Welcome(const WelcomeWidgets& widgets, RaceAnimation& race, int& page)
        : widgets_(widgets), race_(race), page_(page) {}

    void PageStep() override;

private:
    void PrintPage1();
    void PrintPage2();

    WelcomeWidgets widgets_;
    RaceAnimation& race_;
    int& page_;
};

}  // namespace tt::ui

#pragma once
// The Rivalry screen's module as the program and the module both see it: a Qt
// plugin (tolvek-tourney-rivalry.so) whose one object has this interface.
// The program loads it with QPluginLoader (RivalryMenu.h), which refuses a
// module built for another Qt before any of its code runs; the interface's
// IID refuses any other plugin. Change the IID's number whenever this class
// or the figures it carries (rivalry/Rivalry.h) change, so that a module left
// from another build is refused rather than called.

#include <QtPlugin>
#include <vector>

#include "rivalry/Rivalry.h"

class QWidget;

namespace tt::ui {

class RivalryModule {
public:
    virtual ~RivalryModule() = default;
    // Shows the Rivalry screen on the sets over `parent` until it is closed.
    virtual void Show(QWidget* parent, std::vector<rivalry::SetRounds> sets) = 0;
    // Asks for a Player Set and a period over `parent` and saves their season
    // report (RivalryReport.h) until it is closed.
    virtual void Report(QWidget* parent, std::vector<rivalry::SetRounds> sets) = 0;
};

}  // namespace tt::ui

#define TT_RIVALRY_MODULE_IID "com.example.TolvekTourney.RivalryModule/2"
Q_DECLARE_INTERFACE(tt::ui::RivalryModule, TT_RIVALRY_MODULE_IID)

#pragma once
// File > "Rivalry...": reads every Player Set's history (rivalry/ReadSets.h)
// and opens the Rivalry screen on it. The screen lives in a Qt plugin of its
// own (tolvek-tourney-rivalry.so, RivalryModule.h), loaded when it is first
// asked for, so that Qt Charts is not loaded with every start of the program.

#include <QString>
#include <vector>

#include "rivalry/Rivalry.h"
#include "store/DataFolder.h"

class QAction;
class QMenu;
class QWidget;

namespace tt::ui {

class RivalryModule;

// Inserts "Rivalry..." and "Report..." (the season report) before `before`.
void AddRivalryItem(QWidget* window, QMenu* file, QAction* before, const store::DataFolder& data);

// Loads the Rivalry screen's module from `path`; it stays loaded for the rest
// of the run. Nothing, with the reason in `error`, when the file is missing,
// is no Qt plugin, was built for another Qt, or is another plugin.
RivalryModule* LoadRivalryModule(const QString& path, QString& error);

// rivalry::ReadSets on a thread of its own, while the window's thread goes
// on drawing (what the user types waits until the sets are read).
std::vector<rivalry::SetRounds> ReadSetsApart(const store::DataFolder& data, std::vector<std::string>* problems);

// Shows the Rivalry screen on the sets over `parent` until it is closed.
// False, with the reason in `error`, when its module cannot be loaded.
bool ShowRivalryScreen(QWidget* parent, std::vector<rivalry::SetRounds> sets, QString& error);
// Likewise the season report's dialog.
bool ShowReportDialog(QWidget* parent, std::vector<rivalry::SetRounds> sets, QString& error);

}  // namespace tt::ui

#pragma once
// File > "Rivalry...": reads every Player Set's history and opens the Rivalry
// screen on it. The screen lives in a module of its own
// (tolvek-tourney-rivalry.so, RivalryScreen.h), loaded when it is first asked
// for, so that Qt Charts is not loaded with every start of the program.

#include <QString>
#include <vector>

#include "rivalry/Rivalry.h"
#include "store/DataFolder.h"

class QAction;
class QMenu;
class QWidget;

namespace tt::ui {

// Inserts "Rivalry..." before `before`.
void AddRivalryItem(QWidget* window, QMenu* file, QAction* before, const store::DataFolder& data);

// Every Player Set with a history in the folder, with its Rounds.
std::vector<rivalry::SetRounds> ReadRivalrySets(const store::DataFolder& data);

// Shows the Rivalry screen on the sets over `parent` until it is closed.
// False, with the reason in `error`, when its module cannot be loaded.
bool ShowRivalryScreen(QWidget* parent, std::vector<rivalry::SetRounds> sets, QString& error);

}  // namespace tt::ui

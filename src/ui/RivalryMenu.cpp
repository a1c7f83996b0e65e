#include "ui/RivalryMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QMenu>
#include <QWidget>

#include "history/Keeper.h"
#include "store/SetupLists.h"
#include "ui/MessageBoxes.h"
#include "ui/Resources.h"

namespace tt::ui {
namespace {

constexpr const char* kModuleFile = "tolvek-tourney-rivalry.so";

using ShowFunction = void (*)(QWidget*, std::vector<rivalry::SetRounds>*);

// The module beside the program (a program folder of its own, or the build),
// else where a system install puts it. Only these two places are tried: the
// library search path is never consulted.
QString ModulePath() {
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kModuleFile);
#ifdef TT_MODULE_DIR
    if (!QFileInfo::exists(beside)) return QStringLiteral(TT_MODULE_DIR "/") + QLatin1String(kModuleFile);
#endif
    return beside;
}

}  // namespace

std::vector<rivalry::SetRounds> ReadRivalrySets(const store::DataFolder& data) {
    std::vector<rivalry::SetRounds> sets;
    auto keys = store::ReadEntries(data, store::SetupList::Keys);
    if (!keys) return sets;
    for (const std::string& key : *keys) {
        auto st = history::ReadHistoryState(data, key);
        if (!st || st->agreement == history::Agreement::NoHistory) continue;
        sets.push_back(rivalry::FromHistory(st->history, st->replayed));
    }
    return sets;
}

bool ShowRivalryScreen(QWidget* parent, std::vector<rivalry::SetRounds> sets, QString& error) {
    // Loaded once and kept for the rest of the run.
    static ShowFunction show = nullptr;
    if (show == nullptr) {
        QLibrary module(ModulePath());
        module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        show = reinterpret_cast<ShowFunction>(module.resolve("tt_show_rivalry"));
        if (show == nullptr) {
            error = module.errorString();
            return false;
        }
    }
    show(parent, &sets);
    return true;
}

void AddRivalryItem(QWidget* window, QMenu* file, QAction* before, const store::DataFolder& data) {
    auto* item = new QAction(QStringLiteral("Rivalry..."), file);
    item->setObjectName(QStringLiteral("mnuFileRivalry"));
    item->setShortcutContext(Qt::WindowShortcut);
    file->insertAction(before, item);
    QObject::connect(item, &QAction::triggered, window, [window, &data] {
        QString error;
        if (!ShowRivalryScreen(window, ReadRivalrySets(data), error)) {
            QtMessageBoxes().Show(QStringLiteral("The Rivalry screen could not be opened: ") + error, 48);
        }
    });
}

}  // namespace tt::ui

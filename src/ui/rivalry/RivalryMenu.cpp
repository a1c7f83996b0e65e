#include "ui/rivalry/RivalryMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QPluginLoader>
#include <QWidget>
#include <thread>

#include "rivalry/ReadSets.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/rivalry/RivalryModule.h"

namespace tt::ui {
namespace {

constexpr const char* kModuleFile = "tolvek-tourney-rivalry.so";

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

RivalryModule* LoadRivalryModule(const QString& path, QString& error) {
    // A missing module is told as the system's loader tells it; Qt's own
    // words for it ("The shared library was not found.") leave out where.
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("Cannot load library %1: (%1: cannot open shared object file: No such file or directory)")
                    .arg(path);
        return nullptr;
    }
    QPluginLoader loader(path);
    // Every symbol the module needs is looked up as it loads, so that a
    // missing one is an error here rather than a crash in the screen.
    loader.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    QObject* instance = loader.instance();
    if (instance == nullptr) {
        error = loader.errorString();
        return nullptr;
    }
    auto* module = qobject_cast<RivalryModule*>(instance);
    if (module == nullptr) {
        error = QStringLiteral("The plugin '%1' is not the Rivalry screen's module.").arg(path);
        loader.unload();
    }
    return module;
}

namespace {

// Loaded once and kept for the rest of the run.
RivalryModule* Module(QString& error) {
    static RivalryModule* module = nullptr;
    if (module == nullptr) module = LoadRivalryModule(ModulePath(), error);
    return module;
}

}  // namespace

std::vector<rivalry::SetRounds> ReadSetsApart(const store::DataFolder& data, std::vector<std::string>* problems) {
    std::vector<rivalry::SetRounds> sets;
    QEventLoop loop;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    std::thread reader([&] {
        sets = rivalry::ReadSets(data, problems);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    reader.join();
    QGuiApplication::restoreOverrideCursor();
    return sets;
}

bool ShowRivalryScreen(QWidget* parent, std::vector<rivalry::SetRounds> sets, QString& error) {
    RivalryModule* module = Module(error);
    if (module == nullptr) return false;
    module->Show(parent, std::move(sets));
    return true;
}

bool ShowReportDialog(QWidget* parent, std::vector<rivalry::SetRounds> sets, QString& error) {
    RivalryModule* module = Module(error);
    if (module == nullptr) return false;
    module->Report(parent, std::move(sets));
    return true;
}

namespace {

// Reads every Player Set's history, tells of any that cannot be shown as its
// file stands, and hands the sets to `open` unless the user stops there.
void ReadAndOpen(QWidget* window, const store::DataFolder& data, const QString& verb,
                 bool (*open)(QWidget*, std::vector<rivalry::SetRounds>, QString&), const QString& what) {
    QString error;
    std::vector<std::string> problems;
    auto sets = ReadSetsApart(data, &problems);
    if (!problems.empty()) {
        // Drawn from the histories all the same, but never without a word.
        QStringList lines;
        for (const auto& p : problems) lines << QString::fromStdString(p);
        QMessageBox box(QMessageBox::Warning, ProgramTitle(), QStringLiteral("Not every Player Set can be shown as its file stands:"),
                        QMessageBox::NoButton, window);
        box.setInformativeText(lines.join(QStringLiteral("\n\n")));
        QPushButton* show = box.addButton(verb, QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(show);
        box.exec();
        if (box.clickedButton() != show) return;
    }
    if (!open(window, std::move(sets), error)) QtMessageBoxes().Show(what + QStringLiteral(" could not be opened: ") + error, 48);
}

}  // namespace

void AddRivalryItem(QWidget* window, QMenu* file, QAction* before, const store::DataFolder& data) {
    const struct {
        const char* text;
        Qt::Key key;
        const char* name;
        const char* verb;
        bool (*open)(QWidget*, std::vector<rivalry::SetRounds>, QString&);
        const char* what;
    } items[] = {
        {"&Rivalry...", Qt::Key_R, "mnuFileRivalry", "Show Rivalry", &ShowRivalryScreen, "The Rivalry screen"},
        {"Re&port...", Qt::Key_P, "mnuFileReport", "Make Report", &ShowReportDialog, "The season report"},
    };
    for (const auto& i : items) {
        auto* item = new QAction(QString::fromLatin1(i.text), file);
        item->setShortcut(QKeySequence(Qt::CTRL | i.key));
        item->setObjectName(QString::fromLatin1(i.name));
        item->setShortcutContext(Qt::WindowShortcut);
        file->insertAction(before, item);
        QObject::connect(item, &QAction::triggered, window, [window, &data, i] {
            ReadAndOpen(window, data, QString::fromLatin1(i.verb), i.open, QString::fromLatin1(i.what));
        });
    }
}

}  // namespace tt::ui

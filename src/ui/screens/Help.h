#pragma once
// The Help menu: "Using Tolvek Tourney" (the manual compiled into the program,
// in a window with links and a find box), "Keyboard Shortcuts" (the main
// window's menu items and keys read from it, then the keys of each window it
// opens, window by window) and "About...".

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <filesystem>

class QLineEdit;
class QMenuBar;
class QTableWidget;
class QTextBrowser;
class QWidget;

namespace tt::ui {

// One shortcut as the list shows it: the window it is a key of ("Main
// window", "History"), where in it ("File" for a menu item, the part it
// works in, or "Window" for a key of the whole window), what it does, and
// its keys ("Ctrl+H").
struct ShortcutRow {
    QString window;
    QString where;
    QString what;
    QString keys;
};

// The keys of `window`, the program's main window, read from it: its menu
// items' shortcuts, menu by menu in menu order, then the keys of its own
// that carry a description (QShortcut::whatsThis).
QList<ShortcutRow> WindowShortcuts(const QWidget& window);

// A window the main window opens, and every key it binds (its actions' and
// shortcuts' keys, and those its parts take in: the arrows along a chart).
// Those windows are not open while the list is asked for, so their keys are
// written here; the test of this list opens each window and fails on a key
// it binds that is not here.
struct WindowKey {
    const char* where;
    const char* what;
    QList<QKeySequence> keys;
};
struct WindowKeys {
    const char* window;  // as the list names it: its title
    QList<WindowKey> keys;
};
const QList<WindowKeys>& OtherWindowsKeys();

// Every key of the program: the main window's, then the other windows'.
QList<ShortcutRow> ProgramShortcuts(const QWidget& mainWindow);

// Keys as the list shows them: "Ctrl+Shift+Z, Ctrl+Y".
QString KeysText(const QList<QKeySequence>& keys);

// A menu title as shown: "&File" is "File", "&History..." is "History".
QString ShownText(const QString& text);

class ShortcutsBox : public QDialog {
    Q_OBJECT
public:
    ShortcutsBox(const QList<ShortcutRow>& rows, QWidget* parent = nullptr);
    QTableWidget* table = nullptr;
};

// The manual, from the program's resources, with a find box above it.
class ManualWindow : public QDialog {
    Q_OBJECT
public:
    explicit ManualWindow(QWidget* parent = nullptr);
    QTextBrowser* text = nullptr;
    QLineEdit* find = nullptr;
    // Finds the find box's text after (or, backwards, before) the cursor,
    // going round to the other end once; false when it is nowhere.
    bool FindNext(bool backwards = false);
};

// Where the manual is read from.
QString ManualSource();

// Adds Help with "Using Tolvek Tourney", "Keyboard Shortcuts" and "About..."
// to a window's menu bar, after the menus already there.
void AddHelpMenu(QMenuBar& bar, QWidget* window, std::filesystem::path dataFolder);

}  // namespace tt::ui

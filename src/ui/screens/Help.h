#pragma once
// The Help menu: "Using Tolvek Tourney" (the manual compiled into the program,
// in a window with links and a find box), "Keyboard Shortcuts" (read from the
// open windows' menu items and shortcuts, so the list is always the program's
// own) and "About...".

#include <QDialog>
#include <QList>
#include <QString>
#include <filesystem>

class QLineEdit;
class QMenuBar;
class QTableWidget;
class QTextBrowser;
class QWidget;

namespace tt::ui {

// One shortcut as the list shows it: where it is ("File", or "Window" for a
// key of the window's own), what it does, and its keys ("Ctrl+H").
struct ShortcutRow {
    QString where;
    QString what;
    QString keys;
};

// Every shortcut of the windows: their menu items' shortcuts, menu by menu in
// menu order, then the keys of their own that carry a description
// (QShortcut::whatsThis).
QList<ShortcutRow> WindowShortcuts(const QList<QWidget*>& windows);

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

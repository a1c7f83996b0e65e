/*
 * Builds the Help menu that windows add to their menu bar, with three items: a manual browser with
 * find, a keyboard-shortcuts table and the About box. For the shortcuts table, AddHelpMenu calls
 * ProgramShortcuts, which reads the live window through WindowShortcuts and then appends the fixed
 * rows of OtherWindowsKeys. ShortcutsBox then lays these rows out as a read-only table. The manual
 * window is kept as a single direct child of the window, reused while open and deleted when
 * closed.
 */
#include "ui/screens/Help.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/kit/ScreenFit.h"
#include "ui/screens/AboutBox.h"
#include "ui/sync/KeepInStepRunner.h"

namespace tt::ui {

// Each sequence is written in the platform's native text, and the results are joined with ", ". A
// list holding Return and Enter becomes one cell listing both.
QString KeysText(const QList<QKeySequence>& keys) {
    QStringList shown;
    for (const QKeySequence& k : keys)
        // Shift+Tab arrives as Backtab, and is said as it is pressed.
        shown << k.toString(QKeySequence::NativeText).replace(QStringLiteral("Backtab"), QStringLiteral("Tab"));
    return shown.join(QStringLiteral(", "));
}

// Drops mnemonic marks the way a menu shows them. An '&' followed by another character is skipped
// and that character is kept, so "&File" gives "File" and "&&" gives "&". A trailing "..." is cut,
// so "&About..." gives "About".
QString ShownText(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;  // "&&" is a shown "&"
        shown += text[i];
    }
    if (shown.endsWith(QLatin1String("..."))) shown.chop(3);
    return shown;
}

// Searches every menu bar under the window, but only the items directly in each top-level menu.
// Separators and items without a shortcut are left out, and the menu title becomes the Where
// column.
QList<ShortcutRow> WindowShortcuts(const QWidget& window) {
    const QString name = QStringLiteral("Main window");
    QList<ShortcutRow> rows;
    for (const QMenuBar* bar : window.findChildren<QMenuBar*>()) {
        for (const QAction* title : bar->actions()) {
            if (title->menu() == nullptr) continue;
            for (const QAction* item : title->menu()->actions())
                if (!item->isSeparator() && !item->shortcuts().isEmpty())
                    rows.append({name, ShownText(title->text()), item->iconText(), KeysText(item->shortcuts())});
        }
    }
    // The window's own keys: those doing the same thing share one row.
    const qsizetype menuRows = rows.size();
    for (const QShortcut* key : window.findChildren<QShortcut*>()) {
        // A key's whatsThis is its description in the table. Keys without one, and disabled keys,
        // are left out of the table.
        if (key->whatsThis().isEmpty() || !key->isEnabled()) continue;
        auto same = std::find_if(rows.begin() + menuRows, rows.end(), [&](const ShortcutRow& r) { return r.what == key->whatsThis(); });
        const QString keys = KeysText(key->keys());
        // Two enabled shortcuts whose whatsThis is the same, one on Left and one on Right, end up
        // as a single row listing both keys.
        if (same == rows.end()) rows.append({name, QStringLiteral("Window"), key->whatsThis(), keys});
        else same->keys += QStringLiteral(", ") + keys;
    }
    return rows;
}

// Fixed rows for windows that are not searched live. The list is built once on first call and
// returned by reference for the life of the program. Its Backtab entry is shown as Tab by
// KeysText.
const QList<WindowKeys>& OtherWindowsKeys() {
    using K = QKeySequence;
    static const QList<WindowKeys> keys = {
        {"Entry screen",
         {{"Window", "UpDate: record the Round", {K(Qt::CTRL | Qt::Key_Return), K(Qt::CTRL | Qt::Key_Enter)}},
          {"Entry boxes", "On to the next box", {K(Qt::Key_Return), K(Qt::Key_Enter)}}}},
        {"History",
         {{"Rounds", "Correct the Round selected", {K(Qt::Key_Return), K(Qt::Key_Enter)}},
          {"Rounds", "Delete the Round selected", {K(K::Delete)}},
          {"Window", "Undo", {K(Qt::CTRL | Qt::Key_Z)}},
          {"Window", "Redo", {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), K(Qt::CTRL | Qt::Key_Y)}},
          {"Window", "Find: to the filter", {K(K::Find)}},
          {"Filter", "On to the Rounds it shows", {K(Qt::Key_Return), K(Qt::Key_Enter), K(Qt::Key_Down)}},
          {"Window", "Close", {K(Qt::Key_Escape)}}}},
        {"Rivalry",
         {{"Window", "Next tab", {K(Qt::CTRL | Qt::Key_Tab)}},
          {"Window", "Previous tab", {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)}},
          {"Rounds charts", "The Round before or after", {K(Qt::Key_Left), K(Qt::Key_Right)}},
          {"Rounds charts", "The first or the last Round", {K(Qt::Key_Home), K(Qt::Key_End)}},
          {"Window", "Close", {K(Qt::Key_Escape)}}}},
        {"Season Report",
         {{"Window", "Save Report", {K(Qt::Key_Return), K(Qt::Key_Enter)}},
          {"Window", "Close", {K(Qt::Key_Escape)}}}},
        {"Using Tolvek Tourney",
         {{"Find", "Find the next", {K(Qt::Key_Return), K(Qt::Key_Enter)}},
          {"Window", "Close", {K(Qt::Key_Escape)}}}},
    };
    return keys;
}

// Rows for the main window come first, in menu-then-window-key order, followed by the fixed rows
// in table order.
QList<ShortcutRow> ProgramShortcuts(const QWidget& mainWindow) {
    QList<ShortcutRow> rows = WindowShortcuts(mainWindow);
    for (const WindowKeys& w : OtherWindowsKeys())
        for (const WindowKey& k : w.keys)
            rows.append({QString::fromLatin1(w.window), QString::fromLatin1(k.where), QString::fromLatin1(k.what), KeysText(k.keys)});
    return rows;
}

ShortcutsBox::ShortcutsBox(const QList<ShortcutRow>& rows, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ShortcutsBox"));
    setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
    table = new QTableWidget(static_cast<int>(rows.size()), 4, this);
    table->setObjectName(QStringLiteral("Shortcuts"));
    table->setAccessibleName(QStringLiteral("Keyboard shortcuts"));
    table->setHorizontalHeaderLabels({QStringLiteral("Window"), QStringLiteral("Where"), QStringLiteral("What"), QStringLiteral("Keys")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int r = 0; r < rows.size(); ++r) {
        const ShortcutRow& row = rows[r];
        int c = 0;
        for (const QString& cell : {row.window, row.where, row.what, row.keys}) table->setItem(r, c++, new QTableWidgetItem(cell));
    }
    // Columns are sized to their contents before the width sum below, so the requested dialog
    // width follows the longest cell of each column.
    table->resizeColumnsToContents();
    // What a key does takes the room the others leave it, in more lines where it must.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column keeps its content width except column 2, What, which stretches. With word wrap
    // on and no horizontal scroll bar, long descriptions wrap instead of widening the table.
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    table->setWordWrap(true);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // When a column's width changes, a wrapped What cell can need more or fewer lines, so all row
    // heights are recomputed.
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, table, [this] { table->resizeRowsToContents(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addWidget(buttons);
    // The requested size is the column widths plus 80 pixels, and the header plus all rows plus
    // 110 pixels for the buttons and margins. FitToScreen receives this size.
    int width = 0;
    for (int c = 0; c < table->columnCount(); ++c) width += table->columnWidth(c);
    const int height = table->horizontalHeader()->height() + table->verticalHeader()->length();
    FitToScreen(*this, QSize(width + 80, height + 110));
}

QString ManualSource() { return QStringLiteral("qrc:/help/manual.html"); }

ManualWindow::ManualWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ManualWindow"));
    setWindowTitle(QStringLiteral("Using Tolvek Tourney"));
    // Deletion on close lets AddHelpMenu find no child after the window is closed, so the next
    // request builds a fresh window.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    find = new QLineEdit(this);
    find->setObjectName(QStringLiteral("Find"));
    find->setClearButtonEnabled(true);
    auto* findLabel = new QLabel(QStringLiteral("&Find:"), this);
    findLabel->setBuddy(find);
    auto* previous = new QPushButton(QStringLiteral("&Previous"), this);
    auto* next = new QPushButton(QStringLiteral("&Next"), this);
    auto* notFound = new QLabel(this);
    notFound->setObjectName(QStringLiteral("FindStatus"));

    text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("Manual"));
    text->setAccessibleName(QStringLiteral("Manual"));
    text->setOpenExternalLinks(true);
    text->setSource(QUrl(ManualSource()));

    // An empty find field clears the status without searching, because the || short-circuits.
    // Otherwise "Not found" is shown only when FindNext fails.
    auto seek = [this, notFound](bool backwards) {
        notFound->setText(find->text().isEmpty() || FindNext(backwards) ? QString() : QStringLiteral("Not found"));
    };
    connect(find, &QLineEdit::returnPressed, this, [seek] { seek(false); });
    connect(next, &QPushButton::clicked, this, [seek] { seek(false); });
    connect(previous, &QPushButton::clicked, this, [seek] { seek(true); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* bar = new QHBoxLayout;
    bar->addWidget(findLabel);
    bar->addWidget(find, 1);
    bar->addWidget(previous);
    bar->addWidget(next);
    bar->addWidget(notFound);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(text, 1);
    layout->addWidget(buttons);
    FitToScreen(*this, QSize(720, 640));
}

// Searches from the current cursor. On a miss, the cursor jumps to the start, or to the end when
// searching backwards, and the search runs once more. The result is false only when the text does
// not occur at all, or when the field is empty.
bool ManualWindow::FindNext(bool backwards) {
    const QString wanted = find->text();
    if (wanted.isEmpty()) return false;
    const QTextDocument::FindFlags flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (text->find(wanted, flags)) return true;
    QTextCursor round = text->textCursor();
    round.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
    text->setTextCursor(round);
    return text->find(wanted, flags);
}

void AddHelpMenu(QMenuBar& bar, QWidget* window, std::filesystem::path dataFolder) {
    QMenu* help = bar.addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction* manual = help->addAction(QStringLiteral("&Using Tolvek Tourney"));
    manual->setObjectName(QStringLiteral("mnuHelpManual"));
    QAction* shortcuts = help->addAction(QStringLiteral("&Keyboard Shortcuts"));
    shortcuts->setObjectName(QStringLiteral("mnuHelpShortcuts"));
    help->addSeparator();
    QAction* about = help->addAction(QStringLiteral("&About..."));
    about->setObjectName(QStringLiteral("mnuHelpAbout"));

    // Only direct children are searched, so a ManualWindow parented elsewhere is not reused.
    QObject::connect(manual, &QAction::triggered, window, [window] {
        // One manual window beside the program's window, brought forward when open.
        auto* open = window->findChild<ManualWindow*>(QString(), Qt::FindDirectChildrenOnly);
        if (open == nullptr) open = new ManualWindow(window);
        open->show();
        open->raise();
        open->activateWindow();
    });
    // The box is modal and rebuilt from the window on every request. Shortcuts enabled, disabled
    // or added since the last time show as they are now.
    QObject::connect(shortcuts, &QAction::triggered, window, [window] {
        ShortcutsBox box(ProgramShortcuts(*window), window);
        box.exec();
    });
    // The data folder path is moved into the lambda, which then owns it. The About box is given a
    // DataFolder built from that path's parent and the path itself.
    QObject::connect(about, &QAction::triggered, window, [window, dataFolder = std::move(dataFolder)] {
        AboutBox box(dataFolder, window);
        box.ShowKeptInStep(KeptInStepText(store::DataFolder(dataFolder.parent_path(), dataFolder)));
        box.exec();
    });
}

}  // namespace tt::ui

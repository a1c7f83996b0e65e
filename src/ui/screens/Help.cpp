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

namespace tt::ui {
namespace {

QString Keys(const QList<QKeySequence>& sequences) {
    QStringList keys;
    for (const QKeySequence& k : sequences) keys << k.toString(QKeySequence::NativeText);
    return keys.join(QStringLiteral(", "));
}

}  // namespace

QString ShownText(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;  // "&&" is a shown "&"
        shown += text[i];
    }
    if (shown.endsWith(QLatin1String("..."))) shown.chop(3);
    return shown;
}

QList<ShortcutRow> WindowShortcuts(const QList<QWidget*>& windows) {
    QList<ShortcutRow> rows;
    for (const QWidget* window : windows) {
        for (const QMenuBar* bar : window->findChildren<QMenuBar*>()) {
            for (const QAction* title : bar->actions()) {
                if (title->menu() == nullptr) continue;
                for (const QAction* item : title->menu()->actions())
                    if (!item->isSeparator() && !item->shortcuts().isEmpty())
                        rows.append({ShownText(title->text()), item->iconText(), Keys(item->shortcuts())});
            }
        }
        // A window's own keys: those doing the same thing share one row.
        const QString where = QStringLiteral("Window");
        const qsizetype menuRows = rows.size();
        for (const QShortcut* key : window->findChildren<QShortcut*>()) {
            if (key->whatsThis().isEmpty() || !key->isEnabled()) continue;
            auto same = std::find_if(rows.begin() + menuRows, rows.end(),
                                     [&](const ShortcutRow& r) { return r.what == key->whatsThis(); });
            const QString keys = Keys(key->keys());
            if (same == rows.end()) rows.append({where, key->whatsThis(), keys});
            else same->keys += QStringLiteral(", ") + keys;
        }
    }
    return rows;
}

ShortcutsBox::ShortcutsBox(const QList<ShortcutRow>& rows, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ShortcutsBox"));
    setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
    table = new QTableWidget(static_cast<int>(rows.size()), 3, this);
    table->setObjectName(QStringLiteral("Shortcuts"));
    table->setAccessibleName(QStringLiteral("Keyboard shortcuts"));
    table->setHorizontalHeaderLabels({QStringLiteral("Where"), QStringLiteral("What"), QStringLiteral("Keys")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int r = 0; r < rows.size(); ++r) {
        const ShortcutRow& row = rows[r];
        int c = 0;
        for (const QString& cell : {row.where, row.what, row.keys}) table->setItem(r, c++, new QTableWidgetItem(cell));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addWidget(buttons);
    int width = 0;
    for (int c = 0; c < 3; ++c) width += table->columnWidth(c);
    const int height = table->horizontalHeader()->height() + table->verticalHeader()->length();
    FitToScreen(*this, QSize(width + 80, height + 110));
}

QString ManualSource() { return QStringLiteral("qrc:/help/manual.html"); }

ManualWindow::ManualWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ManualWindow"));
    setWindowTitle(QStringLiteral("Using Tolvek Tourney"));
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

    QObject::connect(manual, &QAction::triggered, window, [window] {
        // One manual window beside the program's window, brought forward when open.
        auto* open = window->findChild<ManualWindow*>(QString(), Qt::FindDirectChildrenOnly);
        if (open == nullptr) open = new ManualWindow(window);
        open->show();
        open->raise();
        open->activateWindow();
    });
    QObject::connect(shortcuts, &QAction::triggered, window, [window] {
        QList<QWidget*> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != window) windows << w;
        windows.prepend(window);
        ShortcutsBox box(WindowShortcuts(windows), window);
        box.exec();
    });
    QObject::connect(about, &QAction::triggered, window, [window, dataFolder = std::move(dataFolder)] {
        AboutBox box(dataFolder, window);
        box.exec();
    });
}

}  // namespace tt::ui

/*
 * The File menu's history items (Undo Last Round, History, Export and Import), inserted before a
 * given action by AddHistoryItems and each wired to a helper here. Undo and Import first ask the
 * WriteBlocked callback through Refused and stop with its reason; Export only reads Data/, so it
 * is never blocked. After a write succeeds, `changed` runs before the person is told what
 * happened. Import reads the chosen file whole, then runs history::ImportCsv on a worker thread
 * while a progress dialog shows and a local event loop waits for the result.
 */
#include "ui/HistoryActions.h"

#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QEventLoop>
#include <QProgressDialog>
#include <atomic>
#include <climits>
#include <optional>
#include <thread>

#include "history/Csv.h"
#include "history/Keeper.h"
#include "store/DurableFile.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "ui/HistoryScreen.h"
#include "ui/MessageBoxes.h"
#include "ui/Plural.h"

namespace tt::ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Shows the reason as an error over `window`; true means the caller must stop.
bool Refused(QWidget* window, const WriteBlocked& blocked) {
    return ui::Refused(blocked, [window](const QString& m) { TellError(window, m); });
}

void UndoLast(QWidget* window, history::Keeper& keeper, const std::function<void()>& changed,
              const WriteBlocked& blocked) {
    if (Refused(window, blocked)) return;
    const store::DataFolder& data = keeper.Folder();
    // The last Round as the histories tell it (a crash may have kept Listc from naming it).
    auto last = history::LastRoundOfAll(data);
    // The histories could not be read, so nothing is offered for undoing.
    if (!last) {
        Tell(window, QStringLiteral("There is nothing to undo: ") + Q(last.error().message));
        return;
    }
    // No history holds a Round: when the last set Listc names can be read, its key is named; a
    // failed or empty read falls to the plain message.
    if (!last->has_value()) {
        auto listed = store::ReadLastSet(data);
        if (listed && listed->has_value()) {
            const auto& set = **listed;
            Tell(window, QStringLiteral("There is nothing to undo: There is no Round of %1 in its history.")
                             .arg(Q(PlayerSetKey(set.player1, set.player2, set.difficulty))));
        } else {
            Tell(window, QStringLiteral("No Round has been recorded yet."));
        }
        return;
    }
    const std::string key = (*last)->key;
    // Points into `last`, which lives until the function returns.
    const history::RoundRow* round = &(*last)->round;
    const QString question = QStringLiteral("Undo the last Round of %1, recorded %2?\n\n%3")
                                 .arg(Q(key), Q(round->when), Q(recording::ResultLine(round->entry)));
    // A declined question leaves everything as it was.
    if (!AskYesNo(window, question, QStringLiteral("&Undo Round"))) return;
    auto undone = keeper.UndoLastRound(key, history::NowLocal());
    if (!undone) {
        Tell(window, Q(undone.error().message));
        return;
    }
    // Runs only after the undo went through, so screens redraw from the changed histories before
    // the message.
    changed();
    Tell(window, QStringLiteral("Undone: ") + Q(*undone));
}

// The desktop's own file dialog where it has one, its button named by what it does.
QString ChooseFile(QWidget* window, QFileDialog::AcceptMode mode, const QString& title, const QString& verb,
                   const QString& filter) {
    // `filter` has Qt's form, for example "CSV files (*.csv)".
    QFileDialog dialog(window, title, QString(), filter);
    dialog.setObjectName(QStringLiteral("FileDialog"));
    dialog.setAcceptMode(mode);
    dialog.setLabelText(QFileDialog::Accept, verb);
    if (mode == QFileDialog::AcceptSave) {
        // A name typed without a suffix gets ".csv"; the suggested name is only a starting point.
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.selectFile(QStringLiteral("TolvekTourney.csv"));
    } else {
        // Opening accepts only a file that already exists.
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // Cancel, or no file selected, gives an empty string, which every caller takes as "do
    // nothing".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

void Export(QWidget* window, const store::DataFolder& data) {
    const QString all = QStringLiteral("All Player Sets");
    QStringList choices{all};
    // "All Player Sets" comes first, then the listed keys; an unreadable key list leaves only the
    // first choice.
    choices << PlayerSetKeys(data);
    QInputDialog chooser(window);
    chooser.setObjectName(QStringLiteral("ExportChooser"));
    chooser.setWindowTitle(QStringLiteral("Export Results"));
    chooser.setLabelText(QStringLiteral("Export which results?"));
    chooser.setComboBoxItems(choices);
    chooser.setComboBoxEditable(false);
    chooser.setOkButtonText(QStringLiteral("&Export"));
    // Wide enough for its title on any desktop's frame.
    chooser.setMinimumWidth(chooser.fontMetrics().horizontalAdvance(chooser.windowTitle()) * 3);
    if (chooser.exec() != QDialog::Accepted) return;
    const QString which = chooser.textValue();
    const QString path = ChooseFile(window, QFileDialog::AcceptSave, QStringLiteral("Export to CSV File"),
                                    QStringLiteral("&Export"), QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty()) return;
    // Anything but the first choice exports just that one key.
    auto csv = which == all ? history::ExportAllCsv(data) : history::ExportCsv(data, {which.toStdString()});
    if (!csv) {
        TellError(window, QStringLiteral("Nothing was exported: ") + Q(csv.error().message));
        return;
    }
    // Through a temporary beside it: a crash leaves the old file or the new one.
    auto written = store::ReplaceChosenFile(path.toStdString(), *csv);
    if (!written) {
        TellError(window, QStringLiteral("Nothing was exported: ") + Q(written.error().message));
        return;
    }
    QString told = QStringLiteral("Exported to ") + path + QStringLiteral(".");
    // The file was written; the warning is shown beside the success message.
    if (!written->warning.empty()) told += QStringLiteral("\n\n") + Q(written->warning);
    Tell(window, told);
}

// Runs the import on a thread of its own while the window shows how far it
// has come; Cancel stops it before it is written, leaving the folder as it was.
Result<history::ImportSummary> ImportWithProgress(QWidget* window, const store::DataFolder& data, std::string csv) {
    // A range of 0 to 0 shows a busy bar until the first progress call sets a maximum; the dialog
    // appears only when the work lasts over 400 ms.
    QProgressDialog progress(QStringLiteral("Checking the file..."), QStringLiteral("Cancel"), 0, 0, window);
    progress.setWindowTitle(QStringLiteral("Importing Results"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    // Without these, reaching the maximum at the end of the checking stage would close or reset
    // the dialog before writing starts.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Set on the window's thread by Cancel, read by the import's thread through `control.cancel`.
    std::atomic<bool> cancel = false;
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&cancel, &progress] {
        cancel = true;
        progress.setLabelText(QStringLiteral("Cancelling..."));
    });

    // The window's thread waits here while still handling events, so queued progress updates and
    // the Cancel button keep working.
    QEventLoop loop;
    std::optional<Result<history::ImportSummary>> outcome;
    history::ImportControl control;
    control.cancel = &cancel;
    // Called on the import's thread: the dialog is changed on the window's.
    control.progress = [&progress](history::ImportStage stage, std::size_t done, std::size_t total) {
        QMetaObject::invokeMethod(&progress, [&progress, stage, done, total] {
            // Once cancelled, later updates do not overwrite "Cancelling...".
            if (progress.wasCanceled()) return;
            progress.setLabelText(stage == history::ImportStage::Checking
                                      ? QStringLiteral("Checking line %1 of %2...").arg(done).arg(total)
                                      : QStringLiteral("Writing Player Set %1 of %2...").arg(done).arg(total));
            // QProgressDialog takes int, so counts above INT_MAX are held at INT_MAX.
            progress.setMaximum(static_cast<int>(std::min<std::size_t>(total, INT_MAX)));
            progress.setValue(static_cast<int>(std::min<std::size_t>(done, INT_MAX)));
        }, Qt::QueuedConnection);
    };
    // Captures locals by reference; every one outlives the thread because it is joined below.
    std::thread worker([&] {
        auto r = history::ImportCsv(data, csv, control);
        // The result is handed to the loop's thread and stored there before quit, so `outcome` is
        // always filled once exec returns.
        QMetaObject::invokeMethod(&loop, [&outcome, &loop, r = std::move(r)]() mutable {
            outcome.emplace(std::move(r));
            loop.quit();
        }, Qt::QueuedConnection);
    });
    loop.exec();
    // The worker's last step is the queued call above, so by now it is finishing and join returns.
    worker.join();
    progress.close();
    return std::move(*outcome);
}

void Import(QWidget* window, const store::DataFolder& data, const std::function<void()>& changed,
            const WriteBlocked& blocked) {
    if (Refused(window, blocked)) return;
    const QString path = ChooseFile(window, QFileDialog::AcceptOpen, QStringLiteral("Import CSV File"),
                                    QStringLiteral("&Import"), QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty()) return;
    // Only a regular file, read without waiting on a pipe, up to the limit.
    auto bytes = store::ReadBytes(path.toStdString(), store::kMaxImportBytes);
    if (!bytes) {
        TellError(window, QStringLiteral("The file was not imported: ") + Q(bytes.error().message));
        return;
    }
    // The bytes are moved into the import; nothing here uses them afterwards.
    auto imported = ImportWithProgress(window, data, std::move(bytes).value());
    // A cancel is told apart from a failure only by its message equalling kImportCancelled, and is
    // then shown as a plain message, not an error.
    if (!imported) {
        // Cancelled by the person is no error.
        const bool cancelled = imported.error().message == history::kImportCancelled;
        (cancelled ? Tell : TellError)(window, Q(imported.error().message));
        return;
    }
    // Only after a successful import, so the screens see the new Player Sets before the summary is
    // shown.
    changed();
    QString told = QStringLiteral("Imported %1 of %2.")
                       .arg(Counted(imported->rounds, kRounds), Counted(imported->playerSets, kPlayerSets));
    if (!imported->warning.empty()) told += QStringLiteral("\n\n") + Q(imported->warning);
    Tell(window, told);
}

}  // namespace

// An unreadable or missing key list gives an empty list rather than an error.
QStringList PlayerSetKeys(const store::DataFolder& data) {
    QStringList keys;
    if (auto entries = store::ReadEntries(data, store::SetupList::Keys))
        for (const auto& k : *entries) keys << Q(k);
    return keys;
}

bool Refused(const WriteBlocked& blocked, const std::function<void(const QString&)>& say) {
    // No callback, or an empty reason from it, means writing is allowed.
    const std::string why = blocked ? blocked() : std::string();
    if (why.empty()) return false;
    say(QStringLiteral("Nothing was changed: ") + Q(why));
    return true;
}

void OpenHistory(QWidget* window, history::Keeper& keeper, const HistoryHooks& hooks,
                 const std::optional<entry::RoundPlace>& at) {
    // The screen lives in its own scope, so its dialog is gone before the correction hook opens
    // the entry screen; the correction is copied out first.
    std::optional<entry::Correction> toCorrect;
    {
        HistoryScreen screen(window, keeper, hooks.changed);
        screen.blocked = hooks.blocked;
        if (at) screen.ShowRound(Q(at->key), at->number);
        screen.exec();
        toCorrect = screen.toCorrect;
    }
    // Only when the person chose a Round to correct and a hook was given.
    if (toCorrect && hooks.correct) hooks.correct(std::move(*toCorrect));
}

void AddHistoryItems(QWidget* window, QMenu* file, QAction* before, history::Keeper& keeper,
                     std::function<void()> changed, CorrectOnEntryScreen correct, WriteBlocked blocked) {
    // Each action is parented to the `file` menu, which owns and deletes it.
    auto* undo = new QAction(QStringLiteral("&Undo Last Round..."), file);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    auto* historyItem = new QAction(QStringLiteral("&History..."), file);
    historyItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    auto* exportItem = new QAction(QStringLiteral("&Export..."), file);
    exportItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    auto* importItem = new QAction(QStringLiteral("&Import..."), file);
    importItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    for (QAction* a : {undo, historyItem, exportItem, importItem}) {
        // The shortcuts act only while this window is the active one.
        a->setShortcutContext(Qt::WindowShortcut);
        file->insertAction(before, a);
    }
    // Separates the four items from `before` and what follows it.
    file->insertSeparator(before);
    undo->setObjectName(QStringLiteral("mnuFileUndo"));
    historyItem->setObjectName(QStringLiteral("mnuFileHistory"));
    exportItem->setObjectName(QStringLiteral("mnuFileExport"));
    importItem->setObjectName(QStringLiteral("mnuFileImport"));
    // `keeper` is captured by reference, so it must outlive `window`; the callbacks are copied
    // into each lambda.
    QObject::connect(undo, &QAction::triggered, window, [window, &keeper, changed, blocked] {
        UndoLast(window, keeper, changed, blocked);
    });
    QObject::connect(historyItem, &QAction::triggered, window, [window, &keeper, changed, correct, blocked] {
        OpenHistory(window, keeper, {changed, correct, blocked});
    });
    QObject::connect(exportItem, &QAction::triggered, window, [window, &keeper] { Export(window, keeper.Folder()); });
    QObject::connect(importItem, &QAction::triggered, window, [window, &keeper, changed, blocked] {
        Import(window, keeper.Folder(), changed, blocked);
    });
}

}  // namespace tt::ui

#include "ui/history/HistoryActions.h"

#include <QAction>
#include <QFileDialog>
#include <QPointer>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QEventLoop>
#include <QProgressDialog>
#include <atomic>
#include <climits>
#include <memory>
#include <optional>
#include <thread>

#include "history/ExportModel.h"
#include "history/ImportChoice.h"
#include "history/Keeper.h"
#include "store/DurableFile.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "ui/history/ChangeNames.h"
#include "ui/history/ExportSince.h"
#include "ui/history/HistoryScreen.h"
#include "ui/history/MergePreview.h"
#include "ui/kit/Confirm.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/Notice.h"
#include "ui/kit/Plural.h"
#include "ui/kit/ScreenFit.h"
#include "ui/kit/Text.h"

namespace tt::ui {

namespace {

// Runs `then` each time `window` becomes the active window.
class ActivationWatcher : public QObject {
public:
    ActivationWatcher(QWidget* window, std::function<void()> then) : QObject(window), then_(std::move(then)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) then_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> then_;
};

// The file to export to or import from, in a file dialog sized to the
// screen, its button named by what it does.
QString AskForFile(QWidget* window, QFileDialog::AcceptMode mode, const QString& title, const QString& verb,
                   const QString& filter) {
    QFileDialog dialog(window, title, QString(), filter);
    dialog.setAcceptMode(mode);
    dialog.setLabelText(QFileDialog::Accept, verb);
    if (mode == QFileDialog::AcceptSave) {
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.selectFile(QStringLiteral("TolvekTourney.csv"));
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    return ChooseFile(dialog);
}

void Export(QWidget* window, const store::DataFolder& data) {
    const history::ExportModel model(data);
    const QString all = QStringLiteral("All Player Sets");
    QStringList choices{all};
    for (const auto& key : model.PlayerSets()) choices << Q(key);
    QInputDialog chooser(window);
    chooser.setObjectName(QStringLiteral("ExportChooser"));
    chooser.setWindowTitle(QStringLiteral("Export Results"));
    chooser.setLabelText(QStringLiteral("Export &which results?"));
    chooser.setComboBoxItems(choices);
    chooser.setComboBoxEditable(false);
    chooser.setOkButtonText(QStringLiteral("&Export"));
    chooser.setCancelButtonText(CancelText(chooser.okButtonText()));
    // Wide enough for its title on any desktop's frame.
    chooser.setMinimumWidth(chooser.fontMetrics().horizontalAdvance(chooser.windowTitle()) * 3);
    if (chooser.exec() != QDialog::Accepted) return;
    const QString which = chooser.textValue();
    const QString path = AskForFile(window, QFileDialog::AcceptSave, QStringLiteral("Export to CSV File"),
                                    QStringLiteral("&Export"), QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty()) return;
    history::ExportRequest request;
    request.path = path.toStdString();
    if (which != all) request.key = which.toStdString();
    ExportSinceDialog what(window, QFileInfo(path).fileName(), model.LastExportTo(request.path));
    if (what.exec() != QDialog::Accepted) return;
    request.since = what.Since();
    auto done = model.Export(request);
    if (!done) {
        TellError(window, QStringLiteral("Nothing was exported: ") + Q(done.error().message));
        return;
    }
    QString told = QStringLiteral("Exported %1 to %2.").arg(Counted(static_cast<long long>(done->rounds), kRounds), path);
    if (!done->warning.empty()) told += QStringLiteral("\n\n") + Q(done->warning);
    if (!done->notNoted.empty())
        told += QStringLiteral("\n\nThe next export cannot write only what changed since this one: ") + Q(done->notNoted);
    Tell(window, told);
}

// Runs `work` (an import, or the working out of a merge) on a thread of its
// own while the window shows how far it has come; Cancel stops it before
// anything is written, leaving the folder as it was.
template <typename T>
Result<T> WithProgress(QWidget* window, const std::function<Result<T>(const history::ImportControl&)>& work) {
    QProgressDialog progress(QStringLiteral("Checking the file..."), QStringLiteral("Cancel"), 0, 0, window);
    progress.setWindowTitle(QStringLiteral("Importing Results"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    std::atomic<bool> cancel = false;
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&cancel, &progress] {
        cancel = true;
        progress.setLabelText(QStringLiteral("Cancelling..."));
    });

    QEventLoop loop;
    std::optional<Result<T>> outcome;
    history::ImportControl control;
    control.cancel = &cancel;
    // Called on the worker's thread: the dialog is changed on the window's.
    control.progress = [&progress](history::ImportStage stage, std::size_t done, std::size_t total) {
        QMetaObject::invokeMethod(&progress, [&progress, stage, done, total] {
            if (progress.wasCanceled()) return;
            progress.setLabelText(stage == history::ImportStage::Checking
                                      ? QStringLiteral("Checking line %1 of %2...").arg(done).arg(total)
                                      : QStringLiteral("Writing Player Set %1 of %2...").arg(done).arg(total));
            progress.setMaximum(static_cast<int>(std::min<std::size_t>(total, INT_MAX)));
            progress.setValue(static_cast<int>(std::min<std::size_t>(done, INT_MAX)));
        }, Qt::QueuedConnection);
    };
    std::thread worker([&] {
        auto r = work(control);
        QMetaObject::invokeMethod(&loop, [&outcome, &loop, r = std::move(r)]() mutable {
            outcome.emplace(std::move(r));
            loop.quit();
        }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    progress.close();
    return std::move(*outcome);
}

// A failure of the import or of its working out; cancelled by the person is no error.
void TellNotImported(QWidget* window, const std::string& message) {
    (message == history::kImportCancelled ? Tell : TellError)(window, Q(message));
}

void Import(QWidget* window, const store::DataFolder& data, const std::function<void()>& changed,
            const WriteBlocked& blocked) {
    if (Refused(window, blocked)) return;
    const QString path = AskForFile(window, QFileDialog::AcceptOpen, QStringLiteral("Import CSV File"),
                                    QStringLiteral("&Import"), QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty()) return;
    // Only a regular file, read without waiting on a pipe, up to the limit.
    auto bytes = store::ReadBytes(path.toStdString(), store::kMaxImportBytes);
    if (!bytes) {
        TellError(window, QStringLiteral("The file was not imported: ") + Q(bytes.error().message));
        return;
    }
    const std::string csv = std::move(bytes).value();
    // The file is planned once; one that names a Player Set of this folder
    // merges: shown first, written on Merge.
    history::ImportChoice choice = WithProgress<history::ImportChoice>(window, [&](const history::ImportControl& control) {
        return Result<history::ImportChoice>(history::ChooseImport(data, csv, control));
    }).value();
    switch (choice.kind) {
        case history::ImportKind::Refused: TellNotImported(window, choice.reason); return;
        case history::ImportKind::Merge:
        case history::ImportKind::NothingNew: MergeAfterPreview(window, data, choice.merge, changed); return;
        case history::ImportKind::NewPlayerSets: break;
    }
    auto imported = WithProgress<history::ImportSummary>(window, [&](const history::ImportControl& control) {
        return history::WriteChosenImport(data, std::move(choice), control);
    });
    if (!imported) {
        TellNotImported(window, imported.error().message);
        return;
    }
    changed();
    QString told = QStringLiteral("Imported %1 of %2. File > Undo takes the whole import back.")
                       .arg(Counted(imported->rounds, kRounds), Counted(imported->playerSets, kPlayerSets));
    if (!imported->warning.empty()) told += QStringLiteral("\n\n") + Q(imported->warning);
    Tell(window, told);
}

}  // namespace

void OpenHistory(QWidget* window, history::Keeper& keeper, const HistoryHooks& hooks,
                 const std::optional<entry::RoundPlace>& at) {
    std::optional<entry::Correction> toCorrect;
    {
        HistoryScreen screen(window, keeper, hooks.changed);
        screen.blocked = hooks.blocked;
        if (at) screen.ShowRound(Q(at->key), at->number);
        screen.exec();
        toCorrect = screen.toCorrect;
    }
    if (toCorrect && hooks.correct) hooks.correct(std::move(*toCorrect));
}

void AddHistoryItems(QWidget* window, QMenu* file, QAction* before, history::Keeper& keeper,
                     std::function<void()> changed, CorrectOnEntryScreen correct, WriteBlocked blocked) {
    auto* undo = new QAction(QStringLiteral("&Undo"), file);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    auto* redo = new QAction(QStringLiteral("Red&o"), file);
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    auto* historyItem = new QAction(QStringLiteral("&History..."), file);
    historyItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    auto* exportItem = new QAction(QStringLiteral("&Export..."), file);
    exportItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    auto* importItem = new QAction(QStringLiteral("&Import..."), file);
    importItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    for (QAction* a : {undo, redo, historyItem, exportItem, importItem}) {
        a->setShortcutContext(Qt::WindowShortcut);
        file->insertAction(before, a);
    }
    file->insertSeparator(before);
    // The keyboard shortcuts list names them so, whatever they would do now.
    undo->setIconText(QStringLiteral("Undo"));
    redo->setIconText(QStringLiteral("Redo"));
    undo->setObjectName(QStringLiteral("mnuFileUndo"));
    redo->setObjectName(QStringLiteral("mnuFileRedo"));
    historyItem->setObjectName(QStringLiteral("mnuFileHistory"));
    exportItem->setObjectName(QStringLiteral("mnuFileExport"));
    importItem->setObjectName(QStringLiteral("mnuFileImport"));

    // Undo and Redo name what they would do, and are disabled when there is
    // nothing: looked at again whenever the window comes to the front, the
    // menu opens, or anything was written (by this window, or by any screen
    // through the program's keeper), so that a screen reader reads them
    // current without opening the menu.
    const auto& data = keeper.Folder();
    auto cache = std::make_shared<history::UndoOfferCache>();
    const auto refresh = [undo, redo, &data, cache] {
        const history::UndoOffers offers = history::FindUndoOffers(data, cache.get());
        undo->setText(UndoMenuText(offers.undo ? &offers.undo->description : nullptr, false));
        redo->setText(UndoMenuText(offers.redo ? &offers.redo->description : nullptr, true));
        undo->setEnabled(offers.undo.has_value());
        redo->setEnabled(offers.redo.has_value());
    };
    refresh();
    keeper.OnWritten([undo = QPointer<QAction>(undo), refresh] {
        if (undo) QMetaObject::invokeMethod(undo, refresh);  // on the window's thread, at once when on it
    });
    changed = [changed, refresh] {
        changed();
        refresh();
    };
    QObject::connect(file, &QMenu::aboutToShow, undo, refresh);
    new ActivationWatcher(window, refresh);  // the window owns it
    QObject::connect(undo, &QAction::triggered, window, [window, &keeper, changed, blocked] {
        UndoOrRedo(window, keeper, changed, blocked, false);
    });
    QObject::connect(redo, &QAction::triggered, window, [window, &keeper, changed, blocked] {
        UndoOrRedo(window, keeper, changed, blocked, true);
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

#include "ui/screens/ScreenManager.h"

#include <QApplication>
#include <QWindow>

#include <QCoreApplication>
#include <QStringList>
#include <condition_variable>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "history/Recovery.h"
#include "store/MusicChoice.h"
#include "store/SetupLists.h"
#include "ui/kit/Form.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/Notice.h"
#include "ui/screens/Form2.h"
#include "ui/screens/Form3.h"
#include "ui/screens/MusicPort.h"
#include "ui/sync/KeepInStepRunner.h"

namespace tt::ui {

ScreenManager::ScreenManager(std::filesystem::path programFolder, MusicPort& music, MessageBoxes& messages,
                             Screens screens, std::function<void()> endProgram)
    : ScreenManager(store::DataFolder(std::move(programFolder)), music, messages, std::move(screens),
                    std::move(endProgram)) {}

ScreenManager::ScreenManager(store::DataFolder folder, MusicPort& music, MessageBoxes& messages, Screens screens,
                             std::function<void()> endProgram)
    : folder_(std::move(folder)),
      musicSwitch_(music, store::ReadMusicOn(folder_)),
      messages_(messages),
      screens_(std::move(screens)),
      clock_(screens_.clock ? *screens_.clock : qtClock_),
      endProgram_(std::move(endProgram)) {
    // Another machine's file is read and merged only while the main window
    // is on show with no dialog up, so that nothing changes under a screen
    // that shows the data or works out a change from it.
    keepInStep_ = std::make_unique<KeepInStepRunner>(
        folder_, clock_,
        [this]() -> QWidget* {
            if (!main_ || !main_->isVisible() || entry_ || QApplication::activeModalWidget()) return nullptr;
            return main_.data();
        },
        [] { return history::NowLocal(); });
    keeper_.OnWritten([runner = keepInStep_.get()] { runner->Changed(); });
    connect(keepInStep_.get(), &KeepInStepRunner::Merged, this, [this] {
        keeper_.TellWritten();  // Undo names the merge; this machine's file is written again
        if (main_) main_->AfterOutsideChange();
    });
    // Coming to the front is a moment to look for news.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        if (window) keepInStep_->ReadSoon();
    });
    if (!endProgram_) {
        endProgram_ = [this] {
            for (Form* form : {splash_.data(), static_cast<Form*>(main_.data()), entry_.data()})
                if (form) form->hide();
            QCoreApplication::quit();
        };
    }
}

struct ScreenManager::Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    bool read = false;  // false: opened only to let the worker end, nothing read
};

void ScreenManager::OpenOffersGate(bool read) {
    if (!offersGate_) return;
    {
        const std::lock_guard<std::mutex> hold(offersGate_->mutex);
        if (offersGate_->open) return;
        offersGate_->open = true;
        offersGate_->read = read;
    }
    offersGate_->opened.notify_all();
}

ScreenManager::~ScreenManager() {
    OpenOffersGate(false);  // a run that never showed the main window reads no offers on its way out
    if (reconciler_.joinable()) reconciler_.join();
    delete splash_.data();
    delete main_.data();
    delete entry_.data();
}

std::string ScreenManager::MusicFile(int piece) const {
    return (ProgramFolder() / "Mid" / (std::to_string(piece) + ".Mid")).string();
}

void ScreenManager::SwitchMusicTo(int piece) {
    MusicPort& music = Music();
    music.StopMusic();
    music.PlayMusic(MusicFile(piece), true);
}

void ScreenManager::PrepareData() {
    std::vector<std::string> problems;
    if (Status folders = folder_.EnsureFolders(); !folders) {
        state_.RecordingBlocked = folders.message();
    } else if (Status writable = folder_.CheckWritable(); !writable) {
        state_.RecordingBlocked = writable.message();
    } else if (auto lock = store::WriterLock::Take(folder_); !lock) {
        state_.RecordingBlocked = lock.error().message;
    } else {
        writerLock_.emplace(std::move(lock).value());
    }
    if (!state_.RecordingBlocked.empty())
        problems.push_back(state_.RecordingBlocked + "\n\nThe statistics can still be viewed; no Round can be recorded.");

    bool listsGood = true;
    for (auto list : {store::SetupList::Keys, store::SetupList::Player1Names, store::SetupList::Player2Names}) {
        if (Status s = store::CheckList(folder_, list); !s) {
            listsGood = false;
            problems.push_back(s.message() + "\n\nIt is left as it is; no Round can be recorded until it is mended.");
        }
    }
    if (listsGood && writerLock_) {
        // The records a crash cut short are finished (or named and left)
        // now; then every change cut short after its history line is
        // completed, away from the windows' thread: a history is replayed
        // whole for it.
        history::Recovery recovery(folder_);
        for (const auto& p : recovery.FinishRecords()) problems.push_back(p.message);
        reconciling_ = Reconcile::Running;
        readingOffers_ = true;
        offersGate_ = std::make_shared<Gate>();
        reconciler_ = std::thread([this, recovery = std::move(recovery), folder = folder_, offers = undoOffers_,
                                   gate = offersGate_] {
            recovery.CompleteChanges();
            QMetaObject::invokeMethod(this, [this] { ReconciledOnWorker(); }, Qt::QueuedConnection);
            // Then what File > Undo and Redo offer, which reads every history:
            // once the main window is up, behind whatever the windows do.
            {
                std::unique_lock<std::mutex> hold(gate->mutex);
                gate->opened.wait(hold, [&gate] { return gate->open; });
                if (!gate->read) return;
            }
            (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
            (void)history::FindUndoOffers(folder, offers.get());
            history::NoteLinesAhead(folder, *offers, history::NowLocal());
            QMetaObject::invokeMethod(this, [this] { OffersReadOnWorker(); }, Qt::QueuedConnection);
        });
    }

    if (problems.empty()) return;
    QStringList text;
    for (const auto& p : problems) text << QString::fromStdString(p);
    state_.StoreProblemShown = true;  // one box a run
    messages_.Show(text.join(QStringLiteral("\n\n")), kMbExclamation);
}

bool ScreenManager::AfterReconciling(QObject* context, std::function<void()> then) {
    if (reconciling_ == Reconcile::Running) {
        afterReconciling_.emplace_back(context, std::move(then));
        return false;
    }
    if (reconciling_ == Reconcile::NotBegun) {
        keeper_.ReconcileAll();
        reconciling_ = Reconcile::Done;
    }
    then();
    return true;
}

void ScreenManager::ReconciledOnWorker() {
    reconciling_ = Reconcile::Done;
    auto waiting = std::move(afterReconciling_);
    afterReconciling_.clear();
    for (auto& [context, then] : waiting)
        if (context) then();
}

void ScreenManager::AfterUndoOffers(QObject* context, std::function<void()> then) {
    if (readingOffers_)
        afterOffers_.emplace_back(context, std::move(then));
    else
        then();
}

void ScreenManager::OffersReadOnWorker() {
    reconciler_.join();
    readingOffers_ = false;
    auto waiting = std::move(afterOffers_);
    afterOffers_.clear();
    for (auto& [context, then] : waiting)
        if (context) then();
}

void ScreenManager::Start() {
    PrepareData();
    if (screens_.splash)
        ShowSplash();
    else
        ShowMain();
}

void ScreenManager::Present(Form& form) {
    form.show();
    form.raise();
    form.activateWindow();
    form.Activate();
    // A message box that is up blocks every window, so it stays in front of
    // the one just shown (the main window arrives while the splash's music
    // message may still be waiting for its OK).
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

Form* ScreenManager::ShowSplash() {
    if (!screens_.splash) return nullptr;
    if (!splash_) {
        splash_ = screens_.splash(*this).release();
        splash_->Load();
    }
    Present(*splash_);
    return splash_;
}

Form3* ScreenManager::ShowMain() {
    if (!main_) {
        main_ = new Form3(*this);
        main_->Load();
    }
    Present(*main_);
    OpenOffersGate();
    if (!keepingInStepAsked_ && writerLock_) {
        keepingInStepAsked_ = true;
        AfterReconciling(this, [this] { StartKeepingInStep(); });
    }
    return main_;
}

void ScreenManager::StartKeepingInStep() {
    auto setup = sync::ReadSetup(folder_);
    if (!setup) {
        if (main_)
            ShowNotice(main_, QStringLiteral("Machines are not kept in step. %1").arg(QString::fromStdString(setup.error().message)));
        return;
    }
    if (*setup) keepInStep_->Start(std::move(*setup));
}

Form* ScreenManager::ShowEntry(std::optional<entry::Correction> correction) {
    if (!entry_) {
        entry_ = new Form2(*this, std::move(correction));
        entry_->Load();
    }
    Present(*entry_);
    return entry_;
}

void ScreenManager::Unload(QPointer<Form>& form) {
    Form* loaded = form.data();
    form = nullptr;
    if (!loaded) return;
    loaded->hide();
    loaded->deleteLater();
}

void ScreenManager::UnloadSplash() { Unload(splash_); }

void ScreenManager::UnloadEntry() { Unload(entry_); }

void ScreenManager::UnloadMain() {
    QPointer<Form> form = main_.data();
    main_ = nullptr;
    Unload(form);
}

Form* ScreenManager::Splash() const { return splash_.data(); }
Form3* ScreenManager::Main() const { return main_.data(); }
Form* ScreenManager::Entry() const { return entry_.data(); }

void ScreenManager::End() { endProgram_(); }

// The choice holds for this run even when it cannot be kept for the next.
void ScreenManager::SetMusicOn(bool on) {
    musicSwitch_.SetOn(on);
    (void)store::WriteMusicOn(folder_, on);
}

void ScreenManager::ReportStoreProblem(const std::string& reason) {
    if (state_.StoreProblemShown) return;
    state_.StoreProblemShown = true;
    messages_.Show(QStringLiteral("Tolvek Tourney cannot prepare its data folder, so no Round can be recorded.\n\n%1")
                       .arg(QString::fromStdString(reason)),
                   kMbExclamation);
}

}  // namespace tt::ui

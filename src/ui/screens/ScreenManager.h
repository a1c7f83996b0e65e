#pragma once
// ScreenManager: the program's screens and what they share for the whole run.
//
// It holds the program folder (every data and music path is built from it),
// the history keeper every change goes through, the shared AppState, the
// music, the message boxes, the clock the windows' timers run on, and the
// three windows,
// of which one is loaded at a time apart from the moment of a hand-over:
//
//   ShowX()    loads the window when it is not loaded (constructs it, then runs
//              its Load()), shows it, and runs its Activate().
//   UnloadX()  hides the window and destroys it (deferred, so a window may
//              unload itself from its own handler); nothing when not loaded.
//
// A screen hands over by showing the next one; the next one's activation
// unloads the others (the main window unloads the splash and the entry
// screen, the entry screen unloads the splash and the main window).

#include <QObject>
#include <QPointer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "entry/EntryModel.h"
#include "history/Keeper.h"
#include "history/UndoOffers.h"
#include "store/DataFolder.h"
#include "ui/kit/Clock.h"
#include "ui/screens/AppState.h"
#include "ui/screens/MusicSwitch.h"
#include "ui/screens/Screens.h"

namespace tt::ui {

class Form;
class Form3;
class KeepInStepRunner;
class MessageBoxes;
class MusicPort;

class ScreenManager : public QObject {
    Q_OBJECT
public:
    // endProgram ends the program at once; by default it hides every window
    // and quits the event loop.
    ScreenManager(std::filesystem::path programFolder, MusicPort& music, MessageBoxes& messages, Screens screens,
                  std::function<void()> endProgram = {});
    // The same with the data kept apart from the program's own files (an installed program).
    ScreenManager(store::DataFolder folder, MusicPort& music, MessageBoxes& messages, Screens screens,
                  std::function<void()> endProgram = {});
    ~ScreenManager() override;

    const std::filesystem::path& ProgramFolder() const { return folder_.ProgramFolder(); }
    const store::DataFolder& Data() const { return folder_; }
    // The one keeper of the run, which every change to the data goes through.
    history::Keeper& Keeper() { return keeper_; }
    // What File > Undo and Redo offer, as read of each history: once the
    // start's worker has reconciled the histories and the main window is
    // shown, it reads every one for this (a long history takes a while,
    // which the start need not share its cores with), so it is for reading
    // only once AfterUndoOffers says so. Nothing when no worker reads it.
    std::shared_ptr<history::UndoOfferCache> UndoOffers() const { return readingOffers_ ? undoOffers_ : nullptr; }
    // Runs `then` once the worker has read them (as AfterReconciling runs
    // its own); at once when no worker reads them.
    void AfterUndoOffers(QObject* context, std::function<void()> then);
    bool ReadingUndoOffers() const { return readingOffers_; }
    // The program folder followed by "/Mid/1.Mid" or "/Mid/2.Mid".
    std::string MusicFile(int piece) const;
    // A window's music switch: the piece playing stops and `piece` plays from
    // its start, looping.
    void SwitchMusicTo(int piece);

    AppState& State() { return state_; }
    // The music behind the user's File > "Music" choice.
    MusicPort& Music() { return musicSwitch_; }
    bool MusicOn() const { return musicSwitch_.On(); }
    // Switches the music on or off and keeps the choice in Data/Setup/Music.
    void SetMusicOn(bool on);
    MessageBoxes& Messages() { return messages_; }
    const Screens& Factories() const { return screens_; }
    // What the windows' timers run on: Screens::clock, else the real clock.
    Clock& TimerClock() { return clock_; }
    // This machine kept in step with others through a shared folder: started
    // from the choice kept in Data/Setup once the main window is first shown
    // and the histories are reconciled, by this copy only when it may write.
    KeepInStepRunner& KeepInStep() { return *keepInStep_; }

    // The first screen: the splash when one is plugged in, else the main window.
    // Before it, the data folder is prepared and locked for this copy; one box
    // says at once when this copy cannot record (another copy holds the
    // folder, or it cannot be written) or when a list is damaged.
    void Start();

    Form* ShowSplash();
    Form3* ShowMain();
    // `correction`, when given, goes to a newly loaded entry screen: the Round
    // to correct instead of recording a new one.
    Form* ShowEntry(std::optional<entry::Correction> correction = std::nullopt);

    void UnloadSplash();
    void UnloadMain();
    void UnloadEntry();

    Form* Splash() const;
    Form3* Main() const;
    Form* Entry() const;

    // Ends the program at once (the caller stops the music first).
    void End();

    // Runs `then` once the histories are reconciled: at once when they are
    // (the first time, after reconciling them here when Start did not), else
    // on this thread when the reconciling Start began on a worker thread ends,
    // unless `context` is gone by then. True when it ran at once.
    bool AfterReconciling(QObject* context, std::function<void()> then);
    bool Reconciling() const { return reconciling_ == Reconcile::Running; }

    // Shows, once a run, that the data folder could not be prepared.
    void ReportStoreProblem(const std::string& reason);

private:
    void Unload(QPointer<Form>& form);
    void Present(Form& form);

    void PrepareData();
    void StartKeepingInStep();
    void ReconciledOnWorker();
    void OffersReadOnWorker();

    store::DataFolder folder_;
    history::Keeper keeper_{folder_};
    std::optional<store::WriterLock> writerLock_;
    MusicSwitch musicSwitch_;
    MessageBoxes& messages_;
    Screens screens_;
    QtClock qtClock_;
    Clock& clock_;
    std::function<void()> endProgram_;
    AppState state_;
    QPointer<Form> splash_;
    QPointer<Form3> main_;
    QPointer<Form> entry_;
    // Start completes every change a crash cut short after its history line
    // on a worker thread, so that the windows answer while it replays the
    // histories; nothing reads or writes the data folder until it is done.
    enum class Reconcile { NotBegun, Running, Done };
    Reconcile reconciling_ = Reconcile::NotBegun;
    std::thread reconciler_;
    std::shared_ptr<history::UndoOfferCache> undoOffers_ = std::make_shared<history::UndoOfferCache>();
    bool readingOffers_ = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> afterOffers_;
    // Opened when the main window is first shown (or the manager goes): the
    // worker waits for it before it reads the offers.
    struct Gate;
    std::shared_ptr<Gate> offersGate_;
    void OpenOffersGate(bool read = true);
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> afterReconciling_;
    std::unique_ptr<KeepInStepRunner> keepInStep_;
    bool keepingInStepAsked_ = false;
};

}  // namespace tt::ui

#pragma once
// This machine kept in step with others through a shared folder (File > Keep
// in Step...), for the whole run: the screens' side of sync::Session.
//
// After every change to the data and at start, this machine's file is written
// again on a thread of its own, so that the window never waits for the folder
// (a USB stick, a network drive); changes that come while it writes are
// written once it is done. The others' files are read when the keeping
// starts, when the main window comes to the front, when a file in the folder
// changes (watched) and every minute (where watching does not work), but only
// while a window may be told (the main window on show, no dialog open); a read
// that cannot be made then is made as soon as it can. What a read merged, a
// merge that waits for the person and the folder going are said in a notice;
// a click on a waiting merge's notice shows it.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "store/DataFolder.h"
#include "sync/KeepInStep.h"
#include "ui/kit/Clock.h"

class QFileSystemWatcher;
class QWidget;

namespace tt::ui {

class KeepInStepRunner : public QObject {
    Q_OBJECT
public:
    // `window` gives the window a read may tell, or nullptr when a read must
    // wait; `now` the local time ("2026-12-14 12:04:00").
    KeepInStepRunner(store::DataFolder data, Clock& clock, std::function<QWidget*()> window,
                     std::function<std::string()> now);
    ~KeepInStepRunner() override;

    // Keeps this machine in step through `setup` from now on (writes its file
    // and reads the others'); nothing: no longer.
    void Start(std::optional<sync::SharedFolder> setup);
    const sync::Session* Session() const { return session_.get(); }
    // The setup kept in step through last in this run, also once turned off.
    const std::optional<sync::SharedFolder>& LastSetup() const { return lastSetup_; }

    // Something in Data/ was written: this machine's file is written again.
    void Changed();
    // Reads the others' files now, or as soon as a window may be told.
    void ReadSoon();
    // `machine`'s file, read again, in the merge preview when it still waits:
    // over `over` (a dialog the person asked from), else over the window a
    // read may tell.
    void ShowWaiting(const std::string& machine, QWidget* over = nullptr);

    // What came of this machine's file: "written 12:04", "not written: ...";
    // empty before the first write.
    QString OwnFileStatus() const { return ownStatus_; }
    // One line per other machine: "Ann's laptop: last read 12:04, 3 Rounds added".
    QStringList MachineLines() const;

    // Tests only: waits until every write asked for so far has been made.
    void FinishWritesForTesting();

Q_SIGNALS:
    // A read merged something: the windows show the data as it now is.
    void Merged();
    // The file written, a file read, the folder gone or back: for the dialog.
    void StatusChanged();

private:
    void Read();
    // The others' files read: the folder watched again, a merge and the
    // folder's coming back acted on; telling is the caller's.
    sync::Session::Outcome ReadNow();
    void Tell(QWidget* window, const sync::Session::Outcome& outcome);
    void WatchFolder();
    void Writer();
    void Written(const QString& status);
    QString Time(const std::string& when) const;

    store::DataFolder data_;
    std::function<QWidget*()> window_;
    std::function<std::string()> now_;
    std::unique_ptr<sync::Session> session_;
    std::optional<sync::SharedFolder> lastSetup_;
    std::unique_ptr<Clock::Alarm> minute_;
    std::unique_ptr<Clock::Alarm> settle_;
    QFileSystemWatcher* watcher_ = nullptr;
    QString ownStatus_;

    // Shared with the writer's thread.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<sync::SharedFolder> toWrite_;  // the setup the next write goes to
    bool dirty_ = false;
    bool writing_ = false;
    bool stop_ = false;
    std::thread writer_;
};

// Help > About's line: "Kept in step with other machines through
// /media/stick, as Ann's laptop." or "Not kept in step with other machines."
QString KeptInStepText(const store::DataFolder& data);

}  // namespace tt::ui

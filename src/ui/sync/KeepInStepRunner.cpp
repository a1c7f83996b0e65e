/*
 * Keeps this machine in step for the screens, around a sync::Session. This machine's file is
 * written on a worker thread, and the others' files are read on the window's thread. Changed marks
 * a write as wanted under a mutex and wakes Writer, which writes outside the lock and posts its
 * result to Written. Start sets where writes go, rebuilds the session and a folder watcher, and
 * starts a per-minute alarm. Watcher signals start a one-second settle alarm, and both alarms end
 * in ReadSoon, which reads only while window_ gives a window. ReadNow, Tell and ShowWaiting turn
 * each outcome into notices, merges and StatusChanged.
 */
#include "ui/sync/KeepInStepRunner.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QWidget>
#include <algorithm>

#include "ui/history/MergePreview.h"
#include "ui/kit/Notice.h"
#include "ui/kit/Plural.h"
#include "ui/kit/Text.h"

namespace tt::ui {

namespace {

constexpr int kMinuteMs = 60 * 1000;
// A file a syncing tool brings changes several times in a moment (made,
// grown, renamed): it is read once the folder has been quiet for this long.
constexpr int kSettleMs = 1000;

using Kind = sync::Reading::Kind;

// Paths go through QFile::decodeName, the counterpart of the encodeName bytes the dialog stores.
QString Path(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

// What came in from `r`, said in a notice: "3 Rounds from Ann's laptop came in."
QString MergedText(const sync::Reading& r) {
    // With Rounds added, the count leads, worded by Counted; without, the text only says changes
    // came in. Each rename, then the undo hint and any warning, follow on the same line.
    QString text = r.rounds > 0 ? QStringLiteral("%1 from %2 came in.").arg(Counted(r.rounds, kRounds), Q(r.machine))
                                : QStringLiteral("Changes from %1 came in.").arg(Q(r.machine));
    for (const auto& [from, to] : r.renamed) text += QStringLiteral(" %1 is %2 now.").arg(Q(from), Q(to));
    text += QStringLiteral(" File > Undo takes it back.");
    if (!r.warning.empty()) text += QLatin1Char(' ') + Q(r.warning);
    return text;
}

}  // namespace

KeepInStepRunner::KeepInStepRunner(store::DataFolder data, Clock& clock, std::function<QWidget*()> window,
                                   std::function<std::string()> now)
    : data_(std::move(data)), window_(std::move(window)), now_(std::move(now)) {
    minute_ = clock.NewAlarm([this] { ReadSoon(); });
    // settle_ stops itself before reading, so each Start of it gives one read.
    settle_ = clock.NewAlarm([this] {
        settle_->Stop();
        ReadSoon();
    });
    // The writer thread starts last, once every member it uses is set; it sleeps until Changed or
    // the destructor wakes it.
    writer_ = std::thread([this] { Writer(); });
}

KeepInStepRunner::~KeepInStepRunner() {
    {
        // A change asked for is still written: the folder gets the last one.
        const std::lock_guard<std::mutex> hold(mutex_);
        stop_ = true;
    }
    // Writer wakes, sees stop_, and returns only once dirty_ is false, so join waits for any write
    // still asked for.
    wake_.notify_all();
    writer_.join();
}

void KeepInStepRunner::Start(std::optional<sync::SharedFolder> setup) {
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        // toWrite_ changes first, under the lock, so any write the thread starts from now on goes
        // to the new folder, or nowhere.
        toWrite_ = setup;
    }
    // Deleting the old watcher ends its connections, so a change in the old folder no longer
    // starts a read.
    delete watcher_;
    watcher_ = nullptr;
    ownStatus_.clear();
    settle_->Stop();
    // lastSetup_ only ever takes a setup, so turning off leaves the last one for the dialog to
    // show.
    if (setup) lastSetup_ = setup;
    if (!setup) {
        session_.reset();
        minute_->Stop();
        Q_EMIT StatusChanged();
        return;
    }
    session_ = std::make_unique<sync::Session>(data_, std::move(*setup));
    watcher_ = new QFileSystemWatcher(this);
    // Each change starts the settle alarm again. The watcher watches nothing until the first
    // read's WatchFolder adds the folder and the files.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { settle_->Start(kSettleMs); });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { settle_->Start(kSettleMs); });
    minute_->Start(kMinuteMs);
    // This machine's file is written at once, and the others are read now or as soon as a window
    // may be told.
    Changed();
    ReadSoon();
    Q_EMIT StatusChanged();
}

void KeepInStepRunner::Changed() {
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        // While not kept in step (toWrite_ empty), a change asks for no write. Changes made while
        // a write runs only set dirty_ again, so any number of them give one more write.
        if (!toWrite_) return;
        dirty_ = true;
    }
    wake_.notify_all();
}

void KeepInStepRunner::FinishWritesForTesting() {
    std::unique_lock<std::mutex> hold(mutex_);
    // Writer signals idle_ after each write; the wait returns at once when nothing is asked for
    // and nothing is being written.
    idle_.wait(hold, [this] { return !dirty_ && !writing_; });
}

void KeepInStepRunner::Writer() {
    history::ExportMemory memory;  // what the last write read, so the next reads only what a change added
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
        wake_.wait(hold, [this] { return stop_ || dirty_; });
        if (!dirty_) return;  // stopped, with everything written
        // dirty_ is cleared before writing, so a Changed during the write sets it again and the
        // loop writes once more.
        dirty_ = false;
        writing_ = true;
        const std::optional<sync::SharedFolder> setup = toWrite_;
        // The setup is copied under the lock, and the lock is then dropped so Changed and Start
        // never wait for the folder.
        hold.unlock();
        QString status;
        // With no setup (turned off since the write was asked for), nothing is written and the
        // status stays empty, which Written ignores.
        if (setup) {
            auto csv = sync::OwnFileNow(data_, &memory);
            // A failure to build the file's text becomes the status just as a failed PutOwnFile
            // does.
            const Status put = csv ? sync::PutOwnFile(*setup, *csv) : Status(csv.error());
            status = put ? QStringLiteral("written %1").arg(Time(now_()))
                         : QStringLiteral("not written: %1").arg(Q(put.message()));
        }
        // Told on the window's thread; dropped should the runner be going.
        QMetaObject::invokeMethod(this, [this, status] { Written(status); }, Qt::QueuedConnection);
        hold.lock();
        // writing_ is cleared under the lock before idle_ is told, so FinishWritesForTesting sees
        // both flags settled.
        writing_ = false;
        idle_.notify_all();
    }
}

void KeepInStepRunner::Written(const QString& status) {
    // A status that arrives after Start(nullopt), or from a write with no setup, is dropped.
    if (!session_ || status.isEmpty()) return;
    ownStatus_ = status;
    Q_EMIT StatusChanged();
}

void KeepInStepRunner::ReadSoon() {
    if (!session_) return;
    if (window_() == nullptr) {
        // Looked at again in a moment: a dialog closing gives no sign here.
        settle_->Start(kSettleMs);
        return;
    }
    Read();
}

sync::Session::Outcome KeepInStepRunner::ReadNow() {
    // now_ gives the session the read's time, which MachineLines later shows through Time.
    sync::Session::Outcome outcome = session_->Read(now_());
    WatchFolder();
    // Merged is emitted once, however many readings merged.
    if (std::any_of(outcome.readings.begin(), outcome.readings.end(), [](const auto& r) { return r.kind == Kind::Merged; }))
        Q_EMIT Merged();
    // Back after it was gone: this machine's file may be older than its results.
    if (outcome.folderNews && !outcome.folderFault) Changed();
    return outcome;
}

void KeepInStepRunner::Read() {
    QWidget* window = window_();
    // Read needs both a session and a window; ReadSoon is the path that waits for a window.
    if (!session_ || window == nullptr) return;
    Tell(window, ReadNow());
    Q_EMIT StatusChanged();
}

void KeepInStepRunner::ShowWaiting(const std::string& machine, QWidget* over) {
    QWidget* window = over ? over : window_();
    if (!session_ || window == nullptr) return;
    // ReadAgain comes first for that machine, and the read that follows reports what its file
    // holds now.
    session_->ReadAgain(machine);
    sync::Session::Outcome outcome = ReadNow();
    auto waiting = std::find_if(outcome.readings.begin(), outcome.readings.end(), [&](const sync::Reading& r) {
        return r.machine == machine && r.kind == Kind::Waiting;
    });
    std::optional<sync::Reading> shown;
    // The waiting reading is taken out of the outcome, so Tell raises no second, clickable notice
    // for the merge about to be shown; the other readings are still told.
    if (waiting != outcome.readings.end()) {
        shown = std::move(*waiting);
        outcome.readings.erase(waiting);
    }
    Tell(window, outcome);
    if (shown) {
        // The count of added Rounds is taken before the preview. Settled gets it only when
        // MergeAfterPreview reports the merge made; a declined preview does not call Settled.
        const int rounds = shown->plan.Added();
        if (MergeAfterPreview(window, data_, shown->plan, [this] { Q_EMIT Merged(); },
                              QStringLiteral("%1's file").arg(Q(machine))))
            session_->Settled(machine, rounds, now_());
    }
    Q_EMIT StatusChanged();
}

void KeepInStepRunner::Tell(QWidget* window, const sync::Session::Outcome& outcome) {
    QStringList lines;
    std::optional<std::string> waiting;
    // The folder's absence is told only when folderNews marks it as new, not on every minute's
    // read while it stays gone.
    if (outcome.folderFault && outcome.folderNews)
        lines << QStringLiteral("The shared folder %1 is not there; the machines are kept in step again once it is back.")
                     .arg(Path(session_->Setup().folder));
    for (const sync::Reading& r : outcome.readings) {
        switch (r.kind) {
            case Kind::Merged:
                // A merge that brought nothing new and carries no warning says nothing.
                if (r.news || !r.warning.empty()) lines << MergedText(r);
                break;
            case Kind::Waiting:
                lines << QStringLiteral("%1's file changes a Round that was changed here too. Click here to see the merge.")
                             .arg(Q(r.machine));
                // When several machines wait, the notice's click opens the last one listed.
                waiting = r.machine;
                break;
            case Kind::Refused:
                lines << QStringLiteral("%1's file was not merged: %2").arg(Q(r.machine), Q(r.why));
                break;
            case Kind::NothingNew:
            case Kind::Skipped: break;  // the dialog's status says so
        }
    }
    // When nothing in the outcome is worth telling, no notice is shown.
    if (lines.isEmpty()) return;
    const QString text = lines.join(QLatin1Char('\n'));
    if (waiting)
        ShowNotice(window, text, [this, machine = *waiting] { ShowWaiting(machine); });
    else
        ShowNotice(window, text);
}

// The folder, and each machine's file in it: a file replaced by a rename
// leaves the watch, so the list is made again after each read.
void KeepInStepRunner::WatchFolder() {
    if (!watcher_ || !session_) return;
    const QStringList old = watcher_->files() + watcher_->directories();
    if (!old.isEmpty()) watcher_->removePaths(old);
    if (session_->FolderFault()) return;  // looked for again every minute
    const sync::SharedFolder& setup = session_->Setup();
    QStringList paths{Path(setup.folder)};
    // The folder itself catches new files, and each known machine's file, named by FileNameOf, is
    // watched for changes in place.
    for (const auto& [machine, state] : session_->Machines()) paths << Path(setup.folder / sync::FileNameOf(machine));
    (void)watcher_->addPaths(paths);
}

QString KeepInStepRunner::Time(const std::string& when) const {
    // "12:04" today, "2026-12-13 12:04" before.
    const std::string today = now_().substr(0, 10);
    // Anything shorter than a date plus hh:mm is shown as it stands.
    if (when.size() < 16) return Q(when);
    // On today's date, characters 11 to 15 give hh:mm; on another day, the first sixteen give
    // YYYY-MM-DD hh:mm.
    return when.compare(0, 10, today) == 0 ? Q(when.substr(11, 5)) : Q(when.substr(0, 16));
}

QStringList KeepInStepRunner::MachineLines() const {
    QStringList lines;
    if (!session_) return lines;
    // One line per machine the session knows, each starting with that machine's name.
    for (const auto& [machine, state] : session_->Machines()) {
        QString line = Q(machine) + QStringLiteral(": ");
        switch (state.kind) {
            case Kind::Merged:
                // A merge shows the Rounds it added when there were any, and otherwise that
                // changes were merged.
                line += state.rounds > 0
                            ? QStringLiteral("last read %1, %2 added").arg(Time(state.readAt), Counted(state.rounds, kRounds))
                            : QStringLiteral("last read %1, changes merged").arg(Time(state.readAt));
                break;
            case Kind::NothingNew: line += QStringLiteral("last read %1, nothing new").arg(Time(state.readAt)); break;
            case Kind::Waiting: line += QStringLiteral("not merged yet: %1").arg(Q(state.why)); break;
            case Kind::Refused: line += QStringLiteral("not merged: %1").arg(Q(state.why)); break;
            case Kind::Skipped: line += QStringLiteral("not read: %1").arg(Q(state.why)); break;
        }
        lines << line;
    }
    return lines;
}

QString KeptInStepText(const store::DataFolder& data) {
    // Reads the setup saved in the data folder, not the runner's. A read error gives its message,
    // no setup gives the not-kept line, and a setup gives its folder and machine.
    auto setup = sync::ReadSetup(data);
    if (!setup) return Q(setup.error().message);
    if (!*setup) return QStringLiteral("Not kept in step with other machines.");
    return QStringLiteral("Kept in step with other machines through %1, as %2.")
        .arg(Path((*setup)->folder), Q((*setup)->machine));
}

}  // namespace tt::ui

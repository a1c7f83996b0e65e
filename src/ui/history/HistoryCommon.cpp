/*
 * Shared plumbing for undo and redo. Refused stops a write whenever the WriteBlocked callback
 * gives a reason. UndoOrRedo finds the current undo or redo offer, takes it through the Keeper and
 * reports the outcome. When the older histories exceed LongUndoBytes (8 MiB unless a test sets
 * it), finding and taking run on a worker thread under a BusyBox that cannot be dismissed, while
 * the window's event loop keeps running.
 */
#include "ui/history/HistoryCommon.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <memory>

#include "store/SetupLists.h"
#include "ui/history/ChangeNames.h"
#include "ui/kit/Confirm.h"
#include "ui/kit/Notice.h"
#include "ui/kit/Text.h"

namespace tt::ui {

// An empty WriteBlocked or an empty reason lets the write go on; any reason is passed to say with
// a prefix, and the caller must stop.
bool Refused(const WriteBlocked& blocked, const std::function<void(const QString&)>& say) {
    const std::string why = blocked ? blocked() : std::string();
    if (why.empty()) return false;
    say(QStringLiteral("Nothing was changed: ") + Q(why));
    return true;
}

bool Refused(QWidget* window, const WriteBlocked& blocked) {
    return Refused(blocked, [window](const QString& m) { TellError(window, m); });
}

QStringList PlayerSetKeys(const store::DataFolder& data) {
    QStringList keys;
    if (auto entries = store::ReadEntries(data, store::SetupList::Keys))
        for (const auto& k : *entries) keys << Q(k);
    return keys;
}

namespace {

std::uintmax_t& LongUndoLimit() {
    // 8 << 20 is 8 MiB; it is a function-local static so that the test setter and the reader share
    // one value.
    static std::uintmax_t bytes = std::uintmax_t{8} << 20;
    return bytes;
}

// A busy box that stays until its work is done: neither Esc nor closing it
// takes it away.
class BusyBox : public QProgressDialog {
public:
    BusyBox(const QString& text, QWidget* parent) : QProgressDialog(text, QString(), 0, 0, parent) {
        setWindowTitle(QStringLiteral("Tolvek Tourney"));
        setWindowModality(Qt::ApplicationModal);
        // No cancel button, since the work cannot be stopped partway.
        setCancelButton(nullptr);
        setMinimumDuration(0);
        setAutoClose(false);
        setAutoReset(false);
    }
    // Esc calls reject, and doing nothing here keeps the box up.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// Runs `work` on a thread of its own under a modal busy box over `window`
// saying `text`, until `work` names the Player Set it updates; the window's
// event loop goes on meanwhile. Returns when `work` is done.
void WhileBusy(QWidget* window, const QString& text,
               const std::function<void(const std::function<void(const std::string& key)>& found)>& work) {
    BusyBox box(text, window);
    QEventLoop loop;
    const auto found = [&box](const std::string& key) {
        // found runs on the worker thread, so the label change is queued to the box's own thread.
        QMetaObject::invokeMethod(&box, [&box, text = UpdatingHistoryText(key)] { box.setLabelText(text); }, Qt::QueuedConnection);
    };
    // work and found are captured by reference; that holds because this function does not return
    // before thread->wait() below.
    std::unique_ptr<QThread> thread(QThread::create([&work, &found] { work(found); }));
    // Queued to this thread: a worker done before the loop runs still ends it.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    box.show();
    thread->start();
    loop.exec();
    // The loop ended on finished, so the thread is done or ending, and wait lets the QThread be
    // destroyed afterwards.
    thread->wait();
}

}  // namespace

std::uintmax_t LongUndoBytes() { return LongUndoLimit(); }
void SetLongUndoBytesForTesting(std::uintmax_t bytes) { LongUndoLimit() = bytes; }

QString UpdatingHistoryText(const std::string& key) {
    return QStringLiteral("Updating the history of %1...").arg(Q(key));
}

std::optional<history::UndoOffer> UndoOrRedo(QWidget* window, history::Keeper& keeper,
                                             const std::function<void()>& changed, const WriteBlocked& blocked,
                                             bool redo) {
    if (Refused(window, blocked)) return std::nullopt;
    std::optional<history::UndoOffer> offer;
    // Starts as an error so it always holds a value; it is read only when an offer was found, and
    // by then TakeOffer has replaced it.
    Result<history::UndoneChange> done = Error{"Nothing was done."};
    const auto findAndTake = [&](const std::function<void(const std::string& key)>& found) {
        const history::UndoOffers offers = history::FindUndoOffers(keeper.Folder());
        offer = redo ? offers.redo : offers.undo;
        if (!offer) return;
        // Naming the key before taking the offer lets the busy box say which Player Set is being
        // updated.
        found(offer->key);
        done = keeper.TakeOffer(*offer, history::NowLocal(), redo);
    };
    // With the default limit, 9 MiB of older histories goes through the busy box, while 1 MiB runs
    // straight on this thread with a found that does nothing.
    if (history::OlderHistoryBytes(keeper.Folder()) > LongUndoBytes())
        WhileBusy(window, QStringLiteral("Reading the histories..."), findAndTake);
    else
        findAndTake([](const std::string&) {});
    if (!offer) {
        ShowNotice(window, redo ? QStringLiteral("There is nothing to redo.") : QStringLiteral("There is nothing to undo."));
        return std::nullopt;
    }
    if (!done) {
        TellError(window, Q(done.error().message));
        return std::nullopt;
    }
    // changed runs only after a successful take, and the offer that was taken is returned to the
    // caller.
    changed();
    QString text = UndoneText(done->description, redo);
    if (!done->resultLine.empty()) text += QStringLiteral("\n") + Q(done->resultLine);
    if (!done->warning.empty()) text += QStringLiteral("\n") + Q(done->warning);
    ShowNotice(window, text);
    return offer;
}

}  // namespace tt::ui

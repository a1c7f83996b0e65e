// File > Undo on a 200 MiB history an older program wrote, as the window
// does it (ui::UndoOrRedo), with a watchdog on the window's thread: a timer
// that fires every millisecond that thread's event loop is free, and the longest
// stretch between two of its firings (from the call to its return) is the
// longest time the window could not draw or answer. Once with older
// histories rewritten on the window's thread (the limit set past any file),
// once with the program's limit (8 MiB), which does it on a worker under a
// busy box. Prints one line each: the longest stretch and the whole undo, in ms.
//
// Offscreen: QT_QPA_PLATFORM=offscreen build/release/bin/bench_history_ui

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "support/OlderHistory.h"
#include "ui/history/HistoryCommon.h"

using namespace tt;

namespace {

struct Stretch {
    double longestMs = 0, wholeMs = 0;
    bool undone = false;
};

Stretch UndoWatched(const std::filesystem::path& root) {
    store::DataFolder folder(root);
    history::Keeper keeper(folder);
    QWidget window;
    window.resize(640, 480);
    window.show();
    QApplication::processEvents();
    Stretch s;
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer watchdog;
    watchdog.setInterval(1);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        // A failure's box would wait for an answer: it is closed, and the undo counts as failed.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->close();
    });
    watchdog.start();
    clock.start();
    s.undone = ui::UndoOrRedo(&window, keeper, [] {}, {}, false).has_value();
    const qint64 end = clock.nsecsElapsed();
    longest = std::max(longest, end - last);
    s.longestMs = static_cast<double>(longest) / 1e6;
    s.wholeMs = static_cast<double>(end) / 1e6;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto older = bench_support::OlderHistoryFolder(160);
    if (older.empty()) return 1;
    const struct {
        const char* name;
        std::uintmax_t limit;
    } ways[] = {
        {"on the window's thread", std::numeric_limits<std::uintmax_t>::max()},
        {"on a worker (8 MiB limit)", ui::LongUndoBytes()},
    };
    for (const auto& way : ways) {
        ui::SetLongUndoBytesForTesting(way.limit);
        const auto copy = bench::FreshFolder("tt-bench-long-undo-ui");
        std::filesystem::copy(older, copy, std::filesystem::copy_options::recursive);
        const Stretch s = UndoWatched(copy);
        std::printf("%-28s longest stretch %8.1f ms   whole undo %8.1f ms%s\n", way.name, s.longestMs, s.wholeMs,
                    s.undone ? "" : "   (FAILED)");
    }
    return 0;
}

#pragma once
// A program folder in a temporary directory, the ScreenManager on it, and
// recorders in place of the music, the message boxes and the end of the
// program. The windows' timers run on a ManualClock: nothing ticks until the
// test moves the clock on.

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LoopWait.h"
#include "support/ManualClock.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/screens/Form3.h"
#include "ui/screens/MusicPort.h"
#include "ui/screens/ScreenManager.h"

namespace tt::ui::testing {

class MusicRecorder : public MusicPort {
public:
    void PlayMusic(const std::string& path, bool loop) override {
        calls.push_back("play " + path + (loop ? " loop" : ""));
    }
    void StopMusic() override { calls.push_back("stop"); }
    std::vector<std::string> calls;
};

class MessageRecorder : public MessageBoxes {
public:
    void Show(const QString& text, int flags) override { shown.push_back({text, flags}); }
    struct Shown {
        QString text;
        int flags;
    };
    std::vector<Shown> shown;
};

// The clock every notice of the test program waits on before it fades (set up in UiTestMain).
testing_support::ManualClock& NoticeClock();

// Runs the destruction of unloaded windows.
inline void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

struct Harness {
    explicit Harness(Screens screens = {}) {
        if (!screens.clock) screens.clock = &clock;
        manager = std::make_unique<ScreenManager>(Folder(), music, messages, std::move(screens), [this] { ++ends; });
    }
    // The windows unloaded on the way go now, while the clock their timers run on is still here.
    ~Harness() {
        manager.reset();
        FlushDeletes();
    }

    // The worker's answers come to the window's thread as events; it reads
    // what File > Undo and Redo offer once the main window is shown.
    void WaitForReconciling() {
        RunEventsUntil([this] {
            return !manager->Reconciling() && (!manager->ReadingUndoOffers() || manager->Main() == nullptr);
        });
    }

    std::filesystem::path Folder() const { return std::filesystem::path(dir.path().toStdString()); }
    const store::DataFolder& Data() const { return manager->Data(); }

    // Starts the program and waits for the histories to be reconciled (on a
    // worker thread), so the main window lists the Player Sets, and for it
    // to be on the screen.
    Form3* Start() {
        manager->Start();
        WaitForReconciling();
        Form3* form = manager->Main();
        if (form) (void)WaitExposed(form);
        return form;
    }

    QTemporaryDir dir;
    testing_support::ManualClock clock;
    MusicRecorder music;
    MessageRecorder messages;
    int ends = 0;
    std::unique_ptr<ScreenManager> manager;
};

// Texts printed on a form, in print order.
inline std::vector<std::string> PrintedTexts(const Form& form) {
    std::vector<std::string> texts;
    for (const auto& run : form.Printed()) texts.push_back(run.text.toStdString());
    return texts;
}

}  // namespace tt::ui::testing

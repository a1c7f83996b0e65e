// File > Undo in a folder whose older histories are longer than the limit is
// found and done on a thread of its own under a modal busy box that cannot be
// closed, while the window's event loop goes on; with shorter ones it is done
// at once on the window's thread.
// The worker is held at its first write until the test has seen the box, so
// the look happens while the undo is under way, however slow the machine.

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QTest>
#include <gtest/gtest.h>

#include <future>
#include <limits>
#include <thread>

#include "UiHarness.h"
#include "WindowWatch.h"
#include "history/Keeper.h"
#include "store/SetupLists.h"
#include "support/FaultHook.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"
#include "ui/history/HistoryCommon.h"

namespace tt::ui {
namespace {

const std::string kKey = "Bob&Ann(Easy)";

class LongUndo : public ::testing::Test {
protected:
    void TearDown() override { SetLongUndoBytesForTesting(limit_); }

private:
    std::uintmax_t limit_ = LongUndoBytes();
};

TEST_F(LongUndo, AnOlderHistoryOverTheLimitIsUpdatedOffTheWindowsThread) {
    const struct {
        const char* name;
        std::uintmax_t limit;
        bool offThread;
    } cases[] = {
        {"over the limit", 0, true},
        {"within the limit", std::numeric_limits<std::uintmax_t>::max(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::Harness h;
        ASSERT_TRUE(h.Data().EnsureFolders().ok() && store::EnsureSetList(h.Data()).ok());
        {
            // Rounds alone: the history is written as version 1.
            history::Keeper keeper(h.Data());
            for (int t : {80, 64})
                ASSERT_TRUE(keeper.RecordRound(testing_support::MakeRound("Bob", "Ann", "Easy", t, 70), "2026-11-01 20:10:00").ok());
        }
        const auto path = history::HistoryPath(h.Data(), kKey);
        ASSERT_EQ(testing_support::ReadBytes(path).rfind(history::HeaderLine(kKey, history::kFirstVersion), 0), 0u);
        Form3* form = h.Start();
        ASSERT_NE(form, nullptr);
        QAction* undo = form->findChild<QAction*>(QStringLiteral("mnuFileUndo"));
        ASSERT_NE(undo, nullptr);
        SetLongUndoBytesForTesting(c.limit);

        const auto windowThread = std::this_thread::get_id();
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<int> workerSteps{0}, windowSteps{0};
        std::atomic<bool> held{false};
        bool boxSeen = false, stayedOnEscape = false;
        // Looks while the worker is held at its first write, once the box says
        // which history it updates: the worker tells it before it writes, but
        // the window may take that in a turn of its loop later, so the look
        // comes again. A box that never says so keeps the worker held, and
        // the test runner's time limit fails the test.
        testing::WindowWatch watch([&] {
            auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!held || !box || !box->isVisible() || boxSeen) return;
            if (box->labelText() != QStringLiteral("Updating the history of Bob&Ann(Easy)...")) {
                watch.Poke();
                return;
            }
            boxSeen = true;
            QTest::keyClick(box, Qt::Key_Escape);
            box->close();
            stayedOnEscape = box->isVisible();
            release.set_value();
        });
        testing_support::FaultHook hold([&](store::FileStep, const std::filesystem::path&) {
            if (std::this_thread::get_id() == windowThread) {
                ++windowSteps;
            } else if (workerSteps++ == 0) {
                held = true;
                watch.Poke();
                released.wait();  // until the test has seen the box
            }
            return 0;
        });
        undo->trigger();
        if (!boxSeen) release.set_value();

        EXPECT_EQ(boxSeen, c.offThread);
        if (c.offThread) {
            EXPECT_TRUE(stayedOnEscape) << "the busy box went away before the undo was done";
            EXPECT_GT(workerSteps.load(), 0);
            EXPECT_EQ(windowSteps.load(), 0) << "the window's thread wrote";
        } else {
            EXPECT_EQ(workerSteps.load(), 0);
            EXPECT_GT(windowSteps.load(), 0);
        }
        EXPECT_EQ(testing_support::ReadBytes(path).rfind(history::HeaderLine(kKey, history::kUndoVersion), 0), 0u);
        auto* notice = form->findChild<QLabel*>(QStringLiteral("Notice"));
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->text().startsWith(QStringLiteral("Undone: Round 2 of Bob&Ann(Easy)"))) << notice->text().toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the busy box stayed";
    }
}

}  // namespace
}  // namespace tt::ui

// The start reads what File > Undo and Redo offer on its worker thread, after
// reconciling: until that read is in, the main window names no change and
// takes no Undo; then it names the last change, as it did when the window
// read the histories itself. It reads them only once the main window is shown.

#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "history/Keeper.h"
#include "store/SetupLists.h"
#include "support/Rounds.h"
#include "ui/screens/Form1.h"
#include "ui/screens/Form3.h"

namespace tt::ui {
namespace {

// Two Rounds of Bob&Ann(Easy), each with its history line.
void TwoRounds(const store::DataFolder& data) {
    ASSERT_TRUE(data.EnsureFolders().ok());
    ASSERT_TRUE(store::EnsureSetList(data).ok());
    history::Keeper keeper(data);
    for (int minute : {10, 11})
        ASSERT_TRUE(keeper.RecordRound(testing_support::MakeRound("Bob", "Ann", "Easy", 80, 64 + minute),
                                       "2026-11-01 20:" + std::to_string(minute) + ":00")
                        .ok());
}

TEST(StartUndoTest, UndoIsNamedOnceTheStartHasReadTheHistories) {
    testing::Harness h;
    TwoRounds(h.Data());
    h.manager->Start();
    // The worker's answers come through this thread's event loop, which has
    // not run yet.
    ASSERT_TRUE(h.manager->ReadingUndoOffers());
    Form3* form = h.manager->Main();
    ASSERT_NE(form, nullptr);
    QAction* undo = form->findChild<QAction*>(QStringLiteral("mnuFileUndo"));
    QAction* redo = form->findChild<QAction*>(QStringLiteral("mnuFileRedo"));
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo"));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    h.WaitForReconciling();
    EXPECT_FALSE(h.manager->ReadingUndoOffers());
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Round 2 of Bob&&Ann(Easy)"));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
}

// Behind the splash nothing is read for File > Undo and Redo, so the start
// does not share its cores with a long history: the worker reads them once
// the main window is shown, and a run that ends before that reads nothing
// on its way out.
TEST(StartUndoTest, TheHistoriesAreReadForUndoOnceTheMainWindowIsShown) {
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "the main window shown" : "ended behind the splash");
        Screens screens;
        screens.splash = [](ScreenManager& m) -> std::unique_ptr<Form> { return std::make_unique<Form1>(m); };
        testing::Harness h(std::move(screens));
        TwoRounds(h.Data());
        h.manager->Start();
        h.WaitForReconciling();
        ASSERT_EQ(h.manager->Main(), nullptr);
        const std::shared_ptr<history::UndoOfferCache> read = h.manager->UndoOffers();
        ASSERT_NE(read, nullptr);
        if (!shown) {
            h.manager.reset();  // the worker is done with once this returns
            EXPECT_TRUE(read->entries.empty());
            continue;
        }
        EXPECT_TRUE(h.manager->ReadingUndoOffers());
        h.manager->ShowMain();
        h.WaitForReconciling();
        EXPECT_FALSE(h.manager->ReadingUndoOffers());
        EXPECT_EQ(read->entries.count("Bob&Ann(Easy)"), 1u);
    }
}

}  // namespace
}  // namespace tt::ui

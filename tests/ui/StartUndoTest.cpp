// The start reads what File > Undo and Redo offer on its worker thread, after
// reconciling: until that read is in, the main window names no change and
// takes no Undo; then it names the last change, as it did when the window
// read the histories itself.

#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "history/Keeper.h"
#include "store/SetupLists.h"
#include "support/Rounds.h"
#include "ui/screens/Form3.h"

namespace tt::ui {
namespace {

TEST(StartUndoTest, UndoIsNamedOnceTheStartHasReadTheHistories) {
    testing::Harness h;
    ASSERT_TRUE(h.Data().EnsureFolders().ok());
    ASSERT_TRUE(store::EnsureSetList(h.Data()).ok());
    {
        history::Keeper keeper(h.Data());
        for (int minute : {10, 11})
            ASSERT_TRUE(keeper.RecordRound(testing_support::MakeRound("Bob", "Ann", "Easy", 80, 64 + minute),
                                           "2026-11-01 20:" + std::to_string(minute) + ":00")
                            .ok());
    }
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

}  // namespace
}  // namespace tt::ui

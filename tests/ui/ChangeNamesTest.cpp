// How the File menu and the notices name each kind of change, through the
// program's English translation as the program loads it.

#include <gtest/gtest.h>

#include "ui/history/ChangeNames.h"

namespace tt::ui {
namespace {

using history::ChangeDescription;
using history::EventKind;

TEST(ChangeNames, EachKindOfChangeIsNamedWithItsNumberOrCount) {
    struct Case {
        ChangeDescription change;
        const char* name;
    };
    const std::string key = "Bob&Ann(Easy)";
    const Case cases[] = {
        {{EventKind::Round, 12, key, {}, {}, false}, "Round 12 of Bob&Ann(Easy)"},
        {{EventKind::Close, 3, key, {}, {}, false}, "Early Close of Tourney 3 of Bob&Ann(Easy)"},
        {{EventKind::Correct, 5, key, {}, {}, false}, "Correction of Round 5 of Bob&Ann(Easy)"},
        {{EventKind::Delete, 5, key, {}, {}, false}, "Deletion of Round 5 of Bob&Ann(Easy)"},
        {{EventKind::Undo, 12, key, {}, {}, false}, "Removal of Round 12 of Bob&Ann(Easy)"},
        {{EventKind::Import, 1, {}, {}, {}, false}, "Import of 1 Round"},
        {{EventKind::Import, 1300, {}, {}, {}, false}, "Import of 1,300 Rounds"},
        {{EventKind::Rename, 0, {}, "Bob", "Rob", false}, "Rename of Bob to Rob"},
        {{EventKind::Join, 0, {}, "Zoë", "Zo", false}, "Rename of Zoë to Zo"},
        {{EventKind::Rebuild, 0, key, {}, {}, false}, "Rebuild of the file of Bob&Ann(Easy)"},
        // A merge always says how many Rounds it brought, none included.
        {{EventKind::Merged, 0, {}, {}, {}, false}, "Merge of 0 Rounds"},
        {{EventKind::Merged, 1, {}, {}, {}, false}, "Merge of 1 Round"},
        {{EventKind::Merged, 12, {}, {}, {}, false}, "Merge of 12 Rounds"},
        {{EventKind::Merged, 300, {}, {}, {}, true}, "Import of 300 Rounds"},
        // One that renamed a player as the other machine did says so.
        {{EventKind::Merged, 0, {}, "Bob", "Rob", false}, "Merge of 0 Rounds with Rename of Bob to Rob"},
        {{EventKind::Merged, 2, {}, "Bob", "Rob", false}, "Merge of 2 Rounds with Rename of Bob to Rob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChangeName(c.change).toStdString(), c.name);
        EXPECT_EQ(UndoneText(c.change, false).toStdString(), std::string("Undone: ") + c.name);
        EXPECT_EQ(UndoneText(c.change, true).toStdString(), std::string("Redone: ") + c.name);
    }
}

// A name's ampersand is shown as one, and only Undo's and Redo's letters are access keys.
TEST(ChangeNames, TheMenuTextsKeepTheirAccessKeysAndShowAnAmpersandInAName) {
    const ChangeDescription round{EventKind::Round, 2, "Bob&Ann(Easy)", {}, {}, false};
    EXPECT_EQ(UndoMenuText(&round, false).toStdString(), "&Undo Round 2 of Bob&&Ann(Easy)");
    EXPECT_EQ(UndoMenuText(&round, true).toStdString(), "Red&o Round 2 of Bob&&Ann(Easy)");
    EXPECT_EQ(UndoMenuText(nullptr, false).toStdString(), "&Undo");
    EXPECT_EQ(UndoMenuText(nullptr, true).toStdString(), "Red&o");
}

}  // namespace
}  // namespace tt::ui

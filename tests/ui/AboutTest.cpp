// Help > About: the box names the data folder the program uses, and its button
// opens that folder.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <vector>

#include "UiHarness.h"
#include "ui/screens/AboutBox.h"

namespace tt::ui {
namespace {

namespace fs = std::filesystem;
using testing::Harness;

// Converts a path through its narrow string form so it compares directly with the QString a label
// shows.
QString Native(const fs::path& path) { return QString::fromStdString(path.string()); }

TEST(AboutTest, HelpFollowsFileAndItsAboutBoxNamesTheDataFolderInUse) {
    Harness h;
    Form3* form = h.Start();
    ASSERT_NE(form, nullptr);
    const QList<QAction*> menus = form->MenuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&File"));
    ASSERT_EQ(menus[1]->text(), QStringLiteral("&Help")) << "shown as Help, opened by Alt+H";
    const QList<QAction*> help = menus[1]->menu()->actions();
    ASSERT_EQ(help.size(), 4);
    EXPECT_EQ(help[0]->text(), QStringLiteral("&Using Tolvek Tourney"));
    EXPECT_EQ(help[1]->text(), QStringLiteral("&Keyboard Shortcuts"));
    EXPECT_TRUE(help[2]->isSeparator());
    EXPECT_EQ(help[3]->text(), QStringLiteral("&About..."));

    QString shownFolder;
    bool shown = false;
    // Queued before the trigger so that it fires inside the About box's modal loop, when the box
    // is the active modal widget; rejecting the box ends that loop and lets the trigger return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<AboutBox*>(QApplication::activeModalWidget());
        if (box != nullptr) {
            shown = true;
            shownFolder = box->DataFolder()->text();
            box->reject();
        }
    });
    help[3]->trigger();  // returns when the box closes
    EXPECT_TRUE(shown);
    EXPECT_EQ(shownFolder, Native(h.Data().Data()));
    // The harness keeps its data in a folder named "Data" directly inside its own folder.
    EXPECT_EQ(h.Data().Data(), h.Folder() / "Data");
}

TEST(AboutTest, TheButtonOpensTheDataFolderOrTheFolderAboveAMissingOne) {
    QTemporaryDir tmp;
    const fs::path base(tmp.path().toStdString());
    const fs::path existing = base / "tolvek-tourney" / "Data";
    fs::create_directories(existing);
    struct Case {
        fs::path data;
        fs::path opened;
    };
    // First case: an existing folder opens itself. Second case: neither "gone" nor "gone/Data" is
    // created, yet the button opens "gone", the folder above the missing one.
    for (const Case& c : {Case{existing, existing}, Case{base / "gone" / "Data", base / "gone"}}) {
        std::vector<QUrl> opened;
        // The third argument stands in for the desktop's URL opener: it records each URL and
        // reports success, so no folder is really opened.
        AboutBox box(c.data, nullptr, [&](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        EXPECT_EQ(box.DataFolder()->text(), Native(c.data));
        box.OpenDataFolder()->click();
        // One click must make exactly one open request, so the index below is valid.
        ASSERT_EQ(opened.size(), 1u) << c.data;
        EXPECT_EQ(opened[0], QUrl::fromLocalFile(Native(c.opened))) << c.data;
    }
}

TEST(AboutTest, TheBoxGivesTheVersionAndTheLicence) {
    AboutBox box("/tmp/Data");
    // The label reads "Version " followed by the version macro this test is compiled with.
    EXPECT_EQ(box.Version()->text(), QStringLiteral("Version ") + QStringLiteral(TT_TEST_VERSION));
    // The licence label has no accessor, so it is found by its object name.
    const QLabel* licence = box.findChild<QLabel*>(QStringLiteral("Licence"));
    ASSERT_NE(licence, nullptr);
    EXPECT_TRUE(licence->text().contains(QStringLiteral("MIT licence")));
}

}  // namespace
}  // namespace tt::ui

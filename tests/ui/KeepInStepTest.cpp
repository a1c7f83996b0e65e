// Machines kept in step through a shared folder, on the screens: the program
// started with a shared folder chosen writes its own file and merges another
// machine's by itself, says so in a notice and offers the merge to File > Undo;
// it writes its file again after a change; it reads nothing while a dialog is
// up and reads once it has gone; the folder going is said once; a merge that
// waits is shown on a click on its notice. File > Keep in Step... keeps a
// choice, refuses one it cannot keep, and turns the keeping off.

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "WindowWatch.h"
#include "history/Csv.h"
#include "history/Keeper.h"
#include "store/SetupLists.h"
#include "support/FolderFiles.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"
#include "sync/KeepInStep.h"
#include "ui/history/MergePreview.h"
#include "ui/screens/AboutBox.h"
#include "ui/sync/KeepInStepDialog.h"
#include "ui/sync/KeepInStepRunner.h"

namespace tt::ui {
namespace {

namespace fs = std::filesystem;
using testing::Harness;
using testing_support::MakeRound;
using testing_support::ReadBytes;
using testing_support::TempFolder;

const std::string kBobAnn = "Bob&Ann(Easy)";
const std::string kBobFile = "Bob's PC.tolvek-tourney.csv";
const std::string kAnnFile = "Ann's laptop.tolvek-tourney.csv";

// Bob's machine: a program folder of its own, whose file it puts in the shared folder.
struct OtherMachine {
    TempFolder tmp;
    store::DataFolder data{tmp.path()};
    OtherMachine() { EXPECT_TRUE(data.EnsureFolders().ok() && store::EnsureSetList(data).ok()); }
    void Record(int p1, int p2, const std::string& when) {
        history::Keeper keeper(data);
        ASSERT_TRUE(keeper.RecordRound(MakeRound("Bob", "Ann", "Easy", p1, p2), when).ok());
    }
    void WriteTo(const fs::path& shared) { ASSERT_TRUE(sync::WriteOwnFile(data, {shared, "Bob's PC"}).ok()); }
};

QString NoticeText(QWidget* window) {
    auto* notice = window->findChild<QLabel*>(QStringLiteral("Notice"));
    return notice && notice->isVisible() ? notice->text() : QString();
}

// Ann's program, started with the shared folder chosen, and Bob's machine
// whose file lies in the folder already.
struct KeptInStep : ::testing::Test {
    Harness h;
    TempFolder shared;
    OtherMachine bob;
    Form3* main = nullptr;

    void SetUp() override {
        bob.Record(70, 60, "2026-12-01 10:00:00");
        bob.WriteTo(shared.path());
        ASSERT_TRUE(sync::SaveSetup(store::DataFolder(h.Folder()), sync::SharedFolder{shared.path(), "Ann's laptop"}).ok());
        main = h.Start();
        ASSERT_NE(main, nullptr);
        Runner().FinishWritesForTesting();
    }
    KeepInStepRunner& Runner() { return h.manager->KeepInStep(); }
    std::string AnnsFile() const { return ReadBytes(shared.path() / kAnnFile); }
};

TEST_F(KeptInStep, AtStartTheOtherMachinesRoundsComeInByThemselvesAndUndoTakesThemBack) {
    EXPECT_EQ(ReadBytes(h.Data().PlayerSetPath(kBobAnn)), ReadBytes(bob.data.PlayerSetPath(kBobAnn)));
    EXPECT_EQ(NoticeText(main), QStringLiteral("1 Round from Bob's PC came in. File > Undo takes it back."));
    auto* undo = main->findChild<QAction*>(QStringLiteral("mnuFileUndo"));
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(undo->text().contains(QStringLiteral("1 Round"))) << undo->text().toStdString();
    // This machine's file was written again after the merge: it carries the Round too.
    EXPECT_EQ(AnnsFile(), *history::ExportAllCsv(h.Data()));
    EXPECT_EQ(ReadBytes(shared.path() / kBobFile), *history::ExportAllCsv(bob.data)) << "Bob's file is never written here";
    EXPECT_TRUE(Runner().MachineLines().contains(QStringLiteral("Bob's PC: last read ").append(
        QString::fromStdString(history::NowLocal().substr(11, 5))).append(QStringLiteral(", 1 Round added"))))
        << Runner().MachineLines().join(QLatin1Char('|')).toStdString();

    undo->trigger();
    EXPECT_FALSE(fs::exists(h.Data().PlayerSetPath(kBobAnn)));
    Runner().FinishWritesForTesting();
    EXPECT_EQ(AnnsFile(), *history::ExportAllCsv(h.Data())) << "the undo reaches the folder too";
}

TEST_F(KeptInStep, AChangeHereIsWrittenToTheFolder) {
    const std::string before = AnnsFile();
    ASSERT_TRUE(h.manager->Keeper().RecordRound(MakeRound("Bob", "Ann", "Easy", 60, 70), "2026-12-01 11:00:00").ok());
    Runner().FinishWritesForTesting();
    EXPECT_NE(AnnsFile(), before);
    EXPECT_EQ(AnnsFile(), *history::ExportAllCsv(h.Data()));
    EXPECT_EQ(testing_support::FilesUnder(shared.path()).size(), 2u) << "no temporary is left";
}

TEST_F(KeptInStep, NothingIsReadWhileADialogIsUpAndTheReadComesOnceItHasGone) {
    bob.Record(60, 70, "2026-12-01 10:05:00");
    bob.WriteTo(shared.path());
    const std::string here = ReadBytes(h.Data().PlayerSetPath(kBobAnn));
    {
        QDialog dialog(main);
        dialog.open();  // window-modal, as the program's dialogs are
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
        Runner().ReadSoon();
        h.clock.Advance(5000);
        EXPECT_EQ(ReadBytes(h.Data().PlayerSetPath(kBobAnn)), here) << "nothing merged under the dialog";
    }
    h.clock.Advance(1000);
    EXPECT_EQ(ReadBytes(h.Data().PlayerSetPath(kBobAnn)), ReadBytes(bob.data.PlayerSetPath(kBobAnn)));
    EXPECT_EQ(NoticeText(main), QStringLiteral("1 Round from Bob's PC came in. File > Undo takes it back."));
}

TEST_F(KeptInStep, TheFolderGoingIsSaidOnceAndItsComingBackReadsAgain) {
    const fs::path away = shared.path().string() + "-pulled";
    fs::rename(shared.path(), away);
    Runner().ReadSoon();
    EXPECT_TRUE(NoticeText(main).contains(QStringLiteral("is not there"))) << NoticeText(main).toStdString();
    main->findChild<QLabel*>(QStringLiteral("Notice"))->hide();
    h.clock.Advance(60 * 1000);  // the minute's look
    Runner().ReadSoon();
    EXPECT_TRUE(NoticeText(main).isEmpty()) << "said once: " << NoticeText(main).toStdString();

    // A change made while the folder was gone reaches it once it is back.
    ASSERT_TRUE(h.manager->Keeper().RecordRound(MakeRound("Bob", "Ann", "Easy", 50, 70), "2026-12-01 10:04:00").ok());
    Runner().FinishWritesForTesting();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Runner().OwnFileStatus().startsWith(QStringLiteral("not written: "))) << Runner().OwnFileStatus().toStdString();
    fs::rename(away, shared.path());
    Runner().ReadSoon();
    Runner().FinishWritesForTesting();
    EXPECT_EQ(AnnsFile(), *history::ExportAllCsv(h.Data()));
    bob.Record(60, 70, "2026-12-01 10:05:00");
    bob.WriteTo(shared.path());
    auto* undo = main->findChild<QAction*>(QStringLiteral("mnuFileUndo"));
    const QString undoBefore = undo->text();
    Runner().ReadSoon();
    // Bob's file holds both of Ann's Rounds now, and his own two.
    auto rounds = history::ReadHistoryState(h.Data(), kBobAnn);
    ASSERT_TRUE(rounds.ok());
    EXPECT_EQ(rounds->replayed.rounds.size(), 3u) << "Bob's two Rounds and the one typed here while the folder was gone";
    // Named afresh at once, for a screen reader that reads the menu unopened.
    EXPECT_NE(undo->text().toStdString(), undoBefore.toStdString());
    EXPECT_TRUE(undo->text().contains(QStringLiteral("Merge"))) << undo->text().toStdString();
}

TEST_F(KeptInStep, AMergeThatWaitsIsShownOnAClickOnItsNotice) {
    ASSERT_TRUE(h.manager->Keeper().CorrectRound(kBobAnn, 1, MakeRound("Bob", "Ann", "Easy", 71, 60), "2026-12-01 10:02:00").ok());
    {
        history::Keeper keeper(bob.data);
        ASSERT_TRUE(keeper.CorrectRound(kBobAnn, 1, MakeRound("Bob", "Ann", "Easy", 72, 60), "2026-12-01 10:03:00").ok());
    }
    bob.WriteTo(shared.path());
    const std::string here = ReadBytes(h.Data().PlayerSetPath(kBobAnn));
    Runner().ReadSoon();
    EXPECT_EQ(ReadBytes(h.Data().PlayerSetPath(kBobAnn)), here) << "nothing merged by itself";
    const QString told = NoticeText(main);
    EXPECT_TRUE(told.contains(QStringLiteral("Bob's PC's file changes a Round that was changed here too"))) << told.toStdString();

    // A click on the notice shows the merge; cancelled, it still waits.
    const QStringList cancelled = testing::AnswerEachModal(
        [&] { QTest::mouseClick(main->findChild<QLabel*>(QStringLiteral("Notice")), Qt::LeftButton); },
        [](QWidget* modal) { modal->close(); });
    EXPECT_EQ(cancelled, QStringList{QStringLiteral("Merge Results")});
    EXPECT_EQ(ReadBytes(h.Data().PlayerSetPath(kBobAnn)), here);
    EXPECT_EQ(Runner().Session()->Machines().at("Bob's PC").kind, sync::Reading::Kind::Waiting);

    // The notice gone, Keep in Step's Show Merge... shows it again, over the dialog.
    KeepInStepDialog dialog(main, h.Data(), Runner());
    ASSERT_FALSE(dialog.showMerge->isHidden());
    QString heading;
    const QStringList seen = testing::AnswerEachModal([&] { dialog.showMerge->click(); }, [&](QWidget* modal) {
        if (auto* preview = qobject_cast<MergePreview*>(modal)) {
            heading = preview->heading->text();
            preview->merge->click();
        } else {
            modal->close();  // what the merge then tells
        }
    });
    EXPECT_TRUE(heading.startsWith(QStringLiteral("Bob's PC's file holds results"))) << heading.toStdString();
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.front(), QStringLiteral("Merge Results"));
    EXPECT_NE(ReadBytes(h.Data().PlayerSetPath(kBobAnn)), here) << "merged once the person said so";
    EXPECT_EQ(Runner().Session()->Machines().at("Bob's PC").kind, sync::Reading::Kind::Merged);
    EXPECT_TRUE(dialog.showMerge->isHidden()) << "nothing waits any more";
}

// Reading back what the other machine merged of this one's Rounds writes the
// history again as both then hold it: nothing to tell, the status says nothing new.
TEST_F(KeptInStep, ReadingBackWhatTheOtherMachineMergedTellsNothing) {
    ASSERT_TRUE(h.manager->Keeper().RecordRound(MakeRound("Bob", "Ann", "Easy", 60, 70), "2026-12-01 11:00:00").ok());
    Runner().FinishWritesForTesting();
    sync::ReadStamps bobsStamps;
    auto atBob = sync::ReadOthers(bob.data, {shared.path(), "Bob's PC"}, bobsStamps, "2026-12-01 11:01:00");
    ASSERT_TRUE(atBob.ok());
    bob.WriteTo(shared.path());
    main->findChild<QLabel*>(QStringLiteral("Notice"))->hide();
    Runner().ReadSoon();
    EXPECT_EQ(ReadBytes(history::HistoryPath(h.Data(), kBobAnn)), ReadBytes(history::HistoryPath(bob.data, kBobAnn)));
    EXPECT_TRUE(NoticeText(main).isEmpty()) << NoticeText(main).toStdString();
    EXPECT_TRUE(Runner().MachineLines().first().endsWith(QStringLiteral(", nothing new")))
        << Runner().MachineLines().first().toStdString();
}

// File > Keep in Step...: a choice that cannot be kept is said in the window;
// one that can is kept in Data/Setup and starts at once; Turn Off forgets it.
TEST(KeepInStepDialogTest, KeepsAChoiceRefusesOneItCannotKeepAndTurnsOff) {
    Harness h;
    Form3* main = h.Start();
    ASSERT_NE(main, nullptr);
    TempFolder shared;
    KeepInStepRunner& runner = h.manager->KeepInStep();
    {
        KeepInStepDialog dialog(main, h.Data(), runner);
        EXPECT_FALSE(dialog.machine->text().isEmpty()) << "the host name until one is given";
        EXPECT_TRUE(dialog.turnOff->isHidden()) << "nothing to turn off";
        dialog.show();
        ASSERT_TRUE(testing::WaitExposed(&dialog));
        dialog.folder->setText(QStringLiteral("relative/folder"));
        dialog.machine->setText(QStringLiteral("Ann's laptop"));
        dialog.Keep();
        EXPECT_FALSE(dialog.refusal->isHidden());
        EXPECT_TRUE(dialog.refusal->text().contains(QStringLiteral("whole path"))) << dialog.refusal->text().toStdString();
        // The window grew for the reason: every text in it is read whole.
        QCoreApplication::processEvents();
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->isVisible() && label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
            }
        }
        EXPECT_FALSE(fs::exists(sync::SetupPath(h.Data())));
        EXPECT_EQ(runner.Session(), nullptr);

        dialog.folder->setText(QString::fromStdString(shared.path().string()));
        dialog.Keep();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    auto kept = sync::ReadSetup(h.Data());
    ASSERT_TRUE(kept.ok() && kept->has_value());
    EXPECT_EQ(**kept, (sync::SharedFolder{shared.path(), "Ann's laptop"}));
    ASSERT_NE(runner.Session(), nullptr);
    runner.FinishWritesForTesting();
    EXPECT_TRUE(fs::exists(shared.path() / kAnnFile));

    AboutBox about(h.Data().Data());
    about.ShowKeptInStep(KeptInStepText(h.Data()));
    EXPECT_EQ(about.KeptInStep()->text(),
              QStringLiteral("Kept in step with other machines through %1, as Ann's laptop.").arg(QString::fromStdString(shared.path().string())));

    {
        KeepInStepDialog dialog(main, h.Data(), runner);
        EXPECT_EQ(dialog.folder->text().toStdString(), shared.path().string());
        EXPECT_FALSE(dialog.turnOff->isHidden());
        dialog.TurnOff();
    }
    EXPECT_FALSE(fs::exists(sync::SetupPath(h.Data())));
    EXPECT_EQ(runner.Session(), nullptr);
    EXPECT_TRUE(fs::exists(shared.path() / kAnnFile)) << "its file stays for the others";
    {
        KeepInStepDialog dialog(main, h.Data(), runner);
        EXPECT_EQ(dialog.folder->text().toStdString(), shared.path().string()) << "offered again to turn it on again";
        EXPECT_EQ(dialog.machine->text(), QStringLiteral("Ann's laptop"));
        EXPECT_TRUE(dialog.turnOff->isHidden());
    }
    EXPECT_EQ(KeptInStepText(h.Data()), QStringLiteral("Not kept in step with other machines."));
}

}  // namespace
}  // namespace tt::ui
